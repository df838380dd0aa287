#pragma once
// bvtool diff A.cnf B.cnf [--json]: the differences between two
// configuration files by meaning, grouped by the manager's pages, values as
// the pages show them. Exit code 0 equal, 1 different, 2 bad arguments or a
// file that cannot be read.
#include <string>
#include <vector>

namespace bvtool {

// args[0] is "diff".
int RunDiffCommand(const std::vector<std::string>& args);
std::string DiffUsage();

} // namespace bvtool
