/*
 * Reads backup file names into times, builds new names, sorts backups and plans which ones to
 * delete. ParseBackupName fills BackupName records, SortBackups orders them by time, and
 * PlanBackupPrune sorts its own copy before choosing.
 */
#include "core/backup_files.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace bv {
namespace {

// Fails when the string is too short or holds a non-digit; *value is written only on success.
bool Digits(const std::string& s, std::size_t from, std::size_t n, int* value)
{
    if (s.size() < from + n)
        return false;
    int v = 0;
    for (std::size_t i = from; i < from + n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        v = v * 10 + (s[i] - '0');
    }
    *value = v;
    return true;
}

// Days from 1970-01-01 to the given day of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Counts years from March so that the leap day falls at the end of the year; 1970-01-01 comes
    // out as 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

} // namespace

bool ParseBackupName(const std::string& name, const std::string& stem, BackupName* parsed)
{
    const std::string ext = ".cnf";
    // 15 is the length of "YYYYMMDD-HHMMSS", and the 1 is the '-' after the stem; the 'Z' is
    // optional.
    if (name.size() < stem.size() + 1 + 15 + ext.size() || name.compare(0, stem.size(), stem) != 0 ||
        name.compare(name.size() - ext.size(), ext.size(), ext) != 0)
        return false;
    const std::size_t end = name.size() - ext.size();
    std::size_t p = stem.size();
    int year, month, day, hour, minute, second;
    if (name[p] != '-' || !Digits(name, p + 1, 4, &year) || !Digits(name, p + 5, 2, &month) ||
        !Digits(name, p + 7, 2, &day) || name[p + 9] != '-' || !Digits(name, p + 10, 2, &hour) ||
        !Digits(name, p + 12, 2, &minute) || !Digits(name, p + 14, 2, &second))
        return false;
    // Skips the '-' and the 15 stamp characters.
    p += 16;
    const bool utc = p < end && name[p] == 'Z';
    if (utc)
        ++p;
    unsigned long number = 0;
    if (p != end) {
        // "-N", at most six digits.
        const std::size_t n = end - p - 1;
        int ignored;
        if (name[p] != '-' || n == 0 || n > 6 || !Digits(name, p + 1, n, &ignored))
            return false;
        number = std::stoul(name.substr(p + 1, n));
    }
    // With no output record the call only tests whether the name matches.
    if (!parsed)
        return true;
    parsed->name = name;
    parsed->utc = utc;
    parsed->number = number;
    if (month < 1 || month > 12)
        month = std::min(std::max(month, 1), 12); // a name from elsewhere: any order will do
    if (utc) {
        parsed->when =
            DaysFromCivil(year, unsigned(month), unsigned(day)) * 86400 + hour * 3600 + minute * 60 + second;
    } else {
        // The PC's own local time when it was taken: ordering only.
        struct tm local {};
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = hour;
        local.tm_min = minute;
        local.tm_sec = second;
        // -1 lets mktime decide whether summer time applied.
        local.tm_isdst = -1;
        parsed->when = static_cast<std::int64_t>(std::mktime(&local));
    }
    return true;
}

std::string UtcFileStamp(std::time_t now)
{
    struct tm utc {};
    char stamp[40];
    // When the time cannot be broken down, the result is empty.
    if (!gmtime_r(&now, &utc))
        return std::string();
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                  utc.tm_hour, utc.tm_min, utc.tm_sec);
    return stamp;
}

std::string BackupFileName(const std::string& stem, std::time_t now, unsigned long number)
{
    std::string name = stem + "-" + UtcFileStamp(now);
    // Number 0 adds no suffix.
    if (number > 0)
        name += "-" + std::to_string(number);
    return name + ".cnf";
}

void SortBackups(std::vector<BackupName>& backups)
{
    std::sort(backups.begin(), backups.end(), [](const BackupName& a, const BackupName& b) {
        // When times are equal, a local name (false) sorts before a UTC one, then lower numbers
        // first; the name breaks any remaining tie.
        return std::tie(a.when, a.utc, a.number, a.name) < std::tie(b.when, b.utc, b.number, b.name);
    });
}

BackupPrunePlan PlanBackupPrune(std::vector<BackupName> backups, unsigned keep, const std::string& current)
{
    SortBackups(backups);
    BackupPrunePlan plan;
    // Five backups with keep 3 leave the two oldest as candidates; when current is one of them it
    // is skipped, so fewer are removed.
    const std::size_t excess = backups.size() > keep ? backups.size() - keep : 0;
    bool after = false;
    for (std::size_t i = 0; i < backups.size(); ++i) {
        const std::string& name = backups[i].name;
        // after turns on only once current itself has passed, so newer holds the backups after
        // current but not current: for A, B, C (current), D it holds D.
        if (after)
            plan.newer.push_back(name);
        // current is never removed; an empty current matches no name.
        if (!current.empty() && name == current)
            after = true;
        else if (i < excess)
            plan.remove.push_back(name);
    }
    return plan;
}

} // namespace bv
