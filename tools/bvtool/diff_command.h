#pragma once
// bvtool diff A.cnf B.cnf [--scope all|send] [--unfold] [--json]: the
// differences between two configuration files by meaning and then by bytes,
// grouped by the manager's pages, values as the pages show them. --scope
// send compares only what sending A transfers (the check before sending);
// the full comparison lists the read-only data last, folded unless
// --unfold. Exit code 0 equal, 1 different, 2 bad arguments, a file that
// cannot be read or one whose dial-plan store is damaged.
#include <string>
#include <vector>

namespace bvtool {

// args[0] is "diff".
int RunDiffCommand(const std::vector<std::string>& args);
std::string DiffUsage();

} // namespace bvtool
