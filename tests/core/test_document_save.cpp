// Replacing a file through a temporary file, a rename and a synced folder.
#include "core/safe_save.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace bv;
namespace fs = std::filesystem;

// What the writer asks of the system, seen from inside this test program:
// its own fsync and umask stand in front of the C library's, note every
// call, and fail an fsync when a test asks for it.
namespace watch {
bool active = false;
int failFileSync = 0;   // errno for the next fsync of a regular file
int failFolderSync = 0; // errno for fsync of a folder
std::vector<mode_t> umaskCalls;
// For each folder fsync: the content of watch::probe at that moment.
std::string probe;
std::vector<std::string> probeAtFolderSync;
} // namespace watch

extern "C" int fsync(int fd)
{
    using Real = int (*)(int);
    static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "fsync"));
    struct stat st {};
    if (watch::active && ::fstat(fd, &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            if (!watch::probe.empty()) {
                std::ifstream in(watch::probe, std::ios::binary);
                watch::probeAtFolderSync.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            if (watch::failFolderSync) {
                errno = watch::failFolderSync;
                return -1;
            }
        } else if (S_ISREG(st.st_mode) && watch::failFileSync) {
            errno = watch::failFileSync;
            watch::failFileSync = 0;
            return -1;
        }
    }
    return real(fd);
}

extern "C" mode_t umask(mode_t mask) __THROW
{
    using Real = mode_t (*)(mode_t);
    static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "umask"));
    if (watch::active)
        watch::umaskCalls.push_back(mask);
    return real(mask);
}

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
    void TearDown() override
    {
        watch::active = false;
        watch::failFileSync = watch::failFolderSync = 0;
        watch::probe.clear();
        watch::probeAtFolderSync.clear();
        watch::umaskCalls.clear();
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

mode_t Rights(const fs::path& p)
{
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 07777;
}

// A new file gets 0666 less the umask, which the writer never touches (a
// moment with another umask would give files that another thread creates
// meanwhile the wrong rights); a replaced file keeps its rights whatever
// the umask.
TEST_F(AtomicWrite, RightsComeFromTheUmaskWithoutChangingIt)
{
    struct Case
    {
        mode_t umask;
        mode_t before; // 0: no file yet
        mode_t after;
    };
    const Case cases[] = {
        {022, 0, 0644}, {027, 0, 0640}, {077, 0, 0600},
        {077, 0644, 0644}, {022, 0600, 0600}, {0, 0640, 0640},
    };
    const mode_t saved = ::umask(022);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << "umask " << c.umask << " before " << c.before);
        const fs::path file = dir / "rights.cnf";
        fs::remove(file);
        if (c.before) {
            std::ofstream(file) << "old";
            ASSERT_EQ(::chmod(file.c_str(), c.before), 0);
        }
        ::umask(c.umask);
        watch::umaskCalls.clear();
        watch::active = true;
        ASSERT_TRUE(WriteFileAtomically(wxString::FromUTF8(file.string()), "new"));
        AtomicFileWriter piecewise;
        ASSERT_TRUE(piecewise.Open(wxString::FromUTF8(file.string())));
        piecewise.Write("newer", 5);
        ASSERT_TRUE(piecewise.Commit());
        watch::active = false;
        EXPECT_TRUE(watch::umaskCalls.empty()) << "the process umask was changed during a save";
        EXPECT_EQ(Rights(file), c.after);
        EXPECT_EQ(Slurp(file), "newer");
    }
    ::umask(saved);
    EXPECT_EQ(Entries(), 1u);
}

// The folder is synced after the rename and before the writer says it is
// done; a folder that cannot be synced is a failure with its cause. A file
// system that cannot sync folders at all (EINVAL) is no failure.
TEST_F(AtomicWrite, TheFolderIsSyncedAfterTheRenameAndAFailureSaysWhy)
{
    const fs::path file = dir / "synced.cnf";
    std::ofstream(file) << "old";
    watch::active = true;
    watch::probe = file.string();
    wxString reason;
    ASSERT_TRUE(WriteFileAtomically(wxString::FromUTF8(file.string()), "new", &reason)) << reason;
    // At the folder's sync the new file already carries the name.
    EXPECT_EQ(watch::probeAtFolderSync, std::vector<std::string>{"new"});

    watch::failFolderSync = EIO;
    reason.clear();
    EXPECT_FALSE(WriteFileAtomically(wxString::FromUTF8(file.string()), "newer", &reason));
    EXPECT_EQ(reason, wxSysErrorMsgStr(EIO));
    EXPECT_EQ(Entries(), 1u); // no temporary file left

    AtomicFileWriter piecewise;
    ASSERT_TRUE(piecewise.Open(wxString::FromUTF8(file.string())));
    piecewise.Write("third", 5);
    reason.clear();
    EXPECT_FALSE(piecewise.Commit(&reason));
    EXPECT_EQ(reason, wxSysErrorMsgStr(EIO));

    watch::failFolderSync = EINVAL;
    EXPECT_TRUE(WriteFileAtomically(wxString::FromUTF8(file.string()), "fourth", &reason)) << reason;
    EXPECT_EQ(Slurp(file), "fourth");

    // The file's own sync failing (before the rename): the old content stays.
    watch::failFolderSync = 0;
    watch::failFileSync = ENOSPC;
    reason.clear();
    EXPECT_FALSE(WriteFileAtomically(wxString::FromUTF8(file.string()), "fifth", &reason));
    EXPECT_EQ(reason, wxSysErrorMsgStr(ENOSPC));
    EXPECT_EQ(Slurp(file), "fourth");
    EXPECT_EQ(Entries(), 1u);
}

} // namespace
