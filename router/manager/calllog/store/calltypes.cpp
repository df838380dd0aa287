/*
 * Turns the values stored in a call-log row into text: call type numbers into names and short
 * codes, thousandths of a Euro into cents and "units<point>cents", seconds into durations, and
 * device times into locale dates and times. FormatCallAmount goes through CallAmountCents and
 * FormatCents, so one call's shown amount and a sum of its cents are rounded the same way.
 */
#include "calllog/store/calltypes.h"
#include "config/bvtext.h"
#include "config/device_time.h"

#include <clocale>

namespace bv {
namespace {

// Indexed by the TYPE value, in the order of the CallType enumeration; the range checks below keep
// every other value away from the table.
const char* const kTypeTexts[kCallTypeCount] = {
    BV_TRN("Ausg. Sprache +"), BV_TRN("Ausg. Sprache -"), BV_TRN("Eing. Sprache +"), BV_TRN("Eing. Sprache -"),
    BV_TRN("Ausg. Daten +"),   BV_TRN("Ausg. Daten -"),   BV_TRN("Eing. Daten +"),   BV_TRN("Eing. Daten -"),
};
const char* const kShortCodes[kCallTypeCount] = {
    "AS+", "AS-", "ES+", "ES-", "AD+", "AD-", "ED+", "ED-",
};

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

// A negative amount is mirrored so that rounding up moves away from zero: 1234 thousandths give
// 124 cents rounded up and 123 truncated, -1234 give -124 and -123.
std::int64_t CallAmountCents(std::int64_t thousandths, bool roundUp)
{
    if (thousandths < 0)
        return -CallAmountCents(-thousandths, roundUp);
    return roundUp ? (thousandths + 9) / 10 : thousandths / 10;
}

// The sign is split off so that the digits come from the absolute value: -5 cents with "," give
// "-0,05", 12345 give "123,45".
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
    if (lc && lc->mon_decimal_point && *lc->mon_decimal_point)
        return wxString(lc->mon_decimal_point, wxConvLibc);
    if (lc && lc->decimal_point && *lc->decimal_point)
        return wxString(lc->decimal_point, wxConvLibc);
    return wxT(".");
}

// A negative duration reads as zero; 90061 seconds give "25:01:01", hours past 24 are kept.
wxString FormatCallDuration(std::int64_t seconds)
{
    if (seconds < 0)
        seconds = 0;
    return wxString::Format(wxT("%02lld:%02d:%02d"), static_cast<long long>(seconds / 3600),
                            static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
}

wxString FormatDeviceTime(std::uint32_t seconds, const char* format)
{
    // The device's own fields through the locale's picture, never a zone (the
    // German %c picture ends with %Z).
    return DeviceTimeFromSeconds(seconds).Format(wxString::FromUTF8(format));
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
