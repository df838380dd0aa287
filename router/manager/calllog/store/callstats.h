#pragma once
// Call-log statistics: calls, duration, charges and savings of the store,
// grouped by month, provider, local number or call type, for a period of
// device time. The sums come from one SQL aggregate per view; no row is read
// into memory. The statistics page, its printout and exports, and
// `bvtool stats` all take their figures from here.
//
// Money is summed twice: in stored thousandths (the machine-readable CSV of
// `bvtool stats --csv`) and in the cents each call shows in the call-log
// list, charges rounded up and savings truncated per call. Everything a
// person reads (the page, its printout and table file, the chart, the plain
// output of `bvtool stats`) shows the cents, so that a sum equals the
// "G E S A M T S U M M E" of the call-log printout of the same calls.
//
// START is read as the device writes it, an unsigned 32-bit number: a store
// written by an older manager holds the starts from 19.01.2038 on as
// negative numbers, which count as the same times here.
//
// Months are those of the device calendar (config/civil_time.h): the query
// sums per day of START, and the days are folded into months here, so that
// no date function of the library (with its own calendar) decides a month.
#include "calllog/store/dbhandle.h"
#include "calllog/store/workprogress.h"
#include "config/civil_time.h"

#include <cstdint>
#include <string>
#include <vector>
#include <wx/string.h>

namespace bv {

enum class StatsGrouping
{
    Month,
    Provider,
    Extension, // the local number (INTNUM)
    Type,
};
constexpr int kStatsGroupingCount = 4;

// The calls whose START lies in [from, to], both inclusive, in device
// seconds. Without a bound the period is open on that side.
struct StatsPeriod
{
    bool hasFrom = false;
    bool hasTo = false;
    std::uint32_t from = 0;
    std::uint32_t to = 0;

    static StatsPeriod All() { return StatsPeriod(); }
    // Whole days: from 00:00:00 of the first to 23:59:59 of the last day.
    // False for an invalid date or a first day after the last one.
    static bool Days(const CivilTime& first, const CivilTime& last, StatsPeriod* period);
    static bool Year(int year, StatsPeriod* period);
    static bool Month(int year, int month, StatsPeriod* period);
};

// The sums of one group. For a month, year and month are set and key is
// "YYYY-MM"; otherwise key is the provider text, the local number or the
// call type number.
struct StatsRow
{
    wxString key;
    int year = 0;
    int month = 0;
    int type = -1;
    std::int64_t calls = 0;
    std::int64_t seconds = 0;
    std::int64_t charges = 0; // thousandths of a Euro
    std::int64_t savings = 0; // thousandths of a Euro
    // The calls' amounts as the call-log list shows them, summed: charges
    // with each call's cents rounded up, savings with them truncated.
    std::int64_t chargesCents = 0;
    std::int64_t savingsCents = 0;

    // Savings as a percentage of charges plus savings (of the cents shown);
    // 0 when both are 0.
    double SavingsPercent() const;
    void Add(const StatsRow& other);
};

struct CallLogStatistics
{
    StatsGrouping grouping = StatsGrouping::Month;
    StatsPeriod period;
    // Groups with calls, sorted by key (months in time order, types by
    // number, texts by their characters).
    std::vector<StatsRow> rows;
    StatsRow totals;
    // False when the query failed (the log says why) or was stopped.
    bool ok = true;
    bool cancelled = false;
};

// The aggregate query of a view, with the period's bounds as ?1 and ?2 (and
// for a period reaching past 19.01.2038 the same bounds as an old store
// holds them, ?3 and ?4) when it has them. Its result: group key, calls,
// seconds, charges, savings (thousandths), charges and savings in cents.
wxString StatsQuery(StatsGrouping grouping, const StatsPeriod& period);
// The same with the bounds written into the text (for the sqlite3 shell).
wxString StatsQueryText(StatsGrouping grouping, const StatsPeriod& period);

// Runs the view's query ("stats" in failure reports). progress (may be null)
// is asked now and then while the library works and may stop it.
CallLogStatistics ComputeCallStatistics(const DbHandle& db, StatsGrouping grouping, const StatsPeriod& period,
                                     WorkProgress* progress = nullptr);

// The months of a month view without gaps: from the period's first month (or
// the first month with calls when the period is open there) to its last (or
// the last with calls), months without calls as rows of zeros. Empty when
// there is neither a bound nor a call.
std::vector<StatsRow> MonthAxis(const CallLogStatistics& stats);

// A number that changes whenever another connection has changed the store
// since the last call on this one ("PRAGMA data_version"); -1 without one.
std::int64_t StoreChangeCount(const DbHandle& db);

// Start of the latest call in the store, false when it is empty.
bool LatestCallStart(const DbHandle& db, std::uint32_t* start);

// The machine-readable lines of `bvtool stats --csv`: the header
// "key;calls;seconds;charges;savings", then one line per group, amounts in
// thousandths; a key holding ; " or a line break is quoted. Lines end in
// "\n".
wxString StatsMachineCsv(const CallLogStatistics& stats);

// The name of a month, translated ("Januar" ... "Dezember"); empty outside
// 1..12.
wxString StatsMonthName(int month);
// The title of a grouping ("nach Monat" ...) and of its key column
// ("Monat", "Anbieter", "Lokale Nr.", "Art"), translated.
wxString StatsGroupingTitle(StatsGrouping grouping);
wxString StatsKeyTitle(StatsGrouping grouping);
// A group's key as the page shows it: "März 2024", the provider, the local
// number, the call type's text; an empty provider or number reads "(ohne)".
wxString StatsDisplayKey(const StatsRow& row, StatsGrouping grouping);
// The title of the sums row, "Summe".
wxString StatsTotalsTitle();
// A sum of cents as the page shows it: the locale's money form with two
// decimals, like the call-log list (and its currency symbol, when it has one).
wxString FormatStatsAmount(std::int64_t cents);
// Savings in percent with one decimal and the given decimal point.
wxString FormatSavingsPercent(const StatsRow& row, const wxString& decimalPoint);

// The page's table as an export file: Windows-1252, semicolons, CR LF, like
// the call-log export. A header line (key title, "Gespräche", "Dauer",
// "Gebühren", "Ersparnis", "Ersparnis %"), one line per row and the sums
// row; the key in quotes, the duration as "%H:%M:%S", the amounts in the
// cents of the list (as FormatCents gives them). Written safely: a failure
// leaves the old file.
std::string StatsTableCsv(const std::vector<StatsRow>& rows, const StatsRow& totals, StatsGrouping grouping,
                          const wxString& decimalPoint);
bool WriteStatsTableCsv(const wxString& path, const std::vector<StatsRow>& rows, const StatsRow& totals,
                        StatsGrouping grouping, wxString* reason = nullptr);

} // namespace bv
