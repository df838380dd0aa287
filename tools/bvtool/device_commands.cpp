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
#include "tools/bvtool/command_line.h"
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

// What each device command of DeviceCommandInfos() runs.
using CommandRun = std::function<int(CBVCom&, bv::DeviceConfig*, const std::string&)>;

const std::map<std::string, CommandRun>& CommandRuns()
{
    static const std::map<std::string, CommandRun> commands = {
        {"clearlast", {[](CBVCom& l, bv::DeviceConfig* c, const std::string&) { return l.RunClearLast(c); }}},
        {"clearall", {[](CBVCom& l, bv::DeviceConfig* c, const std::string&) { return l.RunClearAll(c); }}},
        {"clearprovider", {[](CBVCom& l, bv::DeviceConfig* c, const std::string& a) { return l.RunClearProvider(c, wxString::FromUTF8(a)); }}},
        {"update", {[](CBVCom& l, bv::DeviceConfig* c, const std::string&) { return l.RunUpdate(c); }}},
        {"defaults", {[](CBVCom& l, bv::DeviceConfig* c, const std::string&) { return l.RunDefaults(c); }}},
        {"autoconf", {[](CBVCom& l, bv::DeviceConfig* c, const std::string&) { return l.RunAutoConf(c); }}},
        {"traceon", {[](CBVCom& l, bv::DeviceConfig* c, const std::string&) { return l.RunTraceOn(c); }}},
        {"traceoff", {[](CBVCom& l, bv::DeviceConfig* c, const std::string&) { return l.RunTraceOff(c); }}},
        {"datetime", {[](CBVCom& l, bv::DeviceConfig* c, const std::string& a) {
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
        for (const auto& [name, c] : DeviceCommandInfos())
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

int RunDeviceCommand(const std::vector<std::string>& given)
{
    DeviceArgs parsed;
    std::string error;
    if (!ParseDeviceArgs(given, &parsed, &error))
        return Usage(error);
    const std::vector<std::string>& args = parsed.operands;
    const std::string& what = args[0];
    const PortChoice& port = parsed.port;
    const long controller = parsed.controller;
    const BackupOptions& backup = parsed.backup;
    if (parsed.callLogGiven)
        bv::CallLogDatabase::SetDirectory(wxString::FromUTF8(parsed.callLogDir));
    const bool callLogGiven = parsed.callLogGiven;
    const std::string& configFile = parsed.configFile;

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
        if (parsed.setPrefix)
            isdn->SetTrunkPrefix(wxString::FromUTF8(parsed.prefix));
        if (parsed.setOwnNumber)
            isdn->SetOwnNumber(wxString::FromUTF8(parsed.ownNumber));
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
    // The operands of each subcommand, as before the connection is used.
    if (!CheckDeviceOperands(parsed, &error))
        return Usage(error);

    if (what == "read") {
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
    const auto it = CommandRuns().find(args[2]);
    if (it == CommandRuns().end())
        return Usage("unknown device command " + args[2]);
    const std::string argument = args.size() > 3 ? args[3] : std::string();
    bv::DeviceConfig deviceConfig;
    if (!configFile.empty() && !deviceConfig.Load(wxString::FromUTF8(configFile))) {
        std::fprintf(stderr, "bvtool: cannot read the configuration file %s\n", configFile.c_str());
        return 1;
    }
    const int result = it->second(link, configFile.empty() ? nullptr : &deviceConfig, argument);
    if (result == bv::kCommandSuccess)
        NoteLateSignal("the command had reached the device");
    return ExitCode(result);
}

} // namespace bvtool
