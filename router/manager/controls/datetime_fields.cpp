/*
 * Implements the per-field arithmetic of the date and time entry: maps format letters to field
 * indices, steps a field up or down, moves it to its minimum or maximum, and types digits or
 * designator letters into it. Each function takes the CivilTime by value and returns the changed
 * copy for the caller to format. After a change of day, month or year, ClampDay brings the day
 * back into its month. The year ranges used are 1970 to 9999, and 1970 to 2069 for the two-digit
 * year.
 */
#include "controls/datetime_fields.h"

namespace bv {

int FieldOfLetter(wxUniChar letter)
{
    // The order of the letters matches the DateTimeField enum, so a letter's index is its field;
    // the loop stops at FieldCount, before the terminator.
    static const char letters[] = "dmyYIHMSp";
    for (int i = 0; i < FieldCount; ++i)
        if (letter == wxUniChar(letters[i]))
            return i;
    return -1;
}

namespace {

void ClampDay(CivilTime& t)
{
    // Example: 31 January moved to February 2023 becomes 28 February.
    t.day = std::min(t.day, DaysInMonth(t.year, t.month));
}

// Steps v by dir within [lo, hi], wrapping to the other end.
int Wrap(int v, int dir, int lo, int hi)
{
    v += dir;
    // Goes past an end to the other end rather than taking a remainder: Wrap(59, +1, 0, 59) gives
    // 0, and Wrap(1, -1, 1, 12) gives 12.
    return v > hi ? lo : v < lo ? hi : v;
}

int ToInt(const wxString& s)
{
    long n = 0;
    s.ToLong(&n);
    return static_cast<int>(n);
}

} // namespace

CivilTime StepField(CivilTime t, int field, int dir)
{
    switch (field) {
    case FieldDay:
        t.day = Wrap(t.day, dir, 1, DaysInMonth(t.year, t.month));
        break;
    case FieldMonth:
        t.month = Wrap(t.month, dir, 1, 12);
        ClampDay(t);
        break;
    case FieldYear2:
        t.year += dir;
        // 1970 to 2069 are the years SetField's pivot at 70 can produce; stepping past either end
        // wraps, so 2069 stepped up gives 1970.
        if (t.year >= 2070 || t.year < 1970)
            t.year = dir > 0 ? 1970 : 2069;
        ClampDay(t);
        break;
    case FieldYear4:
        t.year = Wrap(t.year, dir, 1970, 9999);
        ClampDay(t);
        break;
    case FieldHour12:
    case FieldHour24:
        // Both hour fields step the 24-hour hour, so stepping the 12-hour field up from 11:00
        // gives 12:00, the afternoon.
        t.hour = Wrap(t.hour, dir, 0, 23);
        break;
    case FieldMinute:
        t.minute = Wrap(t.minute, dir, 0, 59);
        break;
    case FieldSecond:
        t.second = Wrap(t.second, dir, 0, 59);
        break;
    case FieldAmPm:
        // Flips the half of the day by 12 hours: 9 becomes 21 and 21 becomes 9.
        t.hour += t.hour < 12 ? 12 : -12;
        break;
    }
    return t;
}

namespace {

// Sets the time from the given field on to lo (minimum) or hi (maximum).
void SetTimeFrom(CivilTime& t, int field, bool maximum)
{
    switch (field) {
    case FieldHour12:
    case FieldHour24:
    case FieldAmPm:
        // The fallthroughs also set every finer field: End on the hour of 10:15:20 gives 23:59:59,
        // and End on the minute gives 10:59:59.
        t.hour = maximum ? 23 : 0;
        [[fallthrough]];
    case FieldMinute:
        t.minute = maximum ? 59 : 0;
        [[fallthrough]];
    case FieldSecond:
        t.second = maximum ? 59 : 0;
        break;
    }
}

} // namespace

CivilTime FieldToMinimum(CivilTime t, int field)
{
    switch (field) {
    case FieldDay:
        // January and December both have 31 days, so the month cases here and below need no day
        // clamp.
        t.day = 1;
        break;
    case FieldMonth:
        t.month = 1;
        break;
    case FieldYear2:
    case FieldYear4:
        t.year = 1970;
        // A 29 February moved to 1970 becomes 28 February.
        ClampDay(t);
        break;
    default:
        SetTimeFrom(t, field, false);
    }
    return t;
}

CivilTime FieldToMaximum(CivilTime t, int field)
{
    switch (field) {
    case FieldDay:
        t.day = DaysInMonth(t.year, t.month);
        break;
    case FieldMonth:
        t.month = 12;
        break;
    case FieldYear2:
        t.year = 2069;
        ClampDay(t);
        break;
    case FieldYear4:
        t.year = 9999;
        ClampDay(t);
        break;
    default:
        SetTimeFrom(t, field, true);
    }
    return t;
}

namespace {

// The range a two-digit field accepts with the other fields of value.
void FieldRange(int field, const CivilTime& value, int* lo, int* hi)
{
    switch (field) {
    case FieldDay: *lo = 1; *hi = DaysInMonth(value.year, value.month); break;
    case FieldMonth: *lo = 1; *hi = 12; break;
    case FieldYear2: *lo = 0; *hi = 99; break;
    case FieldHour12: *lo = 1; *hi = 12; break;
    case FieldHour24: *lo = 0; *hi = 23; break;
    default: *lo = 0; *hi = 59; break; // minute, second
    }
}

CivilTime SetField(CivilTime t, int field, int n)
{
    switch (field) {
    case FieldDay: t.day = n; break;
    case FieldMonth: t.month = n; break;
    // The pivot is 70: 69 gives 2069 and 70 gives 1970.
    case FieldYear2: t.year = n < 70 ? 2000 + n : 1900 + n; break;
    case FieldYear4: t.year = n; break;
    // Keeps the half of the day. Typing 12 gives 12 (noon) in the afternoon and 0 (midnight) in
    // the morning; typing 3 gives 15 or 3.
    case FieldHour12: t.hour = n % 12 + (t.hour >= 12 ? 12 : 0); break;
    case FieldHour24: t.hour = n; break;
    case FieldMinute: t.minute = n; break;
    case FieldSecond: t.second = n; break;
    }
    // Needed when a month is typed: day 31 with month 4 typed becomes 30.
    ClampDay(t);
    return t;
}

} // namespace

TypedDigit TypeDigit(int field, const wxString& pending, wxUniChar k, const CivilTime& value)
{
    const int digit = static_cast<int>(k.GetValue()) - '0';
    if (digit < 0 || digit > 9 || field == FieldAmPm || field < 0 || field >= FieldCount)
        return {value, wxString()};

    if (field == FieldYear4) {
        // After four digits, the next digit starts a new year.
        wxString digits = pending.length() < 4 ? pending : wxString();
        digits += k;
        int year = ToInt(digits);
        // Pads the typed digits with zeros: 1 gives 1000, which the max below raises to 1970.
        for (size_t n = digits.length(); n < 4; ++n)
            year *= 10;
        return {SetField(value, field, std::max(year, 1970)), digits.length() < 4 ? digits : wxString()};
    }

    int lo = 0, hi = 0;
    FieldRange(field, value, &lo, &hi);
    // A pending digit first tries to complete the field: pending 3 and digit 1 in a day of a
    // 31-day month gives 31.
    if (pending.length() == 1) {
        const int n = ToInt(pending) * 10 + digit;
        if (n >= lo && n <= hi)
            return {SetField(value, field, n), wxString()};
    }
    // The digit starts the field.
    if (digit * 10 > hi) // no second digit can follow
        return {digit >= lo ? SetField(value, field, digit) : value, wxString()};
    return {digit >= lo ? SetField(value, field, digit) : value, wxString(k)};
}

wxString TypeDesignator(wxUniChar k, const wxString& am, const wxString& pm, int width)
{
    const wxString key = wxString(k).Upper();
    // am is tried before pm, so when both begin with the same letter am is chosen.
    for (const wxString* d : {&am, &pm}) {
        if (!d->empty() && wxString((*d)[0]).Upper() == key) {
            wxString r = d->Left(static_cast<size_t>(width));
            // Truncated to width, then padded with spaces, so the result always has exactly width
            // characters and the splice in the entry keeps the text length.
            r.Pad(static_cast<size_t>(width) - r.length());
            return r;
        }
    }
    return wxString();
}

} // namespace bv
