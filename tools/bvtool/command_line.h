#pragma once
// bvtool's command line read without doing anything: which subcommand, its
// options and operands, or the message for bad usage. The subcommands run
// what these functions give them; nothing here opens a file, a port or the
// call log, so any argument list can go through (fuzz/tools/bvtool does).
//
// A parse function returns false with *error set to the message for bad
// usage (exit 2); the caller prints it with its own usage text.
#include <map>
#include <string>
#include <vector>

#include <wx/string.h>

#include "calllog/store/callstats.h"
#include "config/civil_time.h"
#include "config/config_diff.h"
#include "tools/bvtool/backup_command.h"

namespace bvtool {

// ---- what main dispatches on ----------------------------------------------

enum class CommandKind
{
    Help,     // -h or --help anywhere: the usage on standard output
    Version,  // --version alone
    Missing,  // no arguments
    Device,   // read, write, command, backup
    File,     // new, report, dump, check, export
    Diff,     // diff
    Stats,    // stats
    Unknown,  // an unknown subcommand
};
CommandKind ClassifyCommandLine(const std::vector<std::string>& args);

// ---- device subcommands ---------------------------------------------------

// The connection a PORT names.
struct PortChoice
{
    enum Kind { Serial, Direct, Isdn } kind = Serial;
    wxString path;        // Serial: the device
    wxString destination; // Isdn: the number dialled for a read or write; empty = the device on this line
};
// "COM1".."COM99" (any case: /dev/ttyS0..), a device path, "capi", "isdn" or
// "isdn:NUMBER".
bool ParsePort(const std::string& port, PortChoice* choice);
// "now" (the PC's clock) or "YYYY-MM-DD HH:MM[:SS]" (also with a "T"): the
// fields the device clock is set to, as written; no time zone applies.
bool ParseMoment(const std::string& text, bv::CivilTime* when);

// The device commands of `bvtool command`, by name.
struct DeviceCommandInfo
{
    const char* help;
    bool takesArgument;
};
const std::map<std::string, DeviceCommandInfo>& DeviceCommandInfos();

struct DeviceArgs
{
    std::vector<std::string> operands; // without the options; [0] is the subcommand
    PortChoice port;
    long controller = -1;              // --controller (1..127), -1 none
    bool setPrefix = false, setOwnNumber = false;
    std::string prefix, ownNumber;
    std::string configFile;            // --config
    bool callLogGiven = false;         // --calllog DIR
    std::string callLogDir;
    BackupOptions backup;              // --keep, --always (backup.dir is set from the operands)
    bool backupOption = false;
};
// The options and what they need of each other and of the port; args[0] is
// the subcommand.
bool ParseDeviceArgs(const std::vector<std::string>& args, DeviceArgs* out, std::string* error);
// The operands each subcommand takes (and a device command's name and
// argument): checked once the connection is set up.
bool CheckDeviceOperands(const DeviceArgs& args, std::string* error);

// Parses --keep N and --always at given[i] (advancing i past a value);
// false when given[i] is neither. *error names a bad value.
bool ParseBackupOption(const std::vector<std::string>& given, std::size_t& i, BackupOptions* options,
                       std::string* error);

// ---- file subcommands -----------------------------------------------------

// The types `bvtool new` makes: the ones the manager offers, and the
// telephone systems that have a template for their store.
std::vector<unsigned> CreatableTypes();

struct FileArgs
{
    std::string name;        // new, report, dump, check, export
    std::string file;        // new, report, dump, check: the configuration file; export: OUT.csv
    unsigned type = 0;       // new
    bool force = false;      // new
    std::string callLogDir;  // export: empty for the manager's
    bool unexported = false, mark = false; // export
};
bool ParseFileArgs(const std::vector<std::string>& args, FileArgs* out, std::string* error);

// ---- diff -----------------------------------------------------------------

struct DiffArgs
{
    std::vector<std::string> files; // two
    bv::DiffOptions options;
    bool json = false;
};
bool ParseDiffArgs(const std::vector<std::string>& args, DiffArgs* out, std::string* error);

// ---- stats ----------------------------------------------------------------

struct StatsArgs
{
    bv::StatsGrouping grouping = bv::StatsGrouping::Month;
    bool csv = false;
    bv::StatsPeriod period;  // the days of --from and --to as device seconds
    std::string callLogDir;
};
bool ParseStatsArgs(const std::vector<std::string>& args, StatsArgs* out, std::string* error);

} // namespace bvtool
