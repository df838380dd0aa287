#pragma once
// bvtool backup PORT DIR [--keep N] [--always]: the saving and pruning side
// of a backup, after the device has been read (device_commands.cpp reads).
//
// Backups are named "<serial number>-<YYYYMMDD-HHMMSS>.cnf" (the device type
// code when the serial number is empty; characters other than letters,
// digits, '.', '_' and '-' become '_'), the time from the PC's clock. A new
// one is saved only when the configuration differs by meaning from that
// device's newest backup: the device's clock, its call statistics and the
// trace text change with every read and do not count. Then only that device's
// newest N backups are kept.
#include <string>
#include <vector>

#include "config/civil_time.h"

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
// Prints one line (saved NAME / unchanged since NAME, and pruned K). Exit
// code 0 saved or unchanged, 1 failure (nothing written or deleted).
int SaveBackup(const bv::DeviceConfig& record, const BackupOptions& options, const bv::CivilTime& now);
// The device's file-name stem: its serial number, or its type code.
std::string BackupStem(const bv::DeviceConfig& record);
std::string BackupUsage();

} // namespace bvtool
