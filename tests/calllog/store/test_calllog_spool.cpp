// The spool of call records that could not be stored: damaged records are
// skipped, records already in the store count as present, the spool outlives
// a failed COMMIT, a spool that cannot be written says the records are lost,
// and processes sharing the spool neither lose nor double a record.
#include "calllog/store/calllogdb.h"
#include "calllog/store/calllogquery.h"
#include "calllog/store/callspool.h"
#include "calllog_test_util.h"

#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <ctime>
#include <set>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <wx/dir.h>
#include <wx/log.h>
#include <wx/utils.h>

using namespace bv;
using bvtest::LogCapture;
using bvtest::MakeCall;
using bvtest::TempStoreDir;

// The rename that puts the file of damaged bytes in place fails while this
// is set (standing in front of the C library's rename in this program).
bool failDamagedRename = false;

extern "C" int rename(const char* from, const char* to) __THROW
{
    using Real = int (*)(const char*, const char*);
    static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "rename"));
    if (failDamagedRename && std::strstr(to, ".damaged-")) {
        errno = EIO;
        return -1;
    }
    return real(from, to);
}

namespace {

class SpoolTest : public ::testing::Test
{
protected:
    TempStoreDir dir;
    LogCapture log;
    const wxString spool = CallLogDatabase::SpoolPath();

    ~SpoolTest() override { CallLogDatabase::SetBusyTimeout(5000); }

    static std::vector<CallRecordRow> Calls(int first, int count)
    {
        std::vector<CallRecordRow> rows;
        for (int i = 0; i < count; ++i)
            rows.push_back(MakeCall(first + i, 60 + i, "0301234", "55"));
        return rows;
    }

    void WriteSpool(const std::vector<CallRecordRow>& rows, const std::string& tail = std::string())
    {
        std::string bytes = SpoolHeader();
        for (const CallRecordRow& r : rows)
            bytes += EncodeSpoolRecord(r);
        bvtest::WriteBytes(spool, bytes + tail);
    }

    std::vector<std::int64_t> Starts()
    {
        DbHandle db = CallLogDatabase::Open();
        std::vector<std::int64_t> starts;
        DbStatement st = db.Prepare(wxT("SELECT START FROM PROTOCOL ORDER BY START"), wxT("t"));
        while (st.Step())
            starts.push_back(st.ColumnInt64(0));
        return starts;
    }

    bool IntegrityOk()
    {
        DbHandle db = CallLogDatabase::Open();
        DbStatement st = db.Prepare(wxT("PRAGMA integrity_check"), wxT("t"));
        return st.Step() && st.Column(0) == wxT("ok");
    }
};

// The files beside the spool that keep damaged bytes.
std::set<wxString> KeptFiles()
{
    std::set<wxString> found;
    wxArrayString names;
    wxDir::GetAllFiles(wxFileName(CallLogDatabase::SpoolPath()).GetPath(), &names, wxT("protocol.spool.damaged-*"),
                       wxDIR_FILES);
    for (const wxString& n : names)
        found.insert(n);
    return found;
}

// YYYYMMDD-HHMMSSZ in UTC.
wxString UtcStamp(std::time_t t)
{
    struct tm utc {};
    ::gmtime_r(&t, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%SZ", &utc);
    return wxString::FromAscii(buf);
}

std::vector<std::int64_t> Range(int first, int count)
{
    std::vector<std::int64_t> v;
    for (int i = 0; i < count; ++i)
        v.push_back(first + i);
    return v;
}

} // namespace

TEST(SpoolFormat, EveryFieldAndTextSurvives)
{
    CallRecordRow row = MakeCall(4000000000LL, 4294967295LL, "0'1\"2;3", "Grüße €", 4294967295LL, -7);
    row.sequence = -5;
    row.exported = true;
    row.provider = wxString::FromUTF8("01013 ✓");
    row.serial = wxString();
    SpoolContents c = DecodeSpool(SpoolHeader() + EncodeSpoolRecord(row));
    ASSERT_EQ(c.rows.size(), 1u);
    const CallRecordRow& back = c.rows[0];
    EXPECT_EQ(back.sequence, -5);
    EXPECT_EQ(back.type, row.type);
    EXPECT_TRUE(back.exported);
    EXPECT_EQ(back.tariff, row.tariff);
    EXPECT_EQ(back.cost, 4294967295LL);
    EXPECT_EQ(back.savings, -7);
    EXPECT_EQ(back.start, 4000000000LL);
    EXPECT_EQ(back.duration, 4294967295LL);
    EXPECT_EQ(back.serial, wxString());
    EXPECT_EQ(back.extNum, row.extNum);
    EXPECT_EQ(back.intNum, wxString::FromUTF8("Grüße €"));
    EXPECT_EQ(back.provider, row.provider);
    EXPECT_EQ(c.damaged, 0);

    // Another version or another kind of file is not read (and not removed).
    std::string newer = SpoolHeader();
    newer.back() = static_cast<char>(kSpoolVersion + 1);
    EXPECT_TRUE(DecodeSpool(newer + EncodeSpoolRecord(row)).foreign);
    EXPECT_TRUE(DecodeSpool("Datum;Zeit\r\n").foreign);
    EXPECT_FALSE(DecodeSpool(std::string()).foreign);
}

// Damaged records are skipped with a log line and the good ones stored, with
// the batch that found them; the spool is gone afterwards, and the damaged
// bytes, exactly as they were, are kept beside it in a file of their own
// named with the UTC time, which a log line names.
TEST_F(SpoolTest, DamagedRecordsAreSkippedAndTheGoodOnesStored)
{
    const std::string third = EncodeSpoolRecord(MakeCall(3, 1, "x", "y"));
    const std::string second = EncodeSpoolRecord(MakeCall(2, 1, "x", "y"));
    std::string badMiddle = SpoolHeader() + EncodeSpoolRecord(MakeCall(1, 1, "x", "y"));
    const std::size_t secondAt = badMiddle.size();
    badMiddle += second + third;
    badMiddle[secondAt + 20] ^= 0x01; // a flipped bit inside the second record
    struct Case
    {
        const char* name;
        std::string bytes;
        std::vector<std::int64_t> stored; // besides the batch's 900
        const char* logLine;
        std::string damaged; // the bytes kept aside
    };
    const Case cases[] = {
        {"torn tail",
         SpoolHeader() + EncodeSpoolRecord(MakeCall(1, 1, "x", "y")) + EncodeSpoolRecord(MakeCall(2, 1, "x", "y")) +
             third.substr(0, 30),
         {1, 2},
         "skipped 1 damaged records (30 bytes) in ",
         third.substr(0, 30)},
        {"damaged middle", badMiddle, {1, 3}, "skipped 1 damaged records (", badMiddle.substr(secondAt, second.size())},
        {"torn header", SpoolHeader().substr(0, 5), {}, "skipped 1 damaged records (5 bytes) in ",
         SpoolHeader().substr(0, 5)},
        {"only a torn marker", SpoolHeader() + "BVC", {}, "skipped 1 damaged records (3 bytes) in ", "BVC"},
    };
    std::set<wxString> keptBefore;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.messages.clear();
        DbHandle db = CallLogDatabase::Open();
        ASSERT_TRUE(db.Execute(wxT("DELETE FROM PROTOCOL")));
        db.Release();
        bvtest::WriteBytes(spool, c.bytes);

        const std::time_t before = std::time(nullptr);
        InsertResult r = CallLogDatabase::InsertCallRecords({MakeCall(900, 1, "b", "b")});
        const std::time_t after = std::time(nullptr);
        EXPECT_EQ(r.inserted, 1);
        std::vector<std::int64_t> expected = c.stored;
        expected.push_back(900);
        EXPECT_EQ(Starts(), expected);
        EXPECT_EQ(log.Count(wxString::FromUTF8(c.logLine)), 1) << log.messages.size();
        if (!c.stored.empty()) {
            EXPECT_EQ(log.Count(wxString::Format(wxT("stored %d spooled call records from "),
                                                 static_cast<int>(c.stored.size()))),
                      1);
        }
        EXPECT_FALSE(wxFileName::Exists(spool));

        // One new file beside the spool: its name carries the UTC time of
        // the replay (a counter when that name was taken by an earlier case).
        const std::set<wxString> kept = KeptFiles();
        std::vector<wxString> added;
        for (const wxString& k : kept)
            if (!keptBefore.count(k))
                added.push_back(k);
        keptBefore = kept;
        ASSERT_EQ(added.size(), 1u);
        const wxString name = wxFileName(added[0]).GetFullName();
        bool timeMatches = false;
        for (std::time_t t = before; t <= after; ++t)
            timeMatches = timeMatches || name.StartsWith(wxT("protocol.spool.damaged-") + UtcStamp(t));
        EXPECT_TRUE(timeMatches) << name;
        EXPECT_EQ(bvtest::ReadBytes(added[0]), c.damaged);
        EXPECT_EQ(log.Count(wxT("damaged bytes of ") + spool + wxT(" kept in ") + added[0]), 1);
    }
}

// Damage that cannot be kept aside (here the rename of its file fails): the
// good records are stored, but the spool stays as it was, and the next
// replay, when the file can be written, keeps the damage and removes it.
TEST_F(SpoolTest, DamageThatCannotBeKeptLeavesTheSpool)
{
    WriteSpool(Calls(1, 2), "BVCR-torn");
    const std::string bytes = bvtest::ReadBytes(spool);
    failDamagedRename = true;
    SpoolReplayResult r = CallLogDatabase::StoreSpooledRecords();
    failDamagedRename = false;
    EXPECT_EQ(r.stored, 2);
    EXPECT_TRUE(r.kept);
    EXPECT_EQ(log.Count(wxT("damaged bytes of ") + spool + wxT(" cannot be kept aside (") + wxSysErrorMsgStr(EIO) +
                        wxT("); the spool is left in place")),
              1);
    EXPECT_EQ(bvtest::ReadBytes(spool), bytes);
    EXPECT_TRUE(KeptFiles().empty());
    EXPECT_EQ(Starts(), Range(1, 2));

    log.messages.clear();
    r = CallLogDatabase::StoreSpooledRecords();
    EXPECT_EQ(r.present, 2);
    EXPECT_FALSE(r.kept);
    EXPECT_FALSE(wxFileName::Exists(spool));
    ASSERT_EQ(KeptFiles().size(), 1u);
    EXPECT_EQ(bvtest::ReadBytes(*KeptFiles().begin()), "BVCR-torn");
}

// Records of the spool already in the store (an earlier replay that died
// after its COMMIT, a device that sends the same calls again) count as
// present, not as failures. A spool without damage leaves no file beside it.
TEST_F(SpoolTest, RecordsAlreadyInTheStoreCountAsPresent)
{
    ASSERT_EQ(CallLogDatabase::InsertCallRecords(Calls(1, 2)).inserted, 2);
    log.messages.clear();
    WriteSpool(Calls(1, 4));
    SpoolReplayResult r = CallLogDatabase::StoreSpooledRecords();
    EXPECT_EQ(r.stored, 4);
    EXPECT_EQ(r.present, 2);
    EXPECT_FALSE(r.kept);
    EXPECT_EQ(log.messages, std::vector<wxString>{wxT("stored 4 spooled call records from ") + spool +
                                                  wxT(" (2 already present)")});
    EXPECT_EQ(Starts(), Range(1, 4));
    EXPECT_FALSE(wxFileName::Exists(spool));
    EXPECT_TRUE(KeptFiles().empty()); // no damage, no file for it

    // Without a spool there is nothing to do and nothing to say.
    log.messages.clear();
    r = CallLogDatabase::StoreSpooledRecords();
    EXPECT_EQ(r.stored + r.present + r.damaged, 0);
    EXPECT_TRUE(log.messages.empty());
}

// A reader keeps the store from being written at COMMIT: the replay and the
// batch are rolled back together, the spool keeps its records and gains the
// batch, and the next start stores all of them.
TEST_F(SpoolTest, SpoolStaysWhenTheCommitFails)
{
    CallLogDatabase::SetBusyTimeout(100);
    WriteSpool(Calls(1, 3));
    const std::string before = bvtest::ReadBytes(spool);

    DbHandle reader = CallLogDatabase::Open();
    ASSERT_TRUE(reader.Execute(wxT("BEGIN")));
    ASSERT_TRUE(reader.Execute(wxT("SELECT COUNT(*) FROM PROTOCOL"))); // holds the shared lock
    InsertResult r = CallLogDatabase::InsertCallRecords(Calls(10, 2));
    EXPECT_EQ(r.inserted, 0);
    EXPECT_EQ(r.spooled, 2);
    EXPECT_EQ(log.Count(wxT("'COMMIT' returned 5")), 1);
    EXPECT_EQ(log.Count(wxT("3 spooled call records kept in ") + spool), 1);
    EXPECT_EQ(log.Count(wxT("2 call records not stored")), 1);
    EXPECT_EQ(log.Count(wxT("spooled 2 call records to ") + spool), 1);
    EXPECT_EQ(log.Count(wxT("stored ")), 0);
    EXPECT_EQ(CountCalls(reader), 0);
    ASSERT_TRUE(reader.Execute(wxT("COMMIT")));
    reader.Release();

    const std::string after = bvtest::ReadBytes(spool);
    EXPECT_EQ(after.compare(0, before.size(), before), 0); // appended, the old records untouched
    EXPECT_EQ(DecodeSpool(after).rows.size(), 5u);

    log.messages.clear();
    SpoolReplayResult replay = CallLogDatabase::StoreSpooledRecords();
    EXPECT_EQ(replay.stored, 5);
    EXPECT_EQ(replay.present, 0);
    std::vector<std::int64_t> expected = Range(1, 3);
    for (std::int64_t s : Range(10, 2))
        expected.push_back(s);
    EXPECT_EQ(Starts(), expected);
    EXPECT_FALSE(wxFileName::Exists(spool));
    EXPECT_TRUE(IntegrityOk());
}

// The spool cannot grow (a full disk, here the file size limit): the batch
// is reported lost, and an existing spool keeps exactly its old bytes.
TEST_F(SpoolTest, SpoolThatCannotBeWrittenLosesOnlyTheNewBatchAndSaysSo)
{
    CallLogDatabase::SetBusyTimeout(100);
    struct Case
    {
        const char* name;
        int existing; // records in the spool before
        rlim_t room;  // bytes the spool may grow by
    };
    const Case cases[] = {
        {"no spool yet", 0, 5},
        {"spool with records", 2, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxRemoveFile(spool);
        if (c.existing > 0)
            WriteSpool(Calls(1, c.existing));
        const std::string before = bvtest::ReadBytes(spool);
        log.messages.clear();

        DbHandle holder = CallLogDatabase::Open();
        ASSERT_TRUE(holder.Execute(wxT("BEGIN IMMEDIATE")));
        struct rlimit saved {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        struct rlimit small = saved;
        small.rlim_cur = before.size() + c.room;
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        InsertResult r = CallLogDatabase::InsertCallRecords(Calls(50, 3));
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        ASSERT_TRUE(holder.Execute(wxT("COMMIT")));

        EXPECT_EQ(r.inserted, 0);
        EXPECT_EQ(r.spooled, 0);
        EXPECT_EQ(log.Count(wxT("3 call records not stored")), 1);
        EXPECT_EQ(log.Count(wxT("3 call records lost: ") + spool + wxT(" cannot be written (File too large)")), 1)
            << (log.messages.empty() ? wxString() : log.messages.back());
        EXPECT_EQ(bvtest::ReadBytes(spool), before);
    }
    // The records spooled before are still stored later.
    log.messages.clear();
    EXPECT_EQ(CallLogDatabase::StoreSpooledRecords().stored, 2);
    EXPECT_EQ(Starts(), Range(1, 2));
}

// A replay removes the spool while another writer waits for its lock: that
// writer then appends to a new spool, not to the removed file.
TEST_F(SpoolTest, WriterWaitingDuringAReplayAppendsToTheNewFile)
{
    WriteSpool(Calls(1, 2));
    CallSpool replayer(spool);
    wxString error;
    ASSERT_TRUE(replayer.Lock(false, 1000, &error)) << error;

    // While it is held, a second holder waits and gives up in time.
    {
        CallSpool other(spool);
        EXPECT_FALSE(other.Lock(true, 100, &error));
        EXPECT_EQ(error, spool + wxT(" is locked by another process"));
    }

    bool appended = false;
    wxString waiterError;
    std::thread waiter([&] {
        CallSpool late(spool);
        appended = late.Lock(true, 5000, &waiterError) && late.Append(Calls(20, 1), &waiterError);
    });
    wxMilliSleep(200);
    ASSERT_TRUE(replayer.Remove(&error)) << error;
    waiter.join();
    EXPECT_TRUE(appended) << waiterError;
    SpoolContents now = DecodeSpool(bvtest::ReadBytes(spool));
    ASSERT_EQ(now.rows.size(), 1u);
    EXPECT_EQ(now.rows[0].start, 20);
}

// Several processes write batches into a store that is busy with the others
// (a tiny busy time): batches that find it locked go to the spool, and later
// batches take the spool over. In the end every call is stored once.
TEST_F(SpoolTest, ConcurrentProcessesLoseNoRecord)
{
    WriteSpool(Calls(1, 30)); // left over from an earlier run
    constexpr int kProcesses = 4;
    constexpr int kBatches = 15;
    constexpr int kPerBatch = 4;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            CallLogDatabase::SetBusyTimeout(1);
            int accounted = 0;
            for (int b = 0; b < kBatches; ++b) {
                InsertResult r = CallLogDatabase::InsertCallRecords(Calls(1000 * (p + 1) + b * kPerBatch, kPerBatch));
                accounted += r.inserted + r.spooled;
                if (b % 3 == 0)
                    CallLogDatabase::StoreSpooledRecords();
            }
            _exit(accounted == kBatches * kPerBatch ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a batch was neither stored nor spooled";
    }

    CallLogDatabase::StoreSpooledRecords();
    EXPECT_FALSE(wxFileName::Exists(spool));
    std::vector<std::int64_t> expected = Range(1, 30);
    for (int p = 0; p < kProcesses; ++p)
        for (std::int64_t s : Range(1000 * (p + 1), kBatches * kPerBatch))
            expected.push_back(s);
    EXPECT_EQ(Starts(), expected);
    EXPECT_TRUE(IntegrityOk());
}
