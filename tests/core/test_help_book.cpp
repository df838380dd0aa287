// Where the help book is looked for.
#include "core/help_book.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <fstream>

using namespace bv;

namespace {

// Each test gets a fresh, empty $HOME/helpbook/; its trailing slash lets names be appended
// directly.
class HelpBookPlace : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wxString home;
        wxGetEnv(wxT("HOME"), &home);
        dir = home + wxT("/helpbook/");
        wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
        wxFileName::Mkdir(dir, 0755, wxPATH_MKDIR_FULL);
    }
    // Puts a small manual.htb into the given subdirectory, creating the subdirectory first.
    void Book(const wxString& sub)
    {
        wxFileName::Mkdir(dir + sub, 0755, wxPATH_MKDIR_FULL);
        std::ofstream(std::string((dir + sub + wxT("/manual.htb")).fn_str())) << "PK";
    }
    wxString dir;
};

// The full locale's subdirectory is tried first, then the language part before the underscore,
// then the program directory, whose path is returned even when no book exists there.
TEST_F(HelpBookPlace, TheLanguageSubdirectoryWinsOverTheProgramDirectory)
{
    // Nothing anywhere: the program directory's book is named all the same.
    EXPECT_EQ(LocateHelpBook(dir, wxT("de")), dir + wxT("manual.htb"));
    EXPECT_EQ(LocateHelpBook(dir, wxString()), dir + wxT("manual.htb"));

    Book(wxT("de"));
    EXPECT_EQ(LocateHelpBook(dir, wxT("de")), dir + wxT("de/manual.htb"));
    // With only de present, de_AT falls back to it, while en and an empty language get the program
    // directory.
    EXPECT_EQ(LocateHelpBook(dir, wxT("de_AT")), dir + wxT("de/manual.htb"));
    EXPECT_EQ(LocateHelpBook(dir, wxT("en")), dir + wxT("manual.htb"));
    EXPECT_EQ(LocateHelpBook(dir, wxString()), dir + wxT("manual.htb"));

    Book(wxT("de_AT"));
    EXPECT_EQ(LocateHelpBook(dir, wxT("de_AT")), dir + wxT("de_AT/manual.htb"));
}

} // namespace
