#include "tools/bvtool/stats_command.h"

#include <clocale>
#include <cstdio>

#include "calllog/store/callstats.h"
#include "calllog/store/calltypes.h"
#include "config/vocabulary.h"
#include "tools/bvtool/file_commands.h"
#include "tools/bvtool/signals.h"

namespace bvtool {
namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

int BadUsage(const std::string& message)
{
    std::fprintf(stderr, "bvtool: %s\nusage:\n%s", message.c_str(), StatsUsage().c_str());
    return kBadUsage;
}

std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

// YYYY-MM-DD, a date of the device calendar.
bool ParseDay(const std::string& text, bv::CivilTime* day)
{
    int y = 0, m = 0, d = 0;
    char tail = 0;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-'
        || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3)
        return false;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9')
            return false;
    bv::CivilTime t;
    t.year = y;
    t.month = m;
    t.day = d;
    std::uint32_t seconds = 0;
    if (!t.ToDeviceSeconds(&seconds))
        return false;
    *day = t;
    return true;
}

bool ParseGrouping(const std::string& text, bv::StatsGrouping* grouping)
{
    static const char* const kNames[bv::kStatsGroupingCount] = {"month", "provider", "extension", "type"};
    for (int g = 0; g < bv::kStatsGroupingCount; ++g)
        if (text == kNames[g]) {
            *grouping = static_cast<bv::StatsGrouping>(g);
            return true;
        }
    return false;
}

void PrintTable(const bv::CallLogStatistics& stats)
{
    std::printf("%-20s %9s %12s %14s %14s %9s\n", "key", "calls", "duration", "charges", "savings", "savings%");
    auto line = [](const std::string& key, const bv::StatsRow& r) {
        std::printf("%-20s %9lld %12s %14s %14s %9s\n", key.c_str(), static_cast<long long>(r.calls),
                    Utf8(bv::FormatCallDuration(r.seconds)).c_str(), Utf8(bv::FormatStatsAmount(r.chargesCents)).c_str(),
                    Utf8(bv::FormatStatsAmount(r.savingsCents)).c_str(),
                    Utf8(bv::FormatSavingsPercent(r, bv::MoneyDecimalPoint())).c_str());
    };
    for (const bv::StatsRow& r : stats.rows) {
        std::string key = Utf8(r.key);
        if (stats.grouping == bv::StatsGrouping::Type)
            key += " " + Utf8(bv::CallTypeShortCode(r.type));
        else if (key.empty())
            key = "-";
        line(key, r);
    }
    line("total", stats.totals);
}

} // namespace

bool IsStatsCommand(const std::string& name)
{
    return name == "stats";
}

std::string StatsUsage()
{
    return "  bvtool stats [--calllog DIR] [--by month|provider|extension|type]\n"
           "               [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--csv]\n"
           "                                      sums of the call log in DIR (default: the\n"
           "                                      manager's) per group\n";
}

int RunStatsCommand(const std::vector<std::string>& args)
{
    bv::StatsGrouping grouping = bv::StatsGrouping::Month;
    bool csv = false, hasFrom = false, hasTo = false;
    bv::CivilTime from, to;
    std::string dir;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool takesValue = a == "--calllog" || a == "--by" || a == "--from" || a == "--to";
        if (takesValue && i + 1 >= args.size())
            return BadUsage(a + " needs a value");
        if (a == "--csv")
            csv = true;
        else if (a == "--calllog")
            dir = args[++i];
        else if (a == "--by") {
            if (!ParseGrouping(args[++i], &grouping))
                return BadUsage("--by takes month, provider, extension or type, not " + args[i]);
        } else if (a == "--from" || a == "--to") {
            bv::CivilTime& day = a == "--from" ? from : to;
            if (!ParseDay(args[++i], &day))
                return BadUsage(a + " takes a date YYYY-MM-DD from 1970 on, not " + args[i]);
            (a == "--from" ? hasFrom : hasTo) = true;
        } else {
            return BadUsage("unknown argument " + a);
        }
    }
    bv::StatsPeriod period;
    if (hasFrom || hasTo) {
        // An open side reaches to the first or last second of device time.
        const bv::CivilTime first = hasFrom ? from : bv::CivilTime::FromDeviceSeconds(0);
        if (!bv::StatsPeriod::Days(first, hasTo ? to : first, &period))
            return BadUsage("--from lies after --to");
        period.hasFrom = hasFrom;
        period.hasTo = hasTo;
        if (!hasTo)
            period.to = 0xFFFFFFFFu;
    }
    bv::DbHandle db = OpenExistingCallLog(dir);
    if (!db.IsOpen())
        return kFailed;
    std::setlocale(LC_ALL, "");
    SignalProgress progress;
    CatchSignals();
    const bv::CallLogStatistics stats = bv::ComputeCallStatistics(db, grouping, period, &progress);
    if (stats.cancelled)
        return CancelledExit();
    if (!stats.ok) {
        std::fprintf(stderr, "bvtool: %s: the call log could not be read (see above)\n", dir.c_str());
        return kFailed;
    }
    if (csv)
        std::fputs(Utf8(bv::StatsMachineCsv(stats)).c_str(), stdout);
    else
        PrintTable(stats);
    return std::fflush(stdout) == 0 ? kOk : kFailed;
}

} // namespace bvtool
