#include "config/device_time.h"

#include <wx/datetime.h>

namespace bv {
namespace {

constexpr std::uint32_t kDay = 86400;
constexpr std::uint32_t kCommonYear = 365 * kDay;      // 31 536 000
constexpr std::uint32_t kLeapYear = 366 * kDay;        // 31 622 400
constexpr std::uint32_t kFourYears = 1461 * kDay;      // 126 230 400

// Day of the year on which each month starts (plus the end of December).
const int kMonthStart[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

// Within a block of four years starting in 1970 + 4k: common, common, leap, common.
bool IsLeapInBlock(int yearInBlock) { return yearInBlock == 2; }
bool IsLeapYear(int year) { return (year - 1970) % 4 == 2; }

} // namespace

DeviceTime DeviceTimeFromSecondsRaw(std::uint32_t seconds)
{
    DeviceTime t;
    std::uint32_t blocks = seconds / kFourYears;
    std::uint32_t rest = seconds % kFourYears;
    int year = 1970 + int(blocks) * 4;
    int inBlock = 0;
    for (;;) {
        std::uint32_t len = IsLeapInBlock(inBlock) ? kLeapYear : kCommonYear;
        if (inBlock == 3 || rest < len)
            break;
        rest -= len;
        ++inBlock;
    }
    year += inBlock;
    const int* starts = kMonthStart[IsLeapInBlock(inBlock) ? 1 : 0];
    int dayOfYear = int(rest / kDay);
    rest %= kDay;
    int month = 0;
    while (month < 11 && dayOfYear >= starts[month + 1])
        ++month;
    t.year = year;
    t.month = month + 1;
    t.day = dayOfYear - starts[month] + 1;
    t.hour = int(rest / 3600);
    t.minute = int(rest % 3600 / 60);
    t.second = int(rest % 60);
    return t;
}

DeviceTime DeviceTimeFromSeconds(std::uint32_t seconds)
{
    DeviceTime t = DeviceTimeFromSecondsRaw(seconds);
    if (t.year == 1970 && t.hour < 12)
        t.hour = 12;
    return t;
}

bool DeviceTimeToSeconds(const DeviceTime& t, std::uint32_t* seconds)
{
    if (t.year < 1970 || t.month < 1 || t.month > 12 || t.day < 1 || t.hour < 0 || t.hour > 23 ||
        t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59)
        return false;
    const int* starts = kMonthStart[IsLeapYear(t.year) ? 1 : 0];
    if (t.day > starts[t.month] - starts[t.month - 1])
        return false;
    int years = t.year - 1970;
    std::uint64_t s = std::uint64_t(years / 4) * kFourYears;
    for (int y = 0; y < years % 4; ++y)
        s += IsLeapInBlock(y) ? kLeapYear : kCommonYear;
    s += std::uint64_t(starts[t.month - 1] + t.day - 1) * kDay;
    s += std::uint64_t(t.hour) * 3600 + std::uint64_t(t.minute) * 60 + std::uint64_t(t.second);
    if (s > 0xFFFFFFFFull)
        return false;
    *seconds = std::uint32_t(s);
    return true;
}

wxDateTime ToWxDateTime(const DeviceTime& t)
{
    // The device calendar knows 2100 as a leap year; the toolkit does not.
    if (t.month < 1 || t.month > 12 || t.day < 1 ||
        t.day > wxDateTime::GetNumberOfDays(wxDateTime::Month(t.month - 1), t.year) ||
        t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59)
        return wxDateTime();
    return wxDateTime(wxDateTime::wxDateTime_t(t.day), wxDateTime::Month(t.month - 1), t.year,
                      wxDateTime::wxDateTime_t(t.hour), wxDateTime::wxDateTime_t(t.minute),
                      wxDateTime::wxDateTime_t(t.second));
}

DeviceTime FromWxDateTime(const wxDateTime& dt)
{
    DeviceTime t;
    if (!dt.IsValid())
        return t;
    wxDateTime::Tm tm = dt.GetTm();
    t.year = tm.year;
    t.month = int(tm.mon) + 1;
    t.day = tm.mday;
    t.hour = tm.hour;
    t.minute = tm.min;
    t.second = tm.sec;
    return t;
}

} // namespace bv
