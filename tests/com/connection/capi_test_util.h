#pragma once
// Shared pieces of the CAPI connection tests: the fake CAPI library selected
// through BV_CAPI_LIBRARY, a settings store and call-log store of their own,
// CAPI message building and reading, and a log collector.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "core/settings.h"
#include "com/transport/capi_library.h"
#include "com/transport/fake_capi/fake_capi_control.h"
#include "com/connection/serial_e2e_fixture.h"
#include "config/bvtext.h"

namespace bvtest {

using Bytes = std::vector<unsigned char>;

inline unsigned U16(const Bytes& m, std::size_t off) { return off + 1 < m.size() ? m[off] | (m[off + 1] << 8) : 0; }
inline unsigned U32(const Bytes& m, std::size_t off)
{
    return off + 3 < m.size() ? m[off] | (m[off + 1] << 8) | (m[off + 2] << 16) | (unsigned(m[off + 3]) << 24) : 0;
}
inline unsigned CommandWord(const Bytes& m) { return U16(m, 4); }

// A CAPI message: header plus parameters.
inline Bytes CapiMessage(unsigned cmd, unsigned number, const Bytes& params, unsigned appl = 1)
{
    Bytes m(8 + params.size());
    const unsigned header[] = {unsigned(m.size()), appl, cmd, number};
    for (int i = 0; i < 4; ++i) {
        m[2 * i] = static_cast<unsigned char>(header[i]);
        m[2 * i + 1] = static_cast<unsigned char>(header[i] >> 8);
    }
    std::copy(params.begin(), params.end(), m.begin() + 8);
    return m;
}

inline void PutLe(Bytes& b, unsigned value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// Collects the log messages of one test.
class LogLines : public wxLog
{
public:
    LogLines() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~LogLines() override { wxLog::SetActiveTarget(m_previous); }
    std::vector<std::string> lines;
    std::string Text() const
    {
        std::string out;
        for (const std::string& line : lines)
            out += line + "\n";
        return out;
    }
    bool Has(const std::string& text) const { return std::find(lines.begin(), lines.end(), text) != lines.end(); }

protected:
    void DoLogRecord(wxLogLevel, const wxString& msg, const wxLogRecordInfo&) override
    {
        lines.emplace_back(msg.utf8_str());
    }

private:
    wxLog* m_previous;
};

// A settings store, a call-log store and a command UI of the test's own.
class CapiStoreFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wxString home;
        wxGetEnv(wxT("HOME"), &home);
        const wxString base = home + wxT("/capi-tests");
        wxFileName::Rmdir(base, wxPATH_RMDIR_RECURSIVE);
        wxSetEnv(wxT("XDG_CONFIG_HOME"), base);
        wxSetEnv(BV_U8(bv::settings::kGlobalFileVariable), base + wxT("/global.conf"));
        previous = bv::settings::InstallSettingsStore();
    }
    void TearDown() override { bv::settings::RestoreSettingsStore(previous); }

    // Rows in the call-log store.
    static int StoredCalls()
    {
        const std::string count = StoreValue("SELECT COUNT(*) FROM PROTOCOL");
        return count.empty() ? -1 : std::atoi(count.c_str());
    }

    TempStoreDir store;
    RecordingUi ui;
    wxConfigBase* previous = nullptr;
};

// The fake CAPI library, a settings store and a call-log store of the test's own.
class CapiFixture : public CapiStoreFixture
{
protected:
    void SetUp() override
    {
        ::setenv(bv::kCapiLibraryEnv, BV_FAKE_CAPI_PATH, 1);
        CapiStoreFixture::SetUp();
        fake.set_register(0, 1);
    }
    void TearDown() override
    {
        fake.set_responder(nullptr, nullptr);
        ::unsetenv(bv::kCapiLibraryEnv);
        CapiStoreFixture::TearDown();
    }

    // Every message the manager put, in order.
    std::vector<Bytes> Puts() const
    {
        std::vector<Bytes> out;
        for (unsigned i = 0; i < fake.put_count(); ++i)
            out.push_back(fake.Put(i));
        return out;
    }
    std::vector<Bytes> PutsOf(unsigned commandWord) const
    {
        std::vector<Bytes> out;
        for (const Bytes& m : Puts())
            if (CommandWord(m) == commandWord)
                out.push_back(m);
        return out;
    }

    bvtest::FakeCapi fake{BV_FAKE_CAPI_PATH};
};

} // namespace bvtest
