/*
 * Sums the calls in PROTOCOL by month, provider, local number or type, as counts, seconds, stored
 * amounts and list cents, over an optional period of START. BuildQuery makes one grouped SQL text
 * from KeyExpression and RangesOf. ComputeCallStatistics binds the same ranges, merges the per-day
 * rows of the month view into months and keeps running totals. MonthAxis then adds empty months so
 * that every month of the period appears. The remaining functions give the titles, formatted
 * figures and CSV texts of a result, the table CSV in CP1252.
 */
#include "calllog/store/callstats.h"

#include "calllog/store/callexport.h"
#include "calllog/store/calllogquery.h"
#include "calllog/store/calltypes.h"
#include "core/safe_save.h"
#include "config/bvtext.h"
#include "config/cp1252.h"
#include "config/vocabulary.h"

#include <algorithm>
#include <cmath>
#include <sqlite3.h>

namespace bv {
namespace {

const std::uint32_t kSecondsPerDay = 86400;

// The unsigned device time of START: an older manager stored the starts from
// 2^31 seconds on (19.01.2038) as negative numbers.
#define BV_START_UNSIGNED "(START & 4294967295)"

// The key column of each view: the day of START for months.
const char* KeyExpression(StatsGrouping grouping)
{
    // The month view groups by day number, since month limits depend on the calendar;
    // ComputeCallStatistics merges the days through CivilTime.
    switch (grouping) {
    case StatsGrouping::Month: return BV_START_UNSIGNED " / 86400";
    case StatsGrouping::Provider: return "PROVIDER";
    case StatsGrouping::Extension: return "INTNUM";
    case StatsGrouping::Type: return "TYPE";
    }
    return "TYPE";
}

// The amounts of a call in the cents of the call-log list (CallAmountCents):
// charges rounded up, savings truncated; integer division truncates towards
// zero in SQL as in C++.
const char* const kChargesCents = "CASE WHEN COST < 0 THEN -((9 - COST) / 10) ELSE (COST + 9) / 10 END";
// Together with the charges expression above: COST 15 gives 2 cents and -15 gives -2, rounded away
// from zero; here 15 gives 1 and -15 gives -1, truncated.
const char* const kSavingsCents = "SAVINGS / 10";

const std::int64_t kTwoTo31 = 0x80000000LL;
const std::int64_t kTwoTo32 = 0x100000000LL;

// The stored values of START that fall into a period: its bounds as they
// are, and, when the period reaches past 2^31 seconds, the same bounds as
// negative numbers. Each range keeps to the index on START.
struct StartRanges
{
    // A count of 0 means no bound at all, so BuildQuery adds no WHERE and ComputeCallStatistics
    // binds nothing.
    int count = 0;
    std::int64_t low[2] = {0, 0};
    std::int64_t high[2] = {0, 0};
};

// E.g. from 2^31-100 to 2^31+50 gives [2^31-100, 2^31+50] and [-2^31, -2^31+50]; a missing from is
// 0 and a missing to is 0xFFFFFFFF.
StartRanges RangesOf(const StatsPeriod& period)
{
    StartRanges r;
    if (!period.hasFrom && !period.hasTo)
        return r;
    const std::int64_t low = period.hasFrom ? period.from : 0;
    const std::int64_t high = period.hasTo ? period.to : 0xFFFFFFFFLL;
    r.low[0] = low;
    r.high[0] = high;
    r.count = 1;
    if (high >= kTwoTo31) {
        r.low[1] = std::max(low, kTwoTo31) - kTwoTo32;
        r.high[1] = high - kTwoTo32;
        r.count = 2;
    }
    return r;
}

// The query with the bounds as ?-parameters (numbered) or as numbers.
wxString BuildQuery(StatsGrouping grouping, const StatsPeriod& period, bool numbers)
{
    // The ?-parameters are numbered 1 and 2 for the first range and 3 and 4 for the second, the
    // same numbers that ComputeCallStatistics binds.
    wxString sql = wxString::Format(wxT("SELECT %s AS K, COUNT(*), SUM(DURATION), SUM(COST), SUM(SAVINGS), ")
                                    wxT("SUM(%s), SUM(%s) FROM PROTOCOL"),
                                    wxString::FromUTF8(KeyExpression(grouping)), wxString::FromUTF8(kChargesCents),
                                    wxString::FromUTF8(kSavingsCents));
    const StartRanges ranges = RangesOf(period);
    for (int i = 0; i < ranges.count; ++i) {
        sql += i == 0 ? wxT(" WHERE ") : wxT(" OR ");
        if (numbers)
            sql += wxString::Format(wxT("START BETWEEN %lld AND %lld"), static_cast<long long>(ranges.low[i]),
                                    static_cast<long long>(ranges.high[i]));
        else
            sql += wxString::Format(wxT("START BETWEEN ?%d AND ?%d"), 2 * i + 1, 2 * i + 2);
    }
    return sql + wxT(" GROUP BY K ORDER BY K");
}

wxString MonthKey(int year, int month)
{
    return wxString::Format(wxT("%04d-%02d"), year, month);
}

StatsRow MonthRow(int year, int month)
{
    StatsRow row;
    row.year = year;
    row.month = month;
    row.key = MonthKey(year, month);
    return row;
}

// Clamped to the 32-bit device range: the largest day kept is 4294967295 / 86400 = 49710, and a
// negative day becomes day 0.
CivilTime DayOf(std::int64_t day)
{
    if (day < 0)
        day = 0;
    if (day > 0xFFFFFFFFLL / kSecondsPerDay)
        day = 0xFFFFFFFFLL / kSecondsPerDay;
    return CivilTime::FromDeviceSeconds(static_cast<std::uint32_t>(day * kSecondsPerDay));
}

// Consecutive months give consecutive numbers, e.g. 2024-03 gives 2024 * 12 + 2 = 24290; MonthAxis
// turns it back with / 12 and % 12 + 1.
int MonthIndex(int year, int month)
{
    return year * 12 + (month - 1);
}

} // namespace

// The period runs from 00:00:00 of the first day to 23:59:59 of the last one; it fails when either
// day cannot be turned into device time or when they are reversed.
bool StatsPeriod::Days(const CivilTime& first, const CivilTime& last, StatsPeriod* period)
{
    CivilTime a = first, b = last;
    a.hour = a.minute = a.second = 0;
    b.hour = 23;
    b.minute = 59;
    b.second = 59;
    std::uint32_t from = 0, to = 0;
    if (!a.ToDeviceSeconds(&from))
        return false;
    if (!b.ToDeviceSeconds(&to)) {
        // Device time ends with its 32 bits (after 6 February 2106): a later
        // last day ends there.
        const CivilTime end = CivilTime::FromDeviceSeconds(0xFFFFFFFFu);
        // Compares (year, month, day) in that order: a valid last day on or after the day on which
        // device time ends is clipped to 0xFFFFFFFF, and any other failure stays a failure.
        const bool later = b.year != end.year    ? b.year > end.year
                           : b.month != end.month ? b.month > end.month
                                                  : b.day >= end.day;
        if (!b.IsValid() || !later)
            return false;
        to = 0xFFFFFFFFu;
    }
    if (from > to)
        return false;
    period->hasFrom = period->hasTo = true;
    period->from = from;
    period->to = to;
    return true;
}

// Only the last day, 31 December, is set here; Days gives the hours of both days.
bool StatsPeriod::Year(int year, StatsPeriod* period)
{
    CivilTime a, b;
    a.year = b.year = year;
    b.month = 12;
    b.day = 31;
    return Days(a, b, period);
}

bool StatsPeriod::Month(int year, int month, StatsPeriod* period)
{
    CivilTime a, b;
    a.year = b.year = year;
    a.month = b.month = month;
    b.day = DaysInMonth(year, month);
    // DaysInMonth gives 0 for a month it does not accept, and then the period is refused before
    // Days runs.
    return b.day > 0 && Days(a, b, period);
}

// Savings as a share of what the calls would have cost without them: 300 cents charged and 100
// saved give 25.0; with no amounts at all it is 0.
double StatsRow::SavingsPercent() const
{
    const double whole = static_cast<double>(chargesCents) + static_cast<double>(savingsCents);
    return whole == 0 ? 0.0 : 100.0 * static_cast<double>(savingsCents) / whole;
}

// Only the sums are added; key, year, month and type stay those of this row.
void StatsRow::Add(const StatsRow& other)
{
    calls += other.calls;
    seconds += other.seconds;
    charges += other.charges;
    savings += other.savings;
    chargesCents += other.chargesCents;
    savingsCents += other.savingsCents;
}

wxString StatsQuery(StatsGrouping grouping, const StatsPeriod& period)
{
    return BuildQuery(grouping, period, false);
}

wxString StatsQueryText(StatsGrouping grouping, const StatsPeriod& period)
{
    return BuildQuery(grouping, period, true);
}

// The query runs only when the ticker allows it; a cancel, a failed prepare or an SQLite error
// leaves no rows and zero totals.
CallLogStatistics ComputeCallStatistics(const DbHandle& db, StatsGrouping grouping, const StatsPeriod& period,
                                     WorkProgress* progress)
{
    CallLogStatistics stats;
    stats.grouping = grouping;
    stats.period = period;
    if (!db.IsOpen()) {
        stats.ok = false;
        return stats;
    }
    ProgressTicker ticker(progress, 0);
    int rc = SQLITE_OK;
    if (ticker.Ask()) {
        ProgressCheckScope check(db, ticker, progress);
        DbStatement st = db.Prepare(StatsQuery(grouping, period), wxT("stats"));
        if (!st.IsValid()) {
            stats.ok = false;
            return stats;
        }
        const StartRanges ranges = RangesOf(period);
        for (int i = 0; i < ranges.count; ++i) {
            st.Bind(2 * i + 1, ranges.low[i]);
            st.Bind(2 * i + 2, ranges.high[i]);
        }
        // Rows arrive in ascending key order (ORDER BY K), so in the month view days of the same
        // month are next to each other and each month needs only a comparison with the last row.
        while (st.Step()) {
            StatsRow row;
            row.calls = st.ColumnInt64(1);
            row.seconds = st.ColumnInt64(2);
            row.charges = st.ColumnInt64(3);
            row.savings = st.ColumnInt64(4);
            row.chargesCents = st.ColumnInt64(5);
            row.savingsCents = st.ColumnInt64(6);
            switch (grouping) {
            case StatsGrouping::Month: {
                const CivilTime day = DayOf(st.ColumnInt64(0));
                if (stats.rows.empty() || stats.rows.back().year != day.year
                    || stats.rows.back().month != day.month)
                    stats.rows.push_back(MonthRow(day.year, day.month));
                stats.rows.back().Add(row);
                break;
            }
            case StatsGrouping::Type:
                row.type = st.ColumnInt(0);
                row.key = wxString::Format(wxT("%d"), row.type);
                stats.rows.push_back(row);
                break;
            default:
                row.key = st.Column(0);
                stats.rows.push_back(row);
                break;
            }
            stats.totals.Add(row);
        }
        // Read after the last Step: SQLITE_DONE, SQLITE_ROW or SQLITE_OK count as success, any
        // other code sets ok to false below.
        rc = sqlite3_errcode(db.Raw());
    }
    if (ticker.Stopped()) {
        stats.cancelled = true;
        stats.ok = false;
    } else if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        stats.ok = false;
    }
    if (!stats.ok) {
        stats.rows.clear();
        stats.totals = StatsRow();
    }
    return stats;
}

// The first month comes from period.from, else the first row, else period.to; the last from
// period.to, else the last row, else the first; with no bound and no rows the axis is empty.
std::vector<StatsRow> MonthAxis(const CallLogStatistics& stats)
{
    std::vector<StatsRow> axis;
    const StatsPeriod& p = stats.period;
    int first = 0, last = 0;
    if (p.hasFrom) {
        const CivilTime t = CivilTime::FromDeviceSeconds(p.from);
        first = MonthIndex(t.year, t.month);
    } else if (!stats.rows.empty()) {
        first = MonthIndex(stats.rows.front().year, stats.rows.front().month);
    } else if (p.hasTo) {
        const CivilTime t = CivilTime::FromDeviceSeconds(p.to);
        first = MonthIndex(t.year, t.month);
    } else {
        return axis;
    }
    if (p.hasTo) {
        const CivilTime t = CivilTime::FromDeviceSeconds(p.to);
        last = MonthIndex(t.year, t.month);
    } else if (!stats.rows.empty()) {
        last = MonthIndex(stats.rows.back().year, stats.rows.back().month);
    } else {
        last = first;
    }
    // One cursor is enough, since both the axis and stats.rows go up by month; a month with no row
    // stays a zeroed MonthRow.
    std::size_t next = 0;
    for (int m = first; m <= last; ++m) {
        StatsRow row = MonthRow(m / 12, m % 12 + 1);
        // Rows outside the axis cannot occur (the query kept to the period).
        while (next < stats.rows.size() && MonthIndex(stats.rows[next].year, stats.rows[next].month) < m)
            ++next;
        if (next < stats.rows.size() && MonthIndex(stats.rows[next].year, stats.rows[next].month) == m)
            row.Add(stats.rows[next]);
        axis.push_back(row);
    }
    return axis;
}

std::int64_t StoreChangeCount(const DbHandle& db)
{
    DbStatement st = db.Prepare(wxT("PRAGMA data_version"), wxT("stats"));
    return st.Step() ? st.ColumnInt64(0) : -1;
}

// SQL MAX prefers any positive START, but a negative stored value is a later device time, so both
// maxima are mapped and the larger is taken.
bool LatestCallStart(const DbHandle& db, std::uint32_t* start)
{
    // The largest start stored as it is, and the largest stored as a negative
    // number (a time from 2^31 seconds on); both are quick on the index.
    DbStatement st = db.Prepare(wxT("SELECT MAX(START), (SELECT MAX(START) FROM PROTOCOL WHERE START < 0) ")
                                    wxT("FROM PROTOCOL"),
                                wxT("stats"));
    if (!st.Step() || st.IsNull(0))
        return false;
    // e.g. -1 becomes 0xFFFFFFFF and -2^31 becomes 2^31; values below -2^31 become 0 and values
    // above 32 bits become 0xFFFFFFFF.
    const auto device = [](std::int64_t v) -> std::uint32_t {
        return v < -kTwoTo31 ? 0 : v > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<std::uint32_t>(v & 0xFFFFFFFFLL);
    };
    std::uint32_t latest = device(st.ColumnInt64(0));
    if (!st.IsNull(1))
        latest = std::max(latest, device(st.ColumnInt64(1)));
    *start = latest;
    return true;
}

// Plain figures in the stored units with ';' and LF, no locale formatting and no totals line.
wxString StatsMachineCsv(const CallLogStatistics& stats)
{
    wxString out = wxT("key;calls;seconds;charges;savings\n");
    for (const StatsRow& r : stats.rows)
        out += wxString::Format(wxT("%s;%lld;%lld;%lld;%lld\n"), CsvPlainField(r.key),
                                static_cast<long long>(r.calls), static_cast<long long>(r.seconds),
                                static_cast<long long>(r.charges), static_cast<long long>(r.savings));
    return out;
}

wxString StatsMonthName(int month)
{
    static const char* const kMonths[12] = {
        BV_TRN("Januar"), BV_TRN("Februar"), BV_TRN("März"),     BV_TRN("April"),   BV_TRN("Mai"),      BV_TRN("Juni"),
        BV_TRN("Juli"),   BV_TRN("August"),  BV_TRN("September"), BV_TRN("Oktober"), BV_TRN("November"), BV_TRN("Dezember"),
    };
    // A month outside 1..12 gives an empty text.
    return month >= 1 && month <= 12 ? BV_TR(kMonths[month - 1]) : wxString();
}

wxString StatsGroupingTitle(StatsGrouping grouping)
{
    switch (grouping) {
    case StatsGrouping::Month: return BV_TR("nach Monat");
    case StatsGrouping::Provider: return BV_TR("nach Anbieter");
    case StatsGrouping::Extension: return BV_TR("nach lokaler Nummer");
    case StatsGrouping::Type: return BV_TR("nach Art");
    }
    return wxString();
}

wxString StatsKeyTitle(StatsGrouping grouping)
{
    switch (grouping) {
    case StatsGrouping::Month: return BV_TR("Monat");
    case StatsGrouping::Provider: return BV_TR("Anbieter");
    case StatsGrouping::Extension: return BV_TR("Lokale Nr.");
    case StatsGrouping::Type: return BV_TR("Art");
    }
    return wxString();
}

// A type without text falls back to its number, and an empty provider or number shows as "(ohne)".
wxString StatsDisplayKey(const StatsRow& row, StatsGrouping grouping)
{
    switch (grouping) {
    case StatsGrouping::Month: return StatsMonthName(row.month) + wxString::Format(wxT(" %04d"), row.year);
    case StatsGrouping::Type: {
        const wxString text = CallTypeText(row.type);
        return text.empty() ? row.key : text;
    }
    default: return row.key.empty() ? BV_TR("(ohne)") : row.key;
    }
}

wxString StatsTotalsTitle()
{
    return BV_TR("Summe");
}

// cents * 10 turns back into the stored unit, a tenth of a cent, which the cent expressions divide
// by 10.
wxString FormatStatsAmount(std::int64_t cents)
{
    // The locale's form, but always with the two decimals of the list: a
    // locale with three (or none) would show other figures than the list.
    MoneyConventions conv = CurrentMoneyConventions();
    conv.fracDigits = 2;
    return FormatMoneySum(cents * 10, conv);
}

// One decimal, rounded half away from zero: 25.04 gives 250 tenths, "25" then "0"; -3.46 gives
// -35, "-3" then "5". The sign is written apart, so -0.04 gives "0" then "0" with no minus.
wxString FormatSavingsPercent(const StatsRow& row, const wxString& decimalPoint)
{
    const long long tenths = std::llround(row.SavingsPercent() * 10);
    const long long abs = tenths < 0 ? -tenths : tenths;
    return wxString::Format(wxT("%s%lld"), tenths < 0 ? wxT("-") : wxT(""), abs / 10) + decimalPoint
           + wxString::Format(wxT("%lld"), abs % 10);
}

// Header row, one row per entry in the order given, then the totals row, every line ended by CRLF,
// and the whole text converted to CP1252.
std::string StatsTableCsv(const std::vector<StatsRow>& rows, const StatsRow& totals, StatsGrouping grouping,
                          const wxString& decimalPoint)
{
    const wxString sep(wxT(";"));
    wxString text = StatsKeyTitle(grouping) + sep + BV_TR("Gespräche") + sep + BV_TR("Dauer") + sep
                    + BV_TR("Gebühren") + sep + BV_TR("Ersparnis") + sep + BV_TR("Ersparnis %") + wxT("\r\n");
    auto line = [&](const wxString& key, const StatsRow& r) {
        text += CsvQuotedField(key) + sep + wxString::Format(wxT("%lld"), static_cast<long long>(r.calls)) + sep
                + FormatCallDuration(r.seconds) + sep + FormatCents(r.chargesCents, decimalPoint) + sep
                + FormatCents(r.savingsCents, decimalPoint) + sep + FormatSavingsPercent(r, decimalPoint)
                + wxT("\r\n");
    };
    for (const StatsRow& r : rows)
        line(StatsDisplayKey(r, grouping), r);
    line(StatsTotalsTitle(), totals);
    return ToCp1252(text);
}

bool WriteStatsTableCsv(const wxString& path, const std::vector<StatsRow>& rows, const StatsRow& totals,
                        StatsGrouping grouping, wxString* reason)
{
    // Uses the locale's decimal point and writes through WriteFileAtomically, so a failure leaves
    // any earlier file whole and the cause in *reason.
    return WriteFileAtomically(path, StatsTableCsv(rows, totals, grouping, MoneyDecimalPoint()), reason);
}

} // namespace bv
