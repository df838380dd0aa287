#include "tools/bvtool/device_commands.h"

#include <cstdio>
#include <functional>
#include <map>
#include <memory>

#include "core/program_dir.h"
#include "core/safe_save.h"
#include "core/settings.h"
#include "calllog/store/calllogdb.h"
#include "com/connection/bvcom.h"
#include "config/config_file.h"
#include "config/device_config.h"
#include "config/vocabulary.h"
#include "tools/bvtool/backup_command.h"
#include "tools/bvtool/file_commands.h"
#include "tools/bvtool/signals.h"
#include "tools/bvtool/text_command_ui.h"

#include <wx/log.h>

namespace bvtool {

namespace {

int Usage(const std::string& why)
{
    std::fprintf(stderr, "bvtool: %s\n%s", why.c_str(), DeviceUsage());
    return 2;
}

// "COM1".."COM8" (any case) or a path.
bool PortPath(const std::string& port, wxString* path)
{
    wxString p = wxString::FromUTF8(port);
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

// "now" (the PC's clock) or "YYYY-MM-DD HH:MM[:SS]" (also with a "T"): the
// fields the device clock is set to, as written; no time zone applies.
bool ParseMoment(const std::string& text, bv::CivilTime* when)
{
    if (text == "now") {
        *when = bv::CivilTime::FromPcClock();
        return true;
    }
    bv::CivilTime t;
    char sep = 0;
    int used = 0;
    t.second = 0;
    const int n = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d%n:%2d%n", &t.year, &t.month, &t.day, &sep,
                              &t.hour, &t.minute, &used, &t.second, &used);
    if (n < 6 || (sep != ' ' && sep != 'T') || used != static_cast<int>(text.size()) || !t.IsValid())
        return false;
    *when = t;
    return true;
}

struct Command
{
    const char* help;
    bool takesArgument;
    std::function<int(CBVCom&, bv::DeviceConfig*, const std::string&)> run;
};

const std::map<std::string, Command>& Commands()
{
    static const std::map<std::string, Command> commands = {
        {"clearlast", {"clear the last call counters", false, [](CBVCom& l, bv::DeviceConfig* c, const std::string&) { return l.RunClearLast(c); }}},
        {"clearall", {"clear all statistics", false, [](CBVCom& l, bv::DeviceConfig* c, const std::string&) { return l.RunClearAll(c); }}},
        {"clearprovider", {"clear a provider's statistics (ARG: prefix, default all)", true,
                           [](CBVCom& l, bv::DeviceConfig* c, const std::string& a) { return l.RunClearProvider(c, wxString::FromUTF8(a)); }}},
        {"update", {"manual tariff update", false, [](CBVCom& l, bv::DeviceConfig* c, const std::string&) { return l.RunUpdate(c); }}},
        {"defaults", {"factory defaults", false, [](CBVCom& l, bv::DeviceConfig* c, const std::string&) { return l.RunDefaults(c); }}},
        {"autoconf", {"automatic configuration", false, [](CBVCom& l, bv::DeviceConfig* c, const std::string&) { return l.RunAutoConf(c); }}},
        {"traceon", {"trace on", false, [](CBVCom& l, bv::DeviceConfig* c, const std::string&) { return l.RunTraceOn(c); }}},
        {"traceoff", {"trace off", false, [](CBVCom& l, bv::DeviceConfig* c, const std::string&) { return l.RunTraceOff(c); }}},
        {"datetime", {"set the device clock (ARG: now or \"YYYY-MM-DD HH:MM:SS\")", true,
                      [](CBVCom& l, bv::DeviceConfig* c, const std::string& a) {
                          bv::CivilTime when; // checked before
                          ParseMoment(a.empty() ? std::string("now") : a, &when);
                          return l.RunDateTime(c, when);
                      }}},
    };
    return commands;
}

// SIGINT and SIGTERM (signals.h) cancel the running command as the
// manager's "Abbrechen" does: the link is taken down, the call records
// received so far are stored, and no output file is written. A write
// cancelled once its first block went is a partial write (exit 4).

// The command UI that also reports the signals as a cancel.
// It also answers the ISDN connection's question for the destination with
// the number of "isdn:NUMBER".
class SignalCommandUi : public TextCommandUi
{
public:
    explicit SignalCommandUi(const wxString& destination) : m_destination(destination) {}
    bool CancelRequested() override { return CaughtSignal() != 0; }
    bool AskDestination(wxString& number) override
    {
        if (m_destination.empty())
            return false;
        number = m_destination;
        return true;
    }

private:
    wxString m_destination;
};

// The connection a PORT names, with the options that override its stored
// settings.
struct PortChoice
{
    enum Kind { Serial, Direct, Isdn } kind = Serial;
    wxString path;        // Serial: the device
    wxString destination; // Isdn: the number dialled for a read or write; empty = the device on this line
};

bool Digits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

bool ParsePort(const std::string& port, PortChoice* choice)
{
    if (port == "capi") {
        choice->kind = PortChoice::Direct;
        return true;
    }
    if (port == "isdn" || port.rfind("isdn:", 0) == 0) {
        choice->kind = PortChoice::Isdn;
        const std::string number = port.size() > 4 ? port.substr(5) : std::string();
        if (port.size() > 4 && !Digits(number))
            return false;
        choice->destination = wxString::FromUTF8(number);
        return true;
    }
    choice->kind = PortChoice::Serial;
    return PortPath(port, &choice->path);
}

// A write that ended early after part of the configuration went out.
constexpr int kPartialWriteExit = 4;

// The result decides: a signal that came after the command had succeeded
// (while the link was taken down or the calls were stored) cancelled
// nothing, and one after a failure does not hide it.
int ExitCode(int result)
{
    if (result == bv::kCommandSuccess)
        return 0;
    if (result == bv::kCommandCancelled && CaughtSignal() != 0)
        return CancelledExit();
    return 1;
}

} // namespace

const char* DeviceUsage()
{
    static std::string text;
    if (text.empty()) {
        text = "  bvtool read PORT FILE.cnf       read the device's configuration into FILE.cnf\n"
               "  bvtool write PORT FILE.cnf      send the configuration of FILE.cnf to the device\n"
               "  bvtool command PORT NAME [ARG]  run a device command; NAME is one of:\n";
        for (const auto& [name, c] : Commands())
            text += "      " + name + std::string(14 - name.size(), ' ') + c.help + "\n";
        text += BackupUsage();
        text += "  PORT: COM1..COM8 (/dev/ttyS0../dev/ttyS7) or a device path (/dev/ttyUSB0, a pty);\n"
                "        capi         the device is the CAPI controller (direct CAPI)\n"
                "        isdn         an ISDN call to the device on this line (commands are dialled codes)\n"
                "        isdn:NUMBER  an ISDN call to NUMBER for a read or write (remote maintenance)\n"
                "  CAPI options (default: the manager's CAPI and ISDN settings):\n"
                "  --controller N    CAPI controller number\n"
                "  --prefix DIGITS   ISDN outside-line prefix put before every number (\"\" for none)\n"
                "  --own-number N    ISDN calling number (\"\" for none)\n"
                "  --config FILE.cnf the device's configuration: needed by commands over isdn,\n"
                "                    whose dialled codes depend on the device type and PIN\n"
                "  --calllog DIR: store the call records the device sends in DIR/protocol.db\n"
                "                 (default: where the manager keeps them: beside the program, or\n"
                "                 $XDG_DATA_HOME/brindeval-manager when the program is installed\n"
                "                 or its directory is read-only)\n";
    }
    return text.c_str();
}

bool IsDeviceCommand(const std::string& name)
{
    return name == "read" || name == "write" || name == "command" || name == "backup";
}

int RunDeviceCommand(const std::vector<std::string>& given)
{
    // --calllog DIR: where the call records go instead of beside the program;
    // the CAPI options override the stored settings for this run.
    std::vector<std::string> args;
    long controller = -1;
    bool setPrefix = false, setOwnNumber = false;
    std::string prefix, ownNumber, configFile;
    BackupOptions backup;
    bool backupOption = false;
    bool callLogGiven = false;
    for (std::size_t i = 0; i < given.size(); ++i) {
        std::string error;
        if (ParseBackupOption(given, i, &backup, &error)) {
            if (!error.empty())
                return Usage(error);
            backupOption = true;
            continue;
        }
        const std::string& option = given[i];
        if (option != "--calllog" && option != "--controller" && option != "--prefix" && option != "--own-number" &&
            option != "--config") {
            args.push_back(option);
            continue;
        }
        if (i + 1 >= given.size())
            return Usage(option + " needs a value");
        const std::string& value = given[++i];
        if (option == "--calllog") {
            bv::CallLogDatabase::SetDirectory(wxString::FromUTF8(value));
            callLogGiven = true;
        } else if (option == "--controller") {
            if (!Digits(value) || value.size() > 3 || (controller = std::stol(value)) < 1 || controller > 127)
                return Usage("bad controller " + value + " (1..127)");
        } else if (option == "--config") {
            configFile = value;
        } else if (option == "--prefix") {
            if (!value.empty() && !Digits(value))
                return Usage("bad prefix " + value);
            setPrefix = true;
            prefix = value;
        } else {
            if (!value.empty() && !Digits(value))
                return Usage("bad own number " + value);
            setOwnNumber = true;
            ownNumber = value;
        }
    }
    const std::string& what = args.at(0);
    if (args.size() < 3)
        return Usage(what + ": PORT and " + (what == "command" ? "NAME" : what == "backup" ? "DIR" : "FILE.cnf") +
                     " are needed");
    if (backupOption && what != "backup")
        return Usage("--keep and --always are for backup");
    PortChoice port;
    if (!ParsePort(args[1], &port))
        return Usage("bad port " + args[1]);
    if (controller > 0 && port.kind == PortChoice::Serial)
        return Usage("--controller is for the CAPI ports");
    if ((setPrefix || setOwnNumber) && port.kind != PortChoice::Isdn)
        return Usage("--prefix and --own-number are for the isdn ports");
    if (what == "command" && port.kind == PortChoice::Isdn && !port.destination.empty())
        return Usage("device commands are dialled codes and reach only the device on this line: use isdn");
    // A dialled command's number depends on the device (type, PIN or command
    // prefix): it comes from the device's configuration file.
    if (what == "command" && port.kind == PortChoice::Isdn && configFile.empty())
        return Usage("commands over isdn need --config FILE.cnf (the device's configuration, for its dial codes)");
    if (!configFile.empty() && what != "command")
        return Usage("--config is for device commands");

    // The call log follows the manager's rule; said when it is not beside
    // the program.
    if (!callLogGiven && !bv::DataDirectoryPlace().inProgramDirectory)
        wxLogMessage(wxT("%s"), bv::DescribeDataPlace(bv::DataDirectoryPlace()));
    // Calls that an earlier run could not store (the store was locked or the
    // disk full) go in now, before this command's own.
    bv::CallLogDatabase::StoreSpooledRecords();
    // The texts of the command (its error and cause) in the user's language,
    // as the manager shows them.
    UseManagerLocale();
    CatchSignals();
    SignalCommandUi ui(port.destination);
    // The same connection classes as the manager's.
    std::unique_ptr<CBVCom> connection;
    if (port.kind == PortChoice::Direct) {
        auto direct = std::make_unique<CBVComDirect>();
        if (controller > 0)
            direct->SetController(static_cast<unsigned long>(controller));
        connection = std::move(direct);
    } else if (port.kind == PortChoice::Isdn) {
        auto isdn = std::make_unique<CBVComIsdn>();
        if (controller > 0)
            isdn->SetController(static_cast<unsigned long>(controller));
        if (setPrefix)
            isdn->SetTrunkPrefix(wxString::FromUTF8(prefix));
        if (setOwnNumber)
            isdn->SetOwnNumber(wxString::FromUTF8(ownNumber));
        // A number given: the read or write calls it (remote maintenance).
        isdn->SetRemoteChange(!port.destination.empty());
        connection = std::move(isdn);
    } else {
        auto serial = std::make_unique<CBVComSerial>();
        bv::SerialSelection selection;
        selection.device = port.path;
        serial->SetSelection(selection);
        connection = std::move(serial);
    }
    CBVCom& link = *connection;
    link.SetCommandUi(&ui);
    const wxString file = wxString::FromUTF8(args[2]);

    if (what == "read") {
        if (args.size() != 3)
            return Usage("read takes PORT and FILE.cnf");
        bv::DeviceConfig record;
        const int result = link.ReadConfig(&record);
        if (result != bv::kCommandSuccess)
            return ExitCode(result);
        NoteLateSignal("the configuration had been read completely");
        const unsigned type = record.GetDeviceType();
        if (!bv::IsAcceptedOnRead(type))
            std::fprintf(stderr, "bvtool: note: the manager does not edit device type %u\n", type);
        // Replaced in one step: an existing file is never left half written.
        wxString reason;
        if (!bv::WriteFileAtomically(file, record.SaveToBuffer(), &reason)) {
            std::fprintf(stderr, "bvtool: cannot write %s: %s\n", args[2].c_str(),
                         static_cast<const char*>(reason.utf8_str()));
            return 1;
        }
        std::fprintf(stderr, "%s: device type %u, %d providers\n", args[2].c_str(), type, record.GetProviderCount());
        return 0;
    }
    if (what == "backup") {
        if (args.size() != 3)
            return Usage("backup takes PORT and DIR");
        backup.dir = args[2];
        // Nothing is read when the backup could not be saved anyway.
        std::string error;
        if (!BackupDirectoryUsable(backup.dir, &error)) {
            std::fprintf(stderr, "bvtool: %s\n", error.c_str());
            return 1;
        }
        bv::DeviceConfig record;
        const int result = link.ReadConfig(&record);
        if (result != bv::kCommandSuccess)
            return ExitCode(result);
        NoteLateSignal("the configuration had been read completely");
        return SaveBackup(record, backup, std::time(nullptr));
    }
    if (what == "write") {
        if (args.size() != 3)
            return Usage("write takes PORT and FILE.cnf");
        bv::DeviceConfig record;
        if (!record.Load(file)) {
            std::fprintf(stderr, "bvtool: cannot read the configuration file %s\n", args[2].c_str());
            return 1;
        }
        // A damaged dial plan would become the device's own: refused before
        // the port is opened.
        std::string why;
        if (!bv::IsDialPlanStoreSendable(record, &why)) {
            std::fprintf(stderr, "bvtool: %s: the dial-plan store of the main block is damaged (%s); nothing sent\n",
                         args[2].c_str(), why.c_str());
            return 1;
        }
        const int result = link.WriteConfig(&record);
        if (result == bv::kCommandPartialWrite) {
            // Not "cancelled": the device may already hold part of the file.
            std::fprintf(stderr,
                         "bvtool: write %s after part of the configuration went to the device (%s)\n"
                         "bvtool: the device may now hold part of the new configuration and part of its previous "
                         "one; send %s again\n",
                         link.PartialWriteCancelled() ? "cancelled" : "failed",
                         bv::DescribeWrittenBlocks(link.GetWrittenBlocks()).c_str(), args[2].c_str());
            // Why it failed, as for any other failure.
            const wxString cause = bv::DescribeFailure(link.GetFailure());
            if (!link.PartialWriteCancelled() && !cause.empty())
                std::fprintf(stderr, "%s\n", static_cast<const char*>(cause.utf8_str()));
            return kPartialWriteExit;
        }
        if (result == bv::kCommandSuccess)
            NoteLateSignal("the configuration had gone to the device completely");
        return ExitCode(result);
    }
    // command
    const auto it = Commands().find(args[2]);
    if (it == Commands().end())
        return Usage("unknown device command " + args[2]);
    if (args.size() > (it->second.takesArgument ? 4u : 3u))
        return Usage(args[2] + ": too many arguments");
    const std::string argument = args.size() > 3 ? args[3] : std::string();
    bv::CivilTime when;
    if (it->first == "datetime" && !ParseMoment(argument.empty() ? std::string("now") : argument, &when))
        return Usage("bad date and time " + argument);
    bv::DeviceConfig deviceConfig;
    if (!configFile.empty() && !deviceConfig.Load(wxString::FromUTF8(configFile))) {
        std::fprintf(stderr, "bvtool: cannot read the configuration file %s\n", configFile.c_str());
        return 1;
    }
    const int result = it->second.run(link, configFile.empty() ? nullptr : &deviceConfig, argument);
    if (result == bv::kCommandSuccess)
        NoteLateSignal("the command had reached the device");
    return ExitCode(result);
}

} // namespace bvtool
