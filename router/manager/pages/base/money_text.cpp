#include "pages/base/money_text.h"

#include <memory>

namespace bv {

namespace {

std::unique_ptr<MoneyConventions>& Override()
{
    static std::unique_ptr<MoneyConventions> value;
    return value;
}

} // namespace

MoneyConventions PageMoneyConventions()
{
    if (Override())
        return *Override();
    return CurrentMoneyConventions();
}

void OverrideMoneyConventions(const MoneyConventions* conventions)
{
    if (conventions)
        Override() = std::make_unique<MoneyConventions>(*conventions);
    else
        Override().reset();
}

wxString AmountSeparator(const MoneyConventions& c) { return GetAmountSeparator(c); }

// The comparison shows amounts with the same rule: one formatting for both.
wxString FormatAmount(std::uint32_t v, const wxString& separator) { return FormatAmountText(v, separator); }

AmountReading ReadAmount(const wxString& text, wxUniChar separator)
{
    AmountReading reading;
    std::uint32_t value = 0;
    int state = 0;  // 0: whole units; 1..4: separator seen plus fraction digits read
    wxString::const_iterator it = text.begin();
    for (; it != text.end() && state < 4; ++it) {
        const wxUniChar ch = *it;
        if (state == 0 && ch == separator) {
            state = 1;
            continue;
        }
        if (ch < '0' || ch > '9')
            break;
        reading.hasDigits = true;
        // Saturate long digit runs: anything this large is capped below
        // anyway, and the value must not wrap round to a small amount.
        value = value * 10 + static_cast<std::uint32_t>(ch.GetValue() - '0');
        if (value > 1000000)
            value = 1000000;
        if (state != 0)
            ++state;
    }
    reading.ignored = it != text.end();
    static const std::uint32_t factor[5] = {1000, 1000, 100, 10, 1};
    const std::uint64_t product = static_cast<std::uint64_t>(value) * factor[state];
    reading.tooLarge = product > kMaxAmount;
    reading.value = reading.tooLarge ? kMaxAmount : static_cast<std::uint32_t>(product);
    return reading;
}

std::uint32_t ParseAmount(const wxString& text, wxUniChar separator, bool* tooLarge)
{
    const AmountReading reading = ReadAmount(text, separator);
    if (tooLarge)
        *tooLarge = reading.tooLarge;
    return reading.value;
}

} // namespace bv
