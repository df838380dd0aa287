#pragma once
// Call types of the call log (column TYPE, 0 to 7) and the text forms of the
// values stored in a call-log row, shared by the page, the printout and the
// export.
//
// TYPE bits: bit 2 set = data call (clear = voice), bit 1 set = incoming
// (clear = outgoing), bit 0 set = the "-" variant (clear = the "+" variant).
#include <cstdint>
#include <wx/string.h>

namespace bv {

enum CallType
{
    CallOutVoicePlus = 0,
    CallOutVoiceMinus = 1,
    CallInVoicePlus = 2,
    CallInVoiceMinus = 3,
    CallOutDataPlus = 4,
    CallOutDataMinus = 5,
    CallInDataPlus = 6,
    CallInDataMinus = 7,
};
constexpr int kCallTypeCount = 8;

// "Ausg. Sprache +" ... "Eing. Daten -", translated; empty outside 0..7.
wxString CallTypeText(int type);
// "AS+" ... "ED-"; empty outside 0..7.
wxString CallTypeShortCode(int type);

// Amount from thousandths of a Euro to "units<point>cents". Rounding up takes
// (v + 9) / 10 cents, truncating v / 10. A negative amount reads with a
// leading minus sign and the digits of its absolute value.
wxString FormatCallAmount(std::int64_t thousandths, bool roundUp, const wxString& decimalPoint);
// The same from a whole number of cents (the totals of the printout).
wxString FormatCents(std::int64_t cents, const wxString& decimalPoint);
// Cents of an amount, rounded up or truncated as above.
std::int64_t CallAmountCents(std::int64_t thousandths, bool roundUp);
// The monetary decimal point of the current C library locale; the numeric
// point when the locale has no monetary one (the "C" locale has none).
wxString MoneyDecimalPoint();

// A duration as "%H:%M:%S", hours not wrapped at 24 (at least two digits).
wxString FormatCallDuration(std::int64_t seconds);

// Date ("%x") and time ("%X") of a device time (seconds since 1970 in the
// device's local time, converted like every device time: config/device_time.h)
// in the representation of the current C library locale. No time-zone or
// daylight-saving rule is applied.
wxString FormatCallDate(std::uint32_t seconds);
wxString FormatCallTime(std::uint32_t seconds);
// Any strftime format on a device time (for example "%c" in the list).
wxString FormatDeviceTime(std::uint32_t seconds, const char* format);

} // namespace bv
