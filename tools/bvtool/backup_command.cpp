#include "tools/bvtool/backup_command.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/backup_files.h"
#include "core/safe_save.h"
#include "config/config_diff.h"
#include "config/config_file.h"
#include "config/device_config.h"

namespace bvtool {
namespace {

// That device's backups in dir, oldest first; false when dir cannot be read.
bool ListBackups(const std::string& dir, const std::string& stem, std::vector<bv::BackupName>* backups,
                 std::string* error)
{
    DIR* d = opendir(dir.c_str());
    if (!d) {
        *error = dir + ": " + std::strerror(errno);
        return false;
    }
    while (const dirent* e = readdir(d)) {
        bv::BackupName backup;
        if (bv::ParseBackupName(e->d_name, stem, &backup))
            backups->push_back(backup);
    }
    closedir(d);
    bv::SortBackups(*backups);
    return true;
}

std::string Join(const std::string& dir, const std::string& name)
{
    return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

// Whether the file holds the same configuration as the record: nothing a
// send or a read-back would change differs. A file that cannot be read
// counts as different (a fresh backup is then taken).
bool SameConfiguration(const std::string& path, const bv::DeviceConfig& record)
{
    std::string bytes, reason;
    bv::DeviceConfig saved;
    if (!bv::ReadConfigFileBytes(wxString::FromUTF8(path), &bytes, &reason) ||
        !saved.LoadFrom(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())) {
        std::fprintf(stderr, "bvtool: note: %s cannot be read (%s): a new backup is taken\n", path.c_str(),
                     reason.empty() ? "not a complete configuration" : reason.c_str());
        return false;
    }
    // A damaged dial-plan store on either side cannot be compared by
    // meaning: keep the new state rather than call it unchanged.
    std::string why;
    if (!bv::IsDialPlanStoreSendable(saved, &why) || !bv::IsDialPlanStoreSendable(record, &why)) {
        std::fprintf(stderr, "bvtool: note: a dial-plan store is damaged (%s): a new backup is taken\n", why.c_str());
        return false;
    }
    // Everything a read brings counts, settings and read-only data, by
    // meaning and by bytes; only the running state (clock, statistics,
    // trace) does not.
    return bv::CompareConfigs(saved, record).empty();
}

bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

} // namespace

std::string BackupStem(const bv::DeviceConfig& record)
{
    std::string stem = std::string(record.GetSerialNumber().utf8_str());
    stem.erase(0, stem.find_first_not_of(' '));
    stem.erase(stem.find_last_not_of(' ') + 1);
    if (stem.empty())
        return std::to_string(record.GetDeviceType());
    std::string safe;
    for (unsigned char c : stem)
        safe += (std::isalnum(c) && c < 0x80) || c == '.' || c == '_' || c == '-' ? char(c) : '_';
    if (safe[0] == '.')
        safe[0] = '_';
    return safe;
}

bool BackupDirectoryUsable(const std::string& dir, std::string* error)
{
    struct stat st;
    if (stat(dir.c_str(), &st) != 0) {
        *error = dir + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        *error = dir + ": not a directory";
        return false;
    }
    return true;
}

int SaveBackup(const bv::DeviceConfig& record, const BackupOptions& options, std::time_t now)
{
    const std::string stem = BackupStem(record);
    std::vector<bv::BackupName> backups;
    std::string error;
    if (!ListBackups(options.dir, stem, &backups, &error)) {
        std::fprintf(stderr, "bvtool: %s\n", error.c_str());
        return 1;
    }
    // The backup to compare with: the newest by the time in its name, but
    // not one named for a time still to come (a clock that was once wrong)
    // while another is there; otherwise each run would save anew.
    const bv::BackupName* newest = backups.empty() ? nullptr : &backups.back();
    for (const bv::BackupName& b : backups)
        if (b.when <= static_cast<std::int64_t>(now))
            newest = &b;
    // The backup with the device's present configuration: never pruned.
    std::string current, line;
    if (!options.always && newest && SameConfiguration(Join(options.dir, newest->name), record)) {
        current = newest->name;
        line = "unchanged since " + current;
    } else {
        // A free name: a second backup within the same second gets a number.
        std::string name = bv::BackupFileName(stem, now);
        for (unsigned long n = 1; Exists(Join(options.dir, name)); ++n)
            name = bv::BackupFileName(stem, now, n);
        wxString reason;
        if (!bv::WriteFileAtomically(wxString::FromUTF8(Join(options.dir, name)), record.SaveToBuffer(), &reason)) {
            std::fprintf(stderr, "bvtool: cannot write %s: %s\n", Join(options.dir, name).c_str(),
                         static_cast<const char*>(reason.utf8_str()));
            return 1;
        }
        bv::BackupName parsed;
        bv::ParseBackupName(name, stem, &parsed);
        backups.push_back(parsed);
        current = name;
        line = "saved " + name;
    }
    // Prune that device's oldest backups beyond the newest N, by the time in
    // their names; the current one stays whatever others are named.
    const bv::BackupPrunePlan plan = bv::PlanBackupPrune(backups, options.keep, current);
    if (!plan.newer.empty()) {
        // The newest of them is never pruned: name that one.
        const std::string& later = plan.newer.back();
        const std::string more =
            plan.newer.size() > 1 ? " (and " + std::to_string(plan.newer.size() - 1) + " more)" : std::string();
        std::fprintf(stderr,
                     "bvtool: warning: newer backup exists: %s%s is named for a later time than %s; both are "
                     "kept. Check the PC's clock; remove or rename %s if its name is wrong\n",
                     later.c_str(), more.c_str(), current.c_str(), later.c_str());
    }
    int pruned = 0, failed = 0;
    for (const std::string& name : plan.remove) {
        const std::string path = Join(options.dir, name);
        if (unlink(path.c_str()) == 0) {
            ++pruned;
        } else {
            std::fprintf(stderr, "bvtool: cannot delete %s: %s\n", path.c_str(), std::strerror(errno));
            ++failed;
        }
    }
    if (pruned > 0)
        line += ", pruned " + std::to_string(pruned);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    return failed ? 1 : 0;
}

std::string BackupUsage()
{
    return "  bvtool backup PORT DIR [--keep N] [--always]\n"
           "                                  read the device and save DIR/<serial number (type code when\n"
           "                                  empty)>-<YYYYMMDD-HHMMSSZ>.cnf (UTC) when its configuration\n"
           "                                  differs from that device's newest backup in DIR (--always:\n"
           "                                  save anyway); then keep its newest N (default 30, by the\n"
           "                                  time in the names; never the one just saved)\n";
}

} // namespace bvtool
