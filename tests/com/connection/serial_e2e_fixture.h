#pragma once
// End-to-end over a pseudo-terminal: the real serial connection (CBVComSerial
// with its port, link, protocol and retransmission timer) on one end, the
// simulated device (PtySimHost) on the other. A recording CommandUi stands in
// for the windows; the call-log store lives in a temporary directory.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <termios.h>

#include <wx/filename.h>
#include <wx/utils.h>

#include "core/settings.h"
#include "calllog/store/calllog_test_util.h"
#include "com/connection/bvcom.h"
#include "com/connection/connection_session.h"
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
        error = r == bv::kCommandFailure ? errorText : wxString();
        events.push_back("end");
    }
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
        wxFileName::Rmdir(base, wxPATH_RMDIR_RECURSIVE);
        wxSetEnv(wxT("XDG_CONFIG_HOME"), base);
        wxSetEnv(BV_U8(bv::settings::kGlobalFileVariable), base + wxT("/global.conf"));
        previous = bv::settings::InstallSettingsStore();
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
        const std::string count = StoreValue("SELECT COUNT(*) FROM PROTOCOL");
        return count.empty() ? -1 : std::atoi(count.c_str());
    }

    // The terminal opened from outside, at 9600 bit/s: the port's own
    // setting, which every command must give back. -1 when it cannot open.
    int OpenPortAt9600() const
    {
        const int fd = ::open(host.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            return fd;
        termios t{};
        tcgetattr(fd, &t);
        cfsetispeed(&t, B9600);
        cfsetospeed(&t, B9600);
        tcsetattr(fd, TCSANOW, &t);
        return fd;
    }
    // The output speed the terminal has now.
    static speed_t PortSpeed(int fd)
    {
        termios t{};
        tcgetattr(fd, &t);
        return cfgetospeed(&t);
    }

    TempStoreDir store;
    bvsim::PtySimHost host;
    RecordingUi ui;
    std::unique_ptr<CBVComSerial> link;
    wxConfigBase* previous = nullptr;
};

} // namespace bvtest
