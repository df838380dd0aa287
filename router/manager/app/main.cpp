// The manager program. The command line is read before the toolkit starts:
// --help and --version answer without a display.
#include "core/command_line.h"
#include "app/manager_app.h"
#include "app/dialogs/manager_dialogs.h"

#include <cstdio>

wxIMPLEMENT_APP_NO_MAIN(ManagerApp);

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const bv::ManagerCommandLine line = bv::ParseManagerCommandLine(args);
    const std::string program = argc > 0 ? argv[0] : "brindeval-manager";
    switch (line.action) {
    case bv::ManagerCommandLine::Help:
        std::fputs(bv::ManagerUsage(program).c_str(), stdout);
        return 0;
    case bv::ManagerCommandLine::Version:
        std::printf("%s\n", bv::kVersionText);
        return 0;
    case bv::ManagerCommandLine::Bad:
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), line.error.c_str(), bv::ManagerUsage(program).c_str());
        return 2;
    case bv::ManagerCommandLine::Run:
        break;
    }
    ManagerApp::SetFileToOpen(line.file);
    // The toolkit sees no arguments: the file is handed over above, and GTK's
    // own options (--display, ...) are not part of this program's interface.
    int toolkitArgc = 1;
    char* toolkitArgv[] = {argv[0], nullptr};
    return wxEntry(toolkitArgc, toolkitArgv);
}
