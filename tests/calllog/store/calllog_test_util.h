#pragma once
// Shared helpers of the call-log tests: a temporary program directory for the
// store, a log target that keeps the messages, and call rows to insert.
#include "calllog/store/calllogdb.h"

#include <gtest/gtest.h>
#include <cstdlib>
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

// The first value of the first row a query on the store returns, as text
// (empty when there is none); dir: the store's directory, empty for the
// current one.
inline std::string StoreValue(const std::string& sql, const wxString& dir = wxString())
{
    bv::DbHandle db = dir.empty() ? bv::CallLogDatabase::Open() : bv::CallLogDatabase::Open(dir);
    bv::DbStatement query = db.Prepare(wxString::FromUTF8(sql), wxT("test query"));
    return query.IsValid() && query.Step() ? query.Column(0).utf8_string() : std::string();
}

// The store passes its integrity check and holds a prefix of a device's
// numbered call records: 1..n, each once. Returns n.
inline int ExpectSoundStoreWithPrefixOfCalls(const wxString& dir = wxString())
{
    EXPECT_EQ(StoreValue("PRAGMA integrity_check", dir), "ok");
    const std::string stored = StoreValue("SELECT COUNT(*) FROM PROTOCOL", dir);
    EXPECT_EQ(StoreValue("SELECT MAX(SEQUENCE) FROM PROTOCOL", dir), stored);
    EXPECT_EQ(StoreValue("SELECT COUNT(DISTINCT SEQUENCE) FROM PROTOCOL", dir), stored);
    return std::atoi(stored.c_str());
}

// n ordinary calls in one statement (a large store quickly): call i starts
// at 1600000000 + 97 i, lasts i % 3600 seconds, remote number 0301 and i in
// seven digits.
inline void FillStore(const bv::DbHandle& db, long n)
{
    ASSERT_TRUE(db.Execute(wxString::Format(
        wxT("WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < %ld) "
            "INSERT INTO PROTOCOL (SEQUENCE, TYPE, EXPORTED, TARIF, COST, SAVINGS, START, DURATION, SERIAL, "
            "EXTNUM, INTNUM, PROVIDER) SELECT i, i %% 8, 0, i %% 20, (i * 37) %% 5000, (i * 11) %% 900, "
            "1600000000 + i * 97, i %% 3600, '1234567', printf('0301%%07d', i), printf('55%%02d', i %% 10), "
            "printf('010%%02d', i %% 40) FROM c"),
        n - 1)));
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

// Damages the store file as a disk would: every page of the database that
// holds the bytes of marker (a row's number, in the table and in the index)
// gets an invalid page type, so that a query reading it fails with
// "database disk image is malformed" while the other pages stay readable.
// The change counter moves on, so open connections drop their cached pages.
// Returns the number of pages damaged.
inline int DamagePagesHolding(const wxString& dbPath, const std::string& marker)
{
    std::string bytes = ReadBytes(dbPath);
    if (bytes.size() < 100)
        return 0;
    std::size_t pageSize = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
    if (pageSize == 1)
        pageSize = 65536;
    int damaged = 0;
    for (std::size_t page = pageSize; page + pageSize <= bytes.size(); page += pageSize) {
        if (std::string(bytes, page, pageSize).find(marker) != std::string::npos) {
            bytes[page] = 0x00;
            ++damaged;
        }
    }
    for (int i = 27; i >= 24; --i)
        if (++bytes[static_cast<std::size_t>(i)] != 0)
            break;
    WriteBytes(dbPath, bytes);
    return damaged;
}

} // namespace bvtest
