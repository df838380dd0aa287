// The call-log store: creation, batch insert, the unique index, texts stored
// unchanged, reference counting, refusing files it does not understand, and
// the one-time legacy import.
#include "calllog/store/calllogdb.h"
#include "calllog/store/calllogquery.h"
#include "calllog/store/callspool.h"
#include "calllog/store/legacyimport.h"
#include "calllog_test_util.h"

#include <cmath>
#include <malloc.h>
#include <cstring>
#include <sqlite3.h>
#include <wx/time.h>

#if defined(__SANITIZE_ADDRESS__)
// Of the address sanitizer's runtime: bytes allocated and not yet freed.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

using namespace bv;
using bvtest::LogCapture;
using bvtest::MakeCall;
using bvtest::TempStoreDir;

namespace {

// Fixture shared by the store tests: each test gets the TempStoreDir, where CallLogDatabase::Open
// puts protocol.db (the first test checks the file there), and a LogCapture whose messages most
// tests compare line for line.
class StoreTest : public ::testing::Test
{
protected:
    TempStoreDir dir;
    LogCapture log;

    // Names of the table and index objects in the schema.
    std::vector<wxString> SchemaNames(const DbHandle& db)
    {
        std::vector<wxString> names;
        // The label "t" is what a failure message would name, as the failure-text test shows with
        // "prot3"; sorting by name makes the result order fixed.
        DbStatement st = db.Prepare(wxT("SELECT name FROM sqlite_master ORDER BY name"), wxT("t"));
        while (st.Step())
            names.push_back(st.Column(0));
        return names;
    }
};

// Little-endian builder of legacy "protocol.dat" files.
struct LegacyWriter
{
    // The file image built up by the calls below, in write order.
    std::string bytes;
    // Writes the low byte first, so 0x0102 becomes the bytes 02 01 00 00.
    void u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>(v >> (8 * i) & 0xFF);
    }
    // Copies the double's bit pattern into an integer and writes its eight bytes low byte first,
    // in the same order as u32.
    void f64(double d)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &d, 8);
        for (int i = 0; i < 8; ++i)
            bytes += static_cast<char>(bits >> (8 * i) & 0xFF);
    }
    // A text is its length as a u32 followed by the raw bytes with no terminator: "089'12" becomes
    // 06 00 00 00 and six bytes.
    void text(const std::string& s)
    {
        u32(static_cast<std::uint32_t>(s.size()));
        bytes += s;
    }
    // Writes one record: four filler words, type, exported flag, sequence, tariff, cost currency
    // and a zero word, the cost double, savings currency and a zero word, the savings double,
    // start, duration, then four texts. With ext "1" the fixed part is 72 bytes and the texts 31,
    // so the record is 103 bytes.
    void record(std::uint32_t type, std::uint32_t start, std::uint32_t costCur, double cost, std::uint32_t savCur,
                double savings, const std::string& ext)
    {
        for (int i = 0; i < 4; ++i)
            u32(0xDEAD);
        u32(type);
        u32(1);  // exported
        u32(77); // sequence
        u32(4);  // tariff
        u32(costCur);
        u32(0);
        f64(cost);
        u32(savCur);
        u32(0);
        f64(savings);
        u32(start);
        // Duration; the import test reads it back as 65.
        u32(65);
        // The four texts come back as serial, extNum, intNum and provider, in that order.
        text("4711");
        text(ext);
        text("5550");
        text("010 88");
    }
};

// Makes the data directory under dir, then writes the bytes to whatever path
// CallLogDatabase::LegacyPath reports.
void WriteLegacy(const TempStoreDir& dir, const std::string& bytes)
{
    wxFileName::Mkdir(dir.File(wxT("data")), 0700);
    bvtest::WriteBytes(CallLogDatabase::LegacyPath(), bytes);
}

} // namespace

// Open on an empty directory creates protocol.db with the PROTOCOL table and the PROTOCOL_IDX1
// index, holds no calls and logs nothing.
TEST_F(StoreTest, FreshStoreHasTableAndIndexAndIsEmpty)
{
    DbHandle db = CallLogDatabase::Open();
    ASSERT_TRUE(db.IsOpen());
    EXPECT_TRUE(wxFileName::FileExists(dir.File(wxT("protocol.db"))));
    std::vector<wxString> names = SchemaNames(db);
    // Each name is looked for on its own, so further schema objects would not fail the check.
    EXPECT_NE(std::find(names.begin(), names.end(), wxString(wxT("PROTOCOL"))), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), wxString(wxT("PROTOCOL_IDX1"))), names.end());
    EXPECT_EQ(CountCalls(db), 0);
    EXPECT_TRUE(log.messages.empty());

    // Opening again does not report the harmless schema failures.
    DbHandle again = CallLogDatabase::Open();
    EXPECT_TRUE(again.IsOpen());
    EXPECT_TRUE(log.messages.empty());
}

// The first two rows are identical, so the unique index refuses the second; the third differs only
// in its start and is stored.
TEST_F(StoreTest, BatchRefusesDuplicateAndGoesOn)
{
    std::vector<CallRecordRow> rows = {MakeCall(1000, 60, "0301234", "55"), MakeCall(1000, 60, "0301234", "55"),
                                       MakeCall(2000, 30, "0301234", "55")};
    InsertResult r = CallLogDatabase::InsertCallRecords(rows);
    EXPECT_EQ(r.inserted, 2);
    EXPECT_EQ(r.failed, 1);
    ASSERT_EQ(log.messages.size(), 1u);
    // Duplicates are reported as one summary line with their count, not one line per row.
    EXPECT_EQ(log.messages[0], wxString::FromUTF8("1 Gesprächsdaten bereits vorhanden"));

    // The same batch a second time: every row is already there.
    log.messages.clear();
    // Now two rows match stored calls and the third repeats the first, so all three fail and the
    // summary counts 3.
    r = CallLogDatabase::InsertCallRecords(rows);
    EXPECT_EQ(r.inserted, 0);
    EXPECT_EQ(r.failed, 3);
    // A separate handle counts what really reached the file: still the two rows from the first
    // batch.
    DbHandle db = CallLogDatabase::Open();
    EXPECT_EQ(CountCalls(db), 2);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0], wxString::FromUTF8("3 Gesprächsdaten bereits vorhanden"));
}

// A device read again sends all the calls it still holds: the calls already
// stored make one line per batch, not one per call, while a call refused for
// another reason is still reported on its own.
TEST_F(StoreTest, CallsAlreadyStoredAreCountedInOneLineAndRealFailuresStillShow)
{
    std::vector<CallRecordRow> calls;
    // Starts one minute apart, so all 3000 calls are distinct and the first batch stores every
    // one.
    for (int i = 0; i < 3000; ++i)
        calls.push_back(MakeCall(1700000000 + 60 * i, 30, "0301234", "55"));
    ASSERT_EQ(CallLogDatabase::InsertCallRecords(calls).inserted, 3000);
    EXPECT_TRUE(log.messages.empty());
    {
        // Something the store refuses for a reason of its own.
        DbHandle db = CallLogDatabase::Open();
        // The trigger makes inserts with EXTNUM 'bad' fail with their own message, a failure that
        // is not a duplicate.
        ASSERT_TRUE(db.Execute(wxT("CREATE TRIGGER REFUSE BEFORE INSERT ON PROTOCOL WHEN NEW.EXTNUM = 'bad' "
                                   "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END")));
    }
    // MakeCall's third argument is the EXTNUM the trigger tests, so two of these three rows are
    // refused and "new" is stored.
    calls.push_back(MakeCall(1, 2, "bad", "55"));
    calls.push_back(MakeCall(3, 4, "bad", "55"));
    calls.push_back(MakeCall(5, 6, "new", "55"));

    // 3003 rows: 3000 already stored plus 2 refused by the trigger make 3002 failures, and 1 is
    // inserted.
    InsertResult r = CallLogDatabase::InsertCallRecords(calls);
    EXPECT_EQ(r.inserted, 1);
    EXPECT_EQ(r.failed, 3002);
    std::vector<wxString> refused, present;
    // Sorts each line into a trigger failure or a duplicate summary; the total of 3 then shows no
    // other lines were logged.
    for (const wxString& m : log.messages) {
        if (m.Contains(wxT("refused by the test")))
            refused.push_back(m);
        else if (m.EndsWith(wxString::FromUTF8("Gesprächsdaten bereits vorhanden")))
            present.push_back(m);
    }
    EXPECT_EQ(refused.size(), 2u);
    ASSERT_EQ(present.size(), 1u);
    EXPECT_EQ(present[0], wxString::FromUTF8("3000 Gesprächsdaten bereits vorhanden"));
    EXPECT_EQ(log.messages.size(), 3u);
    DbHandle db = CallLogDatabase::Open();
    // The 3000 earlier calls plus the one "new" row.
    EXPECT_EQ(CountCalls(db), 3001);
}

// A read stores its calls on a worker thread while the window stays alive;
// a manager that reads every minute for a week starts that thread 10 000
// times. Each worker logs (here: the calls already stored), and whatever the
// toolkit keeps for a thread that logs must go with the thread.
TEST_F(StoreTest, StoringWhileTheWindowWaitsKeepsNothingPerCall)
{
    const std::vector<CallRecordRow> calls = {MakeCall(1700000000, 30, "0301234", "55"),
                                              MakeCall(1700000600, 45, "0307654", "56")};
    ASSERT_EQ(CallLogDatabase::InsertCallRecords(calls).inserted, 2);
    // Bytes in use on the heap: the sanitizer's own count when built with it, otherwise glibc's
    // mallinfo2 uordblks.
    auto heapInUse = [] {
#if defined(__SANITIZE_ADDRESS__)
        return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
        return static_cast<long>(mallinfo2().uordblks);
#endif
    };
    // Stores the same two calls again, so both fail as duplicates with one summary line; the
    // callback only counts its calls and that count is not asserted. Clearing the log keeps each
    // round's Count at exactly one.
    auto storeAgain = [&] {
        int waits = 0;
        InsertResult r = CallLogDatabase::InsertCallRecords(calls, [&] { ++waits; });
        EXPECT_EQ(r.failed, 2);
        ASSERT_EQ(log.Count(wxString::FromUTF8("2 Gesprächsdaten bereits vorhanden")), 1);
        log.messages.clear();
    };
    // Warm-up rounds, so allocations made only once happen before the baseline is taken.
    for (int i = 0; i < 10; ++i)
        storeAgain();
    const long before = heapInUse();
    // The heap growth is measured only across these 300 rounds.
    for (int i = 0; i < 300; ++i)
        storeAgain();
    // Some 1.5 KiB a thread were kept before; 300 threads: 450 KiB.
    EXPECT_LT(heapInUse() - before, 64 * 1024);
}

TEST_F(StoreTest, TextsAndLargeDeviceValuesAreStoredUnchanged)
{
    // 4000000000 and 4294967295 (2^32 − 1) are beyond the signed 32-bit maximum of 2147483647; the
    // texts carry quotes, a semicolon and non-ASCII characters that must survive as data.
    CallRecordRow row = MakeCall(4000000000LL, 4294967295LL, "0'1\"2;3", "Grüße €", 4294967295LL, 7);
    // Text shaped like SQL must be stored as written and must not drop the table.
    row.provider = wxT("O'Neil'); DROP TABLE PROTOCOL;--");
    row.serial = wxT("'");
    ASSERT_EQ(CallLogDatabase::InsertCallRecords({row}).inserted, 1);

    DbHandle db = CallLogDatabase::Open();
    // With one call stored, the default history sort returns exactly its id.
    std::vector<std::int64_t> ids = FetchOrderedIds(db, SortHistory());
    ASSERT_EQ(ids.size(), 1u);
    CallRow back;
    ASSERT_TRUE(FetchCall(db, ids[0], &back));
    EXPECT_EQ(back.extNum, row.extNum);
    EXPECT_EQ(back.intNum, wxString::FromUTF8("Grüße €"));
    EXPECT_EQ(back.provider, row.provider);
    EXPECT_EQ(back.serial, row.serial);
    EXPECT_EQ(back.start, 4000000000LL);
    EXPECT_EQ(back.duration, 4294967295LL);
    EXPECT_EQ(back.cost, 4294967295LL);
    // The row was not marked exported when it was stored.
    EXPECT_FALSE(back.exported);
}

// Another writer holds the store: the batch fails after one busy wait (not
// one per row), stores nothing and says so, and goes to the spool; the next
// batch stores every spooled record exactly once, and its own.
TEST_F(StoreTest, LockedStoreSpoolsTheBatchAndTheNextBatchStoresItOnce)
{
    // A 100 ms busy timeout keeps each locked attempt short; 5000 ms is set again at the end.
    CallLogDatabase::SetBusyTimeout(100);
    const wxString spool = CallLogDatabase::SpoolPath();
    EXPECT_EQ(spool, dir.File(wxT("protocol.spool")));
    // One lock kind per case: the statement the holder runs, the first line expected from the
    // insert, and the first start of its 20 rows (1 and 101, so no row of either case matches
    // another).
    struct Case
    {
        const char* lock;
        const char* firstMessage;
        int firstStart;
    };
    const Case cases[] = {
        {"BEGIN IMMEDIATE", "'BEGIN IMMEDIATE' returned 5 (database is locked)", 1},
        {"BEGIN EXCLUSIVE", "SQLite error database is locked", 101},
    };
    // Running total of records in the spool: the second case still finds the first case's 20
    // there.
    int spooled = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lock);
        log.messages.clear();
        std::vector<CallRecordRow> rows;
        for (int i = 0; i < 20; ++i)
            rows.push_back(MakeCall(c.firstStart + i, i, "1", "1"));
        DbHandle holder = CallLogDatabase::Open();
        // The holder keeps the lock until its COMMIT below, for the whole insert attempt.
        ASSERT_TRUE(holder.Execute(wxString::FromUTF8(c.lock)));
        wxLongLong t0 = wxGetLocalTimeMillis();
        InsertResult r = CallLogDatabase::InsertCallRecords(rows);
        EXPECT_LT((wxGetLocalTimeMillis() - t0).GetValue(), 1000); // one wait per row would be 2 s
        EXPECT_EQ(r.inserted, 0);
        EXPECT_EQ(r.failed, 20);
        EXPECT_EQ(r.spooled, 20);
        std::vector<wxString> expected;
        if (spooled > 0) // the spool of the first case could not be taken over either
            expected.push_back(wxString::Format(wxT("%d spooled call records kept in %s"), spooled, spool));
        expected.push_back(wxString::FromUTF8(c.firstMessage));
        expected.push_back(wxT("20 call records not stored"));
        expected.push_back(wxT("spooled 20 call records to ") + spool);
        // The open failure of the second case comes before the spool's line.
        if (spooled > 0 && c.firstStart == 101)
            std::swap(expected[0], expected[1]);
        // For the first case: the BEGIN failure, "20 call records not stored" and the spool line.
        // For the second, after the swap: the open failure, "20 spooled call records kept in …",
        // then the same two lines.
        EXPECT_EQ(log.messages, expected);
        spooled += 20;
        // After the lock is released the holder sees no rows, so nothing of either batch was
        // written.
        ASSERT_TRUE(holder.Execute(wxT("COMMIT")));
        EXPECT_EQ(CountCalls(holder), 0);
    }
    // Both batches are in the spool: 2 × 20 = 40 records.
    EXPECT_EQ(DecodeSpool(bvtest::ReadBytes(spool)).rows.size(), 40u);

    log.messages.clear();
    std::vector<CallRecordRow> next = {MakeCall(500, 1, "2", "2"), MakeCall(501, 1, "2", "2")};
    InsertResult r = CallLogDatabase::InsertCallRecords(next);
    EXPECT_EQ(r.inserted, 2);
    EXPECT_EQ(r.failed, 0);
    ASSERT_EQ(log.messages.size(), 1u);
    // The next batch first stores the 40 spooled records, reports them with a count of 0 already
    // present, and removes the spool file.
    EXPECT_EQ(log.messages[0], wxT("stored 40 spooled call records from ") + spool + wxT(" (0 already present)"));
    EXPECT_FALSE(wxFileName::Exists(spool));
    DbHandle db = CallLogDatabase::Open();
    EXPECT_EQ(CountCalls(db), 42);
    // The starts 1–20, 101–120, 500 and 501 are 42 distinct values, so no spooled record was
    // stored twice.
    DbStatement distinct = db.Prepare(wxT("SELECT COUNT(DISTINCT START) FROM PROTOCOL"), wxT("t"));
    ASSERT_TRUE(distinct.Step());
    EXPECT_EQ(distinct.ColumnInt(0), 42);
    distinct.Release();
    DbStatement check = db.Prepare(wxT("PRAGMA integrity_check"), wxT("t"));
    ASSERT_TRUE(check.Step());
    EXPECT_EQ(check.Column(0), wxT("ok"));
    // Sets 5000 ms again so later tests do not run with the short timeout.
    CallLogDatabase::SetBusyTimeout(5000);
}

// An empty batch returns zero counts and does not even create protocol.db.
TEST_F(StoreTest, EmptyBatchDoesNotTouchTheStore)
{
    InsertResult r = CallLogDatabase::InsertCallRecords({});
    EXPECT_EQ(r.inserted + r.failed, 0);
    EXPECT_FALSE(wxFileName::FileExists(dir.File(wxT("protocol.db"))));
}

// Copies of a DbHandle share one connection and count references; Release drops one reference and
// leaves that copy closed, and the connection closes when the last one goes.
TEST_F(StoreTest, ReferenceCountingSharesAndClosesAtZero)
{
    DbHandle a = CallLogDatabase::Open();
    ASSERT_TRUE(a.IsOpen());
    EXPECT_EQ(a.RefCount(), 1);
    DbHandle b = a;
    EXPECT_EQ(a.RefCount(), 2);
    EXPECT_EQ(a.Raw(), b.Raw());
    a.Release();
    EXPECT_FALSE(a.IsOpen());
    EXPECT_EQ(b.RefCount(), 1);
    // b still works after a's release, because the count only fell to 1.
    EXPECT_TRUE(b.Execute(wxT("DELETE FROM PROTOCOL")));

    DbStatement s = b.Prepare(wxT("SELECT COUNT(*) FROM PROTOCOL"), wxT("prot1"));
    // Statements count their copies the same way; t keeps the prepared statement usable after s is
    // released.
    DbStatement t = s;
    EXPECT_EQ(s.RefCount(), 2);
    s.Release();
    EXPECT_FALSE(s.IsValid());
    ASSERT_TRUE(t.Step());
    EXPECT_EQ(t.Column(0), wxT("0"));
    EXPECT_EQ(t.ColumnName(0), wxT("COUNT(*)"));
    EXPECT_FALSE(t.Step());
    b.Release();
    t.Release(); // the statement outliving its handle is finalised before the connection closes
    // No message means releasing the last handle before its statement raised no error.
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(StoreTest, FailureTextsNameStatementAndLabel)
{
    DbHandle db = CallLogDatabase::Open();
    // SQLite's generic error code 1 is reported with the statement's text; a failed Prepare is
    // reported with its label and "COMPILE" instead.
    EXPECT_FALSE(db.Execute(wxT("DELETE FROM NOWHERE")));
    DbStatement st = db.Prepare(wxT("SELECT NOTHING FROM PROTOCOL"), wxT("prot3"));
    EXPECT_FALSE(st.IsValid());
    // Stepping an invalid statement returns false without a further line; only two lines are
    // logged.
    EXPECT_FALSE(st.Step());
    ASSERT_EQ(log.messages.size(), 2u);
    EXPECT_TRUE(log.messages[0].StartsWith(wxT("'DELETE FROM NOWHERE' returned 1 (no such table")));
    EXPECT_TRUE(log.messages[1].StartsWith(wxT("prot3: COMPILE returned 1 (")));
}

TEST_F(StoreTest, UnopenedHandleDoesNothing)
{
    // A handle made from nullptr: every call returns false or empty and logs nothing.
    DbHandle none(nullptr);
    EXPECT_FALSE(none.Execute(wxT("BEGIN")));
    DbStatement st = none.Prepare(wxT("SELECT ID FROM PROTOCOL"), wxT("prot5"));
    EXPECT_FALSE(st.IsValid());
    EXPECT_FALSE(st.Step());
    EXPECT_EQ(CountCalls(none), 0);
    EXPECT_TRUE(FetchOrderedIds(none, SortHistory()).empty());
    EXPECT_TRUE(log.messages.empty());
}

// Files the store does not understand are refused and left byte-identical.
TEST_F(StoreTest, ForeignFilesAreNeverOverwritten)
{
    // Each case gives the file contents written over protocol.db and the text both open failures
    // must contain.
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* logPart;
    };
    std::string sqlite2 = "** This file contains an SQLite 2.1 database **";
    // The 2.x header string is followed by a NUL and filler bytes, so only the header tells the
    // file apart.
    sqlite2 += std::string(1, '\0') + std::string(40, 'x') + std::string(1024, '\x01');
    const Case cases[] = {
        {"sqlite2", sqlite2, "SQLite 2 database"},
        {"text", "Datum;Zeit;Dauer\r\n1;2;3\r\n", "not an SQLite 3 database"},
        {"short", "SQL", "not an SQLite 3 database"},
        // A valid-looking header over garbage: the library itself refuses it.
        {"damaged", std::string("SQLite format 3\0", 16) + std::string(2000, '\x7f'), "SQLite error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.messages.clear();
        const wxString path = dir.File(wxT("protocol.db"));
        bvtest::WriteBytes(path, c.bytes);
        // The insert also fails to open the file; its result is not checked, but its log lines are
        // counted below.
        CallLogDatabase::InsertCallRecords({MakeCall(1, 2, "3", "4")});
        DbHandle db = CallLogDatabase::Open();
        EXPECT_FALSE(db.IsOpen());
        EXPECT_FALSE(db.Execute(wxT("DELETE FROM PROTOCOL")));
        EXPECT_FALSE(db.Prepare(wxT("SELECT ID FROM PROTOCOL"), wxT("prot3")).Step());
        db.Release();
        // The file must be byte-identical after both the insert and the open.
        EXPECT_EQ(bvtest::ReadBytes(path), c.bytes);
        EXPECT_EQ(log.Count(wxString::FromUTF8(c.logPart)), 2); // the insert's open and ours
        EXPECT_EQ(log.Count(wxT("1 call records not stored")), 1);
        // The call is kept in the spool until the store can be written.
        EXPECT_EQ(log.Count(wxT("spooled 1 call records to ")), 1);
        // Two open failures, "not stored" and the spool line: four lines and nothing more.
        EXPECT_EQ(log.messages.size(), 4u);
        // No journal file is left beside the database.
        EXPECT_FALSE(wxFileName::FileExists(path + wxT("-journal")));
        EXPECT_EQ(DecodeSpool(bvtest::ReadBytes(CallLogDatabase::SpoolPath())).rows.size(), 1u);
        // Removing the spool makes each case's spool count start again at 1.
        wxRemoveFile(CallLogDatabase::SpoolPath());
    }
}

// A directory at the database's path makes Open fail with one "SQLite error" line; CountCalls on
// the closed handle returns 0 without logging again.
TEST_F(StoreTest, DirectoryInPlaceOfTheDatabaseIsOneOpenFailure)
{
    wxFileName::Mkdir(dir.File(wxT("protocol.db")), 0700);
    DbHandle db = CallLogDatabase::Open();
    EXPECT_FALSE(db.IsOpen());
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_TRUE(log.messages[0].StartsWith(wxT("SQLite error ")));
    EXPECT_EQ(CountCalls(db), 0);
}

TEST_F(StoreTest, LegacyImportConvertsMarksOnceOnly)
{
    LegacyWriter w;
    // The record count comes first, before the records.
    w.u32(2);
    // With currency 1, 1.95583 becomes 1000 thousandths and 0.97 becomes 495; with currencies 0
    // and 2 the amount is only scaled, so 1.234 gives 1234 and 0.5 gives 500.
    w.record(2, 1000, 1, 1.95583, 1, 0.97, "089'12");
    // The single byte 0xE4 comes back as "ä".
    w.record(5, 2000, 0, 1.234, 2, 0.5, "\xE4");
    WriteLegacy(dir, w.bytes);

    DbHandle db = CallLogDatabase::Open();
    ASSERT_TRUE(db.IsOpen());
    // Sorting by START ascending puts the start-1000 record first.
    std::vector<CallRow> rows = FetchCallPage(db, SortHistory::Parse(wxT("START ASC")), 0, 10);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].cost, 1000);
    EXPECT_EQ(rows[0].savings, 495);
    EXPECT_EQ(rows[0].type, 2);
    EXPECT_TRUE(rows[0].exported);
    EXPECT_EQ(rows[0].sequence, 77);
    EXPECT_EQ(rows[0].tariff, 4);
    EXPECT_EQ(rows[0].duration, 65);
    EXPECT_EQ(rows[0].extNum, wxT("089'12"));
    EXPECT_EQ(rows[0].serial, wxT("4711"));
    EXPECT_EQ(rows[0].intNum, wxT("5550"));
    EXPECT_EQ(rows[0].provider, wxT("010 88"));
    EXPECT_EQ(rows[1].cost, 1234);   // Euro: unchanged, in thousandths
    EXPECT_EQ(rows[1].savings, 500);
    EXPECT_EQ(rows[1].extNum, wxString::FromUTF8("ä"));
    EXPECT_TRUE(log.messages.empty());

    // The legacy file stays, but a second start with both files imports nothing.
    EXPECT_TRUE(DeleteAllCalls(db));
    db.Release();
    // Import left the legacy file byte for byte as it was written.
    EXPECT_EQ(bvtest::ReadBytes(CallLogDatabase::LegacyPath()), w.bytes);
    DbHandle second = CallLogDatabase::Open();
    EXPECT_EQ(CountCalls(second), 0);
}

TEST_F(StoreTest, TruncatedLegacyFileImportsCompleteRecordsOnly)
{
    struct Case
    {
        const char* name;
        std::uint32_t announced;
        // Each record written here is 103 bytes, 31 of them texts. Cutting 3 bytes lands in the
        // last text of the second record; cutting 60 reaches 29 bytes into its 72-byte fixed part,
        // at offset 43, inside the cost double at offsets 40–47.
        std::size_t cut; // bytes removed from the end of two complete records
        int imported;
    };
    const Case cases[] = {
        {"cut in second record's text", 2, 3, 1},
        {"cut in second record's amount", 2, 60, 1},
        {"count larger than the file", 0xFFFFFFFFu, 0, 2},
        {"count smaller than the file", 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.messages.clear();
        // A TempStoreDir for each case, so counts do not add up across cases.
        TempStoreDir own;
        LegacyWriter w;
        w.u32(c.announced);
        w.record(0, 100, 0, 1.0, 0, 0.0, "1");
        w.record(1, 200, 0, 2.0, 0, 0.0, "2");
        w.bytes.resize(w.bytes.size() - c.cut);
        WriteLegacy(own, w.bytes);
        DbHandle db = CallLogDatabase::Open();
        EXPECT_EQ(CountCalls(db), c.imported);
        if (static_cast<std::uint32_t>(c.imported) == c.announced) {
            EXPECT_TRUE(log.messages.empty());
        } else {
            ASSERT_EQ(log.messages.size(), 1u);
            wxString expected = wxString::Format(wxT("%lu of %lu records are incomplete and were skipped"),
                                                 static_cast<unsigned long>(c.announced - c.imported),
                                                 static_cast<unsigned long>(c.announced));
            EXPECT_TRUE(log.messages[0].Contains(expected)) << log.messages[0];
        }
        // No row of zeros was made up.
        DbStatement zeros = db.Prepare(wxT("SELECT COUNT(*) FROM PROTOCOL WHERE START = 0"), wxT("t"));
        ASSERT_TRUE(zeros.Step());
        EXPECT_EQ(zeros.ColumnInt(0), 0);
    }
}

TEST(LegacyParse, HostileCountsNeverReadPastTheBuffer)
{
    // A text length of 4 GiB, a record count with no records, an empty file.
    LegacyWriter w;
    w.u32(1);
    for (int i = 0; i < 4 + 12; ++i)
        w.u32(0);
    w.u32(0xFFFFFFF0u);
    LegacyParseResult r = ParseLegacyCallLog(reinterpret_cast<const unsigned char*>(w.bytes.data()), w.bytes.size());
    EXPECT_EQ(r.rows.size(), 0u);
    // The count is reported as read even when no record follows it.
    EXPECT_EQ(r.announced, 1u);
    // A null buffer of length 0 yields no rows.
    EXPECT_EQ(ParseLegacyCallLog(nullptr, 0).rows.size(), 0u);
    const unsigned char three[] = {1, 2, 3};
    // Three bytes are too few even for the count, so the announced count is 0.
    EXPECT_EQ(ParseLegacyCallLog(three, 3).announced, 0u);
}

TEST(LegacyParse, AmountConversion)
{
    // Worked values: with currency 1, 1.95583 gives 1000 and 0.97 gives 495; with currency 0, 0.97
    // gives 970.
    EXPECT_EQ(LegacyAmountToThousandths(1.95583, 1), 1000);
    EXPECT_EQ(LegacyAmountToThousandths(0.97, 1), 495);
    EXPECT_EQ(LegacyAmountToThousandths(0.97, 0), 970);
    // −0.0019 × 1000 = −1.9 comes out as −1, so the fraction is cut toward zero.
    EXPECT_EQ(LegacyAmountToThousandths(-0.0019, 0), -1);
    // NaN gives 0, and values beyond range are clamped: 1e300 to 4294967295 (2^32 − 1) and −1e300
    // to −2147483648 (−2^31).
    EXPECT_EQ(LegacyAmountToThousandths(std::nan(""), 0), 0);
    EXPECT_EQ(LegacyAmountToThousandths(1e300, 0), 4294967295LL);
    EXPECT_EQ(LegacyAmountToThousandths(-1e300, 0), -2147483648LL);
}
