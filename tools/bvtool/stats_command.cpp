/*
 * Runs the stats subcommand. It parses the arguments, opens an existing call log, sums it per
 * group through the call-log library and prints either a fixed-width table or CSV on standard
 * output. The computation gets a SignalProgress, so once CatchSignals is in place a Ctrl+C or
 * SIGTERM ends it with the cancel exit code instead of a result.
 */
#include "tools/bvtool/stats_command.h"

#include <clocale>
#include <cstdio>

#include "calllog/store/callstats.h"
#include "calllog/store/calltypes.h"
#include "config/vocabulary.h"
#include "tools/bvtool/command_line.h"
#include "tools/bvtool/file_commands.h"
#include "tools/bvtool/signals.h"

namespace bvtool {
namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

// Prints the problem and only this subcommand's usage, not the whole tool's, on standard error.
int BadUsage(const std::string& message)
{
    std::fprintf(stderr, "bvtool: %s\nusage:\n%s", message.c_str(), StatsUsage().c_str());
    return kBadUsage;
}

std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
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
    // With type grouping, the call type's short code is appended to the key. In the other
    // groupings an empty key becomes "-", so the first column is never blank.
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

std::string StatsUsage()
{
    return "  bvtool stats [--calllog DIR] [--by month|provider|extension|type]\n"
           "               [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--csv]\n"
           "                                      sums of the call log in DIR (default: the\n"
           "                                      manager's) per group\n";
}

int RunStatsCommand(const std::vector<std::string>& args)
{
    StatsArgs parsed;
    std::string error;
    if (!ParseStatsArgs(args, &parsed, &error))
        return BadUsage(error);
    const std::string& dir = parsed.callLogDir;
    bv::DbHandle db = OpenExistingCallLog(dir);
    if (!db.IsOpen())
        return kFailed;
    // Takes the locale from the environment before any formatting, so the amounts in the table
    // follow it.
    std::setlocale(LC_ALL, "");
    SignalProgress progress;
    // Installed only after the store is open, so a signal before this point still ends the process
    // by its default action.
    CatchSignals();
    const bv::CallLogStatistics stats = bv::ComputeCallStatistics(db, parsed.grouping, parsed.period, &progress);
    // Checked before ok, so a cancelled run exits with 128 + signal rather than 1.
    if (stats.cancelled)
        return CancelledExit();
    if (!stats.ok) {
        std::fprintf(stderr, "bvtool: %s: the call log could not be read (see above)\n", dir.c_str());
        return kFailed;
    }
    if (parsed.csv)
        std::fputs(Utf8(bv::StatsMachineCsv(stats)).c_str(), stdout);
    else
        PrintTable(stats);
    return std::fflush(stdout) == 0 ? kOk : kFailed;
}

} // namespace bvtool
