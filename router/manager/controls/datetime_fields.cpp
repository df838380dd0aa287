#include "controls/datetime_fields.h"

namespace bv {

CivilTime CivilTime::FromDateTime(const wxDateTime& dt)
{
    CivilTime t;
    if (!dt.IsValid())
        return t;
    const wxDateTime::Tm tm = dt.GetTm();
    t.year = tm.year;
    t.month = tm.mon + 1;
    t.day = tm.mday;
    t.hour = tm.hour;
    t.minute = tm.min;
    t.second = tm.sec;
    return t;
}

wxDateTime CivilTime::ToDateTime() const
{
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), static_cast<wxDateTime::Month>(month - 1), year,
                      static_cast<wxDateTime::wxDateTime_t>(hour), static_cast<wxDateTime::wxDateTime_t>(minute),
                      static_cast<wxDateTime::wxDateTime_t>(second));
}

bool CivilTime::operator==(const CivilTime& o) const
{
    return year == o.year && month == o.month && day == o.day && hour == o.hour && minute == o.minute
        && second == o.second;
}

int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    return days[(month - 1) % 12];
}

int FieldOfLetter(wxUniChar letter)
{
    static const char letters[] = "dmyYIHMSp";
    for (int i = 0; i < FieldCount; ++i)
        if (letter == wxUniChar(letters[i]))
            return i;
    return -1;
}

namespace {

void ClampDay(CivilTime& t)
{
    t.day = std::min(t.day, DaysInMonth(t.year, t.month));
}

// Steps v by dir within [lo, hi], wrapping to the other end.
int Wrap(int v, int dir, int lo, int hi)
{
    v += dir;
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
        t.hour = Wrap(t.hour, dir, 0, 23);
        break;
    case FieldMinute:
        t.minute = Wrap(t.minute, dir, 0, 59);
        break;
    case FieldSecond:
        t.second = Wrap(t.second, dir, 0, 59);
        break;
    case FieldAmPm:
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
        t.day = 1;
        break;
    case FieldMonth:
        t.month = 1;
        break;
    case FieldYear2:
    case FieldYear4:
        t.year = 1970;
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

wxString TypeDigit(int field, const wxString& fieldText, wxUniChar k, const CivilTime& value)
{
    const wxString t = wxString(fieldText).Trim(true).Trim(false);
    const wxString restart = wxString(wxT(' ')) + k;

    if (field == FieldYear4) {
        if (t.length() >= 4)
            return wxString(wxT("   ")) + k;
        wxString r = wxString(wxT(' '), 3 - std::min<size_t>(t.length(), 3)) + t.Right(3) + k;
        if (r[0] != wxT(' ') && ToInt(r) < 1970)
            r = wxT("1970");
        return r;
    }
    if (t.length() >= 2)
        return restart;
    const wxString c = t + k;
    if (c.length() < 2)
        return wxString(wxT(' ')) + c;
    const int n = ToInt(c);
    bool invalid = false;
    switch (field) {
    case FieldDay:
        invalid = n == 0 || n > DaysInMonth(value.year, value.month);
        break;
    case FieldMonth:
        invalid = n == 0 || n > 12;
        break;
    case FieldHour12:
        invalid = n == 0 || n > 12; // the 12-hour clock shows 01 to 12
        break;
    case FieldHour24:
        invalid = n >= 24;
        break;
    case FieldMinute:
    case FieldSecond:
        invalid = n >= 60;
        break;
    }
    return invalid ? restart : c;
}

wxString TypeDesignator(wxUniChar k, const wxString& am, const wxString& pm, int width)
{
    const wxString key = wxString(k).Upper();
    for (const wxString* d : {&am, &pm}) {
        if (!d->empty() && wxString((*d)[0]).Upper() == key) {
            wxString r = d->Left(static_cast<size_t>(width));
            r.Pad(static_cast<size_t>(width) - r.length());
            return r;
        }
    }
    return wxString();
}

} // namespace bv
