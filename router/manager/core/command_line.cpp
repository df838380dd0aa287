/*
 * Turns the program's arguments into an action, at most one file name or an error message, and
 * builds the usage text.
 */
#include "core/command_line.h"

namespace bv {

ManagerCommandLine ParseManagerCommandLine(const std::vector<std::string>& args)
{
    ManagerCommandLine line;
    bool options = true;
    std::vector<std::string> files;
    for (const std::string& a : args) {
        // After "--" every argument is a file name, even "-h".
        if (options && a == "--") {
            options = false;
        } else if (options && (a == "-h" || a == "--help")) {
            line.action = ManagerCommandLine::Help;
            return line;
        } else if (options && a == "--version") {
            line.action = ManagerCommandLine::Version;
            return line;
        } else if (options && a.size() > 1 && a[0] == '-') {
            line.action = ManagerCommandLine::Bad;
            line.error = "unknown option " + a;
            return line;
        } else {
            files.push_back(a);
        }
    }
    // With no file, line keeps its default action and an empty file.
    if (files.size() > 1) {
        line.action = ManagerCommandLine::Bad;
        line.error = "only one configuration file can be opened";
    } else if (files.size() == 1) {
        // An empty argument is rejected instead of being opened.
        if (files[0].empty()) {
            line.action = ManagerCommandLine::Bad;
            line.error = "the file name is empty";
        } else {
            line.file = files[0];
        }
    }
    return line;
}

std::string ManagerUsage(const std::string& program)
{
    return "usage: " + program + " [FILE.cnf]\n"
           "       " + program + " --help | --version\n"
           "Starts the Brindeval Manager; FILE.cnf is opened as with \"Öffnen\".\n"
           "The call log and the crash report are kept in the program directory, or in\n"
           "$XDG_DATA_HOME/brindeval-manager (~/.local/share/brindeval-manager) when the\n"
           "program is installed or its directory is not writable.\n";
}

} // namespace bv
