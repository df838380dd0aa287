#pragma once
// The entry format of a date and time entry: literal characters and field
// codes ("%" and one of "dmyYIHMSp"), laid out at fixed character positions.
#include "controls/datetime_fields.h"

#include <vector>
#include <wx/string.h>

namespace bv {

// The user's date and time pictures in field codes, and the designators.
struct DateTimePictures {
    wxString date = wxT("%d.%m.%Y");
    wxString time = wxT("%H:%M:%S");
    wxString am = wxT("AM");
    wxString pm = wxT("PM");

    // From the process locale (LC_TIME): nl_langinfo D_FMT, T_FMT, AM_STR and
    // PM_STR. A picture with conversions the entry cannot show keeps the
    // default above; empty designators keep "AM" and "PM".
    static DateTimePictures FromLocale();
};

// A strftime picture (as nl_langinfo gives it) in field codes: %d/%e, %m, %y,
// %Y, %H/%k, %I/%l, %M, %S, %p/%P, and the composites %T, %R, %D, %F, %r.
// Empty when the picture holds a conversion without a field (weekday or month
// names, time zones, ...).
wxString FieldFormatFromStrftime(const wxString& picture);

class DateTimeFormat {
public:
    struct Segment {
        int field;        // DateTimeField, or -1 for a literal
        wxUniChar literal;
        int pos, width;   // character position and width in the text
    };

    DateTimeFormat(const wxString& format = wxString(), const wxString& am = wxT("AM"),
                   const wxString& pm = wxT("PM"));

    const wxString& Source() const { return source_; }
    const std::vector<Segment>& Segments() const { return segments_; }
    // The field segments in text order (what Left and Right walk through).
    const std::vector<Segment>& Fields() const { return fields_; }
    int Length() const { return length_; }
    const wxString& Am() const { return am_; }
    const wxString& Pm() const { return pm_; }
    int DesignatorWidth() const { return designatorWidth_; }

    wxString Format(const CivilTime& t) const;
    // Parses text; fields the format lacks come from defaults. Fields may be
    // padded with spaces on the left and hold fewer digits than their width.
    // A two-digit year is the year of defaults when it ends in those digits
    // (reading a shown value again never changes its century), otherwise the
    // year of 1970..2069 with those digits.
    bool Parse(const wxString& text, const CivilTime& defaults, CivilTime& out) const;
    // The years the format's fields can take: 1970..2069 with a two-digit
    // year only, 1970..9999 otherwise.
    int MinYear() const { return 1970; }
    int MaxYear() const;

private:
    wxString source_, am_, pm_;
    int designatorWidth_;
    std::vector<Segment> segments_, fields_;
    int length_ = 0;
};

} // namespace bv
