// Sort history, the queries a virtual list and the printout use, and the text
// forms of stored values.
#include "support/time_zone.h"
#include "calllog/store/calllogquery.h"
#include "calllog/store/callsort.h"
#include "calllog/store/calltypes.h"
#include "calllog/store/sorthistory.h"
#include "calllog_test_util.h"

using namespace bv;
using bvtest::LogCapture;
using bvtest::MakeCall;
using bvtest::FillStore;
using bvtest::TempStoreDir;

TEST(SortHistoryTest, ClickSequences)
{
    // Fresh settings: "Start" descending.
    SortHistory h = SortHistory::Default(1, 1);
    EXPECT_EQ(h.ToString(), wxT("START DESC"));
    // Clicking "Dauer" (direction stays descending), then "Start".
    h.Push(2, 1);
    h.Push(1, 1);
    EXPECT_EQ(h.ToString(), wxT("START DESC,DURATION DESC"));
    // "Start" again flips the direction.
    h.Push(1, 0);
    EXPECT_EQ(h.ToString(), wxT("START ASC,DURATION DESC"));
    // An entry of the clicked column in the other direction is dropped.
    SortHistory g = SortHistory::Parse(wxT("COST ASC,START DESC"));
    g.Push(5, 1);
    EXPECT_EQ(g.ToString(), wxT("COST DESC,START DESC"));
}

TEST(SortHistoryTest, OnlyKnownExpressionsReachSql)
{
    struct Case
    {
        const char* stored;
        const char* parsed;
    };
    const Case cases[] = {
        {"START DESC,COST ASC", "START DESC,COST ASC"},
        {",,TYPE ASC, SERIAL DESC ,", "TYPE ASC,SERIAL DESC"},
        {"START DESC; DROP TABLE PROTOCOL", ""},
        {"START DESC,(SELECT 1) ASC,COST DESC", "START DESC,COST DESC"},
        {"ID ASC,start desc,COST  ASC,PROVIDER DESC", "PROVIDER DESC"},
        {"COST ASC,COST DESC,EXTNUM ASC", "COST ASC,EXTNUM ASC"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SortHistory h = SortHistory::Parse(wxString::FromUTF8(c.stored));
        EXPECT_EQ(h.ToString(), wxString::FromUTF8(c.parsed)) << c.stored;
    }
    EXPECT_EQ(SortHistory::Parse(wxT("nonsense")).OrderBy(5, 0), wxT("COST ASC,ID ASC"));
    EXPECT_EQ(SortHistory::Parse(wxT("INTNUM ASC")).OrderBy(), wxT("INTNUM ASC,ID ASC"));
}

TEST(CallFormatTest, AmountsAndDurations)
{
    const wxString comma(wxT(","));
    EXPECT_EQ(FormatCallAmount(1234, true, comma), wxT("1,24"));
    EXPECT_EQ(FormatCallAmount(1234, false, comma), wxT("1,23"));
    EXPECT_EQ(FormatCallAmount(5, true, comma), wxT("0,01"));
    EXPECT_EQ(FormatCallAmount(5, false, comma), wxT("0,00"));
    EXPECT_EQ(FormatCallAmount(1230, true, comma), wxT("1,23"));
    EXPECT_EQ(FormatCallAmount(1231, true, comma), wxT("1,24"));
    EXPECT_EQ(FormatCallAmount(4294967295LL, true, comma), wxT("4294967,30"));
    EXPECT_EQ(FormatCallAmount(-1234, true, comma), wxT("-1,24"));
    EXPECT_EQ(FormatCallAmount(-1234, false, comma), wxT("-1,23"));
    EXPECT_EQ(FormatCents(-5, comma), wxT("-0,05"));
    EXPECT_EQ(FormatCallDuration(3725), wxT("01:02:05"));
    EXPECT_EQ(FormatCallDuration(0), wxT("00:00:00"));
    EXPECT_EQ(FormatCallDuration(100 * 3600 + 59), wxT("100:00:59"));
    EXPECT_FALSE(MoneyDecimalPoint().empty());
}

TEST(CallFormatTest, TypeTextsAndCodes)
{
    const char* texts[] = {"Ausg. Sprache +", "Ausg. Sprache -", "Eing. Sprache +", "Eing. Sprache -",
                           "Ausg. Daten +",   "Ausg. Daten -",   "Eing. Daten +",   "Eing. Daten -"};
    const char* codes[] = {"AS+", "AS-", "ES+", "ES-", "AD+", "AD-", "ED+", "ED-"};
    for (int t = 0; t < 8; ++t) {
        EXPECT_EQ(CallTypeText(t), wxString::FromUTF8(texts[t]));
        EXPECT_EQ(CallTypeShortCode(t), wxString::FromUTF8(codes[t]));
    }
    EXPECT_TRUE(CallTypeText(8).empty());
    EXPECT_TRUE(CallTypeShortCode(-1).empty());
}

TEST(CallFormatTest, DeviceTimesInTheLocaleForm)
{
    // The C locale's representations (the tests run without setlocale); the
    // calendar is the device's own, with the 1970 noon rule.
    struct Case
    {
        std::uint32_t seconds;
        const char* date;
        const char* time;
        const char* full;
    };
    const Case cases[] = {
        {0, "01/01/70", "12:00:00", "Thu Jan  1 12:00:00 1970"},
        {31536000, "01/01/71", "00:00:00", "Fri Jan  1 00:00:00 1971"},
        {951825600, "02/29/00", "12:00:00", "Tue Feb 29 12:00:00 2000"},
        {1700000000, "11/14/23", "22:13:20", "Tue Nov 14 22:13:20 2023"},
        {4102444799u, "12/31/99", "23:59:59", "Thu Dec 31 23:59:59 2099"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatCallDate(c.seconds), wxString::FromUTF8(c.date)) << c.seconds;
        EXPECT_EQ(FormatCallTime(c.seconds), wxString::FromUTF8(c.time)) << c.seconds;
        EXPECT_EQ(FormatDeviceTime(c.seconds, "%c"), wxString::FromUTF8(c.full)) << c.seconds;
    }
}

// Under German conventions in a zone with a daylight-saving gap the call
// log shows the device's 02:30 as 02:30 and never appends a zone name (the
// German %c picture ends with %Z).
TEST(CallFormatTest, DeviceTimesKeepTheGapAndShowNoZone)
{
    bvtest::ZoneAndLocale zone("Europe/Berlin", "de_DE.UTF-8");
    if (!zone.LocaleOk())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    const auto gap = static_cast<std::uint32_t>(bvtest::kGapSeconds);
    EXPECT_EQ(FormatCallDate(gap), wxT("31.03.2024"));
    EXPECT_EQ(FormatCallTime(gap), wxT("02:30:00"));
    EXPECT_EQ(FormatDeviceTime(gap, "%c"), wxT("So 31 M\u00e4r 2024 02:30:00"));
}

class QueryTest : public ::testing::Test
{
protected:
    TempStoreDir dir;
    LogCapture log;
    DbHandle db;

    void SetUp() override
    {
        // Costs and starts in different orders; two calls tie on DURATION.
        std::vector<CallRecordRow> rows = {
            MakeCall(500, 10, "1", "a", 300, 15), MakeCall(100, 20, "2", "b", 100, 25),
            MakeCall(300, 10, "3", "c", 200, 9),  MakeCall(200, 40, "4", "d", 5, 1),
            MakeCall(400, 30, "5", "e", 1234, 0),
        };
        ASSERT_EQ(CallLogDatabase::InsertCallRecords(rows).inserted, 5);
        db = CallLogDatabase::Open();
    }

    std::vector<std::int64_t> StartsInOrder(const wxString& history)
    {
        std::vector<std::int64_t> starts;
        std::vector<std::int64_t> ids = FetchOrderedIds(db, SortHistory::Parse(history));
        for (const CallRow& r : FetchCallsByIds(db, ids.data(), ids.size()))
            starts.push_back(r.start);
        return starts;
    }
};

TEST_F(QueryTest, OrderedIdsFollowTheHistoryWithTieBreakers)
{
    using V = std::vector<std::int64_t>;
    EXPECT_EQ(StartsInOrder(wxT("START DESC")), (V{500, 400, 300, 200, 100}));
    EXPECT_EQ(StartsInOrder(wxT("COST ASC")), (V{200, 100, 300, 500, 400}));
    EXPECT_EQ(StartsInOrder(wxT("DURATION ASC,START ASC")), (V{300, 500, 100, 400, 200}));
    EXPECT_EQ(StartsInOrder(wxT("DURATION ASC,START DESC")), (V{500, 300, 100, 400, 200}));
    EXPECT_EQ(CountCalls(db), 5);
}

TEST_F(QueryTest, PagesAndRowByRowAgreeWithTheIdList)
{
    SortHistory order = SortHistory::Parse(wxT("DURATION DESC"));
    std::vector<std::int64_t> ids = FetchOrderedIds(db, order);
    std::vector<std::int64_t> paged;
    for (std::int64_t off = 0; off < 5; off += 2)
        for (const CallRow& r : FetchCallPage(db, order, off, 2))
            paged.push_back(r.id);
    EXPECT_EQ(paged, ids);

    std::vector<std::int64_t> streamed;
    ForEachCall(db, kSelectPrintRows, wxT("prot2"), order, [&](const CallRow& r) {
        streamed.push_back(r.id);
        EXPECT_EQ(r.tariff, 3);
        EXPECT_EQ(r.provider, wxT("01013"));
        EXPECT_TRUE(r.serial.empty()); // not selected by the print query
        return streamed.size() < 3;
    });
    EXPECT_EQ(streamed, std::vector<std::int64_t>(ids.begin(), ids.begin() + 3));

    std::int64_t missing[] = {ids[1], 999999, ids[0]};
    std::vector<CallRow> some = FetchCallsByIds(db, missing, 3);
    ASSERT_EQ(some.size(), 2u);
    EXPECT_EQ(some[0].id, ids[1]);
    EXPECT_EQ(some[1].id, ids[0]);
}

TEST_F(QueryTest, SumsMarksAndDeletes)
{
    CallTotals all = SumCalls(db);
    EXPECT_EQ(all.rows, 5);
    EXPECT_EQ(all.costCents, 30 + 10 + 20 + 1 + 124);
    EXPECT_EQ(all.savingsCents, 1 + 2 + 0 + 0 + 0);

    std::vector<std::int64_t> ids = FetchOrderedIds(db, SortHistory::Parse(wxT("START ASC")));
    std::vector<std::int64_t> two = {ids[0], ids[3]}; // starts 100 and 400
    CallTotals some = SumCalls(db, &two);
    EXPECT_EQ(some.rows, 2);
    EXPECT_EQ(some.costCents, 10 + 124);
    EXPECT_EQ(some.savingsCents, 2);

    EXPECT_TRUE(MarkExported(db, two));
    DbStatement st = db.Prepare(wxT("SELECT START FROM PROTOCOL WHERE EXPORTED = 1 ORDER BY START"), wxT("t"));
    std::vector<std::int64_t> flagged;
    while (st.Step())
        flagged.push_back(st.ColumnInt64(0));
    st.Release();
    EXPECT_EQ(flagged, (std::vector<std::int64_t>{100, 400}));

    EXPECT_TRUE(DeleteCalls(db, two));
    EXPECT_EQ(CountCalls(db), 3);
    EXPECT_FALSE(FetchCall(db, ids[0], nullptr));
    EXPECT_TRUE(DeleteAllCalls(db));
    EXPECT_EQ(CountCalls(db), 0);
    EXPECT_EQ(SumCalls(db).costCents, 0);
    EXPECT_TRUE(log.messages.empty());
}

namespace {

// A store whose every column has ties, NULLs, negative numbers and texts
// that only a byte-wise comparison orders right (umlauts, an embedded NUL,
// one text the beginning of another, texts longer than eight bytes that
// share their first eight).
void FillTieStore(const DbHandle& db, int n)
{
    ASSERT_TRUE(db.Execute(wxString::Format(
        wxT("WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < %d) "
            "INSERT INTO PROTOCOL (SEQUENCE, TYPE, EXPORTED, TARIF, COST, SAVINGS, START, DURATION, SERIAL, "
            "EXTNUM, INTNUM, PROVIDER) SELECT i, i %% 3, 0, i %% 20, "
            "CASE WHEN i %% 11 = 0 THEN NULL ELSE (i * 37) %% 7 - 3 END, "
            "CASE i %% 5 WHEN 0 THEN 9223372036854775807 WHEN 1 THEN -9223372036854775807 - 1 ELSE i %% 4 END, "
            "1600000000 + (i * 13) %% 9 * 86400, "
            "CASE WHEN i %% 7 = 0 THEN NULL ELSE i %% 6 END, "
            "CASE WHEN i %% 13 = 0 THEN NULL ELSE printf('%%d', i %% 4) END, "
            "CASE i %% 9 WHEN 0 THEN 'M\u00fcller' WHEN 1 THEN 'Mueller' WHEN 2 THEN 'M\u00fcller-L\u00fcdenscheid' "
            "WHEN 3 THEN 'ab' || char(0) WHEN 4 THEN 'ab' WHEN 5 THEN '' WHEN 6 THEN NULL "
            "WHEN 7 THEN '030123456789' ELSE '030123456788' END, "
            "CASE i %% 4 WHEN 0 THEN '\u00c4rger' WHEN 1 THEN 'Z' ELSE 'z' END, "
            "CASE WHEN i %% 17 = 0 THEN NULL WHEN i %% 2 = 0 THEN '\u00e9t\u00e9' ELSE 'ete' END FROM c"),
        n - 1)));
}

std::vector<std::int64_t> SqlOrder(const DbHandle& db, const SortHistory& h)
{
    return FetchOrderedIds(db, h);
}

} // namespace

TEST(MemorySortTest, ClicksGiveTheOrderOfSql)
{
    TempStoreDir dir;
    DbHandle db = CallLogDatabase::Open();
    // START ties with DURATION and the texts: the unique index needs the
    // rows to differ in one of them, the sequence number does that.
    ASSERT_TRUE(db.Execute(wxT("DROP INDEX PROTOCOL_IDX1")));
    FillTieStore(db, 400);

    SortHistory history = SortHistory::Default(1, 1);
    std::vector<std::int64_t> ids;
    ASSERT_EQ(SortAllCalls(db, history, &ids), MemorySort::Sorted);
    ASSERT_EQ(ids.size(), 400u);
    EXPECT_EQ(ids, SqlOrder(db, history));

    // Every column, a column twice in a row (the direction flips), texts
    // and numbers in both directions, a column whose old entry goes.
    const int clicks[] = {4, 4, 5, 3, 7, 7, 8, 0, 6, 2, 2, 5, 1, 3, 3, 4, 7, 6, 6, 8};
    int column = 1, direction = 1;
    for (int k : clicks) {
        if (k == column)
            direction = 1 - direction;
        column = k;
        SortHistory next = history;
        next.Push(column, direction);
        ASSERT_TRUE(IsStableResort(history, next));
        ASSERT_EQ(StableSortCalls(db, &ids, column, direction), MemorySort::Sorted);
        const std::vector<std::int64_t> sql = SqlOrder(db, next);
        EXPECT_EQ(ids, sql) << next.ToString();
        std::vector<std::int64_t> all;
        ASSERT_EQ(SortAllCalls(db, next, &all), MemorySort::Sorted);
        EXPECT_EQ(all, sql) << next.ToString();
        history = next;
    }
    EXPECT_EQ(history.Entries().size(), 9u);

    // A history the list was not built with needs a full sort.
    EXPECT_FALSE(IsStableResort(SortHistory::Parse(wxT("COST ASC,START DESC")),
                                SortHistory::Parse(wxT("TYPE ASC"))));
    EXPECT_TRUE(IsStableResort(SortHistory::Parse(wxT("COST ASC,START DESC")),
                               SortHistory::Parse(wxT("START ASC,COST ASC"))));
}

TEST(MemorySortTest, LostRowsFirstAndValuesSqlOrdersOtherwise)
{
    TempStoreDir dir;
    DbHandle db = CallLogDatabase::Open();
    FillStore(db, 50);
    std::vector<std::int64_t> ids = SqlOrder(db, SortHistory::Default(1, 1));
    // Two rows the store no longer has keep their order in front.
    ids.insert(ids.begin() + 10, 900);
    ids.push_back(901);
    ASSERT_EQ(StableSortCalls(db, &ids, 5, 0), MemorySort::Sorted);
    ASSERT_EQ(ids.size(), 52u);
    EXPECT_EQ(ids[0], 900);
    EXPECT_EQ(ids[1], 901);
    std::vector<std::int64_t> rest(ids.begin() + 2, ids.end());
    EXPECT_EQ(rest, SqlOrder(db, SortHistory::Parse(wxT("COST ASC,START DESC"))));

    // A real number in a number column, a number in a text column stored
    // as a blob: SQL decides.
    const struct
    {
        const char* change;
        int column;
    } cases[] = {
        {"UPDATE PROTOCOL SET COST = 1.5 WHERE ID = 3", 5},
        {"UPDATE PROTOCOL SET START = 'gestern' WHERE ID = 4", 1},
        {"UPDATE PROTOCOL SET EXTNUM = x'0102' WHERE ID = 5", 4},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(db.Execute(wxString::FromUTF8(c.change)));
        std::vector<std::int64_t> before = ids;
        EXPECT_EQ(StableSortCalls(db, &ids, c.column, 1), MemorySort::NotPossible) << c.change;
        EXPECT_EQ(ids, before);
        std::vector<std::int64_t> all;
        EXPECT_EQ(SortAllCalls(db, SortHistory::Default(c.column, 0), &all), MemorySort::NotPossible);
    }
}

// Positions by ID, through the table of dense IDs and through the search of
// sparse ones (a few far-apart IDs), with IDs the list does not hold.
TEST(IdPositionsTest, DenseAndSparseIdsFindTheirPlaces)
{
    const std::vector<std::vector<std::int64_t>> lists = {
        {7, 3, 5, 4, 9},                                  // dense, unordered, with gaps
        {1, 1000000000000LL, -5, 42, 9000000000000000LL}, // sparse
        {},
    };
    for (const std::vector<std::int64_t>& ids : lists) {
        const IdPositions positions(ids);
        for (std::size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(positions.Find(ids[i]), i) << ids[i];
        for (std::int64_t absent : {std::int64_t(6), std::int64_t(2), std::int64_t(10), std::int64_t(43),
                                    std::int64_t(-6), std::int64_t(999999999999LL)})
            EXPECT_EQ(positions.Find(absent), IdPositions::kMissing) << absent;
    }
}
