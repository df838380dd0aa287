/*
 * Parses bvtool's command line. ClassifyCommandLine sorts the arguments into a family by their
 * first word. ParseDeviceArgs and CheckDeviceOperands, ParseFileArgs, ParseDiffArgs or
 * ParseStatsArgs then fill that family's argument struct, with args[0] as the subcommand word.
 * Every parser returns false after placing one message in *error, and the file-local helpers check
 * ports, device types, days and moments for them.
 */
#include "tools/bvtool/command_line.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "com/transport/serial_port_list.h"
#include "config/dialplan_store.h"
#include "config/vocabulary.h"

namespace bvtool {
namespace {

std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }

// Sets the message and returns false, so that callers can write "return Fail(...)".
bool Fail(std::string* error, const std::string& message)
{
    *error = message;
    return false;
}

bool Digits(const std::string& text)
{
    // An empty string does not count as digits.
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// "COM1".."COM8" (any case) or a path.
bool PortPath(const std::string& port, wxString* path)
{
    wxString p = wxString::FromUTF8(port);
    // The prefix is matched in any case and must be followed by a number from 1 to 99, which maps
    // to the zero-based index, so "com3" gives index 2. "COM" alone or "COMx" fails and is not
    // taken as a path; any other non-empty text is a path.
    if (p.Upper().StartsWith(wxT("COM"))) {
        long n = 0;
        if (!p.Mid(3).ToLong(&n) || n < 1 || n > 99)
            return false;
        *path = bv::SerialPathForComIndex(n - 1);
        return true;
    }
    *path = p;
    return !p.empty();
}

bool ParseType(const std::string& text, unsigned* type)
{
    // At most five digits, so strtoul cannot overflow. Only a type that CreatableTypes lists is
    // accepted.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned value = unsigned(std::strtoul(text.c_str(), nullptr, 10));
    for (unsigned t : CreatableTypes())
        if (t == value) {
            *type = value;
            return true;
        }
    return false;
}

// YYYY-MM-DD, a date of the device calendar.
bool ParseDay(const std::string& text, bv::CivilTime* day)
{
    int y = 0, m = 0, d = 0;
    char tail = 0;
    // Fixing the length at 10 and the dashes at 4 and 7, then requiring exactly three conversions,
    // rules out trailing text. The digit loop below also rejects signs and spaces that %d would
    // accept, so " 024-03-31" and "+024-03-31" fail.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-'
        || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3)
        return false;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9')
            return false;
    bv::CivilTime t;
    t.year = y;
    t.month = m;
    t.day = d;
    std::uint32_t seconds = 0;
    // The conversion is only a range and calendar check; its seconds are discarded, so for example
    // 2024-02-30 fails here.
    if (!t.ToDeviceSeconds(&seconds))
        return false;
    *day = t;
    return true;
}

bool ParseGrouping(const std::string& text, bv::StatsGrouping* grouping)
{
    // The names are in the enum's order: the index g is the StatsGrouping value.
    static const char* const kNames[bv::kStatsGroupingCount] = {"month", "provider", "extension", "type"};
    for (int g = 0; g < bv::kStatsGroupingCount; ++g)
        if (text == kNames[g]) {
            *grouping = static_cast<bv::StatsGrouping>(g);
            return true;
        }
    return false;
}

} // namespace

CommandKind ClassifyCommandLine(const std::vector<std::string>& args)
{
    // A help flag wins wherever it stands, while --version counts only when it is the sole
    // argument.
    if (std::find_if(args.begin(), args.end(), [](const std::string& a) { return a == "-h" || a == "--help"; }) !=
        args.end())
        return CommandKind::Help;
    if (args.size() == 1 && args[0] == "--version")
        return CommandKind::Version;
    if (args.empty())
        return CommandKind::Missing;
    const std::string& name = args[0];
    // Only the first word decides the family; its other arguments are checked by that family's
    // parser.
    if (name == "read" || name == "write" || name == "command" || name == "backup")
        return CommandKind::Device;
    if (name == "new" || name == "report" || name == "dump" || name == "check" || name == "export")
        return CommandKind::File;
    if (name == "diff")
        return CommandKind::Diff;
    if (name == "stats")
        return CommandKind::Stats;
    return CommandKind::Unknown;
}

// ---- device subcommands ---------------------------------------------------

bool ParsePort(const std::string& port, PortChoice* choice)
{
    if (port == "capi") {
        choice->kind = PortChoice::Direct;
        return true;
    }
    // "isdn" gives an empty destination, and "isdn:NUMBER" gives the digits after the colon, so
    // "isdn:0301234" yields "0301234". "isdn:" with nothing after it fails, and "isdnx" falls
    // through to a serial path.
    if (port == "isdn" || port.rfind("isdn:", 0) == 0) {
        choice->kind = PortChoice::Isdn;
        const std::string number = port.size() > 4 ? port.substr(5) : std::string();
        if (port.size() > 4 && !Digits(number))
            return false;
        choice->destination = wxString::FromUTF8(number);
        return true;
    }
    // Anything else is a serial port, "COMn" or a device path.
    choice->kind = PortChoice::Serial;
    return PortPath(port, &choice->path);
}

bool ParseMoment(const std::string& text, bv::CivilTime* when)
{
    if (text == "now") {
        *when = bv::CivilTime::FromPcClock();
        return true;
    }
    bv::CivilTime t;
    char sep = 0;
    int used = 0;
    // Seconds are preset to 0 because sscanf never reaches them when they are omitted.
    t.second = 0;
    // The first %n records the length after the minutes and the second overwrites it after the
    // seconds. Thus "2024-05-01 12:30" gives n=6 and used=16, while "2024-05-01 12:30:" also gives
    // n=6 and used=16 but has size 17 and is rejected.
    const int n = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d%n:%2d%n", &t.year, &t.month, &t.day, &sep,
                              &t.hour, &t.minute, &used, &t.second, &used);
    if (n < 6 || (sep != ' ' && sep != 'T') || used != static_cast<int>(text.size()) || !t.IsValid())
        return false;
    *when = t;
    return true;
}

const std::map<std::string, DeviceCommandInfo>& DeviceCommandInfos()
{
    // The flag says whether the command accepts an optional argument; the map keeps the names in
    // alphabetical order.
    static const std::map<std::string, DeviceCommandInfo> infos = {
        {"clearlast", {"clear the last call counters", false}},
        {"clearall", {"clear all statistics", false}},
        {"clearprovider", {"clear a provider's statistics (ARG: prefix, default all)", true}},
        {"update", {"manual tariff update", false}},
        {"defaults", {"factory defaults", false}},
        {"autoconf", {"automatic configuration", false}},
        {"traceon", {"trace on", false}},
        {"traceoff", {"trace off", false}},
        {"datetime", {"set the device clock (ARG: now or \"YYYY-MM-DD HH:MM:SS\")", true}},
    };
    return infos;
}

bool ParseBackupOption(const std::vector<std::string>& given, std::size_t& i, BackupOptions* options,
                       std::string* error)
{
    // Returns true when given[i] was a backup option and has been consumed, advancing i past
    // --keep's value. A bad value is reported through *error while still returning true, because
    // false means "not a backup option".
    if (given[i] == "--always") {
        options->always = true;
        return true;
    }
    if (given[i] != "--keep")
        return false;
    if (i + 1 >= given.size()) {
        *error = "--keep needs a value";
        return true;
    }
    const std::string& value = given[++i];
    // At most six digits, so stoul cannot overflow; zero is refused.
    if (value.empty() || value.size() > 6 || value.find_first_not_of("0123456789") != std::string::npos ||
        std::stoul(value) == 0)
        *error = "bad --keep " + value + " (a number of backups, at least 1)";
    else
        options->keep = unsigned(std::stoul(value));
    return true;
}

bool ParseDeviceArgs(const std::vector<std::string>& given, DeviceArgs* out, std::string* error)
{
    // --calllog DIR: where the call records go instead of beside the program;
    // the CAPI options override the stored settings for this run.
    DeviceArgs& a = *out;
    std::vector<std::string>& args = a.operands;
    // Options may stand anywhere; every other word goes to the operands in order, the subcommand
    // word first.
    for (std::size_t i = 0; i < given.size(); ++i) {
        std::string bad;
        if (ParseBackupOption(given, i, &a.backup, &bad)) {
            if (!bad.empty())
                return Fail(error, bad);
            a.backupOption = true;
            continue;
        }
        const std::string& option = given[i];
        if (option != "--calllog" && option != "--controller" && option != "--prefix" && option != "--own-number" &&
            option != "--config") {
            args.push_back(option);
            continue;
        }
        if (i + 1 >= given.size())
            return Fail(error, option + " needs a value");
        const std::string& value = given[++i];
        if (option == "--calllog") {
            a.callLogDir = value;
            a.callLogGiven = true;
        } else if (option == "--controller") {
            // The assignment inside the condition stores the value before the 1 to 127 range
            // check.
            if (!Digits(value) || value.size() > 3 || (a.controller = std::stol(value)) < 1 || a.controller > 127)
                return Fail(error, "bad controller " + value + " (1..127)");
        } else if (option == "--config") {
            a.configFile = value;
        } else if (option == "--prefix") {
            // An empty prefix is allowed and still counts as set, with an empty value.
            if (!value.empty() && !Digits(value))
                return Fail(error, "bad prefix " + value);
            a.setPrefix = true;
            a.prefix = value;
        } else {
            if (!value.empty() && !Digits(value))
                return Fail(error, "bad own number " + value);
            a.setOwnNumber = true;
            a.ownNumber = value;
        }
    }
    // The operands are assumed to start with the subcommand word; at() throws std::out_of_range
    // when there are none.
    const std::string& what = args.at(0);
    if (args.size() < 3)
        return Fail(error, what + ": PORT and " + (what == "command" ? "NAME" : what == "backup" ? "DIR" : "FILE.cnf") +
                               " are needed");
    // The checks run in this order, so, for example, "read PORT" reports the missing operands
    // before a misplaced --keep.
    if (a.backupOption && what != "backup")
        return Fail(error, "--keep and --always are for backup");
    if (!ParsePort(args[1], &a.port))
        return Fail(error, "bad port " + args[1]);
    // A positive controller means --controller was given, which makes sense only for the capi and
    // isdn ports.
    if (a.controller > 0 && a.port.kind == PortChoice::Serial)
        return Fail(error, "--controller is for the CAPI ports");
    if ((a.setPrefix || a.setOwnNumber) && a.port.kind != PortChoice::Isdn)
        return Fail(error, "--prefix and --own-number are for the isdn ports");
    // "isdn:NUMBER" is refused for commands, which reach only the local device.
    if (what == "command" && a.port.kind == PortChoice::Isdn && !a.port.destination.empty())
        return Fail(error, "device commands are dialled codes and reach only the device on this line: use isdn");
    // A dialled command's number depends on the device (type, PIN or command
    // prefix): it comes from the device's configuration file.
    if (what == "command" && a.port.kind == PortChoice::Isdn && a.configFile.empty())
        return Fail(error, "commands over isdn need --config FILE.cnf (the device's configuration, for its dial codes)");
    if (!a.configFile.empty() && what != "command")
        return Fail(error, "--config is for device commands");
    // Only DIR is taken here; the exact operand count is checked in CheckDeviceOperands.
    if (what == "backup")
        a.backup.dir = args[2];
    return true;
}

bool CheckDeviceOperands(const DeviceArgs& a, std::string* error)
{
    const std::vector<std::string>& args = a.operands;
    const std::string& what = args.at(0);
    // read, write and backup take exactly the word, PORT and FILE.cnf or DIR.
    if (what == "read" || what == "write" || what == "backup") {
        if (args.size() != 3)
            return Fail(error, what + " takes PORT and " + (what == "backup" ? "DIR" : "FILE.cnf"));
        return true;
    }
    // For "command", args[2] is the command name; this relies on the three operands that
    // ParseDeviceArgs requires.
    const auto it = DeviceCommandInfos().find(args[2]);
    if (it == DeviceCommandInfos().end())
        return Fail(error, "unknown device command " + args[2]);
    // A command that takes an argument allows one extra operand, four in all.
    if (args.size() > (it->second.takesArgument ? 4u : 3u))
        return Fail(error, args[2] + ": too many arguments");
    const std::string argument = args.size() > 3 ? args[3] : std::string();
    bv::CivilTime when;
    // datetime without an argument means "now"; the moment is only validated here and the parsed
    // value is dropped.
    if (it->first == "datetime" && !ParseMoment(argument.empty() ? std::string("now") : argument, &when))
        return Fail(error, "bad date and time " + argument);
    return true;
}

// ---- file subcommands -----------------------------------------------------

std::vector<unsigned> CreatableTypes()
{
    // The offered types, plus 1025 and 1026 when a dial-plan template exists for them.
    std::vector<unsigned> types = bv::OfferedDeviceTypes();
    for (unsigned t : {1025u, 1026u})
        if (bv::DialPlanStore::TemplateFor(t))
            types.push_back(t);
    return types;
}

bool ParseFileArgs(const std::vector<std::string>& args, FileArgs* out, std::string* error)
{
    FileArgs& f = *out;
    f.name = args.at(0);
    if (f.name == "new") {
        std::vector<std::string> rest;
        for (std::size_t i = 1; i < args.size(); ++i) {
            // --force may stand before or after the operands.
            if (args[i] == "--force")
                f.force = true;
            else
                rest.push_back(args[i]);
        }
        if (rest.size() != 2)
            return Fail(error, "new needs a device type and a file");
        if (!ParseType(rest[0], &f.type)) {
            std::string list;
            for (unsigned t : CreatableTypes())
                list += "\n  " + std::to_string(t) + std::string(6 - std::to_string(t).size(), ' ') +
                        Utf8(bv::GetDeviceTypeName(t));
            return Fail(error, "unknown device type " + rest[0] + "; one of:" + list);
        }
        f.file = rest[1];
        return true;
    }
    if (f.name == "export") {
        bool calllog = false;
        std::vector<std::string> rest;
        for (std::size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "--unexported")
                f.unexported = true;
            else if (args[i] == "--mark")
                f.mark = true;
            else if (args[i] == "--calllog")
                calllog = true;
            else if (args[i].size() > 1 && args[i][0] == '-')
                return Fail(error, "unknown option " + args[i]);
            else
                rest.push_back(args[i]);
        }
        // Without --calllog the manager's own call log (its data directory).
        if (rest.size() != (calllog ? 2u : 1u))
            return Fail(error, calllog ? "export --calllog needs the call log's directory and an output file"
                                       : "export needs an output file");
        if (calllog)
            f.callLogDir = rest[0];
        // The output file is always the last operand; with --calllog the first one is the
        // directory.
        f.file = rest.back();
        return true;
    }
    // Every other file subcommand takes exactly one file.
    if (args.size() != 2)
        return Fail(error, f.name + " needs exactly one file");
    f.file = args[1];
    return true;
}

// ---- diff -----------------------------------------------------------------

bool ParseDiffArgs(const std::vector<std::string>& args, DiffArgs* out, std::string* error)
{
    DiffArgs& d = *out;
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string scope;
        if (args[i] == "--scope") {
            if (i + 1 >= args.size())
                return Fail(error, "--scope needs a value (all or send)");
            scope = args[++i];
        } else if (args[i].rfind("--scope=", 0) == 0) {
            // Both "--scope VALUE" and "--scope=VALUE" are accepted.
            scope = args[i].substr(8);
        }
        // The second test sends an empty "--scope=" to the error branch rather than to the file
        // list.
        if (!scope.empty() || args[i] == "--scope=") {
            if (scope == "send")
                d.options.scope = bv::DiffScope::Send;
            else if (scope == "all")
                d.options.scope = bv::DiffScope::All;
            else
                return Fail(error, "bad --scope " + scope + " (all or send)");
        } else if (args[i] == "--json")
            d.json = true;
        else if (args[i] == "--unfold")
            d.options.unfold = true;
        else if (args[i].size() > 1 && args[i][0] == '-')
            return Fail(error, "unknown option " + args[i]);
        else
            d.files.push_back(args[i]);
    }
    // Options and files may be mixed; exactly two files must remain.
    if (d.files.size() != 2)
        return Fail(error, "diff needs two configuration files");
    return true;
}

// ---- stats ----------------------------------------------------------------

bool ParseStatsArgs(const std::vector<std::string>& args, StatsArgs* out, std::string* error)
{
    StatsArgs& s = *out;
    bool hasFrom = false, hasTo = false;
    bv::CivilTime from, to;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The value check comes first, so "--by" as the last word fails before it is read.
        const bool takesValue = a == "--calllog" || a == "--by" || a == "--from" || a == "--to";
        if (takesValue && i + 1 >= args.size())
            return Fail(error, a + " needs a value");
        if (a == "--csv")
            s.csv = true;
        else if (a == "--calllog")
            s.callLogDir = args[++i];
        else if (a == "--by") {
            if (!ParseGrouping(args[++i], &s.grouping))
                return Fail(error, "--by takes month, provider, extension or type, not " + args[i]);
        } else if (a == "--from" || a == "--to") {
            // A later --from or --to replaces an earlier one.
            bv::CivilTime& day = a == "--from" ? from : to;
            if (!ParseDay(args[++i], &day))
                return Fail(error, a + " takes a date YYYY-MM-DD from 1970 on, not " + args[i]);
            (a == "--from" ? hasFrom : hasTo) = true;
        } else {
            return Fail(error, "unknown argument " + a);
        }
    }
    // With only --from 2024-01-01, the period is built from that day to itself, and then its end
    // is widened to 0xFFFFFFFF. With only --to, the start is the day of device second 0. Days
    // fails when the start lies after the end.
    if (hasFrom || hasTo) {
        // An open side reaches to the first or last second of device time.
        const bv::CivilTime first = hasFrom ? from : bv::CivilTime::FromDeviceSeconds(0);
        if (!bv::StatsPeriod::Days(first, hasTo ? to : first, &s.period))
            return Fail(error, "--from lies after --to");
        // These flags record which sides were given, so an open side is known later.
        s.period.hasFrom = hasFrom;
        s.period.hasTo = hasTo;
        if (!hasTo)
            s.period.to = 0xFFFFFFFFu;
    }
    return true;
}

} // namespace bvtool
