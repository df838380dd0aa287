#pragma once
// The manager's command line:
//
//   brindeval-manager [FILE.cnf]   start, opening FILE.cnf as "Öffnen" would
//   brindeval-manager --help       the usage on standard output
//   brindeval-manager --version    the version on standard output
//
// "--" ends the options (a file whose name begins with "-"). Read before the
// toolkit starts, so --help and --version need no display.
#include <string>
#include <vector>

namespace bv {

struct ManagerCommandLine
{
    enum Action { Run, Help, Version, Bad };
    Action action = Run;
    std::string file;  // the file to open; empty for none
    std::string error; // for Bad: what is wrong
};

ManagerCommandLine ParseManagerCommandLine(const std::vector<std::string>& args); // without argv[0]

// The usage text (program name as given).
std::string ManagerUsage(const std::string& program);

} // namespace bv
