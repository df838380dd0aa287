// Device times: the first four bytes are a device time (little-endian
// seconds since 1970 in the device's calendar), the rest, if any, a strftime
// picture. Checks, for every time the fuzzer reaches (0 and 0xFFFFFFFF
// among the seeds):
// - the fields are valid, agree with a day count of their own and go back
//   to the same seconds;
// - the weekday follows the days (the device's 29 February 2100 shares the
//   Gregorian weekday of 1 March);
// - "%Y-%m-%d %H:%M:%S" and "%F %T" read back to the fields, "%j", "%u",
//   "%C%y" agree with them, and the display rule of 1970 (the hour before
//   noon shows as 12) holds in DeviceTimeFromSeconds and the call-log texts;
// - a fuzzed picture formats without fault, and its text does not change
//   with the fields that PictureUses says it does not read.
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "calllog/store/calltypes.h"
#include "config/civil_time.h"
#include "config/device_time.h"

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

std::string U8(const wxString& s) { return std::string(s.utf8_str()); }

// The date of a day number in the device calendar (a leap year every fourth
// year, 2100 included), counted year by year and month by month.
void DateOfDay(std::uint32_t day, int* y, int* m, int* d)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int year = 1970;
    for (;;) {
        const std::uint32_t len = year % 4 == 0 ? 366 : 365;
        if (day < len)
            break;
        day -= len;
        ++year;
    }
    int month = 0;
    for (;;) {
        const std::uint32_t len = kDays[month] + (month == 1 && year % 4 == 0 ? 1 : 0);
        if (day < len)
            break;
        day -= len;
        ++month;
    }
    *y = year;
    *m = month + 1;
    *d = int(day) + 1;
}

// The device's 29 February 2100 (day 47482).
constexpr std::uint32_t kFeb29Of2100 = 4107542400u / 86400u;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool c = std::setlocale(LC_ALL, "C") != nullptr;
    (void)c;
    if (size < 4)
        return 0;
    const std::uint32_t s = std::uint32_t(data[0]) | std::uint32_t(data[1]) << 8 | std::uint32_t(data[2]) << 16 |
                            std::uint32_t(data[3]) << 24;
    const bv::CivilTime t = bv::CivilTime::FromDeviceSeconds(s);
    Check(t.IsValid());
    std::uint32_t back = ~s;
    Check(t.ToDeviceSeconds(&back) && back == s);

    const std::uint32_t day = s / 86400, rest = s % 86400;
    int y = 0, m = 0, d = 0;
    DateOfDay(day, &y, &m, &d);
    Check(t.year == y && t.month == m && t.day == d);
    Check(t.hour == int(rest / 3600) && t.minute == int(rest / 60 % 60) && t.second == int(rest % 60));
    Check(t.Weekday() == int((day + (day > kFeb29Of2100 ? 3 : 4)) % 7));
    Check(t.day <= bv::DaysInMonth(t.year, t.month));

    // The text reads back.
    const std::string iso = U8(t.Format(wxT("%Y-%m-%d %H:%M:%S")));
    Check(iso == U8(t.Format(wxT("%F %T"))));
    bv::CivilTime r;
    int used = 0;
    Check(std::sscanf(iso.c_str(), "%d-%d-%d %d:%d:%d%n", &r.year, &r.month, &r.day, &r.hour, &r.minute, &r.second,
                      &used) == 6 &&
          used == int(iso.size()) && r == t);
    int doy = 0, wd = 0, cy = 0;
    Check(std::sscanf(U8(t.Format(wxT("%j %u %C%y"))).c_str(), "%d %d %d", &doy, &wd, &cy) == 3);
    Check(cy == t.year && wd == (t.Weekday() == 0 ? 7 : t.Weekday()));
    std::uint32_t jan1 = 0;
    bv::CivilTime newYear;
    newYear.year = t.year;
    Check(newYear.ToDeviceSeconds(&jan1) && doy == int(day - jan1 / 86400 + 1));

    // The display rule and the call-log texts (C locale: %m/%d/%y and %H:%M:%S).
    bv::CivilTime shown = t;
    if (shown.year == 1970 && shown.hour < 12)
        shown.hour = 12;
    Check(bv::DeviceTimeFromSeconds(s) == shown);
    int mo = 0, dd = 0, yy = 0, hh = 0, mi = 0, ss = 0;
    Check(std::sscanf(U8(bv::FormatCallDate(s)).c_str(), "%d/%d/%d", &mo, &dd, &yy) == 3 && mo == t.month &&
          dd == t.day && yy == t.year % 100);
    Check(std::sscanf(U8(bv::FormatCallTime(s)).c_str(), "%d:%d:%d", &hh, &mi, &ss) == 3 && hh == shown.hour &&
          mi == t.minute && ss == t.second);

    // A fuzzed picture.
    if (size > 4) {
        const wxString picture = wxString::FromUTF8(reinterpret_cast<const char*>(data + 4), size - 4);
        const wxString text = t.Format(picture);
        const unsigned uses = bv::CivilTime::PictureUses(picture);
        // Another time of the same day, and the same time on another day.
        const std::uint32_t otherTime = day * 86400 + (rest > 3661 ? rest - 3661 : rest + 3661);
        const std::uint32_t otherDay = day > 500 ? s - 400 * 86400 - 86400 * (s % 7) : s + 800 * 86400 + 86400 * (s % 7);
        if (!(uses & bv::CivilTime::kUsesTime))
            Check(bv::CivilTime::FromDeviceSeconds(otherTime).Format(picture) == text);
        if (!(uses & bv::CivilTime::kUsesDate))
            Check(bv::CivilTime::FromDeviceSeconds(otherDay).Format(picture) == text);
        bv::FormatDeviceTime(s, std::string(reinterpret_cast<const char*>(data + 4), size - 4).c_str());
    }
    return 0;
}
