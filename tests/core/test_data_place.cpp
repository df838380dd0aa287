// The data directory rule (program directory or the per-user XDG folder) and
// the manager's command line.
#include "core/command_line.h"
#include "core/program_dir.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace bv;

namespace {

// Each test gets a fresh root under $HOME, with a prog subdirectory standing for the program
// directory; the per-user folder under root is left to the tests.
class DataPlaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wxString home;
        wxGetEnv(wxT("HOME"), &home);
        root = home + wxT("/dataplace");
        // Removing first clears whatever an earlier, interrupted run left behind, so every test
        // starts from the same empty tree.
        wxFileName::Rmdir(root, wxPATH_RMDIR_RECURSIVE);
        wxFileName::Mkdir(root + wxT("/prog"), 0755, wxPATH_MKDIR_FULL);
    }
    void TearDown() override
    {
        // A test that fails between its two chmod calls leaves prog at 0555, and a non-root user
        // cannot delete entries from a directory without write rights, so the rights come back
        // before the recursive removal.
        chmod(std::string(root.utf8_str()).append("/prog").c_str(), 0755);
        wxFileName::Rmdir(root, wxPATH_RMDIR_RECURSIVE);
    }
    wxString root;
};

TEST_F(DataPlaceTest, AWritableProgramDirectoryKeepsTheData)
{
    // The program directory is passed with a trailing slash; the chosen directory is expected
    // without one.
    const DataPlace place = ChooseDataPlace(root + wxT("/prog/"), root + wxT("/xdg"));
    EXPECT_TRUE(place.inProgramDirectory);
    EXPECT_EQ(place.directory, root + wxT("/prog"));
    // An empty reason marks the program-directory case; the description then says so in
    // parentheses.
    EXPECT_TRUE(place.reason.empty());
    EXPECT_NE(DescribeDataPlace(place).Find(wxT("(the program directory)")), wxNOT_FOUND);
    // Nothing is created by the choice.
    EXPECT_FALSE(wxFileName::DirExists(root + wxT("/xdg")));
}

TEST_F(DataPlaceTest, AProgramDirectoryThatCannotBeWrittenSendsTheDataToTheUsersFolder)
{
    // A directory that is not there cannot be written, by root neither.
    DataPlace place = ChooseDataPlace(root + wxT("/gone/"), root + wxT("/xdg/"));
    EXPECT_FALSE(place.inProgramDirectory);
    // The per-user base also carries a trailing slash, yet only one separator appears before the
    // brindeval-manager subfolder.
    EXPECT_EQ(place.directory, root + wxT("/xdg/brindeval-manager"));
    // The reason names the unusable program directory without its trailing slash.
    EXPECT_NE(place.reason.Find(root + wxT("/gone")), wxNOT_FOUND) << place.reason;
    EXPECT_NE(DescribeDataPlace(place).Find(wxT("(not the program directory: ")), wxNOT_FOUND);

    // An installed copy, even when it can be written (by root).
    std::ofstream(std::string(wxString(root + wxT("/prog/installed")).utf8_str())) << "installed\n";
    // A file named installed in the program directory sends the data to the user's folder even
    // though the directory is writable.
    place = ChooseDataPlace(root + wxT("/prog"), root + wxT("/xdg"));
    EXPECT_FALSE(place.inProgramDirectory);
    EXPECT_NE(place.reason.Find(wxT("installed program")), wxNOT_FOUND) << place.reason;
    wxRemoveFile(root + wxT("/prog/installed"));

    // The remaining cases rely on mode bits, which root bypasses, so only an ordinary user runs
    // them.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes through mode bits; the install test covers a read-only mount";
    // The mode bits of an ordinary user's copy.
    const std::string prog(wxString(root + wxT("/prog")).utf8_str());
    ASSERT_EQ(chmod(prog.c_str(), 0555), 0);
    place = ChooseDataPlace(root + wxT("/prog"), root + wxT("/xdg"));
    EXPECT_FALSE(place.inProgramDirectory);
    // Write rights come back before the next case, so that case alone decides the result.
    ASSERT_EQ(chmod(prog.c_str(), 0755), 0);

    // A read-only store in a writable directory: new calls could never be
    // stored there, so the user's folder is used.
    std::ofstream(prog + "/protocol.db") << "";
    // With the store at 0444 in a writable directory, the choice looks at the store itself, and
    // the reason names it.
    ASSERT_EQ(chmod((prog + "/protocol.db").c_str(), 0444), 0);
    place = ChooseDataPlace(root + wxT("/prog"), root + wxT("/xdg"));
    EXPECT_FALSE(place.inProgramDirectory);
    EXPECT_NE(place.reason.Find(wxT("protocol.db")), wxNOT_FOUND) << place.reason;
}

// An absolute XDG_DATA_HOME is used as given; an empty or relative value, or none at all, falls
// back to the home folder's .local/share.
TEST(UserDataHome, FollowsTheXdgRules)
{
    wxString saved;
    // The old value, or its absence, is recorded so the environment is put back after the loop.
    const bool had = wxGetEnv(wxT("XDG_DATA_HOME"), &saved);
    const wxString fallback = wxGetHomeDir() + wxT("/.local/share");
    struct Case { const wchar_t* value; bool set; wxString expected; };
    for (const Case& c : {Case{L"/srv/data", true, wxT("/srv/data")}, Case{L"", true, fallback},
                          Case{L"relative/dir", true, fallback}, Case{L"", false, fallback}}) {
        if (c.set)
            wxSetEnv(wxT("XDG_DATA_HOME"), c.value);
        else
            wxUnsetEnv(wxT("XDG_DATA_HOME"));
        EXPECT_EQ(UserDataHome(), c.expected) << wxString(c.value);
    }
    if (had)
        wxSetEnv(wxT("XDG_DATA_HOME"), saved);
    else
        wxUnsetEnv(wxT("XDG_DATA_HOME"));
}

TEST(ManagerCommandLine, ParsesFilesAndOptions)
{
    using L = ManagerCommandLine;
    struct Case { std::vector<std::string> args; L::Action action; std::string file; };
    // The cases show that "--" turns later words into file names, a lone "-" is a file, -h or
    // --help wins over a file in either order, and an unknown option, a second file or an empty
    // word is Bad.
    const Case cases[] = {
        {{}, L::Run, ""},
        {{"a.cnf"}, L::Run, "a.cnf"},
        {{"--", "-odd.cnf"}, L::Run, "-odd.cnf"},
        {{"-"}, L::Run, "-"},
        {{"--help", "a.cnf"}, L::Help, ""},
        {{"a.cnf", "-h"}, L::Help, ""},
        {{"--version"}, L::Version, ""},
        {{"--", "--version"}, L::Run, "--version"},
        {{"--open"}, L::Bad, ""},
        {{"a.cnf", "b.cnf"}, L::Bad, ""},
        {{""}, L::Bad, ""},
    };
    for (const Case& c : cases) {
        const L line = ParseManagerCommandLine(c.args);
        std::string shown;
        for (const std::string& a : c.args)
            shown += "[" + a + "]";
        EXPECT_EQ(line.action, c.action) << shown;
        EXPECT_EQ(line.file, c.file) << shown;
        // An error text is present exactly for Bad results.
        EXPECT_EQ(line.error.empty(), c.action != L::Bad) << shown;
    }
    EXPECT_NE(ManagerUsage("brindeval-manager").find("brindeval-manager [FILE.cnf]"), std::string::npos);
}

} // namespace
