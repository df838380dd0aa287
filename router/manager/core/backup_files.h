#pragma once
// The names of configuration backups in a folder and which of them to prune.
//
// A backup is "<stem>-YYYYMMDD-HHMMSSZ.cnf": the stem names the device (its
// serial number), the time is the PC's clock in UTC when it was taken. A
// second backup within the same second gets "-1", "-2", ... before ".cnf".
// Older backups were named in the PC's local time, without the "Z"; they are
// still recognised, and for ordering their time is read as local time in
// the PC's present zone (an hour off at most, around a change of summer
// time, which only decides the order of backups taken within that hour).
//
// Pruning goes by the time in the name, never by the order of the names
// alone, and never deletes the current backup (the one just written, or the
// one the device is unchanged since): a clock that was wrong once (or a name
// from elsewhere) can leave a backup named for a later time than the
// present, which then stays the newest until the clock passes it.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace bv {

struct BackupName
{
    std::string name;         // the file's name, without folder
    std::int64_t when = 0;    // its time, seconds since 1970 UTC
    bool utc = false;         // named in UTC ("Z"), not in local time
    unsigned long number = 0; // of a second backup within the same second
};

// Whether name is a backup of the device with that stem; *parsed gets its
// time when given.
bool ParseBackupName(const std::string& name, const std::string& stem, BackupName* parsed = nullptr);

// "YYYYMMDD-HHMMSSZ": the PC's time `now` in UTC as the program stamps it
// into the names of files it keeps (backups, damaged spool bytes); empty
// when the C library cannot break the time down.
std::string UtcFileStamp(std::time_t now);

// The name of a backup taken at `now`; number > 0 for the n-th further one
// within the same second.
std::string BackupFileName(const std::string& stem, std::time_t now, unsigned long number = 0);

// Oldest first: by time, a local-time name before a UTC one of the same
// second, then by number.
void SortBackups(std::vector<BackupName>& backups);

struct BackupPrunePlan
{
    std::vector<std::string> remove; // oldest first
    std::vector<std::string> newer;  // backups named later than the current one, oldest first
};

// Which backups to delete so that the newest `keep` remain; current (a name
// among backups, or empty) is never deleted, even when `keep` newer ones
// exist; those named later than current are listed in `newer`.
BackupPrunePlan PlanBackupPrune(std::vector<BackupName> backups, unsigned keep, const std::string& current);

} // namespace bv
