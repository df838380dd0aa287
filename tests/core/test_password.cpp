// Scrambling of the manager password.
#include "core/password.h"

#include <gtest/gtest.h>

#include <set>

using namespace bv;

namespace {

TEST(ScramblePassword, AlphabetAndTableAreTheSame67CharactersInAnotherOrder)
{
    const wxString alphabet(kPasswordAlphabet);
    const wxString table(kPasswordTable);
    ASSERT_EQ(alphabet.length(), 67u);
    ASSERT_EQ(table.length(), 67u);
    EXPECT_EQ(alphabet, wxString::FromUTF8(" ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÜß0123456789abcdefghijklmnopqrstuvwxyz"));
    std::set<wxUniChar::value_type> a, t;
    for (wxUniChar c : alphabet)
        a.insert(c.GetValue());
    for (wxUniChar c : table)
        t.insert(c.GetValue());
    EXPECT_EQ(a.size(), 67u);
    EXPECT_EQ(a, t);
    EXPECT_NE(alphabet, table);
    // Every character is replaced by the one at its position in the table.
    EXPECT_EQ(ScramblePassword(alphabet), table);
}

TEST(ScramblePassword, KeepsLengthAndOrderAndIsCaseSensitive)
{
    EXPECT_TRUE(ScramblePassword(wxString()).empty());
    const wxString word = wxString::FromUTF8("Geheim 42ß");
    const wxString scrambled = ScramblePassword(word);
    ASSERT_EQ(scrambled.length(), word.length());
    EXPECT_NE(scrambled, word);
    for (size_t i = 0; i < word.length(); ++i)
        EXPECT_EQ(scrambled[i], ScramblePassword(wxString(word[i]))[0]) << i;
    EXPECT_NE(ScramblePassword(wxT("abcd")), ScramblePassword(wxT("abcD")));
    EXPECT_TRUE(PasswordMatches(word, scrambled));
    EXPECT_FALSE(PasswordMatches(wxT("Geheim 42s"), scrambled));
    EXPECT_FALSE(PasswordMatches(wxT("Geheim 42"), scrambled));
}

TEST(ScramblePassword, CharactersOutsideTheAlphabetPassUnchangedAndCannotCollide)
{
    // Small umlauts, accents, signs and characters beyond Latin-1.
    const wxString odd = wxString::FromUTF8("äöü-é!€\t");
    EXPECT_EQ(ScramblePassword(odd), odd);
    const wxString mixed = wxString::FromUTF8("Käse1");
    const wxString scrambled = ScramblePassword(mixed);
    ASSERT_EQ(scrambled.length(), 5u);
    EXPECT_EQ(scrambled[1], wxUniChar(0xE4));
    // No alphabet character scrambles to an outside character, so "Käse1"
    // matches no entry made of alphabet characters only.
    const wxString table(kPasswordTable);
    EXPECT_EQ(table.Find(wxUniChar(0xE4)), wxNOT_FOUND);
    EXPECT_FALSE(PasswordMatches(wxT("Kase1"), scrambled));
    EXPECT_TRUE(PasswordMatches(mixed, scrambled));
}

} // namespace
