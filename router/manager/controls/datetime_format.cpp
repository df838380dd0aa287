/*
 * Turns the locale's strftime pictures into field-code formats, lays a field-code format out as
 * fixed-width segments, writes a CivilTime as text in that layout and reads such text back.
 * DateTimePictures::FromLocale runs each locale picture through FieldFormatFromStrftime and keeps
 * the default when the result is unusable. The DateTimeFormat constructor builds segments_ and
 * fields_ once, and Format, Parse and MaxYear only walk them. Each segment's position is the sum
 * of the widths before it, so the formatted text is always length_ characters long.
 */
#include "controls/datetime_format.h"

#include <langinfo.h>

namespace bv {

namespace {

// Widths in characters, indexed by field; the constructor uses the designator width for FieldAmPm
// instead of this table.
const int kWidths[FieldCount] = {2, 2, 2, 4, 2, 2, 2, 2, 0};

wxString FromLangInfo(nl_item item)
{
    const char* s = nl_langinfo(item);
    // A null result from nl_langinfo becomes an empty string, which callers treat as "no value".
    return s ? wxString(s, *wxConvCurrent) : wxString();
}

wxString Pad2(int n)
{
    return wxString::Format(wxT("%02d"), n);
}

} // namespace

wxString FieldFormatFromStrftime(const wxString& picture)
{
    wxString out;
    for (size_t i = 0; i < picture.length(); ++i) {
        const wxUniChar c = picture[i];
        if (c != wxT('%')) {
            out += c;
            continue;
        }
        // A lone '%' at the end makes the whole picture unusable.
        if (++i >= picture.length())
            return wxString();
        wxUniChar k = picture[i];
        // Skips modifiers such as "%-d" or "%Od" down to the conversion letter; a modifier at the
        // very end stays in k and falls to the default case.
        while ((k == wxT('E') || k == wxT('O') || k == wxT('-') || k == wxT('_') || k == wxT('0'))
               && i + 1 < picture.length())
            k = picture[++i]; // modifiers and glibc padding flags
        switch (static_cast<wchar_t>(k.GetValue())) {
        // "%e" pads the day with a space; it maps to "%d" because Parse accepts left padding with
        // spaces anyway.
        case 'd': case 'e': out += wxT("%d"); break;
        case 'm': out += wxT("%m"); break;
        case 'y': out += wxT("%y"); break;
        case 'Y': out += wxT("%Y"); break;
        case 'H': case 'k': out += wxT("%H"); break;
        case 'I': case 'l': out += wxT("%I"); break;
        case 'M': out += wxT("%M"); break;
        case 'S': out += wxT("%S"); break;
        case 'p': case 'P': out += wxT("%p"); break;
        // Composites expand to their parts, e.g. "%T" becomes "%H:%M:%S".
        case 'T': out += wxT("%H:%M:%S"); break;
        case 'R': out += wxT("%H:%M"); break;
        case 'D': out += wxT("%m/%d/%y"); break;
        case 'F': out += wxT("%Y-%m-%d"); break;
        case 'r': out += wxT("%I:%M:%S %p"); break;
        default: return wxString(); // a conversion the entry cannot show
        }
    }
    return out;
}

DateTimePictures DateTimePictures::FromLocale()
{
    DateTimePictures p;
    const wxString date = FieldFormatFromStrftime(FromLangInfo(D_FMT));
    const wxString time = FieldFormatFromStrftime(FromLangInfo(T_FMT));
    // An unusable picture comes back empty, and a picture of literals only has no field; neither
    // contains '%', so both keep the default.
    if (date.Contains(wxT("%")))
        p.date = date;
    if (time.Contains(wxT("%")))
        p.time = time;
    const wxString am = FromLangInfo(AM_STR), pm = FromLangInfo(PM_STR);
    // The designators are replaced only as a pair, so a locale value never mixes with a default
    // one.
    if (!am.empty() && !pm.empty()) {
        p.am = am;
        p.pm = pm;
    }
    return p;
}

DateTimeFormat::DateTimeFormat(const wxString& format, const wxString& am, const wxString& pm)
    : source_(format), am_(am), pm_(pm),
      designatorWidth_(static_cast<int>(std::max(am.length(), pm.length())))
{
    int pos = 0;
    for (size_t i = 0; i < format.length(); ++i) {
        // Each character starts as a one-character literal; a '%' not followed by a field letter
        // stays a literal '%'.
        Segment s{-1, format[i], pos, 1};
        if (format[i] == wxT('%') && i + 1 < format.length() && FieldOfLetter(format[i + 1]) >= 0) {
            s.field = FieldOfLetter(format[++i]);
            // For "%d.%m.%Y", d sits at 0 (width 2), '.' at 2, m at 3, '.' at 5 and Y at 6 (width
            // 4), so length_ is 10.
            s.width = s.field == FieldAmPm ? designatorWidth_ : kWidths[s.field];
            fields_.push_back(s);
        }
        segments_.push_back(s);
        pos += s.width;
    }
    length_ = pos;
}

wxString DateTimeFormat::Format(const CivilTime& t) const
{
    wxString out;
    for (const Segment& s : segments_) {
        switch (s.field) {
        case -1: out += s.literal; break;
        case FieldDay: out += Pad2(t.day); break;
        case FieldMonth: out += Pad2(t.month); break;
        case FieldYear2: out += Pad2(t.year % 100); break;
        case FieldYear4: out += wxString::Format(wxT("%04d"), t.year); break;
        // Hours 0 and 12 both show as 12; 13 shows as 01.
        case FieldHour12: out += Pad2(t.hour % 12 == 0 ? 12 : t.hour % 12); break;
        case FieldHour24: out += Pad2(t.hour); break;
        case FieldMinute: out += Pad2(t.minute); break;
        case FieldSecond: out += Pad2(t.second); break;
        case FieldAmPm: {
            wxString d = t.hour < 12 ? am_ : pm_;
            // The shorter designator gets trailing spaces up to the field width, so the characters
            // after it keep their positions.
            d.Pad(static_cast<size_t>(s.width) - d.length());
            out += d;
            break;
        }
        }
    }
    return out;
}

// One four-digit year field is enough for 9999; two-digit years alone stop at 2069, the end of
// Parse's 1970..2069 window; a format with no year field also gives 9999.
int DateTimeFormat::MaxYear() const
{
    bool two = false;
    for (const Segment& s : fields_) {
        if (s.field == FieldYear4)
            return 9999;
        two = two || s.field == FieldYear2;
    }
    return two ? 2069 : 9999;
}

bool DateTimeFormat::Parse(const wxString& text, const CivilTime& defaults, CivilTime& out) const
{
    int value[FieldCount];
    bool have[FieldCount] = {};
    // Starts in the half of the day of defaults, so a 12-hour field with no designator keeps that
    // half.
    bool pm = defaults.hour >= 12;
    size_t pos = 0;
    const size_t n = text.length();

    for (const Segment& s : segments_) {
        if (s.field < 0) {
            if (pos >= n || text[pos] != s.literal)
                return false;
            ++pos;
        } else if (s.field == FieldAmPm) {
            const wxString rest = text.Mid(pos);
            // the longer designator first, so that a prefix cannot win
            const bool amFirst = am_.length() >= pm_.length();
            const wxString& d1 = amFirst ? am_ : pm_;
            const wxString& d2 = amFirst ? pm_ : am_;
            size_t len;
            if (!d1.empty() && rest.Left(d1.length()).CmpNoCase(d1) == 0) {
                pm = !amFirst;
                len = d1.length();
            } else if (!d2.empty() && rest.Left(d2.length()).CmpNoCase(d2) == 0) {
                pm = amFirst;
                len = d2.length();
            } else {
                return false;
            }
            pos += len;
            // Skips only the spaces that padded a shorter designator, and never more than the
            // field's width.
            for (size_t pad = len; pad < static_cast<size_t>(s.width) && pos < n && text[pos] == wxT(' '); ++pad)
                ++pos;
            have[FieldAmPm] = true;
        } else {
            int spaces = 0;
            // At most width - 1 leading spaces, so at least one digit position remains; " 5" in a
            // two-character field reads as 5.
            while (pos < n && text[pos] == wxT(' ') && spaces < s.width - 1) {
                ++pos;
                ++spaces;
            }
            int v = 0, digits = 0;
            // Reads at most width digits and stops early at a non-digit, which must then match the
            // next literal.
            while (pos < n && digits < s.width && text[pos] >= wxT('0') && text[pos] <= wxT('9')) {
                v = v * 10 + static_cast<int>(text[pos].GetValue() - '0');
                ++pos;
                ++digits;
            }
            if (digits == 0)
                return false;
            value[s.field] = v;
            have[s.field] = true;
        }
    }
    // Anything after the last segment may only be spaces.
    for (; pos < n; ++pos)
        if (text[pos] != wxT(' '))
            return false;

    CivilTime t = defaults;
    if (have[FieldYear4])
        t.year = value[FieldYear4];
    else if (have[FieldYear2] && defaults.year % 100 != value[FieldYear2])
        t.year = value[FieldYear2] + (value[FieldYear2] < 70 ? 2000 : 1900);
    if (have[FieldMonth])
        t.month = value[FieldMonth];
    if (have[FieldDay])
        t.day = value[FieldDay];
    // A 24-hour field wins when the format has both kinds of hour.
    if (have[FieldHour24]) {
        t.hour = value[FieldHour24];
    } else if (have[FieldHour12]) {
        if (value[FieldHour12] < 1 || value[FieldHour12] > 12)
            return false;
        // "12" with AM gives 0, "12" with PM gives 12, and "3" with PM gives 15.
        t.hour = value[FieldHour12] % 12 + (pm ? 12 : 0);
    } else if (have[FieldAmPm]) {
        // A designator on its own moves the default hour into its half: 15 with AM becomes 3.
        t.hour = t.hour % 12 + (pm ? 12 : 0);
    }
    if (have[FieldMinute])
        t.minute = value[FieldMinute];
    if (have[FieldSecond])
        t.second = value[FieldSecond];

    if (t.year < 1970 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1
        || t.day > DaysInMonth(t.year, t.month) || t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59
        || t.second < 0 || t.second > 59)
        return false;
    // out is written only when every field is in range.
    out = t;
    return true;
}

} // namespace bv
