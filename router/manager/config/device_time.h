#pragma once
// Device times: seconds since 1970-01-01 00:00:00 in the device's local time,
// without a time zone. The device's own calendar arithmetic is used both ways
// (1970..2099 with every fourth year a leap year); never mktime/localtime.
#include <cstdint>

class wxDateTime;

namespace bv {

struct DeviceTime
{
    int year = 1970;
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;
    int second = 0;

    bool operator==(const DeviceTime& o) const
    {
        return year == o.year && month == o.month && day == o.day && hour == o.hour &&
               minute == o.minute && second == o.second;
    }
    bool operator!=(const DeviceTime& o) const { return !(*this == o); }
};

// Plain conversion, the exact inverse of DeviceTimeToSeconds.
DeviceTime DeviceTimeFromSecondsRaw(std::uint32_t seconds);

// The conversion used for display: as DeviceTimeFromSecondsRaw, but a time in
// 1970 before noon shows the hour as 12 (an unset device clock reads as
// 1970-01-01 12:00:00).
DeviceTime DeviceTimeFromSeconds(std::uint32_t seconds);

// Calendar to seconds. Returns false (and leaves *seconds alone) for a date
// before 1970, a field out of range (day beyond the month, hour 24, ...) or a
// time that does not fit in 32 bits.
bool DeviceTimeToSeconds(const DeviceTime& t, std::uint32_t* seconds);

// The same calendar fields as a wxDateTime (for formatting with "%x" / "%c";
// no zone arithmetic is applied to the fields).
wxDateTime ToWxDateTime(const DeviceTime& t);
DeviceTime FromWxDateTime(const wxDateTime& dt);

} // namespace bv
