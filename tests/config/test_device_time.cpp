/*
 * Checks the conversion between a 32-bit seconds count and DeviceTime fields in both directions,
 * and the bridge to wxDateTime. Known pairs fix the display form. In that form a 1970 time below
 * noon shows hour 12, and 2100 counts as a leap year. The raw form keeps the fields unchanged.
 * Random and day-boundary counts must survive a raw conversion and back exactly, and
 * DeviceTimeToSeconds must refuse impossible fields without writing its output.
 */
#include <gtest/gtest.h>

#include <random>

#include <wx/datetime.h>

#include "config/device_time.h"

using bv::DeviceTime;

namespace {
// Builds a DeviceTime field by field so the cases below read as dates.
DeviceTime T(int y, int mo, int d, int h, int mi, int s)
{
    DeviceTime t;
    t.year = y;
    t.month = mo;
    t.day = d;
    t.hour = h;
    t.minute = mi;
    t.second = s;
    return t;
}
} // namespace

TEST(DeviceTime, KnownValues)
{
    struct Case { std::uint32_t s; DeviceTime shown; };
    const Case cases[] = {
        {0, T(1970, 1, 1, 12, 0, 0)},                 // unset clock
        {86400, T(1970, 1, 2, 12, 0, 0)},
        {1800, T(1970, 1, 1, 12, 30, 0)},             // only the hour is lifted
        {13 * 3600 + 5, T(1970, 1, 1, 13, 0, 5)},
        {31535999, T(1970, 12, 31, 23, 59, 59)},
        {31536000, T(1971, 1, 1, 0, 0, 0)},           // 1971: no noon rule
        {68169600, T(1972, 2, 29, 0, 0, 0)},          // first leap day
        {68256000, T(1972, 3, 1, 0, 0, 0)},
        {946684800, T(2000, 1, 1, 0, 0, 0)},
        {951782400, T(2000, 2, 29, 0, 0, 0)},
        {1234567890, T(2009, 2, 13, 23, 31, 30)},
        {4107456000u, T(2100, 2, 28, 0, 0, 0)},
        {4107542400u, T(2100, 2, 29, 0, 0, 0)},       // the device's calendar keeps 2100 a leap year
        {0xFFFFFFFFu, T(2106, 2, 6, 6, 28, 15)},      // one day before the Gregorian date
    };
    for (const Case& k : cases) {
        EXPECT_EQ(bv::DeviceTimeFromSeconds(k.s), k.shown) << k.s;
        // In 1970 the shown hour may have been lifted: 1800 shows 12:30:00, which would convert
        // back to 45000 rather than 1800, so those cases skip the reverse check.
        if (k.shown.year != 1970) {
            // Preset to 1 so that a reported success which writes nothing cannot match the
            // expected count.
            std::uint32_t back = 1;
            ASSERT_TRUE(bv::DeviceTimeToSeconds(k.shown, &back)) << k.s;
            EXPECT_EQ(back, k.s);
        }
    }
    // The raw variant skips the lift, so second 0 reads as midnight.
    EXPECT_EQ(bv::DeviceTimeFromSecondsRaw(0), T(1970, 1, 1, 0, 0, 0));
}

TEST(DeviceTime, InverseIsExact)
{
    // The fixed seed keeps the 20000 draws repeatable, and the draws span the full 32-bit range.
    std::mt19937 rng(4711);
    for (int i = 0; i < 20000; ++i) {
        std::uint32_t s = rng();
        std::uint32_t back = 0;
        ASSERT_TRUE(bv::DeviceTimeToSeconds(bv::DeviceTimeFromSecondsRaw(s), &back)) << s;
        ASSERT_EQ(back, s);
    }
    // Every day boundary of the leap cycle.
    for (std::uint32_t d = 0; d < 1461 * 2; ++d) {
        // d * 86400 is the start of day d; 1461 days is three 365-day years plus one 366-day year,
        // so two whole leap cycles are walked.
        std::uint32_t back = 0;
        ASSERT_TRUE(bv::DeviceTimeToSeconds(bv::DeviceTimeFromSecondsRaw(d * 86400u), &back));
        ASSERT_EQ(back, d * 86400u);
    }
}

TEST(DeviceTime, InverseRefusesImpossibleDates)
{
    // Each date breaks one rule: before the epoch, a leap day in a non-leap year, a field out of
    // range, one second past the largest 32-bit count, or far beyond it.
    const DeviceTime bad[] = {
        T(1969, 12, 31, 23, 59, 59), T(1971, 2, 29, 0, 0, 0), T(1972, 2, 30, 0, 0, 0),
        T(2001, 4, 31, 0, 0, 0),     T(2001, 13, 1, 0, 0, 0), T(2001, 0, 1, 0, 0, 0),
        T(2001, 1, 0, 0, 0, 0),      T(2001, 1, 1, 24, 0, 0), T(2001, 1, 1, 0, 60, 0),
        T(2001, 1, 1, 0, 0, 60),     T(2106, 2, 6, 6, 28, 16), T(2200, 1, 1, 0, 0, 0),
    };
    for (const DeviceTime& t : bad) {
        // Preset to 77 so the check can see that the failing call left the output alone.
        std::uint32_t s = 77;
        EXPECT_FALSE(bv::DeviceTimeToSeconds(t, &s)) << t.year << "-" << t.month << "-" << t.day;
        EXPECT_EQ(s, 77u);
    }
}

TEST(DeviceTime, WxDateTimeCarriesTheFields)
{
    DeviceTime t = T(2003, 7, 14, 9, 5, 1);
    wxDateTime dt = bv::ToWxDateTime(t);
    ASSERT_TRUE(dt.IsValid());
    EXPECT_EQ(dt.GetYear(), 2003);
    EXPECT_EQ(dt.GetMonth(), wxDateTime::Jul);
    EXPECT_EQ(dt.GetHour(), 9);
    EXPECT_EQ(bv::FromWxDateTime(dt), t);
    // 2100-02-29 exists in the device calendar but not in the Gregorian one, so wxDateTime rejects
    // it.
    EXPECT_FALSE(bv::ToWxDateTime(T(2100, 2, 29, 0, 0, 0)).IsValid());
}
