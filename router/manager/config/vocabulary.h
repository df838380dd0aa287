#pragma once
// The vocabulary of the configuration: device type codes and names, the type
// lists, the value texts shown by pages and the report, and money formatting.
// Every text passes through the translation catalogue (BV_TR).
#include <cstdint>
#include <string>
#include <vector>

#include <wx/string.h>

namespace bv {

// Display name of a device type code; empty text for an unknown code.
// Codes 1 and 6 to 8 share "Brindeval"; every other code has its own name.
wxString GetDeviceTypeName(unsigned code);

// The type list offered for a new configuration: ten 16-bit slots (eight
// codes, 65535 as end mark, then 2).
const std::vector<std::uint16_t>& OfferedTypeSlots();
// The codes offered for a new configuration, in order (the slots before the
// end mark): 1, 257, 769, 1537, 9, 265, 777, 1545.
std::vector<unsigned> OfferedDeviceTypes();
// Whether a configuration of this type is taken when read from a device: any
// of the ten offered slots, and the telephone systems 1025, 1026 and 1027.
bool IsAcceptedOnRead(unsigned code);
const std::vector<std::uint16_t>& AcceptedOnReadTypes();
// Telephone-system types (IsPbx).
inline bool IsPbxType(unsigned code) { return code >= 1025 && code <= 1027; }

// Value texts.
wxString GetDisplayModeName(int code);       // "Ungültig" for unknown codes
wxString GetRoutingProfileName(int index);   // "Ungültig" for unknown indices
wxString GetLineTypeName(int code);          // empty for unknown codes
wxString GetEntryKindName(int kind);         // empty for unknown kinds
wxString GetPermissionName(int level);       // bits 16-17 of the extension flags
wxString GetYesNoText(bool yes);             // "JA" / "NEIN"
// Announcement languages 1 to kAnnouncementLanguageCount ("Deutsch", ...);
// empty text for other values.
constexpr int kAnnouncementLanguageCount = 5;
wxString GetAnnouncementLanguageName(int value);
// Charge transfer modes of the charge settings page, in its order, and the
// mode of a stored charge unit price (0xFFFF none, 0 amounts, else pulses).
enum ChargeMode { kChargeModeNone = 0, kChargeModeAmounts = 1, kChargeModePulses = 2 };
ChargeMode GetChargeModeOfPrice(unsigned price);
wxString GetChargeModeName(ChargeMode mode); // "Keine Gebühreninformation senden", ...
// A provider's tariff choice as the provider page offers it: "00 - Nicht
// verwenden", "01 - Ohne Anmeldung", otherwise "NN - name".
wxString GetTariffChoiceText(unsigned tariff, const wxString& name);
wxString GetCurrencyText();                  // "EUR"
wxString GetFeatureText(unsigned featureFlags);
// Port name by kind (see PortKind in device_config.h): kind 1 analog
// "Analog %d" with the port, 2 "ISDN", 3 "Data", anything else empty.
wxString GetPortNameForKind(int kind, int port);

// The monetary part of a locale.
struct MoneyConventions
{
    wxString currencySymbol;
    wxString monDecimalPoint;       // may be empty
    wxString decimalPoint;          // may be empty
    int fracDigits = 127;           // 127 (CHAR_MAX) = not available
    bool symbolPrecedes = false;    // symbol before positive amounts
    bool separatedBySpace = false;  // blank between symbol and amount
};

// The conventions of the process locale (localeconv(), texts converted from
// the locale's charset). Under the "C" locale the symbol is empty and the
// fraction digits are not available.
MoneyConventions CurrentMoneyConventions();

// An amount in thousandths of the currency unit as money text.
wxString FormatMoney(std::uint32_t amount, const MoneyConventions& conv);
// The same with the process locale's conventions.
wxString FormatMoney(std::uint32_t amount);
// A sum of amounts (beyond 32 bits, or below zero with a leading minus
// sign) in the same form.
wxString FormatMoneySum(std::int64_t amount, const MoneyConventions& conv);
wxString FormatMoneySum(std::int64_t amount);

// The decimal separator of the amount entry fields: the monetary decimal
// point, else the numeric decimal point, else a comma. Never empty.
wxString GetAmountSeparator(const MoneyConventions& conv);
// An amount as an entry field shows it: whole units, separator, then three
// fraction digits when the last digit is not 0, else two ("1,50", "0,065").
wxString FormatAmountText(std::uint32_t thousandths, const wxString& separator);
// The same followed by the currency name, as a page shows it beside its
// label ("0,125 EUR").
wxString FormatPageAmount(std::uint32_t thousandths, const MoneyConventions& conv);

} // namespace bv
