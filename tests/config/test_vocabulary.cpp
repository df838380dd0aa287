/*
 * Checks the fixed lookups behind the report and the device handling: type codes to names, which
 * types are offered and which are accepted when reading, value-to-text tables, and money
 * formatting. FormatMoney takes amounts in thousandths of the currency unit and rounds them up to
 * the convention's fraction digits. When the fraction digits exceed three or are not available, it
 * shows three. The cases also cover a missing decimal point, the currency symbol before the amount
 * and the "C" process locale.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <set>

#include "config/bvtext.h"
#include "config/vocabulary.h"

namespace {

// Conventions as in the report tests: the symbol after the amount with a space, ',' as the
// monetary separator and two fraction digits.
bv::MoneyConventions Euro()
{
    bv::MoneyConventions c;
    c.currencySymbol = wxT("EUR");
    c.monDecimalPoint = wxT(",");
    c.decimalPoint = wxT(".");
    c.fracDigits = 2;
    c.symbolPrecedes = false;
    c.separatedBySpace = true;
    return c;
}

} // namespace

TEST(Vocabulary, DeviceTypeNames)
{
    const unsigned known[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 257, 258, 259, 260, 261, 265, 266, 513, 521, 769,
                              771, 777, 778, 1025, 1026, 1027, 1281, 1289, 1537, 1539, 1545, 1546};
    std::set<wxString> names;
    for (unsigned code : known) {
        wxString n = bv::GetDeviceTypeName(code);
        EXPECT_FALSE(n.empty()) << code;
        if (code == 1 || (code >= 6 && code <= 8))
            EXPECT_EQ(n, wxString(wxT("Brindeval"))) << code;
        else
            EXPECT_TRUE(names.insert(n).second) << "name of " << code << " not distinct";
    }
    EXPECT_EQ(names.count(wxT("Brindeval")), 0u);
    for (unsigned code : {0u, 10u, 256u, 262u, 1024u, 1028u, 65535u})
        EXPECT_TRUE(bv::GetDeviceTypeName(code).empty()) << code;
}

TEST(Vocabulary, OfferedAndAcceptedTypes)
{
    // The slot list has ten entries; the device-type list repeats the first eight and leaves out
    // 65535 and 2.
    EXPECT_EQ(bv::OfferedTypeSlots(), (std::vector<std::uint16_t>{1, 257, 769, 1537, 9, 265, 777, 1545, 65535, 2}));
    EXPECT_EQ(bv::OfferedDeviceTypes(), (std::vector<unsigned>{1, 257, 769, 1537, 9, 265, 777, 1545}));
    // Reading accepts every offered slot and also 1025 to 1027, which are not offered.
    for (unsigned code : {1u, 257u, 769u, 1537u, 9u, 265u, 777u, 1545u, 65535u, 2u, 1025u, 1026u, 1027u})
        EXPECT_TRUE(bv::IsAcceptedOnRead(code)) << code;
    for (unsigned code : {0u, 3u, 513u, 1028u, 1546u})
        EXPECT_FALSE(bv::IsAcceptedOnRead(code)) << code;
}

TEST(Vocabulary, ValueTexts)
{
    EXPECT_EQ(bv::GetDisplayModeName(2), BV_U8("Anzeige so schnell wie möglich"));
    // Out-of-range display modes and routing profiles give "Ungültig", while line types and entry
    // kinds give empty text.
    EXPECT_EQ(bv::GetDisplayModeName(3), BV_U8("Ungültig"));
    EXPECT_EQ(bv::GetRoutingProfileName(0), wxString(wxT("Geizig")));
    EXPECT_EQ(bv::GetRoutingProfileName(2), wxString(wxT("Hektisch")));
    EXPECT_EQ(bv::GetRoutingProfileName(5), BV_U8("Ungültig"));
    EXPECT_EQ(bv::GetLineTypeName(1), wxString(wxT("Anlagenanschluss (PTP)")));
    EXPECT_EQ(bv::GetLineTypeName(2), BV_U8("Mehrgeräteanschluss (PTMP)"));
    EXPECT_TRUE(bv::GetLineTypeName(5).empty());
    EXPECT_EQ(bv::GetEntryKindName(4), BV_U8("Fernändern"));
    EXPECT_TRUE(bv::GetEntryKindName(11).empty());
    EXPECT_EQ(bv::GetPermissionName(1), wxString(wxT("NUR ORT")));
    EXPECT_EQ(bv::GetPermissionName(3), wxString(wxT("INTERNATIONAL")));
    EXPECT_EQ(bv::GetYesNoText(false), wxString(wxT("NEIN")));
    EXPECT_EQ(bv::GetFeatureText(0x04), wxString(wxT("COMFORT")));
    EXPECT_EQ(bv::GetFeatureText(0x08), wxString(wxT("BASIC + Anlagenanschluss")));
    EXPECT_EQ(bv::GetPortNameForKind(1, 2), wxString(wxT("Analog 2")));
    EXPECT_TRUE(bv::GetPortNameForKind(0, 2).empty());
}

TEST(FormatMoney, TwoFractionDigitsRoundUp)
{
    const std::pair<std::uint32_t, const wchar_t*> cases[] = {
        {60, L"0,06 EUR"}, {61, L"0,07 EUR"}, {1500, L"1,50 EUR"}, {0, L"0,00 EUR"},
        {1, L"0,01 EUR"},  {9990, L"9,99 EUR"}, {9991, L"10,00 EUR"}, {0xFFFFFFFFu, L"4294967,30 EUR"},
    };
    for (auto& c : cases)
        EXPECT_EQ(bv::FormatMoney(c.first, Euro()), wxString(c.second)) << c.first;
}

TEST(FormatMoney, OtherConventions)
{
    bv::MoneyConventions c = Euro();
    c.symbolPrecedes = true;
    c.separatedBySpace = false;
    c.currencySymbol = wxString(L"\u20AC");
    c.monDecimalPoint.clear();
    EXPECT_EQ(bv::FormatMoney(1500, c), wxString(L"\u20AC1.50"));  // falls back to the decimal point
    c.decimalPoint.clear();
    c.monDecimalPoint.clear();
    c.fracDigits = 1;
    // 1.501 rounds up to 1.6; with both separators cleared the output still shows '.'.
    EXPECT_EQ(bv::FormatMoney(1501, c), wxString(L"\u20AC1.6"));
    c.fracDigits = 0;  // whole units, rounded up, no separator
    // 1001 thousandths is 1.001 units and rounds up to 2.
    EXPECT_EQ(bv::FormatMoney(1001, c), wxString(L"\u20AC2"));
    c.fracDigits = 127;  // not available: three digits
    EXPECT_EQ(bv::FormatMoney(60, c), wxString(L"\u20AC0.060"));
    c.fracDigits = 4;
    // 12345 with four fraction digits still prints with three: 12.345.
    EXPECT_EQ(bv::FormatMoney(12345, c), wxString(L"\u20AC12.345"));
}

TEST(FormatMoney, ProcessLocaleC)
{
    const char* old = std::setlocale(LC_ALL, nullptr);
    std::string saved = old ? old : "C";
    std::setlocale(LC_ALL, "C");
    bv::MoneyConventions c = bv::CurrentMoneyConventions();
    EXPECT_TRUE(c.currencySymbol.empty());
    // In the "C" locale localeconv reports frac_digits as CHAR_MAX (127), meaning not available.
    EXPECT_EQ(c.fracDigits, 127);
    EXPECT_EQ(c.decimalPoint, wxString(wxT(".")));
    // The one-argument form uses the process conventions, so 60 prints as 0.060 with three digits
    // and no symbol.
    EXPECT_EQ(bv::FormatMoney(60), wxString(wxT("0.060")));
    std::setlocale(LC_ALL, saved.c_str());
}
