// Language choice and the catalogs built from resources/po.
#include "core/catalogs.h"
#include "config/bvtext.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/utils.h>

namespace {

// Reads BV_BIN_DIR and adds a slash; if the variable is unset, dir stays empty and the result is
// just "/".
wxString BinDir()
{
    wxString dir;
    wxGetEnv(wxT("BV_BIN_DIR"), &dir);
    return dir + wxT("/");
}

// Only a de directory exists under HOME/langs. ChooseLanguage takes the code before the underscore
// when that directory exists, and en otherwise, as for fr_FR or an empty name.
TEST(CatalogsTest, LanguageIsTheCodeBeforeTheUnderscoreWhenItsDirectoryExists)
{
    wxString home;
    wxGetEnv(wxT("HOME"), &home);
    const wxString dir = home + wxT("/langs/");
    // Removing the tree first clears directories left by earlier runs, so de is the only one
    // present.
    wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
    wxFileName::Mkdir(dir + wxT("de"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    struct Case { const char* canonical; const char* expected; };
    for (const Case& c : {Case{"de_DE", "de"}, Case{"de_AT", "de"}, Case{"de", "de"}, Case{"fr_FR", "en"},
                          Case{"en_US", "en"}, Case{"", "en"}})
        EXPECT_EQ(bv::ChooseLanguage(dir, BV_U8(c.canonical)), BV_U8(c.expected)) << c.canonical;
}

// With the English catalog, keys it lists are translated, and a key it lacks comes back unchanged
// in German.
TEST(CatalogsTest, EnglishCatalogTranslatesAndMissingKeysStayGerman)
{
    bv::InstallCatalogs(BinDir(), wxT("en"));
    EXPECT_EQ(BV_TR("Bereit"), wxT("Ready"));
    EXPECT_EQ(BV_TR("Programm läuft schon"), wxT("Program is already running"));
    EXPECT_EQ(BV_TR("Kein Schlüssel im Katalog"), BV_U8("Kein Schlüssel im Katalog"));
}

TEST(CatalogsTest, GermanShowsTheKeysAndTheToolkitsOwnTexts)
{
    bv::InstallCatalogs(BinDir(), wxT("de"));
    EXPECT_EQ(BV_TR("Bereit"), wxT("Bereit"));
    EXPECT_EQ(BV_TR("Wirklich die aktuellen Daten verwerfen?"), BV_U8("Wirklich die aktuellen Daten verwerfen?"));
    // The toolkit's own text is checked only when its German catalog is present in the bin
    // directory.
    if (wxFileName::FileExists(BinDir() + wxT("de/wxstd.mo"))) {
        EXPECT_EQ(wxGetTranslation(wxT("&Yes")), wxT("&Ja"));
    }
}

TEST(CatalogsTest, FillInReplacesTheFirstPlaceholderWithoutFormatting)
{
    // Only the first %s is replaced; the inserted text and the later %s and 100% are left as they
    // are, not treated as format.
    EXPECT_EQ(bv::FillIn(BV_U8("Gerätetyp %s (%s) – 100%"), BV_U8("Ü 5")), BV_U8("Gerätetyp Ü 5 (%s) – 100%"));
}

} // namespace
