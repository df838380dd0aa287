// Replacing a file through a temporary file and a rename.
#include "core/safe_save.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

using namespace bv;
namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class AtomicWrite : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wxString home;
        wxGetEnv(wxT("HOME"), &home);
        dir = fs::path(std::string(home.fn_str())) / "atomic";
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    size_t Entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir), {})); }
    wxString Path(const char* name) const { return wxString::FromUTF8((dir / name).string()); }
    fs::path dir;
};

TEST_F(AtomicWrite, ReplacesTheContentKeepsTheRightsAndLeavesNoTemporaryFile)
{
    const std::string big(100000, '\x81');
    ASSERT_TRUE(WriteFileAtomically(Path("a.cnf"), big));
    EXPECT_EQ(Slurp(dir / "a.cnf"), big);
    fs::permissions(dir / "a.cnf", fs::perms(0600));
    ASSERT_TRUE(WriteFileAtomically(Path("a.cnf"), std::string("\0short", 6)));
    EXPECT_EQ(Slurp(dir / "a.cnf"), std::string("\0short", 6));
    EXPECT_EQ(fs::status(dir / "a.cnf").permissions() & fs::perms::all, fs::perms(0600));
    EXPECT_EQ(Entries(), 1u);

    // Through a symbolic link: the link stays, the file it names gets the content.
    fs::create_directories(dir / "real");
    fs::create_symlink(dir / "real" / "a.cnf", dir / "link.cnf");
    ASSERT_TRUE(WriteFileAtomically(Path("link.cnf"), "linked"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.cnf"));
    EXPECT_EQ(Slurp(dir / "real" / "a.cnf"), "linked");
    fs::remove(dir / "link.cnf");
    fs::remove_all(dir / "real");

    // An umlaut in the name.
    const wxString named = wxString::FromUTF8(dir.string()) + wxString::FromUTF8("/Größe.cnf");
    ASSERT_TRUE(WriteFileAtomically(named, "x"));
    EXPECT_TRUE(wxFileExists(named));
}

TEST_F(AtomicWrite, AFailureReportsTheCauseAndKeepsTheOldFile)
{
    // The target is a directory with content: the rename cannot replace it.
    fs::create_directories(dir / "taken.cnf" / "inside");
    wxString reason;
    EXPECT_FALSE(WriteFileAtomically(Path("taken.cnf"), "data", &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_TRUE(fs::is_directory(dir / "taken.cnf" / "inside"));
    EXPECT_EQ(Entries(), 1u); // the temporary file is gone

    // A directory that does not exist.
    reason.clear();
    EXPECT_FALSE(WriteFileAtomically(Path("nowhere/x.cnf"), "data", &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_FALSE(WriteFileAtomically(wxString(), "data"));
}

} // namespace
