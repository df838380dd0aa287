#pragma once
// Shared helpers of the call-log tests: a temporary program directory for the
// store, a log target that keeps the messages, and call rows to insert.
#include "calllog/calllogdb.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>

// Readable wxString values in failure messages.
inline void PrintTo(const wxString& s, std::ostream* os)
{
    *os << '"' << s.utf8_string() << '"';
}

namespace bvtest {

// Keeps every log message for inspection (and still shows nothing).
class LogCapture : public wxLog
{
public:
    LogCapture() { m_old = wxLog::SetActiveTarget(this); }
    ~LogCapture() override { wxLog::SetActiveTarget(m_old); }

    std::vector<wxString> messages;

    int Count(const wxString& part) const
    {
        int n = 0;
        for (const wxString& m : messages)
            n += m.Contains(part) ? 1 : 0;
        return n;
    }

protected:
    void DoLogRecord(wxLogLevel, const wxString& msg, const wxLogRecordInfo&) override { messages.push_back(msg); }

private:
    wxLog* m_old;
};

// A fresh directory the store uses as its program directory.
class TempStoreDir
{
public:
    TempStoreDir()
    {
        wxString base = wxFileName::CreateTempFileName(wxT("bvcalllog"));
        wxRemoveFile(base);
        wxFileName::Mkdir(base, 0700, wxPATH_MKDIR_FULL);
        m_dir = base;
        bv::CallLogDatabase::SetDirectory(m_dir);
    }
    ~TempStoreDir()
    {
        bv::CallLogDatabase::SetDirectory(wxString());
        wxFileName::Rmdir(m_dir, wxPATH_RMDIR_RECURSIVE);
    }
    const wxString& Path() const { return m_dir; }
    wxString File(const wxString& name) const { return wxFileName(m_dir, name).GetFullPath(); }

private:
    wxString m_dir;
};

inline bv::CallRecordRow MakeCall(std::int64_t start, std::int64_t duration, const char* ext, const char* intNum,
                                  std::int64_t cost = 0, std::int64_t savings = 0)
{
    bv::CallRecordRow r;
    r.sequence = static_cast<std::int32_t>(start % 1000);
    r.type = static_cast<int>(start % 8);
    r.tariff = 3;
    r.cost = cost;
    r.savings = savings;
    r.start = start;
    r.duration = duration;
    r.serial = wxT("123456");
    r.extNum = wxString::FromUTF8(ext);
    r.intNum = wxString::FromUTF8(intNum);
    r.provider = wxT("01013");
    return r;
}

inline std::string ReadBytes(const wxString& path)
{
    std::string out;
    FILE* f = fopen(path.fn_str(), "rb");
    if (!f)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    fclose(f);
    return out;
}

inline void WriteBytes(const wxString& path, const std::string& bytes)
{
    FILE* f = fopen(path.fn_str(), "wb");
    ASSERT_TRUE(f != nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

} // namespace bvtest
