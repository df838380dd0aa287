/*
 * Converts between the device's second counter and calendar fields, reads the PC clock, checks
 * fields and renders them through strftime-style pictures, all without the C library's time
 * conversions. FromDeviceSeconds and ToDeviceSeconds both walk four-year blocks whose third year
 * is the leap year, and they share the kMonthStart table with DaysInMonth and the %j conversion.
 * Format runs a Formatter over the picture, which expands the locale's pictures from nl_langinfo
 * recursively up to a fixed depth. Uses follows the same expansion to report whether a picture's
 * text depends on the date, the time of day or both.
 */
#include "config/civil_time.h"

#include <ctime>
#include <langinfo.h>

namespace bv {
namespace {

// Lengths in seconds of a day, a common year, a leap year and a four-year block; each fits in 32
// bits.
constexpr std::uint32_t kDay = 86400;
constexpr std::uint32_t kCommonYear = 365 * kDay;      // 31 536 000
constexpr std::uint32_t kLeapYear = 366 * kDay;        // 31 622 400
constexpr std::uint32_t kFourYears = 1461 * kDay;      // 126 230 400

// Day of the year on which each month starts (plus the end of December).
const int kMonthStart[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

// Within a block of four years starting in 1970 + 4k: common, common, leap, common.
bool IsLeapInBlock(int yearInBlock) { return yearInBlock == 2; }
// The device rule: every year divisible by four is a leap year, 2100 included; DaysInMonth,
// ToDeviceSeconds and %j choose their month table by it.
bool IsLeapYear(int year) { return year % 4 == 0; }

// Days since 1970-01-01 of a Gregorian date (the day may run past the month's end).
long long GregorianDays(int y, int m, int d)
{
    // Counts years from March, so February is the last month and its leap day falls at a year's
    // end; 400-year eras of 146097 days keep negative years right. Example: 1970-01-01 gives era
    // 4, yoe 369, doy 306 and doe 135080, so 584388 + 135080 − 719468 = 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Converts with the C library's charset; a null or empty result, or one that fails to convert,
// yields the fallback, so the nested pictures get a default under a locale without them.
wxString LangInfo(nl_item item, const wchar_t* fallback)
{
    const char* s = nl_langinfo(item);
    wxString text = s && *s ? wxString(s, wxConvLibc) : wxString();
    return text.empty() ? wxString(fallback) : text;
}

// Pads on the left up to width and never cuts a longer number: Number(7, 2, '0') gives "07",
// Number(123, 2, ' ') gives "123".
wxString Number(long long n, int width, wxChar pad)
{
    wxString digits = wxString::Format(wxT("%lld"), n);
    if (static_cast<int>(digits.length()) < width)
        digits.Prepend(wxString(pad, static_cast<size_t>(width) - digits.length()));
    return digits;
}

class Formatter
{
public:
    explicit Formatter(const CivilTime& t) : m_t(t) {}

    // Copies plain characters and a lone trailing '%'. For a conversion it reads the flags first;
    // a picture that ends inside them is copied from the '%' onward, and an unknown letter keeps
    // its '%', flags and letter as written.
    void Run(const wxString& picture, int depth)
    {
        for (size_t i = 0; i < picture.length(); ++i) {
            const wxUniChar c = picture[i];
            if (c != wxT('%') || i + 1 >= picture.length()) {
                m_out += c;
                continue;
            }
            size_t j = i + 1;
            wxChar pad = 0; // 0: the conversion's own padding
            while (j < picture.length()) {
                const wxUniChar f = picture[j];
                // '\x01' stands for the '-' flag, which makes Num print no padding at all; when
                // several flags are given, the last one wins.
                if (f == wxT('-'))
                    pad = wxT('\x01');
                else if (f == wxT('_'))
                    pad = wxT(' ');
                else if (f == wxT('0'))
                    pad = wxT('0');
                else if (f != wxT('E') && f != wxT('O') && f != wxT('^') && f != wxT('#'))
                    break;
                ++j;
            }
            if (j >= picture.length()) {
                m_out += picture.Mid(i);
                return;
            }
            if (!Convert(static_cast<wchar_t>(picture[j].GetValue()), pad, depth))
                m_out += picture.Mid(i, j - i + 1);
            // Resumes at the conversion letter; the loop's ++i then steps past it.
            i = j;
        }
    }

    const wxString& Text() const { return m_out; }

private:
    // Example: day 5 gives "05" for %d, " 5" for %e, "5" for %-d and " 5" for %_d.
    void Num(long long n, int width, wxChar ownPad, wxChar pad)
    {
        if (pad == wxT('\x01'))
            m_out += Number(n, 0, wxT('0'));
        else
            m_out += Number(n, width, pad ? pad : ownPad);
    }

    // Locale pictures may name %c or %x again; at depth 3 the conversion adds nothing, so the
    // expansion cannot run on forever.
    void Nested(nl_item item, const wchar_t* fallback, int depth)
    {
        if (depth < 3)
            Run(LangInfo(item, fallback), depth + 1);
    }

    bool Convert(wchar_t k, wxChar pad, int depth)
    {
        const CivilTime& t = m_t;
        const int wday = t.Weekday();
        // Midnight and noon read as 12 on the 12-hour clock: hour 0 gives 12 and hour 13 gives 1.
        const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
        switch (k) {
        // The nl_item values of the day and month names are consecutive, so the weekday (0 =
        // Sunday) or month − 1 is added to the first one.
        case 'a': m_out += LangInfo(nl_item(ABDAY_1 + wday), L""); break;
        case 'A': m_out += LangInfo(nl_item(DAY_1 + wday), L""); break;
        case 'b':
        case 'h': m_out += LangInfo(nl_item(ABMON_1 + t.month - 1), L""); break;
        case 'B': m_out += LangInfo(nl_item(MON_1 + t.month - 1), L""); break;
        case 'c': Nested(D_T_FMT, L"%a %b %e %H:%M:%S %Y", depth); break;
        case 'x': Nested(D_FMT, L"%m/%d/%y", depth); break;
        case 'X': Nested(T_FMT, L"%H:%M:%S", depth); break;
        case 'r': Nested(T_FMT_AMPM, L"%I:%M:%S %p", depth); break;
        case 'D': Run(wxT("%m/%d/%y"), depth + 1); break;
        case 'F': Run(wxT("%Y-%m-%d"), depth + 1); break;
        case 'R': Run(wxT("%H:%M"), depth + 1); break;
        case 'T': Run(wxT("%H:%M:%S"), depth + 1); break;
        case 'C': Num(t.year / 100, 2, wxT('0'), pad); break;
        case 'd': Num(t.day, 2, wxT('0'), pad); break;
        case 'e': Num(t.day, 2, wxT(' '), pad); break;
        case 'H': Num(t.hour, 2, wxT('0'), pad); break;
        case 'k': Num(t.hour, 2, wxT(' '), pad); break;
        case 'I': Num(hour12, 2, wxT('0'), pad); break;
        case 'l': Num(hour12, 2, wxT(' '), pad); break;
        // Day of the year counted from 1: 1 March of a leap year gives 60 + 1 = 61.
        case 'j': Num(kMonthStart[IsLeapYear(t.year) ? 1 : 0][t.month - 1] + t.day, 3, wxT('0'), pad); break;
        case 'm': Num(t.month, 2, wxT('0'), pad); break;
        case 'M': Num(t.minute, 2, wxT('0'), pad); break;
        case 'S': Num(t.second, 2, wxT('0'), pad); break;
        // ISO numbering: Sunday counts as 7, Monday as 1.
        case 'u': Num(wday == 0 ? 7 : wday, 1, wxT('0'), pad); break;
        case 'w': Num(wday, 1, wxT('0'), pad); break;
        case 'y': Num(t.year % 100, 2, wxT('0'), pad); break;
        case 'Y': Num(t.year, 1, wxT('0'), pad); break;
        case 'p': m_out += LangInfo(t.hour < 12 ? AM_STR : PM_STR, L""); break;
        case 'P': m_out += LangInfo(t.hour < 12 ? AM_STR : PM_STR, L"").Lower(); break;
        case 'n': m_out += wxT('\n'); break;
        case 't': m_out += wxT('\t'); break;
        case '%': m_out += wxT('%'); break;
        case 'Z':
        // Example: "%H:%M %Z" gives "14:05" rather than "14:05 ".
        case 'z':
            // No zone: drop the conversion and the blank that separated it.
            if (m_out.EndsWith(wxT(" ")))
                m_out.RemoveLast();
            break;
        default:
            return false;
        }
        return true;
    }

    const CivilTime& m_t;
    wxString m_out;
};

// The fields a picture reads, following Formatter's expansion of nested
// pictures and its conversion letters.
unsigned Uses(const wxString& picture, int depth)
{
    unsigned uses = 0;
    for (size_t i = 0; i < picture.length(); ++i) {
        if (picture[i] != wxT('%'))
            continue;
        size_t j = i + 1;
        while (j < picture.length() && wxString(wxT("-_0EO^#")).find(picture[j]) != wxString::npos)
            ++j;
        if (j >= picture.length())
            break;
        i = j;
        switch (static_cast<wchar_t>(picture[j].GetValue())) {
        case 'a': case 'A': case 'b': case 'h': case 'B': case 'C': case 'd': case 'e': case 'j':
        case 'm': case 'u': case 'w': case 'y': case 'Y':
            uses |= CivilTime::kUsesDate;
            break;
        case 'H': case 'k': case 'I': case 'l': case 'M': case 'S': case 'p': case 'P':
            uses |= CivilTime::kUsesTime;
            break;
        // %D and %F read only date fields and %R and %T only time fields, so fixed pictures stand
        // in for them here.
        case 'D': case 'F': uses |= Uses(wxT("%Y%m%d"), depth + 1); break;
        case 'R': case 'T': uses |= Uses(wxT("%H%M%S"), depth + 1); break;
        case 'c': if (depth < 3) uses |= Uses(LangInfo(D_T_FMT, L"%a %b %e %H:%M:%S %Y"), depth + 1); break;
        case 'x': if (depth < 3) uses |= Uses(LangInfo(D_FMT, L"%m/%d/%y"), depth + 1); break;
        case 'X': if (depth < 3) uses |= Uses(LangInfo(T_FMT, L"%H:%M:%S"), depth + 1); break;
        case 'r': if (depth < 3) uses |= Uses(LangInfo(T_FMT_AMPM, L"%I:%M:%S %p"), depth + 1); break;
        default: break;
        }
    }
    return uses;
}

} // namespace

unsigned CivilTime::PictureUses(const wxString& picture)
{
    return Uses(picture, 0);
}

// Month lengths are differences of consecutive month starts: February of 2024 gives 60 − 31 = 29.
int DaysInMonth(int year, int month)
{
    if (month < 1 || month > 12)
        return 0;
    const int* starts = kMonthStart[IsLeapYear(year) ? 1 : 0];
    return starts[month] - starts[month - 1];
}

// Whole blocks first, then at most three full years inside the block; the fourth year takes what
// remains, since rest is below one block. Example: 100000000 s has no whole block, loses 1970,
// 1971 and the leap year 1972, and leaves 5305600 s in 1973: day 61 (3 March) and 35200 s, so
// 1973-03-03 09:46:40.
CivilTime CivilTime::FromDeviceSeconds(std::uint32_t seconds)
{
    CivilTime t;
    const std::uint32_t blocks = seconds / kFourYears;
    std::uint32_t rest = seconds % kFourYears;
    int inBlock = 0;
    for (;;) {
        const std::uint32_t len = IsLeapInBlock(inBlock) ? kLeapYear : kCommonYear;
        if (inBlock == 3 || rest < len)
            break;
        rest -= len;
        ++inBlock;
    }
    const int* starts = kMonthStart[IsLeapInBlock(inBlock) ? 1 : 0];
    const int dayOfYear = int(rest / kDay);
    rest %= kDay;
    int month = 0;
    while (month < 11 && dayOfYear >= starts[month + 1])
        ++month;
    t.year = 1970 + int(blocks) * 4 + inBlock;
    t.month = month + 1;
    t.day = dayOfYear - starts[month] + 1;
    t.hour = int(rest / 3600);
    t.minute = int(rest % 3600 / 60);
    t.second = int(rest % 60);
    return t;
}

bool CivilTime::ToDeviceSeconds(std::uint32_t* seconds) const
{
    if (!IsValid())
        return false;
    const int* starts = kMonthStart[IsLeapYear(year) ? 1 : 0];
    const int years = year - 1970;
    // Whole blocks, then the years before this one inside its block, summed in 64 bits so that
    // years up to 9999 cannot wrap before the 32-bit check. Example: 1973 adds 365 + 365 + 366
    // days.
    std::uint64_t s = std::uint64_t(years / 4) * kFourYears;
    for (int y = 0; y < years % 4; ++y)
        s += IsLeapInBlock(y) ? kLeapYear : kCommonYear;
    s += std::uint64_t(starts[month - 1] + day - 1) * kDay;
    s += std::uint64_t(hour) * 3600 + std::uint64_t(minute) * 60 + std::uint64_t(second);
    if (s > 0xFFFFFFFFull)
        return false;
    *seconds = std::uint32_t(s);
    return true;
}

CivilTime CivilTime::FromPcClock()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    // localtime_r fills the caller's own tm, so no static buffer is shared.
    localtime_r(&now, &local);
    CivilTime t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec > 59 ? 59 : local.tm_sec; // a leap second
    return t;
}

bool CivilTime::IsValid() const
{
    // Days are checked against the device calendar, so 29 February passes in every year divisible
    // by four.
    return year >= 1970 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 &&
           second >= 0 && second <= 59;
}

int CivilTime::Weekday() const
{
    // 1970-01-01 is day 0, and +4 puts Thursday at 4; the correction keeps the result in 0..6 when
    // a date before 1970 gives a negative remainder.
    const long long w = (GregorianDays(year, month, day) + 4) % 7; // 1970-01-01 was a Thursday
    return static_cast<int>(w < 0 ? w + 7 : w);
}

wxString CivilTime::Format(const wxString& picture) const
{
    if (!IsValid())
        return wxString();
    Formatter f(*this);
    f.Run(picture, 0);
    return f.Text();
}

} // namespace bv
