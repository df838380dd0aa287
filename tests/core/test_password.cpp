// The manager password: salted crypt(3) hashes, the old scrambled form that
// earlier versions stored, and its replacement at the first right entry.
#include "core/password.h"
#include "core/settings.h"
#include "config/bvtext.h"

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <set>
#include <sstream>

using namespace bv;

namespace {

TEST(ScramblePassword, AlphabetAndTableAreTheSame67CharactersInAnotherOrder)
{
    const wxString alphabet(kPasswordAlphabet);
    const wxString table(kPasswordTable);
    ASSERT_EQ(alphabet.length(), 67u);
    ASSERT_EQ(table.length(), 67u);
    EXPECT_EQ(alphabet, wxString::FromUTF8(" ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÜß0123456789abcdefghijklmnopqrstuvwxyz"));
    // Comparing sets of code points ignores order. The alphabet set has 67 members and both
    // strings are 67 long, so neither string holds a repeat and the table is a reordering of the
    // alphabet: each alphabet character has exactly one image.
    std::set<wxUniChar::value_type> a, t;
    for (wxUniChar c : alphabet)
        a.insert(c.GetValue());
    for (wxUniChar c : table)
        t.insert(c.GetValue());
    EXPECT_EQ(a.size(), 67u);
    EXPECT_EQ(a, t);
    // The two strings hold the same characters but differ as strings, so the scramble is not the
    // identity.
    EXPECT_NE(alphabet, table);
    // Every character is replaced by the one at its position in the table.
    EXPECT_EQ(ScramblePassword(alphabet), table);
}

TEST(ScramblePassword, KeepsLengthAndOrderAndIsCaseSensitive)
{
    // Empty input gives empty output. The length check below shows that no character is added or
    // dropped.
    EXPECT_TRUE(ScramblePassword(wxString()).empty());
    const wxString word = wxString::FromUTF8("Geheim 42ß");
    const wxString scrambled = ScramblePassword(word);
    ASSERT_EQ(scrambled.length(), word.length());
    EXPECT_NE(scrambled, word);
    // Scrambling each character alone gives the same result as scrambling the whole word. A
    // character's image therefore never depends on its neighbours or on its position.
    for (size_t i = 0; i < word.length(); ++i)
        EXPECT_EQ(scrambled[i], ScramblePassword(wxString(word[i]))[0]) << i;
    // The two words differ only in the case of the last letter, and their outputs still differ, so
    // upper and lower case map to different table characters.
    EXPECT_NE(ScramblePassword(wxT("abcd")), ScramblePassword(wxT("abcD")));
    EXPECT_TRUE(PasswordMatches(word, scrambled));
    // An entry that differs in one character (s for ß) fails, and so does one missing its last
    // character, because the whole scrambled entry is compared.
    EXPECT_FALSE(PasswordMatches(wxT("Geheim 42s"), scrambled));
    EXPECT_FALSE(PasswordMatches(wxT("Geheim 42"), scrambled));
}

TEST(ScramblePassword, CharactersOutsideTheAlphabetPassUnchangedAndCannotCollide)
{
    // Small umlauts, accents, signs and characters beyond Latin-1.
    const wxString odd = wxString::FromUTF8("äöü-é!€\t");
    // The whole string comes back equal, so no outside character is altered or dropped, the tab
    // included.
    EXPECT_EQ(ScramblePassword(odd), odd);
    const wxString mixed = wxString::FromUTF8("Käse1");
    const wxString scrambled = ScramblePassword(mixed);
    ASSERT_EQ(scrambled.length(), 5u);
    // Index 1 is the small ä, which stays itself while the characters around it are scrambled.
    EXPECT_EQ(scrambled[1], wxUniChar(0xE4));
    // No alphabet character scrambles to an outside character, so "Käse1"
    // matches no entry made of alphabet characters only.
    const wxString table(kPasswordTable);
    EXPECT_EQ(table.Find(wxUniChar(0xE4)), wxNOT_FOUND);
    // Kase1 differs from Käse1 only at index 1. A scrambled a can never be ä, so the comparison
    // fails there.
    EXPECT_FALSE(PasswordMatches(wxT("Kase1"), scrambled));
    EXPECT_TRUE(PasswordMatches(mixed, scrambled));
}

// What "Geheim1" was stored as before hashes: the scrambled form.
const char* const kOldGeheim1 = "jrRrPpß";

// HashPassword writes the hash through its second argument and a reason through its third; test 95
// shows it returns false when it fails. Here the same password is hashed twice.
TEST(PasswordHash, IsSaltedAndNeverHoldsThePassword)
{
    wxString first, second, error;
    ASSERT_TRUE(HashPassword(wxT("Geheim1"), &first, &error)) << error;
    ASSERT_TRUE(HashPassword(wxT("Geheim1"), &second, &error)) << error;
    // The prefix names the crypt(3) method: yescrypt or SHA-512. Either is accepted, since the
    // method is the first in the fallback list that works.
    EXPECT_TRUE(first.StartsWith(wxT("$y$")) || first.StartsWith(wxT("$6$"))) << first;
    EXPECT_TRUE(IsPasswordHash(first));
    // Neither the plain password nor its old scrambled form may appear anywhere inside the hash.
    EXPECT_EQ(first.Find(wxT("Geheim1")), wxNOT_FOUND) << first;
    EXPECT_EQ(first.Find(BV_U8(kOldGeheim1)), wxNOT_FOUND) << first;
    EXPECT_NE(first, second); // another salt each time
    // Both hashes verify although they differ, so the salt is taken back out of the stored string
    // itself.
    EXPECT_EQ(MatchPassword(wxT("Geheim1"), first), PasswordMatch::Yes);
    EXPECT_EQ(MatchPassword(wxT("Geheim1"), second), PasswordMatch::Yes);

    // No password stays no password.
    wxString none = wxT("unchanged");
    // An empty password gives an empty stored value and overwrites the marker. No hash of the
    // empty string is produced.
    ASSERT_TRUE(HashPassword(wxString(), &none, &error));
    EXPECT_TRUE(none.empty());
}

TEST(PasswordHash, FallsBackToTheNextMethodAndReportsWhenNoneWorks)
{
    wxString hash, error;
    // The optional fourth argument lists method prefixes to try in order. The unknown one fails
    // and the next one is used.
    ASSERT_TRUE(HashPassword(wxT("Ab12"), &hash, &error, {"$nosuchmethod$", "$6$"})) << error;
    EXPECT_TRUE(hash.StartsWith(wxT("$6$"))) << hash;
    EXPECT_EQ(MatchPassword(wxT("Ab12"), hash), PasswordMatch::Yes);
    // A one-character change, Ab13, is rejected by the fallback hash too.
    EXPECT_EQ(MatchPassword(wxT("Ab13"), hash), PasswordMatch::No);

    // The output is primed with a marker so the test can show that a failed call leaves it
    // untouched.
    hash = wxT("unchanged");
    EXPECT_FALSE(HashPassword(wxT("Ab12"), &hash, &error, {"$nosuchmethod$"}));
    EXPECT_EQ(hash, wxT("unchanged"));
    // The error text names the method that failed, here the only one tried.
    EXPECT_NE(error.Find(wxT("$nosuchmethod$")), wxNOT_FOUND) << error;
}

TEST(PasswordHash, EntriesAgainstEveryStoredForm)
{
    wxString hash, error;
    // The password ends in ä, so the hash covers non-ASCII text. The hash entries below each
    // change one feature of it: accent, case, length, or none at all.
    ASSERT_TRUE(HashPassword(BV_U8("Geheim1ä"), &hash, &error)) << error;
    // Rebuilding the old form from Geheim1 and comparing it with the constant ties the constant to
    // the scramble.
    const wxString old = ScramblePassword(wxT("Geheim1"));
    ASSERT_EQ(old, BV_U8(kOldGeheim1));
    // Neither the scrambled form nor an empty value counts as a hash.
    EXPECT_FALSE(IsPasswordHash(old));
    EXPECT_FALSE(IsPasswordHash(wxString()));
    // Each case pairs a stored value with a typed entry. YesOldForm tells a caller that the match
    // was against the old scrambled form, which CheckStoredPassword then replaces.
    struct Case
    {
        wxString stored;
        const char* entry;
        PasswordMatch expected;
    } cases[] = {
        {hash, "Geheim1ä", PasswordMatch::Yes},
        {hash, "Geheim1a", PasswordMatch::No},
        {hash, "geheim1ä", PasswordMatch::No},
        {hash, "Geheim1", PasswordMatch::No},
        {hash, "", PasswordMatch::No},
        {old, "Geheim1", PasswordMatch::YesOldForm},
        {old, "Geheim2", PasswordMatch::No},
        {old, "Geheim", PasswordMatch::No},
        {old, kOldGeheim1, PasswordMatch::No}, // the stored text itself is no key
        {old, "", PasswordMatch::No},
        {wxString(), "", PasswordMatch::Yes},
        {wxString(), "x", PasswordMatch::No},
        // A damaged hash lets nothing in (not even its own text).
        {wxT("$y$damaged"), "", PasswordMatch::No},
        {wxT("$y$damaged"), "$y$damaged", PasswordMatch::No},
        {hash.Left(hash.length() - 3), "Geheim1ä", PasswordMatch::No},
    };
    // Entries are decoded from UTF-8 so the ä cases compare as characters. The stored value and
    // the entry are printed on a failure.
    for (const Case& c : cases)
        EXPECT_EQ(MatchPassword(BV_U8(c.entry), c.stored), c.expected) << c.stored << " / " << c.entry;
}

// The settings store in a fresh folder, the log collected.
class StoredPasswordTest : public ::testing::Test
{
protected:
    // Each test starts in an emptied folder under HOME, with the per-user and machine-wide
    // settings paths pointed into it, so the tests read and write only there.
    void SetUp() override
    {
        wxString home;
        wxGetEnv(wxT("HOME"), &home);
        base = home + wxT("/stored-password");
        wxFileName::Rmdir(base, wxPATH_RMDIR_RECURSIVE);
        wxSetEnv(wxT("XDG_CONFIG_HOME"), base + wxT("/config"));
        wxSetEnv(BV_U8(settings::kGlobalFileVariable), base + wxT("/global.conf"));
        // InstallSettingsStore returns the store it replaced. Keeping it lets Reopen and TearDown
        // put it back.
        previous = settings::InstallSettingsStore();
        // The log goes to a string stream, so tests can search it for the replacement line or
        // check that nothing was logged.
        oldLog = wxLog::SetActiveTarget(new wxLogStream(&log));
    }
    void TearDown() override
    {
        // SetActiveTarget returns the target it replaces. Here that is the stream logger made in
        // SetUp, which the fixture owns and deletes.
        delete wxLog::SetActiveTarget(oldLog);
        settings::RestoreSettingsStore(previous);
        wxUnsetEnv(BV_U8(settings::kGlobalFileVariable));
    }
    // The store read again from its file, as the next start does.
    void Reopen()
    {
        // Dropping the store and installing it again rereads the file, so a value survives Reopen
        // only if it reached the file.
        settings::RestoreSettingsStore(previous);
        previous = settings::InstallSettingsStore();
    }
    wxString FileText() const
    {
        wxString text;
        // A missing file yields empty text rather than a failure.
        wxFFile f(settings::UserSettingsFile(), wxT("r"));
        if (f.IsOpened())
            f.ReadAll(&text, wxConvUTF8);
        return text;
    }

    wxString base;
    wxConfigBase* previous = nullptr;
    wxLog* oldLog = nullptr;
    std::ostringstream log;
};

TEST_F(StoredPasswordTest, TheOldFormIsAcceptedOnceAndReplacedByAHash)
{
    // The old form is written and then read back from the file, as a store left by an earlier
    // version would be.
    settings::Write(settings::Password, BV_U8(kOldGeheim1));
    Reopen();
    // A wrong entry changes nothing.
    EXPECT_FALSE(CheckStoredPassword(wxT("Geheim2")));
    EXPECT_EQ(settings::Read(settings::Password), BV_U8(kOldGeheim1));

    // The right entry succeeds, rewrites the stored value as a hash and logs one line about it.
    EXPECT_TRUE(CheckStoredPassword(wxT("Geheim1")));
    const wxString stored = settings::Read(settings::Password);
    EXPECT_TRUE(IsPasswordHash(stored)) << stored;
    EXPECT_NE(log.str().find("old reversible form was replaced by a salted hash"), std::string::npos) << log.str();
    // In the file too, neither readable nor reversible.
    const wxString text = FileText();
    // The new hash is in the file, not only in memory.
    EXPECT_NE(text.Find(stored), wxNOT_FOUND) << text;
    EXPECT_EQ(text.Find(wxT("Geheim1")), wxNOT_FOUND) << text;
    EXPECT_EQ(text.Find(BV_U8(kOldGeheim1)), wxNOT_FOUND) << text;

    // The next start reads the hash back literally and checks against it.
    Reopen();
    // The hash begins with a dollar sign, so this also shows that it is not expanded as an
    // environment variable when read.
    EXPECT_EQ(settings::Read(settings::Password), stored);
    EXPECT_TRUE(CheckStoredPassword(wxT("Geheim1")));
    EXPECT_FALSE(CheckStoredPassword(wxT("Geheim2")));
    // The old stored text is refused as an entry once it is replaced.
    EXPECT_FALSE(CheckStoredPassword(BV_U8(kOldGeheim1)));
    EXPECT_EQ(settings::Read(settings::Password), stored); // a hash is not made anew
}

TEST_F(StoredPasswordTest, StoringHashesAndTheEmptyPasswordStaysNone)
{
    wxString error;
    // StorePassword hashes before writing, so neither the store nor the file holds Ab12.
    ASSERT_TRUE(StorePassword(wxT("Ab12"), &error)) << error;
    const wxString stored = settings::Read(settings::Password);
    EXPECT_TRUE(IsPasswordHash(stored)) << stored;
    EXPECT_EQ(FileText().Find(wxT("Ab12")), wxNOT_FOUND) << FileText();
    EXPECT_TRUE(CheckStoredPassword(wxT("Ab12")));
    // Matching is case sensitive: the lower-case variant fails.
    EXPECT_FALSE(CheckStoredPassword(wxT("ab12")));

    // An empty password clears the value instead of storing a hash, and the empty value survives a
    // reread.
    ASSERT_TRUE(StorePassword(wxString(), &error)) << error;
    EXPECT_TRUE(settings::Read(settings::Password).empty());
    Reopen();
    EXPECT_TRUE(settings::Read(settings::Password).empty());
    // Nothing is logged here: only replacing the old form writes a log line in these tests.
    EXPECT_TRUE(log.str().empty()) << log.str();
}

} // namespace
