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

// The largest amount an entry field takes (9,999 units), and what a larger
// input is cut to (9,99).
constexpr std::uint32_t kMaxAmount = 9999;
constexpr std::uint32_t kCutAmount = 9990;

// Reads an amount typed into an entry field: digits, at most one separator
// and up to three fraction digits; reading stops at the first other
// character. Results above kMaxAmount become kCutAmount; *tooLarge (when
// given) tells whether that happened.
std::uint32_t ParseAmount(const wxString& text, wxUniChar separator, bool* tooLarge = nullptr);

} // namespace bv
