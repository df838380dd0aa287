#pragma once
// The fields of a date and time entry: a civil (zone-free) moment, the field
// codes of an entry format, and the arithmetic behind stepping, Home/End and
// typing into one field. The moment is a CivilTime (config/civil_time.h): its
// fields are never passed through time-zone arithmetic, and the length of a
// month is the device calendar's.
#include "config/civil_time.h"

#include <wx/string.h>

namespace bv {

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

// Typing a digit into a field in field mode. The field always shows a whole,
// valid value, so the value changes with every digit:
// - a two-digit field fills from the right like a calculator: the first digit
//   k shows as "0k" (a 0 where the field cannot be 0, as in "07" for a day,
//   waits for the second digit and leaves the field as it is); a second digit
//   that gives a valid value completes the field, one that would not starts
//   the field again; a digit that no second digit could follow (7 for a
//   minute) completes the field at once. So 9, 9 in the minutes gives 09.
// - the four-digit year shows the digits typed so far filled up with zeros,
//   at least 1970 (2, 0, 2, 4 show 2000, 2000, 2020, 2024); the fourth digit
//   completes it; a complete year below 1970 becomes 1970.
// A day that no longer exists in the new month or year becomes the month's
// last day. pending: the digits the next digit continues (empty when the
// field was complete or was just selected).
struct TypedDigit
{
    CivilTime value;
    wxString pending;
};
TypedDigit TypeDigit(int field, const wxString& pending, wxUniChar k, const CivilTime& value);
// The designator field after typing the letter k: am or pm (padded to width)
// when k matches its first letter, ignoring case; empty when k matches neither.
wxString TypeDesignator(wxUniChar k, const wxString& am, const wxString& pm, int width);

} // namespace bv
