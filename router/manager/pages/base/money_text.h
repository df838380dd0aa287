#pragma once
// Amount texts of the entry fields. Amounts are unsigned thousandths of the
// currency unit; the separator follows the monetary conventions of the
// process locale (vocabulary's MoneyConventions).
#include <cstdint>
#include <wx/string.h>

#include "config/vocabulary.h"

namespace bv {

// The conventions the pages use: the process locale's, unless a test has
// installed its own with OverrideMoneyConventions (nullptr goes back).
MoneyConventions PageMoneyConventions();
void OverrideMoneyConventions(const MoneyConventions* conventions);

// The decimal separator of amount fields: the monetary decimal point, else
// the numeric decimal point, else a comma. Never empty.
wxString AmountSeparator(const MoneyConventions& conventions);

// An amount as an entry field shows it: whole units, separator, then three
// fraction digits when the last digit is not 0, else two ("1,50", "0,065").
wxString FormatAmount(std::uint32_t thousandths, const wxString& separator);

// The smallest and largest amount an entry field takes (0 and 9,999 units);
// a field may ask for a larger minimum (a pulse price of 0 would be no price).
constexpr std::uint32_t kMaxAmount = 9999;

// What ReadAmount made of a typed text.
struct AmountReading
{
    std::uint32_t value = 0;  // thousandths; at most kMaxAmount
    bool tooLarge = false;    // the text gave more than kMaxAmount (value is kMaxAmount)
    bool hasDigits = false;   // at least one digit was read
    bool ignored = false;     // characters after the amount (a fourth fraction
                              // digit, a second separator, letters) were not read
};

// Reads an amount typed into an entry field: digits, at most one separator
// and up to three fraction digits; reading stops at the first other
// character. Amounts above kMaxAmount are clamped to kMaxAmount.
AmountReading ReadAmount(const wxString& text, wxUniChar separator);

// ReadAmount's value; *tooLarge (when given) tells whether it was clamped.
std::uint32_t ParseAmount(const wxString& text, wxUniChar separator, bool* tooLarge = nullptr);

} // namespace bv
