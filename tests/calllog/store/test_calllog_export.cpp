// The CSV export: exact bytes of ordinary rows, the scope of marked rows, the
// EXPORTED flags, and fields with quotes and semicolons read back by a real
// CSV reader.
#include "calllog/store/callexport.h"
#include "calllog/store/calllogquery.h"
#include "calllog/store/calltypes.h"
#include "calllog_test_util.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>
#include <wx/dir.h>
#include "config/cp1252.h"

using namespace bv;
using bvtest::LogCapture;
using bvtest::MakeCall;
using bvtest::TempStoreDir;

namespace {

const char kHeader[] =
    "Seriennummer;Art;Datum;Zeit;Dauer;Anbieter;Tarifnr.;Lokale Nummer;Entfernte Nummer;W\xE4hrung;Kosten;Ersparnis\r\n";

class ExportTest : public ::testing::Test
{
protected:
    TempStoreDir dir;
    LogCapture log;
    DbHandle db;
    wxString out;

    void SetUp() override
    {
        // 2023-11-14 22:13:20 and later starts; one call of 3725 s with the
        // amounts 1230 and 1231.
        std::vector<CallRecordRow> rows;
        for (int i = 0; i < 5; ++i)
            rows.push_back(MakeCall(1700000000 + i * 60, 3725 + i, "0301234", "55", 1230 + i, 1231 + i));
        rows[0].type = 0;
        ASSERT_EQ(CallLogDatabase::InsertCallRecords(rows).inserted, 5);
        db = CallLogDatabase::Open();
        out = dir.File(wxT("export.csv"));
    }

    std::vector<std::int64_t> Exported()
    {
        std::vector<std::int64_t> starts;
        DbStatement st = db.Prepare(wxT("SELECT START FROM PROTOCOL WHERE EXPORTED = 1 ORDER BY START"), wxT("t"));
        while (st.Step())
            starts.push_back(st.ColumnInt64(0) - 1700000000);
        return starts;
    }

    std::vector<std::int64_t> IdsByStart()
    {
        return FetchOrderedIds(db, SortHistory::Parse(wxT("START ASC")));
    }
};

} // namespace

TEST_F(ExportTest, AllRowsInSortOrderAndEveryRowFlagged)
{
    CallExportResult r = WriteCallLogExport(db, out, SortHistory::Parse(wxT("START DESC")), {}, wxT(","));
    EXPECT_TRUE(r.created);
    EXPECT_EQ(r.rowsWritten, 5);
    EXPECT_TRUE(r.flagged);
    // Starts 60 s apart; TYPE alternates 0 and 4; cents rounded up for both amounts.
    std::string expected = std::string(kHeader)
        + "123456;\"Ausg. Sprache +\";11/14/23;22:17:20;01:02:09;\"01013\";\"3\";\"55\";\"0301234\";EURO;1,24;1,24\r\n"
        + "123456;\"Ausg. Daten +\";11/14/23;22:16:20;01:02:08;\"01013\";\"3\";\"55\";\"0301234\";EURO;1,24;1,24\r\n"
        + "123456;\"Ausg. Sprache +\";11/14/23;22:15:20;01:02:07;\"01013\";\"3\";\"55\";\"0301234\";EURO;1,24;1,24\r\n"
        + "123456;\"Ausg. Daten +\";11/14/23;22:14:20;01:02:06;\"01013\";\"3\";\"55\";\"0301234\";EURO;1,24;1,24\r\n"
        + "123456;\"Ausg. Sprache +\";11/14/23;22:13:20;01:02:05;\"01013\";\"3\";\"55\";\"0301234\";EURO;1,23;1,24\r\n";
    EXPECT_EQ(bvtest::ReadBytes(out), expected);
    EXPECT_EQ(Exported(), (std::vector<std::int64_t>{0, 60, 120, 180, 240}));
}

TEST_F(ExportTest, MarkedRowsOnlyAndOnlyThoseFlagged)
{
    std::vector<std::int64_t> ids = IdsByStart();
    std::vector<std::int64_t> marked = {ids[1], ids[3]};
    std::sort(marked.begin(), marked.end());
    CallExportResult r = WriteCallLogExport(db, out, SortHistory::Parse(wxT("START DESC")), marked, wxT(","));
    EXPECT_EQ(r.rowsWritten, 2);
    std::string bytes = bvtest::ReadBytes(out);
    std::size_t first = bytes.find("22:16:20"), second = bytes.find("22:14:20");
    EXPECT_NE(first, std::string::npos);
    EXPECT_NE(second, std::string::npos);
    EXPECT_LT(first, second); // descending start
    EXPECT_EQ(bytes.find("22:13:20"), std::string::npos);
    EXPECT_EQ(Exported(), (std::vector<std::int64_t>{60, 180}));
}

TEST_F(ExportTest, UncreatableFileFlagsNothing)
{
    CallExportResult r =
        WriteCallLogExport(db, dir.Path() + wxT("/no/such/dir/export.csv"), SortHistory(), {}, wxT(","));
    EXPECT_FALSE(r.created);
    EXPECT_FALSE(r.flagged);
    EXPECT_TRUE(Exported().empty());
}

TEST(ExportFieldTest, OrdinaryValuesStayPlain)
{
    EXPECT_EQ(CsvPlainField(wxT("123456")), wxT("123456"));
    EXPECT_EQ(CsvPlainField(wxT("1,23")), wxT("1,23"));
    EXPECT_EQ(CsvQuotedField(wxT("0301234")), wxT("\"0301234\""));
    EXPECT_EQ(CsvQuotedField(wxT("")), wxT("\"\""));
    EXPECT_EQ(CsvQuotedField(wxT("a\"b")), wxT("\"a\"\"b\""));
    EXPECT_EQ(CsvPlainField(wxT("a;b")), wxT("\"a;b\""));
    EXPECT_EQ(CsvPlainField(wxT("x\"")), wxT("\"x\"\"\""));
    EXPECT_EQ(CsvPlainField(wxT("l1\nl2")), wxT("\"l1\nl2\""));
}

// Reads an export with Python's csv module (delimiter ";", cp1252); rows of
// fields, or nothing when python3 is missing.
bool ReadWithPythonCsv(const TempStoreDir& dir, const wxString& csv, std::vector<wxArrayString>* rows)
{
    wxString script = dir.File(wxT("read.py"));
    bvtest::WriteBytes(script,
                       "import csv,sys\n"
                       "with open(sys.argv[1], newline='', encoding='cp1252') as f:\n"
                       "    rows = list(csv.reader(f, delimiter=';'))\n"
                       "sys.stdout.buffer.write('\\x1e'.join('\\x1f'.join(r) for r in rows).encode('utf-8'))\n");
    wxString cmd = wxT("python3 '") + script + wxT("' '") + csv + wxT("' 2>/dev/null");
    FILE* p = popen(cmd.utf8_str(), "r");
    if (!p)
        return false;
    std::string got;
    char buf[1024];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        got.append(buf, n);
    if (pclose(p) != 0 || got.empty())
        return false;
    rows->clear();
    for (const wxString& line : wxSplit(wxString::FromUTF8(got), wxT('\x1e'), 0))
        rows->push_back(wxSplit(line, wxT('\x1f'), 0));
    return true;
}

// Texts with quotes, semicolons and umlauts come back field for field from
// Python's csv module, in a marked-only and in a whole export.
TEST_F(ExportTest, AwkwardTextsReadBackWithPythonCsv)
{
    CallRecordRow row = MakeCall(1800000000, 61, "0\"30;12\"", "Büro;1", 9, 0);
    row.serial = wxT("S;1\"2");
    row.provider = wxT("\"");
    ASSERT_EQ(CallLogDatabase::InsertBatch(db, {row}).inserted, 1);
    std::vector<std::int64_t> id = {db.LastInsertId()};
    WriteCallLogExport(db, out, SortHistory(), id, wxT(","));

    std::vector<wxArrayString> rows;
    if (!ReadWithPythonCsv(dir, out, &rows))
        GTEST_SKIP() << "python3 with its csv module is not available";
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].size(), 12u);
    EXPECT_EQ(rows[0][9], wxString::FromUTF8("Währung"));
    const wxArrayString& f = rows[1];
    ASSERT_EQ(f.size(), 12u);
    EXPECT_EQ(f[0], row.serial);
    EXPECT_EQ(f[1], CallTypeText(row.type));
    EXPECT_EQ(f[4], wxT("00:01:01"));
    EXPECT_EQ(f[5], wxT("\""));
    EXPECT_EQ(f[6], wxT("3"));
    EXPECT_EQ(f[7], wxString::FromUTF8("Büro;1"));
    EXPECT_EQ(f[8], wxT("0\"30;12\""));
    EXPECT_EQ(f[9], wxT("EURO"));
    EXPECT_EQ(f[10], wxT("0,01"));
    EXPECT_EQ(f[11], wxT("0,00"));

    // The whole log, newest first: the awkward row leads, five ordinary rows follow.
    WriteCallLogExport(db, out, SortHistory::Parse(wxT("START DESC")), {}, wxT(","));
    ASSERT_TRUE(ReadWithPythonCsv(dir, out, &rows));
    ASSERT_EQ(rows.size(), 7u);
    for (const wxArrayString& r : rows)
        EXPECT_EQ(r.size(), 12u);
    EXPECT_EQ(rows[1][8], wxT("0\"30;12\""));
    EXPECT_EQ(rows[2][3], wxT("22:17:20"));
    EXPECT_EQ(rows[6][3], wxT("22:13:20"));
}

// The export's lines are the general formatter's (CallExportLine, cp1252)
// also for values off the ordinary path: quotes, line breaks, letters outside
// ASCII and outside cp1252, an unknown type, negative amounts, the morning of
// 1970 (shown as noon), times of day of every kind of second, and a comma
// as decimal point.
TEST_F(ExportTest, LinesEqualTheGeneralFormatter)
{
    std::vector<CallRecordRow> odd = {
        MakeCall(3600, 5, "M\xC3\xBCller \xCE\xA9", "5;5", 0, 999),
        MakeCall(1700000100, 90061, "\"q\"", "5\r\n5", -15, -1),
    };
    odd[0].provider = wxString::FromUTF8("010\xE2\x82\xAC");
    odd[1].type = 9;
    // Many seconds of a few minutes (the times of day are made per minute).
    for (int k = 0; k < 40; ++k)
        odd.push_back(MakeCall(1700000000 + 13 * k, k, "030", "55"));
    ASSERT_EQ(CallLogDatabase::InsertBatch(db, odd).inserted, static_cast<int>(odd.size()));
    const SortHistory order = SortHistory::Parse(wxT("START ASC"));
    ASSERT_TRUE(WriteCallLogExport(db, out, order, {}, wxT(",")).created);
    std::string expected = ToCp1252(CallExportHeader()) + "\r\n";
    ForEachCall(db, kSelectExportRows, wxT("t"), order, [&](const CallRow& row) {
        expected += ToCp1252(CallExportLine(row, wxT(","))) + "\r\n";
        return true;
    });
    EXPECT_EQ(bvtest::ReadBytes(out), expected);
}

// Stopped through its progress, before the first row or in the middle, an
// export leaves the earlier file as it was, no temporary file, and no flag;
// a stopped delete deletes nothing.
TEST_F(ExportTest, StoppedExportOrDeleteLeavesEverythingAsItWas)
{
    bvtest::FillStore(db, 10000);
    struct StopAt : WorkProgress
    {
        std::int64_t at;
        explicit StopAt(std::int64_t n) : at(n) {}
        bool Update(std::int64_t done, std::int64_t) override { return done < at; }
    };
    bvtest::WriteBytes(out, "old");
    for (std::int64_t at : {0, 5000}) {
        StopAt stop(at);
        CallExportOptions options;
        options.progress = &stop;
        const CallExportResult r = WriteCallLogExport(db, out, SortHistory(), options);
        EXPECT_TRUE(r.cancelled) << at;
        EXPECT_FALSE(r.flagged) << at;
        EXPECT_EQ(bvtest::ReadBytes(out), "old") << at;
        EXPECT_EQ(CountUnexportedCalls(db), 10005) << at;
        wxArrayString files;
        wxDir::GetAllFiles(dir.Path(), &files, wxT("export.csv*"));
        EXPECT_EQ(files.size(), 1u) << at;
    }
    StopAt stop(600);
    bool cancelled = false;
    EXPECT_FALSE(DeleteCalls(db, FetchOrderedIds(db, SortHistory()), &stop, &cancelled));
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(CountCalls(db), 10005);
}

// A call stored by another connection while an export that flags its rows
// runs (the device transfer, a scheduled backup) is neither in the file nor
// flagged: it waits for the export's COMMIT and stays for the next export.
TEST_F(ExportTest, CallStoredDuringAFlaggingExportStaysUnexported)
{
    bvtest::FillStore(db, 9000); // long enough for the progress to be asked in the middle
    const CallRecordRow late = MakeCall(2000000000, 42, "0309999", "57", 100, 10);
    struct Meanwhile : WorkProgress
    {
        CallRecordRow row;
        std::thread writer;
        InsertResult stored;
        bool Update(std::int64_t done, std::int64_t) override
        {
            if (done > 0 && !writer.joinable()) {
                writer = std::thread([this] { stored = CallLogDatabase::InsertCallRecords({row}); });
                // Time for the other connection to try its write in the middle
                // of the export.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            }
            return true;
        }
    };
    const struct
    {
        const char* what;
        bool unexportedOnly;
        std::int64_t written;
    } runs[] = {{"whole log", false, 9005}, {"unexported only", true, 9006}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.what);
        ASSERT_TRUE(db.Execute(wxT("UPDATE PROTOCOL SET EXPORTED = 0")));
        Meanwhile meanwhile;
        meanwhile.row = late;
        meanwhile.row.start += run.unexportedOnly ? 1 : 0;
        meanwhile.row.extNum = run.unexportedOnly ? wxT("0308888") : wxT("0309999");
        CallExportOptions options;
        options.progress = &meanwhile;
        options.unexportedOnly = run.unexportedOnly;
        const CallExportResult r = WriteCallLogExport(db, out, SortHistory::Parse(wxT("START DESC")), options);
        ASSERT_TRUE(meanwhile.writer.joinable());
        meanwhile.writer.join();
        EXPECT_EQ(meanwhile.stored.inserted, 1);
        EXPECT_EQ(r.outcome, CallExportResult::Outcome::Written);
        EXPECT_TRUE(r.flagged);
        EXPECT_EQ(r.rowsWritten, run.written);
        // The call stored meanwhile: in the store, in no file, not flagged.
        const std::string late = meanwhile.row.extNum.utf8_string();
        EXPECT_EQ(bvtest::ReadBytes(out).find(late), std::string::npos);
        EXPECT_EQ(bvtest::StoreValue("SELECT EXPORTED FROM PROTOCOL WHERE START = " +
                                     std::to_string(meanwhile.row.start)),
                  "0");
        EXPECT_EQ(CountUnexportedCalls(db), 1);
        // The next export of the unexported calls delivers it (and only it).
        CallExportOptions next;
        next.unexportedOnly = true;
        const CallExportResult n = WriteCallLogExport(db, out, SortHistory(), next);
        EXPECT_EQ(n.rowsWritten, 1);
        EXPECT_NE(bvtest::ReadBytes(out).find(late), std::string::npos);
        EXPECT_EQ(CountUnexportedCalls(db), 0);
    }
}

// A store that fails in the middle of the export's query (a damaged page)
// gives no file (the earlier one stays) and no flag, and says why.
TEST_F(ExportTest, DamagedStoreWritesNoFileAndFlagsNothing)
{
    bvtest::FillStore(db, 3000);
    const std::vector<std::int64_t> byStart = IdsByStart();
    // The newest and the oldest call: one is read before the damage, one after.
    std::vector<std::int64_t> marked = {byStart.front(), byStart.back()};
    std::sort(marked.begin(), marked.end());
    db.Release();
    ASSERT_GE(bvtest::DamagePagesHolding(CallLogDatabase::DatabasePath(), "03010001500"), 1);
    db = CallLogDatabase::Open();
    ASSERT_TRUE(db.IsOpen());
    bvtest::WriteBytes(out, "old");
    for (bool markedOnly : {false, true}) {
        SCOPED_TRACE(markedOnly ? "marked rows" : "whole log");
        CallExportOptions options;
        if (markedOnly)
            options.markedIds = marked;
        const CallExportResult r = WriteCallLogExport(db, out, SortHistory::Parse(wxT("START DESC")), options);
        EXPECT_EQ(r.outcome, CallExportResult::Outcome::ReadFailed);
        EXPECT_FALSE(r.flagged);
        EXPECT_EQ(r.rowsWritten, 0);
        EXPECT_TRUE(r.reason.Contains(wxT("malformed"))) << r.reason;
        EXPECT_EQ(bvtest::ReadBytes(out), "old");
        for (std::int64_t id : marked)
            EXPECT_EQ(bvtest::StoreValue("SELECT EXPORTED FROM PROTOCOL WHERE ID = " + std::to_string(id)), "0");
        EXPECT_TRUE(CallExportMessage(r, out, true).Contains(wxT("kein Eintrag als exportiert markiert")));
    }
    wxArrayString files;
    wxDir::GetAllFiles(dir.Path(), &files, wxT("export.csv*"));
    EXPECT_EQ(files.size(), 1u) << "no temporary file left behind";
    EXPECT_GE(log.Count(wxT("could not be read")), 1);
}

// The store's own files are never a target: the database (by its name, a
// second name, a symbolic link), its journal and the spool, also where they
// do not exist yet; nothing is written and the store keeps its calls.
TEST_F(ExportTest, StoreFilesAreRefusedAsTarget)
{
    const wxString database = CallLogDatabase::DatabasePath();
    wxFileName::Mkdir(dir.File(wxT("sub")), 0700);
    ASSERT_EQ(::symlink(database.fn_str(), dir.File(wxT("link.csv")).fn_str()), 0);
    ASSERT_EQ(::link(database.fn_str(), dir.File(wxT("hard.csv")).fn_str()), 0);
    ASSERT_EQ(::symlink((dir.Path() + wxT("/protocol.spool")).fn_str(), dir.File(wxT("spool-link.csv")).fn_str()), 0);
    const struct
    {
        wxString path;
        bool refused;
    } cases[] = {
        {database, true},
        {dir.Path() + wxT("/sub/../protocol.db"), true},
        {dir.File(wxT("link.csv")), true},
        {dir.File(wxT("hard.csv")), true},
        {database + wxT("-journal"), true},
        {database + wxT("-wal"), true},
        {dir.File(wxT("protocol.spool")), true},
        {dir.File(wxT("spool-link.csv")), true},
        {dir.File(wxT("protocol.csv")), false},
        {dir.Path() + wxT("/sub/protocol.db"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.utf8_string());
        EXPECT_EQ(!StoreFileNamedBy(db, c.path).empty(), c.refused);
        if (!c.refused)
            continue;
        const CallExportResult r = WriteCallLogExport(db, c.path, SortHistory(), CallExportOptions());
        EXPECT_EQ(r.outcome, CallExportResult::Outcome::TargetIsStore);
        EXPECT_FALSE(r.flagged);
        EXPECT_TRUE(CallExportMessage(r, c.path, true).Contains(wxString::FromUTF8("gehört zum Gesprächsprotokoll")));
    }
    EXPECT_EQ(CountCalls(CallLogDatabase::Open()), 5);
    EXPECT_EQ(CountUnexportedCalls(db), 5);
    EXPECT_FALSE(wxFileName::Exists(database + wxT("-wal")));
    EXPECT_FALSE(wxFileName::Exists(dir.File(wxT("protocol.spool"))));
}

// Another writer holding the store beyond the busy time: the flagging export
// writes no file and says that the store is locked.
TEST_F(ExportTest, LockedStoreWritesNoFileAndSaysSo)
{
    CallLogDatabase::SetBusyTimeout(100);
    DbHandle mine = CallLogDatabase::Open();
    CallLogDatabase::SetBusyTimeout(5000);
    DbHandle other = CallLogDatabase::Open();
    ASSERT_TRUE(other.Execute(wxT("BEGIN IMMEDIATE")));
    bvtest::WriteBytes(out, "old");
    const CallExportResult r = WriteCallLogExport(mine, out, SortHistory(), CallExportOptions());
    EXPECT_EQ(r.outcome, CallExportResult::Outcome::StoreBusy);
    EXPECT_FALSE(r.flagged);
    EXPECT_EQ(bvtest::ReadBytes(out), "old");
    EXPECT_TRUE(CallExportMessage(r, out, true).Contains(wxT("gesperrt"))) << CallExportMessage(r, out, true);
    ASSERT_TRUE(other.Execute(wxT("COMMIT")));
    // Without flags the export needs no write lock.
    ASSERT_TRUE(other.Execute(wxT("BEGIN IMMEDIATE")));
    CallExportOptions fileOnly;
    fileOnly.flag = false;
    EXPECT_EQ(WriteCallLogExport(mine, out, SortHistory(), fileOnly).rowsWritten, 5);
    ASSERT_TRUE(other.Execute(wxT("COMMIT")));
    EXPECT_EQ(CountUnexportedCalls(db), 5);
}
