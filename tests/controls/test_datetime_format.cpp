// Entry formats: conversion from the locale's pictures, the field layout,
// formatting and parsing.
#include "controls/datetime_format.h"

#include <gtest/gtest.h>

using namespace bv;

namespace {

std::string S(const wxString& s) { return std::string(s.utf8_str()); }
wxString W(const char* s) { return wxString::FromUTF8(s); }

// The arguments are year, month, day, so Moment(2007, 3, 4) is 4 March 2007; time parts left out
// are zero.
CivilTime Moment(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    CivilTime t;
    t.year = y; t.month = mo; t.day = d; t.hour = h; t.minute = mi; t.second = s;
    return t;
}

// Maps a locale's strftime picture to field codes. %T, %r, %D and %F expand; %e and %l become %d
// and %I; %P becomes %p; the E modifier is dropped; other text stays as it is. Names, a zone or a
// lone trailing % give an empty string.
TEST(FieldFormatFromStrftime, Table)
{
    const struct { const char* picture; const char* expected; } cases[] = {
        {"%d.%m.%Y", "%d.%m.%Y"},          // de_DE
        {"%m/%d/%y", "%m/%d/%y"},          // C
        {"%T", "%H:%M:%S"},                // de_DE time
        {"%r", "%I:%M:%S %p"},             // en_US 12-hour
        {"%l:%M:%S %P", "%I:%M:%S %p"},
        {"%e.%m.%Y", "%d.%m.%Y"},
        {"%D", "%m/%d/%y"},
        {"%F", "%Y-%m-%d"},
        {"%Ey", "%y"},
        {"%Y\xe5\xb9\xb4%m\xe6\x9c\x88%d\xe6\x97\xa5", "%Y\xe5\xb9\xb4%m\xe6\x9c\x88%d\xe6\x97\xa5"},
        {"%a %d %b %Y", ""},               // names the entry cannot show
        {"%H:%M %Z", ""},
        {"%d.%m.%", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(S(FieldFormatFromStrftime(W(c.picture))), c.expected) << c.picture;
}

// Whatever the locale, FromLocale must give date and time pictures with at least one field each,
// and two non-empty designators.
TEST(DateTimePictures, FromLocaleAlwaysUsable)
{
    // Whatever locale the test runs in, the pictures are field formats.
    const DateTimePictures p = DateTimePictures::FromLocale();
    EXPECT_FALSE(DateTimeFormat(p.date, p.am, p.pm).Fields().empty()) << S(p.date);
    EXPECT_FALSE(DateTimeFormat(p.time, p.am, p.pm).Fields().empty()) << S(p.time);
    EXPECT_FALSE(p.am.empty());
    EXPECT_FALSE(p.pm.empty());
}

TEST(DateTimeFormat, LayoutFollowsTheFormat)
{
    // The designators differ in length, so the AmPm field is as wide as the longer one, 6
    // characters.
    const DateTimeFormat f(wxT("%d.%m.%Y %I:%M %p"), wxT("vorm."), wxT("nachm."));
    ASSERT_EQ(f.Fields().size(), 6u);
    // Separators count: day at 0, a dot, month at 3, year at 6 to 9, a space, hour at 11, minute
    // at 14, designator at 17; 17 + 6 gives a length of 23.
    const int pos[] = {0, 3, 6, 11, 14, 17}, width[] = {2, 2, 4, 2, 2, 6};
    const int field[] = {FieldDay, FieldMonth, FieldYear4, FieldHour12, FieldMinute, FieldAmPm};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(f.Fields()[i].pos, pos[i]) << i;
        EXPECT_EQ(f.Fields()[i].width, width[i]) << i;
        EXPECT_EQ(f.Fields()[i].field, field[i]) << i;
    }
    EXPECT_EQ(f.Length(), 23);
    // The shorter designator is padded so that every position stays put.
    EXPECT_EQ(S(f.Format(Moment(2007, 3, 4, 9, 5))), "04.03.2007 09:05 vorm. ");
    EXPECT_EQ(S(f.Format(Moment(2007, 3, 4, 12, 5))), "04.03.2007 12:05 nachm.");
    // Hour 0 shows as 12 with the morning designator, and hour 12 as 12 with the afternoon one.
    EXPECT_EQ(S(f.Format(Moment(2007, 3, 4, 0, 5))), "04.03.2007 12:05 vorm. ");
}

TEST(DateTimeFormat, ParseTable)
{
    // def supplies the parts a format has no field for: the time of day for date formats, the date
    // for time formats.
    const CivilTime def = Moment(2007, 1, 31, 10, 20, 30);
    // Parse accepts a leading blank and missing zeros. It rejects impossible dates, years before
    // 1970, extra or different separators, empty text, 24:00, minute 60 and hour 00 in 12-hour
    // time. With %y, 69 reads as 2069 and 70 as 1970, and pm matches PM.
    const struct {
        const char* format;
        const char* text;
        bool ok;
        CivilTime expected;
    } cases[] = {
        {"%d.%m.%Y", "04.02.2008", true, Moment(2008, 2, 4, 10, 20, 30)},
        {"%d.%m.%Y", " 4.02.2008", true, Moment(2008, 2, 4, 10, 20, 30)},
        {"%d.%m.%Y", "1.3.2008", true, Moment(2008, 3, 1, 10, 20, 30)},
        {"%d.%m.%Y", "29.02.2008", true, Moment(2008, 2, 29, 10, 20, 30)},
        {"%d.%m.%Y", "31.02.2007", false, {}},
        {"%d.%m.%Y", "29.02.2007", false, {}},
        {"%d.%m.%Y", "00.02.2007", false, {}},
        {"%d.%m.%Y", "01.13.2007", false, {}},
        {"%d.%m.%Y", "01.01.1969", false, {}},
        {"%d.%m.%Y", "01.01. 196", false, {}},
        {"%d.%m.%Y", "01.01.2007x", false, {}},
        {"%d.%m.%Y", "01-01-2007", false, {}},
        {"%d.%m.%Y", "", false, {}},
        {"%d.%m.%y", "01.01.69", true, Moment(2069, 1, 1, 10, 20, 30)},
        {"%d.%m.%y", "01.01.70", true, Moment(1970, 1, 1, 10, 20, 30)},
        {"%H:%M:%S", "23:59:59", true, Moment(2007, 1, 31, 23, 59, 59)},
        {"%H:%M:%S", "24:00:00", false, {}},
        {"%H:%M:%S", "12:60:00", false, {}},
        {"%I:%M %p", "12:15 AM", true, Moment(2007, 1, 31, 0, 15, 30)},
        {"%I:%M %p", "12:15 pm", true, Moment(2007, 1, 31, 12, 15, 30)},
        {"%I:%M %p", "09:15 PM", true, Moment(2007, 1, 31, 21, 15, 30)},
        {"%I:%M %p", "00:15 PM", false, {}},
        {"%I:%M %p", "09:15 XM", false, {}},
    };
    for (const auto& c : cases) {
        const DateTimeFormat f(W(c.format));
        CivilTime out;
        const bool ok = f.Parse(W(c.text), def, out);
        EXPECT_EQ(ok, c.ok) << c.format << " / '" << c.text << "'";
        // out is compared only when the parse succeeded as the row expects; failing rows carry no
        // expected value.
        if (ok && c.ok) {
            EXPECT_TRUE(out == c.expected) << c.format << " / '" << c.text << "' -> " << out.year << "-"
                                           << out.month << "-" << out.day << " " << out.hour << ":"
                                           << out.minute << ":" << out.second;
        }
    }
}

// Every format must parse its own output back to the same moment; parts it lacks come from the
// default 2000-06-06 06:06:06.
TEST(DateTimeFormat, FormatThenParseIsTheSameMoment)
{
    for (const char* fmt : {"%d.%m.%Y", "%m/%d/%y", "%Y-%m-%d %H:%M:%S", "%I:%M:%S %p", "%d.%m.%y %H:%M"}) {
        const DateTimeFormat f(W(fmt));
        for (const CivilTime& t : {Moment(1970, 1, 1), Moment(2069, 12, 31, 23, 59, 59), Moment(2008, 2, 29, 12, 0, 1),
                                   Moment(2024, 7, 15, 0, 30, 45)}) {
            CivilTime back;
            ASSERT_TRUE(f.Parse(f.Format(t), Moment(2000, 6, 6, 6, 6, 6), back)) << fmt;
            CivilTime expected = t;
            const wxString s(W(fmt));
            // Without %S the second comes from the default, 6.
            if (!s.Contains(wxT("%S")))
                expected.second = 6;
            // A format without %d (the 12-hour time here) takes the whole date from the default.
            if (!s.Contains(wxT("%d")))
                expected = Moment(2000, 6, 6, t.hour, t.minute, expected.second);
            // Without an hour field the hour and minute come from the default, as for %d.%m.%Y.
            if (!s.Contains(wxT("%H")) && !s.Contains(wxT("%I")))
                expected.hour = 6, expected.minute = 6;
            EXPECT_TRUE(back == expected) << fmt << " " << S(f.Format(t));
        }
    }
}

} // namespace
