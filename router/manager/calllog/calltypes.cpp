/*
 * Turns stored call values into display texts: call types, money amounts kept in thousandths,
 * durations, and device timestamps in the C locale's date and time forms. Timestamps go through
 * DeviceTimeFromSeconds into a std::tm that strftime can format.
 */
#include "calllog/calltypes.h"
#include "config/bvtext.h"
#include "config/device_time.h"

#include <clocale>
#include <ctime>

namespace bv {
namespace {

// Indexed by call type from 0 to kCallTypeCount-1; the texts are marked for translation here and
// translated at lookup.
const char* const kTypeTexts[kCallTypeCount] = {
    BV_TRN("Ausg. Sprache +"), BV_TRN("Ausg. Sprache -"), BV_TRN("Eing. Sprache +"), BV_TRN("Eing. Sprache -"),
    BV_TRN("Ausg. Daten +"),   BV_TRN("Ausg. Daten -"),   BV_TRN("Eing. Daten +"),   BV_TRN("Eing. Daten -"),
};
const char* const kShortCodes[kCallTypeCount] = {
    "AS+", "AS-", "ES+", "ES-", "AD+", "AD-", "ED+", "ED-",
};

// Days before the start of each month in a non-leap year; the last entry is the length of the
// year.
const int kMonthStart[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

std::tm ToTm(std::uint32_t seconds)
{
    DeviceTime c = DeviceTimeFromSeconds(seconds);
    std::tm t = {};
    t.tm_year = c.year - 1900;
    t.tm_mon = c.month - 1;
    t.tm_mday = c.day;
    t.tm_hour = c.hour;
    t.tm_min = c.minute;
    t.tm_sec = c.second;
    // Day 0 is weekday 4, counting Sunday as 0; e.g. seconds 86400 gives (1+4)%7 = 5, a Friday.
    t.tm_wday = static_cast<int>((seconds / 86400 + 4) % 7); // 1970-01-01 was a Thursday
    bool leap = c.year % 4 == 0;
    t.tm_yday = kMonthStart[c.month - 1] + (leap && c.month > 2 ? 1 : 0) + c.day - 1;
    t.tm_isdst = 0;
    return t;
}

} // namespace

wxString CallTypeText(int type)
{
    if (type < 0 || type >= kCallTypeCount)
        return wxString();
    return BV_TR(kTypeTexts[type]);
}

wxString CallTypeShortCode(int type)
{
    if (type < 0 || type >= kCallTypeCount)
        return wxString();
    return BV_U8(kShortCodes[type]);
}

std::int64_t CallAmountCents(std::int64_t thousandths, bool roundUp)
{
    if (thousandths < 0)
        return -CallAmountCents(-thousandths, roundUp);
    // Negative amounts round by their magnitude through the recursion; e.g. 1234 thousandths gives
    // 124 cents rounded up and 123 otherwise, and -1234 gives -124 or -123.
    return roundUp ? (thousandths + 9) / 10 : thousandths / 10;
}

wxString FormatCents(std::int64_t cents, const wxString& decimalPoint)
{
    wxString sign;
    if (cents < 0) {
        sign = wxT("-");
        cents = -cents;
    }
    return sign + wxString::Format(wxT("%lld"), static_cast<long long>(cents / 100)) + decimalPoint
           + wxString::Format(wxT("%02d"), static_cast<int>(cents % 100));
}

wxString FormatCallAmount(std::int64_t thousandths, bool roundUp, const wxString& decimalPoint)
{
    return FormatCents(CallAmountCents(thousandths, roundUp), decimalPoint);
}

wxString MoneyDecimalPoint()
{
    const std::lconv* lc = std::localeconv();
    // Prefers the monetary decimal point, then the numeric one, then '.' when the locale gives
    // neither.
    if (lc && lc->mon_decimal_point && *lc->mon_decimal_point)
        return wxString(lc->mon_decimal_point, wxConvLibc);
    if (lc && lc->decimal_point && *lc->decimal_point)
        return wxString(lc->decimal_point, wxConvLibc);
    return wxT(".");
}

wxString FormatCallDuration(std::int64_t seconds)
{
    if (seconds < 0)
        seconds = 0;
    // Hours are not wrapped at 24; e.g. 90061 seconds gives 25:01:01.
    return wxString::Format(wxT("%02lld:%02d:%02d"), static_cast<long long>(seconds / 3600),
                            static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
}

wxString FormatDeviceTime(std::uint32_t seconds, const char* format)
{
    std::tm t = ToTm(seconds);
    char buf[256];
    // strftime returns 0 when the text does not fit in 256 bytes, which gives an empty string.
    std::size_t n = std::strftime(buf, sizeof buf, format, &t);
    return wxString(buf, wxConvLibc, n);
}

wxString FormatCallDate(std::uint32_t seconds)
{
    return FormatDeviceTime(seconds, "%x");
}

wxString FormatCallTime(std::uint32_t seconds)
{
    return FormatDeviceTime(seconds, "%X");
}

} // namespace bv
