// Sort history, the queries a virtual list and the printout use, and the text
// forms of stored values.
#include "support/time_zone.h"
#include "calllog/calllogquery.h"
#include "calllog/calltypes.h"
#include "calllog/sorthistory.h"
#include "calllog_test_util.h"

using namespace bv;
using bvtest::LogCapture;
using bvtest::MakeCall;
using bvtest::TempStoreDir;

// Push(column, direction) moves the clicked column to the front and removes its earlier entry, so
// older choices remain behind it as tie-breakers.
TEST(SortHistoryTest, ClickSequences)
{
    // Fresh settings: "Start" descending.
    SortHistory h = SortHistory::Default(1, 1);
    EXPECT_EQ(h.ToString(), wxT("START DESC"));
    // Clicking "Dauer" (direction stays descending), then "Start".
    h.Push(2, 1);
    // START goes in front of DURATION, and each column keeps only one entry.
    h.Push(1, 1);
    EXPECT_EQ(h.ToString(), wxT("START DESC,DURATION DESC"));
    // "Start" again flips the direction.
    h.Push(1, 0);
    EXPECT_EQ(h.ToString(), wxT("START ASC,DURATION DESC"));
    // An entry of the clicked column in the other direction is dropped.
    SortHistory g = SortHistory::Parse(wxT("COST ASC,START DESC"));
    // Column 5 is COST here: COST ASC is removed and COST DESC becomes first.
    g.Push(5, 1);
    EXPECT_EQ(g.ToString(), wxT("COST DESC,START DESC"));
}

// Parse trims spaces and skips empty entries, keeping only a known upper-case column name followed
// by one space and ASC or DESC; any other entry is dropped on its own, and a column's first entry
// wins over later ones.
TEST(SortHistoryTest, OnlyKnownExpressionsReachSql)
{
    struct Case
    {
        const char* stored;
        const char* parsed;
    };
    // A stored text without commas is a single entry, so the semicolon case loses everything; ID,
    // lower case and a double space are each rejected.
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
    // An empty history falls back to the column and direction passed in; in both cases ID ASC
    // closes the order as the final tie-breaker.
    EXPECT_EQ(SortHistory::Parse(wxT("nonsense")).OrderBy(5, 0), wxT("COST ASC,ID ASC"));
    EXPECT_EQ(SortHistory::Parse(wxT("INTNUM ASC")).OrderBy(), wxT("INTNUM ASC,ID ASC"));
}

// Amounts are in thousandths: true rounds up to the next cent and false truncates, so 1234 gives
// 1,24 or 1,23, while an exact 1230 stays 1,23.
TEST(CallFormatTest, AmountsAndDurations)
{
    const wxString comma(wxT(","));
    EXPECT_EQ(FormatCallAmount(1234, true, comma), wxT("1,24"));
    EXPECT_EQ(FormatCallAmount(1234, false, comma), wxT("1,23"));
    EXPECT_EQ(FormatCallAmount(5, true, comma), wxT("0,01"));
    EXPECT_EQ(FormatCallAmount(5, false, comma), wxT("0,00"));
    EXPECT_EQ(FormatCallAmount(1230, true, comma), wxT("1,23"));
    EXPECT_EQ(FormatCallAmount(1231, true, comma), wxT("1,24"));
    // 4294967295 thousandths is 429496729.5 cents, rounded up to 429496730.
    EXPECT_EQ(FormatCallAmount(4294967295LL, true, comma), wxT("4294967,30"));
    // Negative amounts round by magnitude, so rounding -1234 up gives -1,24.
    EXPECT_EQ(FormatCallAmount(-1234, true, comma), wxT("-1,24"));
    EXPECT_EQ(FormatCallAmount(-1234, false, comma), wxT("-1,23"));
    EXPECT_EQ(FormatCents(-5, comma), wxT("-0,05"));
    EXPECT_EQ(FormatCallDuration(3725), wxT("01:02:05"));
    EXPECT_EQ(FormatCallDuration(0), wxT("00:00:00"));
    // Hours are neither wrapped at 24 nor limited to two digits.
    EXPECT_EQ(FormatCallDuration(100 * 3600 + 59), wxT("100:00:59"));
    EXPECT_FALSE(MoneyDecimalPoint().empty());
}

TEST(CallFormatTest, TypeTextsAndCodes)
{
    const char* texts[] = {"Ausg. Sprache +", "Ausg. Sprache -", "Eing. Sprache +", "Eing. Sprache -",
                           "Ausg. Daten +",   "Ausg. Daten -",   "Eing. Daten +",   "Eing. Daten -"};
    const char* codes[] = {"AS+", "AS-", "ES+", "ES-", "AD+", "AD-", "ED+", "ED-"};
    // Types 0 to 7 have both a text and a code; 8 and -1 give empty strings.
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
    // The last seconds value exceeds the signed 32-bit range, which the unsigned field holds;
    // 31536000 is 365 days after 0 and lands on midnight of 1 January 1971.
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
    // The test needs the German locale installed and is skipped without it.
    if (!zone.LocaleOk())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    const auto gap = static_cast<std::uint32_t>(bvtest::kGapSeconds);
    EXPECT_EQ(FormatCallDate(gap), wxT("31.03.2024"));
    EXPECT_EQ(FormatCallTime(gap), wxT("02:30:00"));
    EXPECT_EQ(FormatDeviceTime(gap, "%c"), wxT("So 31 M\u00e4r 2024 02:30:00"));
}

// Each test gets five calls in a temporary store directory, with log output captured.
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
        // All five rows must be reported inserted before the fixture opens its own connection.
        ASSERT_EQ(CallLogDatabase::InsertCallRecords(rows).inserted, 5);
        db = CallLogDatabase::Open();
    }

    // Maps the ordered IDs back to start values; FetchCallsByIds returns rows in the order of the
    // IDs given.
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
    // Costs of 5, 100, 200, 300 and 1234 thousandths belong to starts 200, 100, 300, 500 and 400.
    EXPECT_EQ(StartsInOrder(wxT("COST ASC")), (V{200, 100, 300, 500, 400}));
    // Starts 300 and 500 both last 10 seconds, so the second entry decides their order.
    EXPECT_EQ(StartsInOrder(wxT("DURATION ASC,START ASC")), (V{300, 500, 100, 400, 200}));
    EXPECT_EQ(StartsInOrder(wxT("DURATION ASC,START DESC")), (V{500, 300, 100, 400, 200}));
    EXPECT_EQ(CountCalls(db), 5);
}

TEST_F(QueryTest, PagesAndRowByRowAgreeWithTheIdList)
{
    SortHistory order = SortHistory::Parse(wxT("DURATION DESC"));
    std::vector<std::int64_t> ids = FetchOrderedIds(db, order);
    std::vector<std::int64_t> paged;
    // Offsets 0, 2 and 4 with pages of two; the last page holds one row, and together the pages
    // must equal the full ID list.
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
        // Returning false stops the walk, so only the first three IDs arrive.
        return streamed.size() < 3;
    });
    EXPECT_EQ(streamed, std::vector<std::int64_t>(ids.begin(), ids.begin() + 3));

    // The unknown ID is skipped and the rest come back in the requested order.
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
    // Each row is rounded on its own: costs of 300, 100, 200, 5 and 1234 thousandths give 30, 10,
    // 20, 1 and 124 cents, and savings of 15 and 25 truncate to 1 and 2.
    EXPECT_EQ(all.costCents, 30 + 10 + 20 + 1 + 124);
    EXPECT_EQ(all.savingsCents, 1 + 2 + 0 + 0 + 0);

    std::vector<std::int64_t> ids = FetchOrderedIds(db, SortHistory::Parse(wxT("START ASC")));
    // Start 100 cost 100 and saved 25; start 400 cost 1234 and saved nothing.
    std::vector<std::int64_t> two = {ids[0], ids[3]}; // starts 100 and 400
    CallTotals some = SumCalls(db, &two);
    EXPECT_EQ(some.rows, 2);
    EXPECT_EQ(some.costCents, 10 + 124);
    EXPECT_EQ(some.savingsCents, 2);

    EXPECT_TRUE(MarkExported(db, two));
    // The flags are read with raw SQL on the same connection, and the statement is released before
    // the deletes below.
    DbStatement st = db.Prepare(wxT("SELECT START FROM PROTOCOL WHERE EXPORTED = 1 ORDER BY START"), wxT("t"));
    std::vector<std::int64_t> flagged;
    while (st.Step())
        flagged.push_back(st.ColumnInt64(0));
    st.Release();
    EXPECT_EQ(flagged, (std::vector<std::int64_t>{100, 400}));

    EXPECT_TRUE(DeleteCalls(db, two));
    EXPECT_EQ(CountCalls(db), 3);
    // A deleted ID is no longer found; the output row may be null.
    EXPECT_FALSE(FetchCall(db, ids[0], nullptr));
    EXPECT_TRUE(DeleteAllCalls(db));
    EXPECT_EQ(CountCalls(db), 0);
    EXPECT_EQ(SumCalls(db).costCents, 0);
    // None of the calls above logged a message.
    EXPECT_TRUE(log.messages.empty());
}
