#include "tools/bvtool/backup_command.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/safe_save.h"
#include "config/config_diff.h"
#include "config/config_file.h"
#include "config/device_config.h"

namespace bvtool {
namespace {

bool AllDigits(const std::string& s, std::size_t from, std::size_t n)
{
    if (s.size() < from + n)
        return false;
    return std::all_of(s.begin() + long(from), s.begin() + long(from + n), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether name is "<stem>-YYYYMMDD-HHMMSS.cnf" or, for a second backup in
// the same second, "<stem>-YYYYMMDD-HHMMSS-N.cnf".
bool IsBackupOf(const std::string& name, const std::string& stem)
{
    const std::string ext = ".cnf";
    if (name.size() < stem.size() + 1 + 15 + ext.size() || name.compare(0, stem.size(), stem) != 0 ||
        name.compare(name.size() - ext.size(), ext.size(), ext) != 0)
        return false;
    std::size_t p = stem.size();
    if (name[p] != '-' || !AllDigits(name, p + 1, 8) || name[p + 9] != '-' || !AllDigits(name, p + 10, 6))
        return false;
    p += 16;
    const std::size_t end = name.size() - ext.size();
    if (p == end)
        return true;
    return name[p] == '-' && p + 1 < end && end - p - 1 <= 6 && AllDigits(name, p + 1, end - p - 1);
}

// The order of backups: by time, then by the number of a same-second one.
std::pair<std::string, unsigned long> Age(const std::string& name, const std::string& stem)
{
    const std::size_t suffix = stem.size() + 16;
    const unsigned long n = name[suffix] == '-' ? std::stoul(name.substr(suffix + 1)) : 0;
    return {name.substr(stem.size() + 1, 15), n};
}

void SortByAge(std::vector<std::string>& names, const std::string& stem)
{
    std::sort(names.begin(), names.end(),
              [&stem](const std::string& a, const std::string& b) { return Age(a, stem) < Age(b, stem); });
}

// That device's backups in dir, oldest first; false when dir cannot be read.
bool ListBackups(const std::string& dir, const std::string& stem, std::vector<std::string>* names, std::string* error)
{
    DIR* d = opendir(dir.c_str());
    if (!d) {
        *error = dir + ": " + std::strerror(errno);
        return false;
    }
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (IsBackupOf(name, stem))
            names->push_back(name);
    }
    closedir(d);
    SortByAge(*names, stem);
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

std::string Stamp(const bv::CivilTime& t)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return buf;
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

int SaveBackup(const bv::DeviceConfig& record, const BackupOptions& options, const bv::CivilTime& now)
{
    const std::string stem = BackupStem(record);
    std::vector<std::string> names;
    std::string error;
    if (!ListBackups(options.dir, stem, &names, &error)) {
        std::fprintf(stderr, "bvtool: %s\n", error.c_str());
        return 1;
    }
    std::string line;
    if (!options.always && !names.empty() && SameConfiguration(Join(options.dir, names.back()), record)) {
        line = "unchanged since " + names.back();
    } else {
        // A free name: a second backup within the same second gets a number.
        std::string name = stem + "-" + Stamp(now) + ".cnf";
        for (int n = 1; Exists(Join(options.dir, name)); ++n)
            name = stem + "-" + Stamp(now) + "-" + std::to_string(n) + ".cnf";
        wxString reason;
        if (!bv::WriteFileAtomically(wxString::FromUTF8(Join(options.dir, name)), record.SaveToBuffer(), &reason)) {
            std::fprintf(stderr, "bvtool: cannot write %s: %s\n", Join(options.dir, name).c_str(),
                         static_cast<const char*>(reason.utf8_str()));
            return 1;
        }
        names.push_back(name);
        SortByAge(names, stem);
        line = "saved " + name;
    }
    // Prune that device's oldest backups beyond the newest N.
    int pruned = 0, failed = 0;
    const std::size_t excess = names.size() > options.keep ? names.size() - options.keep : 0;
    for (std::size_t i = 0; i < excess; ++i) {
        const std::string path = Join(options.dir, names[i]);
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
           "                                  empty)>-<YYYYMMDD-HHMMSS>.cnf when its configuration differs\n"
           "                                  from that device's newest backup in DIR (--always: save\n"
           "                                  anyway); then keep its newest N (default 30)\n";
}

} // namespace bvtool
