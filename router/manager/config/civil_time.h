#pragma once
// A calendar date and time of day without a time zone: what a device clock,
// a device's production date or the clock dialog holds. The fields are never
// handed to mktime, localtime, timegm or the toolkit's local-time
// constructors, so a time inside a daylight-saving gap (2024-03-31 02:30 in
// Germany) stays what it is.
//
// The calendar is the device's: every fourth year is a leap year, 2100
// included. Seconds are counted from 1970-01-01 00:00:00 as the device counts
// them (1970..2106 in 32 bits).
#include <cstdint>

#include <wx/string.h>

namespace bv {

struct CivilTime
{
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;   // 0..23
    int minute = 0;
    int second = 0;

    // The device's seconds as fields, the exact inverse of ToDeviceSeconds.
    static CivilTime FromDeviceSeconds(std::uint32_t seconds);
    // Seconds since 1970 as the device counts them. False (and *seconds left
    // alone) for fields out of range, a date before 1970 or after the 32 bits.
    bool ToDeviceSeconds(std::uint32_t* seconds) const;

    // The PC's own clock, read as local wall-clock fields. The one place where
    // the PC's time zone counts: "now" for the clock dialog and bvtool.
    static CivilTime FromPcClock();

    // Every field in range for the device calendar (year 1..9999).
    bool IsValid() const;
    // 0 Sunday .. 6 Saturday, for the Gregorian date of the fields (a device's
    // 29 February 2100 follows the 28th).
    int Weekday() const;

    // The fields through a strftime picture, with the names and pictures of
    // the process locale (LC_TIME): %a %A %b %B %h %c %x %X %C %d %e %D %F %H
    // %I %j %k %l %m %M %n %p %P %r %R %S %t %T %u %w %y %Y %%, with the E and
    // O modifiers ignored. A zone (%Z, %z) is no part of these times: it is
    // left out together with the blank before it. Other conversions are
    // copied as they stand. An invalid time gives an empty text.
    wxString Format(const wxString& picture) const;

    // What the text of Format(picture) depends on, with the locale's nested
    // pictures expanded as Format expands them: kUsesDate (year, month, day,
    // weekday) and kUsesTime (hour, minute, second). Lets a caller reuse the
    // text of one day or one time of day for every time that shares it.
    enum { kUsesDate = 1, kUsesTime = 2 };
    static unsigned PictureUses(const wxString& picture);

    bool operator==(const CivilTime& o) const
    {
        return year == o.year && month == o.month && day == o.day && hour == o.hour && minute == o.minute &&
               second == o.second;
    }
    bool operator!=(const CivilTime& o) const { return !(*this == o); }
};

// Days of a month in the device calendar (February has 29 in every fourth
// year); 0 for a month outside 1..12.
int DaysInMonth(int year, int month);

} // namespace bv
