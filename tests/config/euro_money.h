#pragma once
// German euro money conventions, fixed, so that amounts read "0,06 EUR"
// whatever the locale of the test run.
#include "config/vocabulary.h"

namespace bvtest {

inline bv::MoneyConventions Euro()
{
    bv::MoneyConventions m;
    m.currencySymbol = wxT("EUR");
    m.monDecimalPoint = wxT(",");
    m.fracDigits = 2;
    m.separatedBySpace = true;
    return m;
}

} // namespace bvtest
