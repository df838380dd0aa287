/*
 * Each test gets a fresh configuration directory, an installed settings store, a started simulator
 * host and a serial connection aimed at the host's pseudo-terminal slave. SetUp fixes the
 * environment before installing the settings store, so the store reads only the new directory.
 * TearDown undoes this in reverse: it closes the connection before stopping the host, then hands
 * the previous store back. Tests drive link and check ui, host and StoredCalls.
 */
#pragma once
// End-to-end over a pseudo-terminal: the real serial connection (CBVComSerial
// with its port, link, protocol and retransmission timer) on one end, the
// simulated device (PtySimHost) on the other. A recording CommandUi stands in
// for the windows; the call-log store lives in a temporary directory.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <sqlite3.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "app/settings.h"
#include "calllog/calllog_test_util.h"
#include "com/bvcom.h"
#include "com/connection_session.h"
#include "config/bvtext.h"
#include "tools/devsim/sim_host.h"

namespace bvtest {

// Records what a command shows its user.
class RecordingUi : public bv::CommandUi
{
public:
    std::vector<std::string> events;
    std::vector<std::pair<unsigned, unsigned>> progress;
    int pumps = 0;
    int result = 0;
    wxString error;

    // Events are kept in call order as "begin <title>", "status <text>" or "final <text>", and
    // "end", so a test can match them exactly with Saw.
    void BeginCommand(Kind kind, const wxString& title) override
    {
        events.push_back("begin " + std::string(title.utf8_str()));
    }
    void SetStatus(const wxString& text, bool final) override
    {
        events.push_back(std::string(final ? "final " : "status ") + std::string(text.utf8_str()));
    }
    void ShowProgress(unsigned position, unsigned range) override { progress.emplace_back(position, range); }
    void Pump() override { ++pumps; }
    void EndCommand(int r, const wxString& errorText) override
    {
        result = r;
        // The error text is kept only for a failed result; any other result clears it.
        error = r == bv::kCommandFailure ? errorText : wxString();
        events.push_back("end");
    }
    // An exact string match against any recorded event, e.g. Saw("end") once EndCommand has run.
    bool Saw(const std::string& event) const
    {
        for (const auto& e : events)
            if (e == event)
                return true;
        return false;
    }
};

class SerialE2E : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wxString home;
        wxGetEnv(wxT("HOME"), &home);
        const wxString base = home + wxT("/serial-e2e");
        // The directory is wiped first so nothing from an earlier run is read back.
        wxFileName::Rmdir(base, wxPATH_RMDIR_RECURSIVE);
        wxSetEnv(wxT("XDG_CONFIG_HOME"), base);
        wxSetEnv(BV_U8(bv::settings::kGlobalFileVariable), base + wxT("/global.conf"));
        previous = bv::settings::InstallSettingsStore();
        // The host must report Ok before Start; otherwise host.Error() says why and SetUp stops
        // here.
        ASSERT_TRUE(host.Ok()) << host.Error();
        host.Start();
        link = std::make_unique<CBVComSerial>();
        bv::SerialSelection sel;
        sel.device = wxString::FromUTF8(host.SlavePath());
        link->SetSelection(sel);
        link->SetCommandUi(&ui);
    }
    void TearDown() override
    {
        link.reset();
        host.Stop();
        bv::settings::RestoreSettingsStore(previous);
    }

    // Rows in the call-log store.
    static int StoredCalls()
    {
        bv::DbHandle db = bv::CallLogDatabase::Open();
        // Stays -1 if the query fails or the callback never runs; a NULL count reads as 0.
        int count = -1;
        sqlite3_exec(
            db.Raw(), "SELECT COUNT(*) FROM PROTOCOL",
            [](void* out, int, char** values, char**) {
                *static_cast<int*>(out) = values[0] ? std::atoi(values[0]) : 0;
                return 0;
            },
            &count, nullptr);
        return count;
    }

    TempStoreDir store;
    bvsim::PtySimHost host;
    RecordingUi ui;
    std::unique_ptr<CBVComSerial> link;
    wxConfigBase* previous = nullptr;
};

} // namespace bvtest
