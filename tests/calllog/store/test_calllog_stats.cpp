// Call-log statistics against sums computed here row by row: every grouping,
// periods with their limits, an empty store, months without calls, the
// device calendar's leap day of 2100, the files written from the sums, and
// `bvtool stats` as a program.
#include "calllog/store/callexport.h"
#include "calllog/store/calllogdb.h"
#include "calllog/store/calllogquery.h"
#include "calllog/store/callstats.h"
#include "calllog/store/calltypes.h"
#include "calllog_test_util.h"
#include "config/cp1252.h"
#include "config/vocabulary.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <wx/utils.h>

using bvtest::MakeCall;
using bvtest::TempStoreDir;

namespace {

// Running totals for one group key; the fields are 64-bit so sums over many calls, such as charges
// in thousandths, cannot overflow.
struct Sums
{
    std::int64_t calls = 0, seconds = 0, charges = 0, savings = 0;
};

// Converts a calendar time to device seconds. A failed conversion is recorded with EXPECT rather
// than ASSERT because the helper must still return a value.
std::uint32_t Seconds(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    bv::CivilTime t;
    t.year = y;
    t.month = mo;
    t.day = d;
    t.hour = h;
    t.minute = mi;
    t.second = s;
    std::uint32_t v = 0;
    EXPECT_TRUE(t.ToDeviceSeconds(&v));
    return v;
}

// The key a row belongs to, computed from the row alone.
std::string KeyOf(const bv::CallRecordRow& r, bv::StatsGrouping g)
{
    // 32 bytes hold both a "%04d-%02d" month key and a decimal type number.
    char buf[32];
    switch (g) {
    case bv::StatsGrouping::Month: {
        // The cast to 32 bits turns a start stored as a negative number back into its device time.
        // The 2038 test relies on this.
        const bv::CivilTime t = bv::CivilTime::FromDeviceSeconds(static_cast<std::uint32_t>(r.start));
        std::snprintf(buf, sizeof buf, "%04d-%02d", t.year, t.month);
        return buf;
    }
    // Provider and local number keys are compared as UTF-8, so "Büro" and the empty provider form
    // their own groups.
    case bv::StatsGrouping::Provider: return r.provider.utf8_string();
    case bv::StatsGrouping::Extension: return r.intNum.utf8_string();
    case bv::StatsGrouping::Type:
        // Types become decimal strings, so the map sorts them as text. ExpectMatches therefore
        // skips the key-order check for this grouping.
        std::snprintf(buf, sizeof buf, "%d", r.type);
        return buf;
    }
    // Reached only by a grouping outside the four cases, which all rows would share as an empty
    // key.
    return std::string();
}

class CallStatsTest : public ::testing::Test
{
protected:
    // An ASSERT failure here stops the test before any body runs against a closed database.
    void SetUp() override
    {
        db = bv::CallLogDatabase::Open();
        ASSERT_TRUE(db.IsOpen());
    }

    // A few hundred calls from November 2023 to June 2024 with no call in
    // February 2024; eight providers (one empty), five local numbers (one
    // with an umlaut), all types; amounts from a fixed pseudo-random walk.
    void FillMixed()
    {
        // Fixed seed: every run inserts the same rows, so the expected sums are reproducible.
        std::uint32_t seed = 12345;
        // Each draw advances the seed, drops its low eight bits and reduces the result modulo
        // `mod`, giving 0 to mod-1.
        auto next = [&seed](std::uint32_t mod) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) % mod;
        };
        const char* providers[] = {"01013", "01070", "01088", "", "010012", "01019", "0190", "01024"};
        // The empty local number and the umlaut test keys that are empty or not plain ASCII.
        const char* locals[] = {"55", "56", "57", "Büro", ""};
        std::uint32_t start = Seconds(2023, 11, 1);
        while (start < Seconds(2024, 7, 1)) {
            bv::CallRecordRow r = MakeCall(start, next(4000), "0301234", locals[next(5)], next(20000), next(3000));
            r.provider = wxString::FromUTF8(providers[next(8)]);
            r.type = static_cast<int>(next(8));
            // The random draws happen before this check, so February calls are skipped without
            // changing the rest of the walk.
            if (!(start >= Seconds(2024, 2, 1) && start < Seconds(2024, 3, 1)))
                rows.push_back(r);
            // The next call comes between 3600 and 93599 seconds later, so several calls fall into
            // most days.
            start += 3600 + next(90000);
        }
        // A call in the last second of a month and one in the first of the next.
        rows.push_back(MakeCall(Seconds(2024, 3, 31, 23, 59, 59), 10, "1", "55", 1000, 500));
        rows.push_back(MakeCall(Seconds(2024, 4, 1), 20, "2", "55", 2000, 0));
        // Every row must be inserted, otherwise `rows` would not describe the store.
        ASSERT_EQ(bv::CallLogDatabase::InsertCallRecords(rows).inserted, static_cast<int>(rows.size()));
    }

    // Reference sums over `rows`, inclusive at both ends. The defaults, 0 to 0xFFFFFFFF, cover all
    // device time.
    std::map<std::string, Sums> Expected(bv::StatsGrouping g, std::uint32_t from = 0,
                                         std::uint32_t to = 0xFFFFFFFFu) const
    {
        std::map<std::string, Sums> sums;
        for (const bv::CallRecordRow& r : rows) {
            if (r.start < from || r.start > to)
                continue;
            // operator[] creates a zeroed Sums the first time a key is seen.
            Sums& s = sums[KeyOf(r, g)];
            ++s.calls;
            s.seconds += r.duration;
            s.charges += r.cost;
            s.savings += r.savings;
        }
        return sums;
    }

    // Walks the expected map in key order alongside stats.rows by index, so stats must list groups
    // in the same sorted order. A key that stats reports but the map lacks makes at() throw, which
    // fails the test.
    void ExpectMatches(const bv::CallLogStatistics& stats, const std::map<std::string, Sums>& expected)
    {
        ASSERT_TRUE(stats.ok);
        // The size is asserted first so that the index `i` never runs past stats.rows.
        ASSERT_EQ(stats.rows.size(), expected.size());
        Sums total;
        std::size_t i = 0;
        for (const auto& e : expected) {
            const bv::StatsRow& r = stats.rows[i++];
            SCOPED_TRACE(e.first);
            if (stats.grouping != bv::StatsGrouping::Type) { // types: numeric order, checked below
                EXPECT_EQ(r.key.utf8_string(), e.first);
            }
            EXPECT_EQ(r.calls, expected.at(r.key.utf8_string()).calls);
            EXPECT_EQ(r.seconds, expected.at(r.key.utf8_string()).seconds);
            EXPECT_EQ(r.charges, expected.at(r.key.utf8_string()).charges);
            EXPECT_EQ(r.savings, expected.at(r.key.utf8_string()).savings);
            // The grand total is rebuilt from the expected groups and must equal the totals the
            // statistics report.
            total.calls += e.second.calls;
            total.seconds += e.second.seconds;
            total.charges += e.second.charges;
            total.savings += e.second.savings;
        }
        EXPECT_EQ(stats.totals.calls, total.calls);
        EXPECT_EQ(stats.totals.seconds, total.seconds);
        EXPECT_EQ(stats.totals.charges, total.charges);
        EXPECT_EQ(stats.totals.savings, total.savings);
    }

    // Members are destroyed in reverse order, so `db` is released before `dir`.
    TempStoreDir dir;
    bv::DbHandle db;
    // The rows this fixture inserted; Expected computes the reference sums from them.
    std::vector<bv::CallRecordRow> rows;
};

const bv::StatsGrouping kGroupings[] = {bv::StatsGrouping::Month, bv::StatsGrouping::Provider,
                                        bv::StatsGrouping::Extension, bv::StatsGrouping::Type};

TEST_F(CallStatsTest, EveryGroupingEqualsTheRowByRowSums)
{
    FillMixed();
    for (bv::StatsGrouping g : kGroupings) {
        // The grouping enum is traced as its number.
        SCOPED_TRACE(static_cast<int>(g));
        ExpectMatches(bv::ComputeCallStatistics(db, g, bv::StatsPeriod::All()), Expected(g));
    }
    // Types come in numeric order; months without calls are not groups.
    const bv::CallLogStatistics types = bv::ComputeCallStatistics(db, bv::StatsGrouping::Type, bv::StatsPeriod::All());
    // Requires types to come back as 0, 1, 2 and so on without gaps. This relies on each of the
    // eight drawn types occurring among the several hundred rows.
    for (std::size_t i = 0; i < types.rows.size(); ++i)
        EXPECT_EQ(types.rows[i].type, static_cast<int>(i));
    const bv::CallLogStatistics months = bv::ComputeCallStatistics(db, bv::StatsGrouping::Month, bv::StatsPeriod::All());
    for (const bv::StatsRow& r : months.rows)
        EXPECT_NE(r.key, wxT("2024-02"));
}

// PeriodLimitsAreInclusive: each case builds a period, checks its `from` and `to` in device
// seconds, and compares every grouping with the sums over the inclusive range. The last case, "1
// April alone", runs from 00:00:00 to 23:59:59 of that day.
TEST_F(CallStatsTest, PeriodLimitsAreInclusive)
{
    FillMixed();
    struct Case
    {
        const char* what;
        // Captureless lambdas convert to plain function pointers, which lets the case table hold
        // them.
        bool (*make)(bv::StatsPeriod*);
        std::uint32_t from, to;
    };
    const Case cases[] = {
        {"year 2024", [](bv::StatsPeriod* p) { return bv::StatsPeriod::Year(2024, p); }, Seconds(2024, 1, 1),
         Seconds(2024, 12, 31, 23, 59, 59)},
        {"March 2024", [](bv::StatsPeriod* p) { return bv::StatsPeriod::Month(2024, 3, p); }, Seconds(2024, 3, 1),
         Seconds(2024, 3, 31, 23, 59, 59)},
        {"1 April alone",
         [](bv::StatsPeriod* p) {
             bv::CivilTime d;
             d.year = 2024;
             d.month = 4;
             d.day = 1;
             return bv::StatsPeriod::Days(d, d, p);
         },
         Seconds(2024, 4, 1), Seconds(2024, 4, 1, 23, 59, 59)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bv::StatsPeriod p;
        ASSERT_TRUE(c.make(&p));
        EXPECT_EQ(p.from, c.from);
        EXPECT_EQ(p.to, c.to);
        for (bv::StatsGrouping g : kGroupings)
            ExpectMatches(bv::ComputeCallStatistics(db, g, p), Expected(g, c.from, c.to));
    }
    // The calls in the very first and last second of March are counted.
    bv::StatsPeriod march;
    ASSERT_TRUE(bv::StatsPeriod::Month(2024, 3, &march));
    const bv::CallLogStatistics s = bv::ComputeCallStatistics(db, bv::StatsGrouping::Month, march);
    ASSERT_EQ(s.rows.size(), 1u);
    EXPECT_EQ(s.rows[0].key, wxT("2024-03"));

    // Periods that cannot be.
    bv::CivilTime a, b;
    a.year = b.year = 2024;
    a.month = 5;
    b.month = 4;
    bv::StatsPeriod p;
    EXPECT_FALSE(bv::StatsPeriod::Days(a, b, &p));
    EXPECT_FALSE(bv::StatsPeriod::Month(2024, 13, &p));
    // A year before 1970 is refused, as is month 13 above.
    EXPECT_FALSE(bv::StatsPeriod::Year(1969, &p));
    // The last year of device time ends with its last second.
    ASSERT_TRUE(bv::StatsPeriod::Year(2106, &p));
    EXPECT_EQ(p.from, Seconds(2106, 1, 1));
    EXPECT_EQ(p.to, 0xFFFFFFFFu);
}

// MonthAxis fills the gaps between months that have calls. Index 3 is February 2024, counting
// 2023-11, 2023-12, 2024-01 and 2024-02, and it shows zero, while index 4 is March with its real
// count.
TEST_F(CallStatsTest, MonthAxisShowsMonthsWithoutCallsAsZero)
{
    FillMixed();
    const bv::CallLogStatistics all = bv::ComputeCallStatistics(db, bv::StatsGrouping::Month, bv::StatsPeriod::All());
    const std::vector<bv::StatsRow> axis = bv::MonthAxis(all);
    ASSERT_EQ(axis.size(), 8u); // 2023-11 .. 2024-06
    EXPECT_EQ(axis.front().key, wxT("2023-11"));
    EXPECT_EQ(axis.back().key, wxT("2024-06"));
    EXPECT_EQ(axis[3].key, wxT("2024-02"));
    EXPECT_EQ(axis[3].calls, 0);
    EXPECT_EQ(axis[3].charges, 0);
    EXPECT_EQ(axis[4].calls, Expected(bv::StatsGrouping::Month).at("2024-03").calls);

    // A year's axis has its twelve months, whatever has calls.
    bv::StatsPeriod year;
    ASSERT_TRUE(bv::StatsPeriod::Year(2024, &year));
    const std::vector<bv::StatsRow> months =
        bv::MonthAxis(bv::ComputeCallStatistics(db, bv::StatsGrouping::Month, year));
    ASSERT_EQ(months.size(), 12u);
    EXPECT_EQ(months[11].key, wxT("2024-12"));
    EXPECT_EQ(months[11].calls, 0);
}

TEST_F(CallStatsTest, EmptyStoreGivesNoGroupsAndZeroSums)
{
    for (bv::StatsGrouping g : kGroupings) {
        const bv::CallLogStatistics s = bv::ComputeCallStatistics(db, g, bv::StatsPeriod::All());
        EXPECT_TRUE(s.ok);
        EXPECT_TRUE(s.rows.empty());
        EXPECT_EQ(s.totals.calls, 0);
        EXPECT_EQ(s.totals.charges, 0);
        // With no charges the percentage must be exactly 0.0, not the result of a division by
        // zero.
        EXPECT_DOUBLE_EQ(s.totals.SavingsPercent(), 0.0);
    }
    EXPECT_TRUE(bv::MonthAxis(bv::ComputeCallStatistics(db, bv::StatsGrouping::Month, bv::StatsPeriod::All())).empty());
    std::uint32_t latest = 0;
    // With no calls LatestCallStart reports failure.
    EXPECT_FALSE(bv::LatestCallStart(db, &latest));
}

TEST_F(CallStatsTest, MonthsFollowTheDeviceCalendar)
{
    // The device counts 2100 as a leap year: its 29 February is a day of
    // February, where the Gregorian calendar would already be in March.
    bv::CivilTime leap;
    leap.year = 2100;
    leap.month = 2;
    leap.day = 29;
    leap.hour = 12;
    std::uint32_t start = 0;
    ASSERT_TRUE(leap.ToDeviceSeconds(&start));
    rows.push_back(MakeCall(start, 60, "1", "55", 100, 10));
    // 86400 seconds, one day, after the leap day is 1 March 2100 on the device calendar.
    rows.push_back(MakeCall(start + 86400, 60, "2", "55", 200, 20)); // 1 March 2100
    ASSERT_EQ(bv::CallLogDatabase::InsertCallRecords(rows).inserted, 2);
    // Expected uses KeyOf, which goes through FromDeviceSeconds, so both sides use the device
    // calendar.
    ExpectMatches(bv::ComputeCallStatistics(db, bv::StatsGrouping::Month, bv::StatsPeriod::All()),
                  Expected(bv::StatsGrouping::Month));
    const bv::CallLogStatistics s = bv::ComputeCallStatistics(db, bv::StatsGrouping::Month, bv::StatsPeriod::All());
    // Two groups, February and March, with the first holding only the leap-day call's 100.
    ASSERT_EQ(s.rows.size(), 2u);
    EXPECT_EQ(s.rows[0].key, wxT("2100-02"));
    EXPECT_EQ(s.rows[0].charges, 100);
}

TEST_F(CallStatsTest, StoppedOrUnreadableStoreReportsNoFigures)
{
    FillMixed();
    // Returning false from Update asks the computation to stop. A stopped run must report
    // `cancelled`, not `ok`, and no rows.
    struct Stop : bv::WorkProgress
    {
        bool Update(std::int64_t, std::int64_t) override { return false; }
    } stop;
    const bv::CallLogStatistics stopped =
        bv::ComputeCallStatistics(db, bv::StatsGrouping::Provider, bv::StatsPeriod::All(), &stop);
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_FALSE(stopped.ok);
    EXPECT_TRUE(stopped.rows.empty());

    const bv::CallLogStatistics closed =
        bv::ComputeCallStatistics(bv::DbHandle(), bv::StatsGrouping::Month, bv::StatsPeriod::All());
    EXPECT_FALSE(closed.ok);

    // A table the store does not know: the query fails and says so.
    bvtest::LogCapture log;
    // Renaming the table makes the statistics query fail to compile. Exactly one log line with the
    // "stats: COMPILE returned" text is expected.
    ASSERT_TRUE(db.Execute(wxT("ALTER TABLE PROTOCOL RENAME TO OLDPROTOCOL")));
    const bv::CallLogStatistics missing = bv::ComputeCallStatistics(db, bv::StatsGrouping::Type, bv::StatsPeriod::All());
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(log.Count(wxT("stats: COMPILE returned")), 1);
}

TEST_F(CallStatsTest, FilesCarryTheSums)
{
    // 3725 seconds is 01:02:05. Adding the 10-second call gives a sum of 3735 seconds, shown as
    // 01:02:15.
    rows.push_back(MakeCall(Seconds(2024, 5, 2, 10), 3725, "1", "Büro;2", 1230, 1231));
    rows.push_back(MakeCall(Seconds(2024, 5, 3, 10), 10, "2", "55", 0, 0));
    ASSERT_EQ(bv::CallLogDatabase::InsertCallRecords(rows).inserted, 2);
    const bv::CallLogStatistics s = bv::ComputeCallStatistics(db, bv::StatsGrouping::Extension, bv::StatsPeriod::All());
    // The machine form: thousandths, keys sorted, a key with ; quoted.
    EXPECT_EQ(bv::StatsMachineCsv(s), wxString::FromUTF8("key;calls;seconds;charges;savings\n"
                                                         "55;1;10;0;0\n"
                                                         "\"Büro;2\";1;3725;1230;1231\n"));
    // The page's form: cp1252, CR LF, amounts in the cents the list shows
    // (charges rounded up, savings truncated per call), the percentage with
    // one decimal, a sums row.
    const std::string csv = bv::StatsTableCsv(s.rows, s.totals, s.grouping, wxT(","));
    // Here every key is quoted and the separator passed in is ",". 1230 thousandths of charges and
    // 1231 of savings both show as 1,23, and 1,23 charged against 1,23 saved prints 50,0 percent.
    EXPECT_EQ(csv, bv::ToCp1252(wxString::FromUTF8("Lokale Nr.;Gespräche;Dauer;Gebühren;Ersparnis;Ersparnis %\r\n"
                                                   "\"55\";1;00:00:10;0,00;0,00;0,0\r\n"
                                                   "\"Büro;2\";1;01:02:05;1,23;1,23;50,0\r\n"
                                                   "\"Summe\";2;01:02:15;1,23;1,23;50,0\r\n")));
    // The umlaut must be its single cp1252 byte rather than UTF-8 bytes.
    EXPECT_NE(csv.find("Gespr\xE4" "che"), std::string::npos);

    const wxString path = dir.File(wxT("stats.csv"));
    // The written file must have the same length as the text built with MoneyDecimalPoint(). Only
    // the size is compared.
    ASSERT_TRUE(bv::WriteStatsTableCsv(path, s.rows, s.totals, s.grouping));
    std::ifstream in(path.utf8_string(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()).size(),
              bv::StatsTableCsv(s.rows, s.totals, s.grouping, bv::MoneyDecimalPoint()).size());
    // A directory in the way: refused, with a reason.
    wxString reason;
    // A path through directories that do not exist fails, and the reason is filled in.
    EXPECT_FALSE(bv::WriteStatsTableCsv(dir.Path() + wxT("/no/such/dir/x.csv"), s.rows, s.totals, s.grouping, &reason));
    EXPECT_FALSE(reason.empty());
}

// Starts from 2^31 seconds on (19.01.2038 03:14:08) as an older manager
// stored them, as negative numbers, count as the device times they are: in
// their month, in every period that holds them, as the latest call, and with
// the date the export writes.
TEST_F(CallStatsTest, StartsPast2038StoredAsNegativeNumbersKeepTheirDates)
{
    // 2^32. Subtracting it from a start at or above 2^31 gives the negative number an old store
    // holds. For example, 2147483648 - 4294967296 = -2147483648.
    const std::int64_t wrap = 4294967296LL;
    const std::uint32_t first = 0x80000000u;               // 19.01.2038 03:14:08
    const std::uint32_t february = Seconds(2038, 2, 10, 12); // later than 2^31 too
    ASSERT_EQ(first, Seconds(2038, 1, 19, 3, 14, 8));
    // Two calls as an old store holds them, one as this manager stores them,
    // one ordinary call of 2037.
    const struct
    {
        std::int64_t stored;
        std::int64_t cost;
    } calls[] = {{first - wrap, 1000}, {february - wrap, 2000}, {february + 60, 4000}, {Seconds(2037, 12, 1), 8000}};
    // Raw SQL is used so that the negative START values reach the table unchanged.
    for (const auto& c : calls)
        ASSERT_TRUE(db.Execute(wxString::Format(
            wxT("INSERT INTO PROTOCOL (SEQUENCE, TYPE, EXPORTED, TARIF, COST, SAVINGS, START, DURATION, SERIAL, ")
            wxT("EXTNUM, INTNUM, PROVIDER) VALUES (1, 0, 0, 0, %lld, 0, %lld, 10, 'S', '1', '55', '01013')"),
            static_cast<long long>(c.cost), static_cast<long long>(c.stored))));

    const bv::CallLogStatistics all = bv::ComputeCallStatistics(db, bv::StatsGrouping::Month, bv::StatsPeriod::All());
    ASSERT_EQ(all.rows.size(), 3u);
    EXPECT_EQ(all.rows[0].key, wxT("2037-12"));
    EXPECT_EQ(all.rows[1].key, wxT("2038-01"));
    EXPECT_EQ(all.rows[1].charges, 1000);
    EXPECT_EQ(all.rows[2].key, wxT("2038-02"));
    EXPECT_EQ(all.rows[2].calls, 2);
    EXPECT_EQ(all.rows[2].charges, 6000);

    const struct
    {
        const char* what;
        bool (*make)(bv::StatsPeriod*);
        std::int64_t calls, charges;
    } periods[] = {
        {"year 2038", [](bv::StatsPeriod* p) { return bv::StatsPeriod::Year(2038, p); }, 3, 7000},
        {"January 2038", [](bv::StatsPeriod* p) { return bv::StatsPeriod::Month(2038, 1, p); }, 1, 1000},
        {"February 2038", [](bv::StatsPeriod* p) { return bv::StatsPeriod::Month(2038, 2, p); }, 2, 6000},
        {"year 1970", [](bv::StatsPeriod* p) { return bv::StatsPeriod::Year(1970, p); }, 0, 0},
        {"2037 to 2106",
         [](bv::StatsPeriod* p) {
             // Only the year is set on `a`; `b` ends on 7 February 2106, so all four calls fall
             // inside.
             bv::CivilTime a, b;
             a.year = 2037;
             b.year = 2106;
             b.month = 2;
             b.day = 7;
             return bv::StatsPeriod::Days(a, b, p);
         },
         4, 15000},
    };
    for (const auto& p : periods) {
        SCOPED_TRACE(p.what);
        bv::StatsPeriod period;
        ASSERT_TRUE(p.make(&period));
        for (bv::StatsGrouping g : kGroupings) {
            const bv::CallLogStatistics s = bv::ComputeCallStatistics(db, g, period);
            ASSERT_TRUE(s.ok);
            EXPECT_EQ(s.totals.calls, p.calls);
            EXPECT_EQ(s.totals.charges, p.charges);
        }
    }
    // Open on one side only.
    bv::StatsPeriod from2038;
    ASSERT_TRUE(bv::StatsPeriod::Year(2038, &from2038));
    // With the upper limit dropped, the period runs from 1 January 2038 onward and holds 3 calls.
    from2038.hasTo = false;
    EXPECT_EQ(bv::ComputeCallStatistics(db, bv::StatsGrouping::Type, from2038).totals.calls, 3);
    bv::StatsPeriod until2037;
    ASSERT_TRUE(bv::StatsPeriod::Year(2037, &until2037));
    // With the lower limit dropped, the period runs up to the end of 2037 and holds only the 2037
    // call. The negative values do not count as early.
    until2037.hasFrom = false;
    EXPECT_EQ(bv::ComputeCallStatistics(db, bv::StatsGrouping::Type, until2037).totals.calls, 1);

    // The latest call, from which the page proposes its year and month.
    std::uint32_t latest = 0;
    ASSERT_TRUE(bv::LatestCallStart(db, &latest));
    // The positive start February + 60 is the latest. Once it is deleted, the latest is the
    // February call that is stored as a negative number, so the comparison uses device time, not
    // the raw column.
    EXPECT_EQ(latest, february + 60);
    ASSERT_TRUE(db.Execute(wxString::Format(wxT("DELETE FROM PROTOCOL WHERE START = %lld"),
                                            static_cast<long long>(february + 60))));
    ASSERT_TRUE(bv::LatestCallStart(db, &latest));
    EXPECT_EQ(latest, february);

    // The export writes the same day for the call stored as a negative number.
    std::vector<bv::CallRow> rows;
    // The callback returns true to keep going. Sorted by the raw column, the negative values come
    // first, so rows[0] is the call stored as first - wrap.
    bv::ForEachCall(db, bv::kSelectExportRows, wxT("t"), bv::SortHistory::Parse(wxT("START ASC")),
                    [&](const bv::CallRow& r) {
                        rows.push_back(r);
                        return true;
                    });
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].start, first - wrap);
    // The export line must carry the date and time of the real device time `first`, not of the
    // negative stored value.
    EXPECT_TRUE(bv::CallExportLine(rows[0], wxT(",")).Contains(
        bv::FormatCallDate(first) + wxT(";") + bv::FormatCallTime(first)));
    EXPECT_EQ(bv::CivilTime::FromDeviceSeconds(static_cast<std::uint32_t>(rows[0].start)).year, 2038);
}

TEST(CallStatsMoney, SumsBeyond32BitsAndBelowZero)
{
    bv::MoneyConventions euro;
    euro.currencySymbol = wxT("EUR");
    euro.monDecimalPoint = wxT(",");
    euro.fracDigits = 2;
    euro.separatedBySpace = true;
    // Amounts are in thousandths and fractions of a cent go up. 5000000001 is 5000000.001 and
    // prints as 5000000,01. The sum needs more than 32 bits.
    EXPECT_EQ(bv::FormatMoneySum(5000000001LL, euro), wxT("5000000,01 EUR"));
    EXPECT_EQ(bv::FormatMoneySum(-1500, euro), wxT("-1,50 EUR"));
    // 61 thousandths is 0.061, which prints as 0,07.
    EXPECT_EQ(bv::FormatMoney(61u, euro), wxT("0,07 EUR"));
}

// ---- bvtool stats -----------------------------------------------------------

class BvtoolStats : public CallStatsTest
{
protected:
    // Runs bvtool from BV_BIN_DIR through the shell with LC_ALL=C. Output and errors are captured
    // in `out`, and the exit code is returned, or -1 if the program did not exit normally.
    int Run(const std::string& args)
    {
        wxString bin;
        EXPECT_TRUE(wxGetEnv(wxT("BV_BIN_DIR"), &bin));
        const std::string outFile = dir.File(wxT("out.txt")).utf8_string();
        const std::string cmd = "LC_ALL=C '" + bin.utf8_string() + "/bvtool' " + args + " > '" + outFile + "' 2>&1";
        const int status = std::system(cmd.c_str());
        std::ifstream in(outFile, std::ios::binary);
        out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The store path, single-quoted for the shell command line.
    std::string Store() const { return "'" + dir.Path().utf8_string() + "'"; }
    std::string out;
};

TEST_F(BvtoolStats, CsvLinesAreTheSumsPerGroup)
{
    FillMixed();
    const struct
    {
        const char* by;
        bv::StatsGrouping grouping;
    } views[] = {{"month", bv::StatsGrouping::Month},
                 {"provider", bv::StatsGrouping::Provider},
                 {"extension", bv::StatsGrouping::Extension},
                 {"type", bv::StatsGrouping::Type}};
    for (const auto& v : views) {
        SCOPED_TRACE(v.by);
        // `--to 2024-04-01` includes that whole day, matching Expected's limit of 23:59:59.
        ASSERT_EQ(Run(std::string("stats --calllog ") + Store() + " --by " + v.by +
                      " --from 2023-12-15 --to 2024-04-01 --csv"),
                  0)
            << out;
        std::string expected = "key;calls;seconds;charges;savings\n";
        for (const auto& e : Expected(v.grouping, Seconds(2023, 12, 15), Seconds(2024, 4, 1, 23, 59, 59))) {
            // Keys containing ';' are quoted, as in the machine CSV.
            const std::string key = e.first.find(';') == std::string::npos ? e.first : "\"" + e.first + "\"";
            expected += key + ";" + std::to_string(e.second.calls) + ";" + std::to_string(e.second.seconds) + ";" +
                        std::to_string(e.second.charges) + ";" + std::to_string(e.second.savings) + "\n";
        }
        EXPECT_EQ(out, expected);
    }
    // The table for people ends with the total.
    ASSERT_EQ(Run("stats --calllog " + Store()), 0) << out;
    EXPECT_NE(out.find("total"), std::string::npos);
    EXPECT_NE(out.find("2024-06"), std::string::npos);
}

// The plain output sums the amounts as the call-log list shows them (charges
// rounded up, savings truncated per call): its total is the printout's
// "G E S A M T S U M M E" (SumCalls), while --csv keeps the thousandths.
TEST_F(BvtoolStats, PlainTotalsAreThePrintoutTotals)
{
    FillMixed();
    const bv::CallTotals shown = bv::SumCalls(db);
    ASSERT_EQ(Run("stats --calllog " + Store() + " --by provider"), 0) << out;
    // The total line is located by its leading newline and then split on whitespace into its five
    // fields.
    const std::size_t total = out.find("\ntotal ");
    ASSERT_NE(total, std::string::npos) << out;
    std::istringstream line(out.substr(total + 1));
    std::string key, calls, duration, charges, savings;
    line >> key >> calls >> duration >> charges >> savings;
    EXPECT_EQ(charges, bv::FormatCents(shown.costCents, wxT(".")).utf8_string());
    EXPECT_EQ(savings, bv::FormatCents(shown.savingsCents, wxT(".")).utf8_string());
    // The thousandths sum to other figures (that is the point).
    const bv::CallLogStatistics s = bv::ComputeCallStatistics(db, bv::StatsGrouping::Provider, bv::StatsPeriod::All());
    // Summing thousandths and rounding once differs from rounding each call to cents first. The
    // cent sums kept alongside must still equal the printout's.
    EXPECT_NE(s.totals.charges, shown.costCents * 10);
    EXPECT_EQ(s.totals.chargesCents, shown.costCents);
    EXPECT_EQ(s.totals.savingsCents, shown.savingsCents);
}

TEST_F(BvtoolStats, BadUsageAndMissingStore)
{
    const struct
    {
        std::string args;
        int rc;
    } cases[] = {
        {"stats --calllog", 2}, // without --calllog the manager's own store: see the install test
        {"stats --calllog " + Store() + " --by week", 2},
        {"stats --calllog " + Store() + " --from 2024-02-30", 2},
        {"stats --calllog " + Store() + " --from 24-01-01", 2},
        {"stats --calllog " + Store() + " --from 2024-03-01 --to 2024-02-01", 2},
        {"stats --calllog " + Store() + " --to", 2},
        {"stats --calllog '" + dir.File(wxT("nothing")).utf8_string() + "'", 1},
        {"stats --calllog " + Store() + " --csv", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(Run(c.args), c.rc) << out;
    }
    // Checks the last case only: its store is empty, so --csv prints just the header.
    EXPECT_EQ(out, "key;calls;seconds;charges;savings\n"); // the empty store
}

} // namespace
