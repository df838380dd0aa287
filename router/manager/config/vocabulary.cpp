/*
 * Maps device type codes, setting values and charge modes to their catalogue texts, holds the
 * lists of offered and read-accepted type codes, and turns amounts in thousandths of a currency
 * unit into text. Money text comes in two forms. FormatMoney and FormatMoneySum follow a
 * MoneyConventions taken from the locale and round up to the locale's fraction digits.
 * FormatAmountText and FormatPageAmount always show two or three fraction digits, with the
 * entry-field separator and the fixed currency name. The type functions share the two static
 * lists, and nothing else holds state.
 */
#include "config/vocabulary.h"

#include <algorithm>
#include <climits>
#include <clocale>

#include <wx/strconv.h>

#include "config/bvtext.h"

namespace bv {
namespace {

// The order matters: OfferedDeviceTypes stops at the 65535 end mark, so the trailing 2 stays only
// a slot and is never returned as an offered code.
const std::vector<std::uint16_t> kOfferedSlots = {1, 257, 769, 1537, 9, 265, 777, 1545, 65535, 2};

// Telephone-system reads are accepted as well, although new configurations
// are not offered for them.
const std::vector<std::uint16_t> kAcceptedOnRead = {1, 257, 769, 1537, 9, 265, 777, 1545, 65535, 2,
                                                    1025, 1026, 1027};

} // namespace

// Model names of the device family. Codes 1 and 6 to 8 are the own brand of
// the first line and share the product name.
wxString GetDeviceTypeName(unsigned code)
{
    switch (code) {
    case 1:
    case 6:
    case 7:
    case 8: return BV_TR("Brindeval");
    case 2: return BV_TR("Sparlotse");
    case 3: return BV_TR("Tarifwächter");
    case 4: return BV_TR("Fonvia Sparbox");
    case 5: return BV_TR("Kostenpilot");
    case 9: return BV_TR("Brindeval II");
    case 257: return BV_TR("Brindeval Plus");
    case 258: return BV_TR("Sparlotse Plus");
    case 259: return BV_TR("Brindeval Duo");
    case 260: return BV_TR("Tarifwächter Plus");
    case 261: return BV_TR("Kostenpilot Plus");
    case 265: return BV_TR("Brindeval Plus II");
    case 266: return BV_TR("Sparlotse Plus S");
    case 513: return BV_TR("Brindeval Pro");
    case 521: return BV_TR("Brindeval Pro II");
    case 769: return BV_TR("Brindeval S0");
    case 771: return BV_TR("Tarifwächter S0");
    case 777: return BV_TR("Brindeval S0 II");
    case 778: return BV_TR("Tarifwächter S0 S");
    case 1025: return BV_TR("Sparlotse TK 4a");
    case 1026: return BV_TR("Tarifwächter TK 4");
    case 1027: return BV_TR("Kostenpilot TK");
    case 1281: return BV_TR("Brindeval Compact");
    case 1289: return BV_TR("Brindeval Compact II");
    case 1537: return BV_TR("Brindeval Max");
    case 1539: return BV_TR("Kostenpilot Max");
    case 1545: return BV_TR("Brindeval Max II");
    case 1546: return BV_TR("Kostenpilot Max S");
    // Unknown codes give empty text, and so does the end mark 65535, so callers get no fallback
    // name.
    default: return wxString();
    }
}

const std::vector<std::uint16_t>& OfferedTypeSlots() { return kOfferedSlots; }

std::vector<unsigned> OfferedDeviceTypes()
{
    std::vector<unsigned> out;
    for (std::uint16_t c : kOfferedSlots) {
        // Everything from the end mark on is dropped, which leaves the eight codes before it.
        if (c == 65535)
            break;
        out.push_back(c);
    }
    return out;
}

const std::vector<std::uint16_t>& AcceptedOnReadTypes() { return kAcceptedOnRead; }

bool IsAcceptedOnRead(unsigned code)
{
    // A linear search over the thirteen entries. The 16-bit entries widen to unsigned, so a code
    // above 65535 never matches.
    return std::find(kAcceptedOnRead.begin(), kAcceptedOnRead.end(), code) != kAcceptedOnRead.end();
}

wxString GetDisplayModeName(int code)
{
    switch (code) {
    case 0: return BV_TR("Keine Anzeige");
    case 1: return BV_TR("Anzeige nach Verbindungsaufbau");
    case 2: return BV_TR("Anzeige so schnell wie möglich");
    default: return BV_TR("Ungültig");
    }
}

wxString GetRoutingProfileName(int index)
{
    switch (index) {
    case 0: return BV_TR("Geizig");
    case 1: return BV_TR("Normal");
    case 2: return BV_TR("Hektisch");
    default: return BV_TR("Ungültig");
    }
}

wxString GetLineTypeName(int code)
{
    switch (code) {
    case 0: return BV_TR("Automatische Erkennung");
    case 1: return BV_TR("Anlagenanschluss (PTP)");
    case 2: return BV_TR("Mehrgeräteanschluss (PTMP)");
    default: return wxString();
    }
}

wxString GetEntryKindName(int kind)
{
    switch (kind) {
    case 1: return BV_TR("Amtsholung");
    case 2: return BV_TR("Nebenstelle");
    case 3: return BV_TR("Zentrale");
    case 4: return BV_TR("Fernändern");
    default: return wxString();
    }
}

wxString GetPermissionName(int level)
{
    // Only the two lowest bits count, so the flag bits must already be shifted down: 5 gives "NUR
    // ORT" and 3 or 7 gives "INTERNATIONAL".
    switch (level & 3) {
    case 0: return BV_TR("KEINE");
    case 1: return BV_TR("NUR ORT");
    case 2: return BV_TR("NATIONAL");
    default: return BV_TR("INTERNATIONAL");
    }
}

wxString GetYesNoText(bool yes) { return yes ? BV_TR("JA") : BV_TR("NEIN"); }

wxString GetAnnouncementLanguageName(int value)
{
    // The static table keeps the catalogue keys, and the chosen entry passes through BV_TR on each
    // call.
    static const char* const names[kAnnouncementLanguageCount] = {
        BV_TRN("Deutsch"), BV_TRN("Englisch"), BV_TRN("Holländisch"), BV_TRN("Französisch"), BV_TRN("Italienisch")};
    // Languages are numbered from 1, so value 1 picks index 0 ("Deutsch") and 0 or 6 give empty
    // text.
    if (value < 1 || value > kAnnouncementLanguageCount)
        return wxString();
    return BV_TR(names[value - 1]);
}

ChargeMode GetChargeModeOfPrice(unsigned price)
{
    // 0xFFFF is tested first, so only an exact 0 means amounts, and any other price, such as 1 or
    // 0xFFFE, means pulses.
    return price == 0xFFFF ? kChargeModeNone : price == 0 ? kChargeModeAmounts : kChargeModePulses;
}

wxString GetChargeModeName(ChargeMode mode)
{
    switch (mode) {
    case kChargeModeNone: return BV_TR("Keine Gebühreninformation senden");
    case kChargeModeAmounts: return BV_TR("Gebühren als Beträge senden");
    // Pulses falls out of the switch, so a text is returned for every value, including an int cast
    // to ChargeMode outside the three enumerators.
    case kChargeModePulses: break;
    }
    return BV_TR("Gebührenpulse senden");
}

wxString GetTariffChoiceText(unsigned tariff, const wxString& name)
{
    if (tariff == 0)
        return BV_TR("00 - Nicht verwenden");
    if (tariff == 1)
        return BV_TR("01 - Ohne Anmeldung");
    // At least two digits: tariff 7 named "X" gives "07 - X", and 123 gives "123 - X".
    return wxString::Format(wxT("%02u - %s"), tariff, name);
}

wxString GetCurrencyText() { return BV_TR("EUR"); }

wxString GetFeatureText(unsigned featureFlags)
{
    // The base words are not translated; only the suffix is. 0x0C gives "COMFORT +
    // Anlagenanschluss" and 0x08 gives "BASIC + Anlagenanschluss".
    wxString s = (featureFlags & 0x04) ? wxString(wxT("COMFORT")) : wxString(wxT("BASIC"));
    if (featureFlags & 0x08)
        s += BV_TR(" + Anlagenanschluss");
    return s;
}

wxString GetPortNameForKind(int kind, int port)
{
    switch (kind) {
    // The port number fills the translated format, so port 2 gives "Analog 2".
    case 1: return wxString::Format(BV_TR("Analog %d"), port);
    case 2: return BV_TR("ISDN");
    case 3: return BV_TR("Data");
    default: return wxString();
    }
}

MoneyConventions CurrentMoneyConventions()
{
    MoneyConventions c;
    const std::lconv* lc = std::localeconv();
    if (!lc)
        return c;
    // A null member becomes empty text rather than a conversion of a null pointer.
    auto text = [](const char* s) { return s ? wxString(s, wxConvLibc) : wxString(); };
    c.currencySymbol = text(lc->currency_symbol);
    c.monDecimalPoint = text(lc->mon_decimal_point);
    c.decimalPoint = text(lc->decimal_point);
    // CHAR_MAX means "not available". It is stored as 127 so that the same sentinel holds where
    // char is unsigned and CHAR_MAX is 255.
    c.fracDigits = lc->frac_digits == CHAR_MAX ? 127 : int(lc->frac_digits);
    // Only exactly 1 counts as true. 0 and CHAR_MAX both give false, so the symbol follows the
    // amount.
    c.symbolPrecedes = lc->p_cs_precedes == 1;
    c.separatedBySpace = lc->p_sep_by_space == 1;
    return c;
}

wxString FormatMoney(std::uint32_t amount, const MoneyConventions& conv)
{
    return FormatMoneySum(amount, conv);
}

wxString FormatMoneySum(std::int64_t amount, const MoneyConventions& conv)
{
    const wxString sign = amount < 0 ? wxT("-") : wxT("");
    int digits = 3;
    // The magnitude is negated in unsigned arithmetic, so INT64_MIN gives 2^63 without signed
    // overflow.
    std::uint64_t v = amount < 0 ? 0ULL - static_cast<std::uint64_t>(amount) : static_cast<std::uint64_t>(amount);
    // Fraction digits of 3 or more, and the 127 sentinel, keep all three thousandths. For 2
    // digits, 1234 becomes 124 and prints as "1.24"; for 0 digits, 1234 becomes 124, then 13, then
    // 2.
    if (conv.fracDigits >= 0 && conv.fracDigits < 3) {
        digits = conv.fracDigits;
        for (int i = digits; i < 3; ++i)
            v = (v + 9) / 10;  // rounds up: 1 thousandth shows as 0,01
    }
    std::uint64_t scale = 1;
    for (int i = 0; i < digits; ++i)
        scale *= 10;
    // The whole units: 124 / 100 gives "1".
    wxString number = wxString::Format(wxT("%llu"), static_cast<unsigned long long>(v / scale));
    if (digits > 0) {
        // The monetary point wins, then the numeric one, then ".". GetAmountSeparator falls back
        // to "," instead.
        wxString sep = !conv.monDecimalPoint.empty() ? conv.monDecimalPoint
                       : !conv.decimalPoint.empty()  ? conv.decimalPoint
                                                     : wxString(wxT("."));
        number += sep;
        // The fraction is zero-padded to the digit count, so 105 with 2 digits gives "1" and "05".
        number += wxString::Format(wxT("%0*llu"), digits, static_cast<unsigned long long>(v % scale));
    }
    number = sign + number;
    // Under the "C" locale the symbol is empty, and the result is the bare number, e.g. "-0.005".
    if (conv.currencySymbol.empty())
        return number;
    wxString blank = conv.separatedBySpace ? wxString(wxT(" ")) : wxString();
    if (conv.symbolPrecedes)
        return conv.currencySymbol + blank + number;
    // With a trailing symbol "€" and a blank, 1234 at 2 digits gives "1,24 €".
    return number + blank + conv.currencySymbol;
}

wxString FormatMoney(std::uint32_t amount) { return FormatMoney(amount, CurrentMoneyConventions()); }

wxString GetAmountSeparator(const MoneyConventions& conv)
{
    if (!conv.monDecimalPoint.empty())
        return conv.monDecimalPoint;
    if (!conv.decimalPoint.empty())
        return conv.decimalPoint;
    return wxT(",");
}

wxString FormatAmountText(std::uint32_t v, const wxString& separator)
{
    wxString text;
    // A nonzero last thousandth keeps three digits: 65 gives "0,065" and 1505 gives "1,505".
    // Otherwise 1500 gives "1,50".
    if (v % 10 != 0)
        text.Printf(wxT("%u%s%03u"), v / 1000, separator, v % 1000);
    else
        text.Printf(wxT("%u%s%02u"), v / 1000, separator, (v % 1000) / 10);
    return text;
}

wxString FormatPageAmount(std::uint32_t thousandths, const MoneyConventions& conv)
{
    // The currency name is always "EUR" from the catalogue, never the locale's symbol.
    return FormatAmountText(thousandths, GetAmountSeparator(conv)) + wxT(" ") + GetCurrencyText();
}

wxString FormatMoneySum(std::int64_t amount) { return FormatMoneySum(amount, CurrentMoneyConventions()); }

} // namespace bv
