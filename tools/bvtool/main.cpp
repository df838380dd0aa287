// bvtool: the manager's command-line companion for scripting and support.
// Each subcommand lives in its own file; this table names them.
#include <cstdio>
#include <string>
#include <vector>

#include <wx/init.h>
#include <wx/log.h>

#include "core/settings.h"
#include "tools/bvtool/device_commands.h"
#include "tools/bvtool/diff_command.h"
#include "tools/bvtool/file_commands.h"
#include "tools/bvtool/stats_command.h"

namespace {

int Usage()
{
    std::fprintf(stderr, "usage:\n%s%s%s", bvtool::DeviceUsage(), bvtool::FileUsage().c_str(),
                 bvtool::DiffUsage().c_str());
    std::fputs(bvtool::StatsUsage().c_str(), stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer init;
    if (!init.IsOk()) {
        std::fprintf(stderr, "bvtool: cannot initialise the toolkit\n");
        return 1;
    }
    // Diagnostics (the store's SQL errors, the link's causes) on standard error.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "-h" || args[0] == "--help")
        return Usage();
    if (bvtool::IsDeviceCommand(args[0])) {
        // The manager's settings store (the connection reads its defaults there).
        wxConfigBase* previous = bv::settings::InstallSettingsStore();
        const int rc = bvtool::RunDeviceCommand(args);
        bv::settings::RestoreSettingsStore(previous);
        return rc;
    }
    if (bvtool::IsFileCommand(args[0])) {
        // The report reads the local names of speed dials and blocked numbers.
        wxConfigBase* previous = bv::settings::InstallSettingsStore();
        const int rc = bvtool::RunFileCommand(args);
        bv::settings::RestoreSettingsStore(previous);
        return rc;
    }
    if (args[0] == "diff") {
        // Money, dates and choices as the pages show them.
        wxConfigBase* previous = bv::settings::InstallSettingsStore();
        const int rc = bvtool::RunDiffCommand(args);
        bv::settings::RestoreSettingsStore(previous);
        return rc;
    }
    if (bvtool::IsStatsCommand(args[0]))
        return bvtool::RunStatsCommand(args);
    std::fprintf(stderr, "bvtool: unknown subcommand %s\n", args[0].c_str());
    return Usage();
}
