#include "config/vocabulary.h"

#include <algorithm>
#include <climits>
#include <clocale>

#include <wx/strconv.h>

#include "config/bvtext.h"

namespace bv {
namespace {

struct TypeName
{
    unsigned code;
    const char* name;  // UTF-8 catalogue key
};

// Model names of the device family. Codes 1 and 6 to 8 are the own brand of
// the first line and share the product name.
const TypeName kTypeNames[] = {
    {1, "Brindeval"},
    {2, "Sparlotse"},
    {3, "Tarifwächter"},
    {4, "Fonvia Sparbox"},
    {5, "Kostenpilot"},
    {6, "Brindeval"},
    {7, "Brindeval"},
    {8, "Brindeval"},
    {9, "Brindeval II"},
    {257, "Brindeval Plus"},
    {258, "Sparlotse Plus"},
    {259, "Brindeval Duo"},
    {260, "Tarifwächter Plus"},
    {261, "Kostenpilot Plus"},
    {265, "Brindeval Plus II"},
    {266, "Sparlotse Plus S"},
    {513, "Brindeval Pro"},
    {521, "Brindeval Pro II"},
    {769, "Brindeval S0"},
    {771, "Tarifwächter S0"},
    {777, "Brindeval S0 II"},
    {778, "Tarifwächter S0 S"},
    {1025, "Sparlotse TK 4a"},
    {1026, "Tarifwächter TK 4"},
    {1027, "Kostenpilot TK"},
    {1281, "Brindeval Compact"},
    {1289, "Brindeval Compact II"},
    {1537, "Brindeval Max"},
    {1539, "Kostenpilot Max"},
    {1545, "Brindeval Max II"},
    {1546, "Kostenpilot Max S"},
};

const std::vector<std::uint16_t> kOfferedSlots = {1, 257, 769, 1537, 9, 265, 777, 1545, 65535, 2};

// Telephone-system reads are accepted as well, although new configurations
// are not offered for them.
const std::vector<std::uint16_t> kAcceptedOnRead = {1, 257, 769, 1537, 9, 265, 777, 1545, 65535, 2,
                                                    1025, 1026, 1027};

} // namespace

wxString GetDeviceTypeName(unsigned code)
{
    for (const TypeName& t : kTypeNames)
        if (t.code == code)
            return BV_TR(t.name);
    return wxString();
}

const std::vector<std::uint16_t>& OfferedTypeSlots() { return kOfferedSlots; }

std::vector<unsigned> OfferedDeviceTypes()
{
    std::vector<unsigned> out;
    for (std::uint16_t c : kOfferedSlots) {
        if (c == 65535)
            break;
        out.push_back(c);
    }
    return out;
}

const std::vector<std::uint16_t>& AcceptedOnReadTypes() { return kAcceptedOnRead; }

bool IsAcceptedOnRead(unsigned code)
{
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
    switch (level & 3) {
    case 0: return BV_TR("KEINE");
    case 1: return BV_TR("NUR ORT");
    case 2: return BV_TR("NATIONAL");
    default: return BV_TR("INTERNATIONAL");
    }
}

wxString GetYesNoText(bool yes) { return yes ? BV_TR("JA") : BV_TR("NEIN"); }

wxString GetCurrencyText() { return BV_TR("EUR"); }

wxString GetFeatureText(unsigned featureFlags)
{
    wxString s = (featureFlags & 0x04) ? wxString(wxT("COMFORT")) : wxString(wxT("BASIC"));
    if (featureFlags & 0x08)
        s += BV_TR(" + Anlagenanschluss");
    return s;
}

wxString GetPortNameForKind(int kind, int port)
{
    switch (kind) {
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
    auto text = [](const char* s) { return s ? wxString(s, wxConvLibc) : wxString(); };
    c.currencySymbol = text(lc->currency_symbol);
    c.monDecimalPoint = text(lc->mon_decimal_point);
    c.decimalPoint = text(lc->decimal_point);
    c.fracDigits = lc->frac_digits == CHAR_MAX ? 127 : int(lc->frac_digits);
    c.symbolPrecedes = lc->p_cs_precedes == 1;
    c.separatedBySpace = lc->p_sep_by_space == 1;
    return c;
}

wxString FormatMoney(std::uint32_t amount, const MoneyConventions& conv)
{
    int digits = 3;
    std::uint64_t v = amount;
    if (conv.fracDigits >= 0 && conv.fracDigits < 3) {
        digits = conv.fracDigits;
        for (int i = digits; i < 3; ++i)
            v = (v + 9) / 10;  // rounds up: 1 thousandth shows as 0,01
    }
    std::uint64_t scale = 1;
    for (int i = 0; i < digits; ++i)
        scale *= 10;
    wxString number = wxString::Format(wxT("%llu"), static_cast<unsigned long long>(v / scale));
    if (digits > 0) {
        wxString sep = !conv.monDecimalPoint.empty() ? conv.monDecimalPoint
                       : !conv.decimalPoint.empty()  ? conv.decimalPoint
                                                     : wxString(wxT("."));
        number += sep;
        number += wxString::Format(wxT("%0*llu"), digits, static_cast<unsigned long long>(v % scale));
    }
    if (conv.currencySymbol.empty())
        return number;
    wxString blank = conv.separatedBySpace ? wxString(wxT(" ")) : wxString();
    if (conv.symbolPrecedes)
        return conv.currencySymbol + blank + number;
    return number + blank + conv.currencySymbol;
}

wxString FormatMoney(std::uint32_t amount) { return FormatMoney(amount, CurrentMoneyConventions()); }

} // namespace bv
