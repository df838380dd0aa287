#pragma once
// bvtool stats: the call-log statistics of the manager's "Statistik" page as
// text.
//
//   bvtool stats [--calllog DIR] [--by month|provider|extension|type]
//                [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--csv]
//
// Sums of "DIR/protocol.db" (by default the manager's, in its data
// directory) per group (by month of START by default), the days --from and
// --to included. Plain output is a table for people with a total line: the
// amounts in the locale's money format with two decimals, summed from the
// cents each call shows in the manager's call-log list (charges rounded up,
// savings truncated per call), so that the total equals the call-log
// printout's. --csv prints the header
// "key;calls;seconds;charges;savings" and one line per group sorted by key:
// the month as YYYY-MM, the provider text, the local number or the call
// type number, charges and savings in stored thousandths.
//
// Exit code 0 success, 1 failure (no store, a failing query), 2 bad usage,
// 130/143 stopped by Ctrl+C or SIGTERM.
#include <string>
#include <vector>

namespace bvtool {

// args[0] is "stats".
int RunStatsCommand(const std::vector<std::string>& args);
std::string StatsUsage();

} // namespace bvtool
