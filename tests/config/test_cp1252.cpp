/*
 * Checks the cp1252 conversions: every byte from 1 to 255 survives a round trip through wxString,
 * and characters with no cp1252 byte become '?'.
 */
#include <gtest/gtest.h>
#include "config/cp1252.h"

TEST(Cp1252, RoundTripsEveryDefinedByte)
{
    std::string all;
    for (int c = 1; c < 256; ++c)
        all += static_cast<char>(c);
    EXPECT_EQ(bv::ToCp1252(bv::FromCp1252(all)), all);
}

TEST(Cp1252, MapsUmlautsEuroAndUnknowns)
{
    wxString s = bv::FromCp1252(std::string("\xC4\xD6\xDC\xDF\x80"));
    EXPECT_EQ(s, wxString(L"\u00C4\u00D6\u00DC\u00DF\u20AC"));
    EXPECT_EQ(bv::ToCp1252(wxString(L"\u20AC\u4E2D")), std::string("\x80?"));
}
