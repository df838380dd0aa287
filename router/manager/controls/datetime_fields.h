#pragma once
// The fields of a date and time entry: a civil (zone-free) moment, the field
// codes of an entry format, and the arithmetic behind stepping, Home/End and
// typing into one field.
#include <wx/datetime.h>
#include <wx/string.h>

namespace bv {

// A calendar moment without time zone; month 1 to 12.
struct CivilTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;

    static CivilTime FromDateTime(const wxDateTime& dt);
    // Local wxDateTime with these fields, milliseconds 0.
    wxDateTime ToDateTime() const;
    bool operator==(const CivilTime& o) const;
    bool operator!=(const CivilTime& o) const { return !(*this == o); }
};

int DaysInMonth(int year, int month);

// Field index = position of the letter in "dmyYIHMSp".
enum DateTimeField {
    FieldDay = 0,
    FieldMonth,
    FieldYear2,
    FieldYear4,
    FieldHour12,
    FieldHour24,
    FieldMinute,
    FieldSecond,
    FieldAmPm,
    FieldCount
};

// The field of a format letter, or -1.
int FieldOfLetter(wxUniChar letter);

// One step of a field: dir +1 (up) or -1 (down). Days, months and minutes wrap
// within their unit without carrying; a month or year step keeps the day when
// it exists in the new month and else takes the month's last day.
CivilTime StepField(CivilTime t, int field, int dir);
// Home and End: the field (and the finer time fields) to its minimum/maximum.
CivilTime FieldToMinimum(CivilTime t, int field);
CivilTime FieldToMaximum(CivilTime t, int field);

// The field text after typing the digit k into a field that shows fieldText
// (width characters, right-aligned), with value the control's last valid
// moment (for the length of its month). Fills from the right like a
// calculator; a digit that would make the field invalid starts it again.
wxString TypeDigit(int field, const wxString& fieldText, wxUniChar k, const CivilTime& value);
// The designator field after typing the letter k: am or pm (padded to width)
// when k matches its first letter, ignoring case; empty when k matches neither.
wxString TypeDesignator(wxUniChar k, const wxString& am, const wxString& pm, int width);

} // namespace bv
