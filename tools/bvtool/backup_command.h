#pragma once
// bvtool backup PORT DIR [--keep N] [--always]: the saving and pruning side
// of a backup, after the device has been read (device_commands.cpp reads).
//
// Backups are named "<serial number>-<YYYYMMDD-HHMMSSZ>.cnf" (the device
// type code when the serial number is empty; characters other than letters,
// digits, '.', '_' and '-' become '_'), the time from the PC's clock in UTC
// (core/backup_files.h). A new one is saved only when the configuration
// differs by meaning from that device's newest backup: the device's clock,
// its call statistics and the trace text change with every read and do not
// count. Then only that device's newest N backups are kept, by the time in
// their names, and never the one just saved.
#include <ctime>
#include <string>
#include <vector>

namespace bv {
class DeviceConfig;
}

namespace bvtool {

constexpr unsigned kDefaultBackupKeep = 30;

struct BackupOptions
{
    std::string dir;
    unsigned keep = kDefaultBackupKeep;
    bool always = false;
};

// --keep N and --always are read with the other options (command_line.h).
// Whether DIR is an existing directory; checked before the device is read.
bool BackupDirectoryUsable(const std::string& dir, std::string* error);
// Saves the record read from the device as described above and prunes.
// Prints one line (saved NAME / unchanged since NAME, and pruned K), and a
// warning on standard error when a backup named for a later time exists.
// Exit code 0 saved or unchanged, 1 failure (nothing written or deleted).
// now: the PC's clock.
int SaveBackup(const bv::DeviceConfig& record, const BackupOptions& options, std::time_t now);
// The device's file-name stem: its serial number, or its type code.
std::string BackupStem(const bv::DeviceConfig& record);
std::string BackupUsage();

} // namespace bvtool
