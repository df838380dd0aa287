// bvtool: the manager's command-line companion for scripting and support.
// Each subcommand lives in its own file; this table names them.
#include <cstdio>
#include <string>
#include <vector>

#include <wx/init.h>
#include <wx/log.h>

#include "core/settings.h"
#include "tools/bvtool/command_line.h"
#include "tools/bvtool/device_commands.h"
#include "tools/bvtool/diff_command.h"
#include "tools/bvtool/file_commands.h"
#include "tools/bvtool/stats_command.h"

namespace {

// The conventions every subcommand keeps.
const char kCommonUsage[] =
    "  bvtool --help | -h                  this usage (on standard output)\n"
    "  bvtool --version                    the version\n"
    "  progress: a progress line while standard error is a terminal; otherwise one\n"
    "            line per finished step (logs of cron or systemd get no carriage returns)\n"
    "  signals: Ctrl+C (SIGINT) or SIGTERM stops read, write, command, backup, export\n"
    "           and stats as the manager's cancel does (the call records received so\n"
    "           far are stored, no partial output file); one that comes after the work\n"
    "           is done cancels nothing; a second one ends bvtool at once (the call-log\n"
    "           spool keeps what it holds)\n"
    "  exit codes:\n"
    "    0    success (diff: the files are equal)\n"
    "    1    failure, said on standard error (diff: the files differ)\n"
    "    2    bad arguments: what is wrong and the usage on standard error (diff: also\n"
    "         a file that cannot be read or whose dial-plan store is damaged)\n"
    "    4    write: failed or cancelled after part of the configuration went to the\n"
    "         device (it may now hold part of it: send the file again)\n"
    "    130  stopped by Ctrl+C (SIGINT)\n"
    "    143  stopped by SIGTERM\n";

void PrintUsage(std::FILE* to)
{
    std::fprintf(to, "usage:\n%s%s%s", bvtool::DeviceUsage(), bvtool::FileUsage().c_str(),
                 bvtool::DiffUsage().c_str());
    std::fputs(bvtool::StatsUsage().c_str(), to);
    std::fputs(kCommonUsage, to);
}

// Bad usage: standard error, exit 2.
int Usage()
{
    PrintUsage(stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    const bvtool::CommandKind kind = bvtool::ClassifyCommandLine(args);
    // Asked for: standard output, exit 0 (also behind a subcommand).
    if (kind == bvtool::CommandKind::Help) {
        PrintUsage(stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (kind == bvtool::CommandKind::Version) {
        std::printf("bvtool (Brindeval Manager) %s\n", BVTOOL_VERSION);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    wxInitializer init;
    if (!init.IsOk()) {
        std::fprintf(stderr, "bvtool: cannot initialise the toolkit\n");
        return 1;
    }
    // Diagnostics (the store's SQL errors, the link's causes) on standard error.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    switch (kind) {
    case bvtool::CommandKind::Device: {
        // The manager's settings store (the connection reads its defaults there).
        wxConfigBase* previous = bv::settings::InstallSettingsStore();
        const int rc = bvtool::RunDeviceCommand(args);
        bv::settings::RestoreSettingsStore(previous);
        return rc;
    }
    case bvtool::CommandKind::File: {
        // The report reads the local names of speed dials and blocked numbers.
        wxConfigBase* previous = bv::settings::InstallSettingsStore();
        const int rc = bvtool::RunFileCommand(args);
        bv::settings::RestoreSettingsStore(previous);
        return rc;
    }
    case bvtool::CommandKind::Diff: {
        // Money, dates and choices as the pages show them.
        wxConfigBase* previous = bv::settings::InstallSettingsStore();
        const int rc = bvtool::RunDiffCommand(args);
        bv::settings::RestoreSettingsStore(previous);
        return rc;
    }
    case bvtool::CommandKind::Stats:
        return bvtool::RunStatsCommand(args);
    case bvtool::CommandKind::Unknown:
        std::fprintf(stderr, "bvtool: unknown subcommand %s\n", args[0].c_str());
        return Usage();
    default:
        return Usage();
    }
}
