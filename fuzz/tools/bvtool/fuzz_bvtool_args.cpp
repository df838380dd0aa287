// bvtool's command line: the input split at NUL bytes is the argument list
// (without the program name). Only the parsing runs, never a command. Checks:
// no fault and no exception for any list; a refusal always has a message;
// what a parse accepts is consistent (the operands a subcommand needs, a
// known device command, a period whose first second is not after its last).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <wx/log.h>

#include "tools/bvtool/command_line.h"

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

void Device(const std::vector<std::string>& args)
{
    bvtool::DeviceArgs parsed;
    std::string error;
    if (!bvtool::ParseDeviceArgs(args, &parsed, &error)) {
        Check(!error.empty());
        return;
    }
    Check(parsed.operands.size() >= 3 && parsed.operands[0] == args[0]);
    Check(parsed.controller == -1 || (parsed.controller >= 1 && parsed.controller <= 127));
    Check(parsed.port.kind != bvtool::PortChoice::Serial || !parsed.port.path.empty());
    Check(parsed.backup.keep >= 1);
    if (!bvtool::CheckDeviceOperands(parsed, &error)) {
        Check(!error.empty());
        return;
    }
    if (args[0] == "command") {
        const auto it = bvtool::DeviceCommandInfos().find(parsed.operands[2]);
        Check(it != bvtool::DeviceCommandInfos().end());
        Check(parsed.operands.size() <= (it->second.takesArgument ? 4u : 3u));
    } else {
        Check(parsed.operands.size() == 3);
    }
}

void File(const std::vector<std::string>& args)
{
    bvtool::FileArgs parsed;
    std::string error;
    if (!bvtool::ParseFileArgs(args, &parsed, &error)) {
        Check(!error.empty());
        return;
    }
    Check(parsed.name == args[0]);
    if (parsed.name == "new") {
        bool known = false;
        for (unsigned t : bvtool::CreatableTypes())
            known = known || t == parsed.type;
        Check(known);
    }
}

void Diff(const std::vector<std::string>& args)
{
    bvtool::DiffArgs parsed;
    std::string error;
    if (!bvtool::ParseDiffArgs(args, &parsed, &error)) {
        Check(!error.empty());
        return;
    }
    Check(parsed.files.size() == 2);
}

void Stats(const std::vector<std::string>& args)
{
    bvtool::StatsArgs parsed;
    std::string error;
    if (!bvtool::ParseStatsArgs(args, &parsed, &error)) {
        Check(!error.empty());
        return;
    }
    const bv::StatsPeriod& p = parsed.period;
    Check(!(p.hasFrom || p.hasTo) || p.from <= p.to);
    Check(!p.hasTo || p.to % 86400 == 86399 || p.to == 0xFFFFFFFFu);
    Check(!p.hasFrom || p.from % 86400 == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    wxLogNull quiet;
    std::vector<std::string> args;
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += char(data[i]);
        }
    }
    if (size > 0)
        args.push_back(current);
    if (args.size() > 64)
        return 0;
    switch (bvtool::ClassifyCommandLine(args)) {
    case bvtool::CommandKind::Device: Device(args); break;
    case bvtool::CommandKind::File: File(args); break;
    case bvtool::CommandKind::Diff: Diff(args); break;
    case bvtool::CommandKind::Stats: Stats(args); break;
    case bvtool::CommandKind::Missing: Check(args.empty()); break;
    default: break;
    }
    return 0;
}
