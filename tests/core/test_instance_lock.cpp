// The single-instance lock: its folder, and a lock left by a run that ended
// without removing it against the lock of a manager that runs. The holders
// are real wxSingleInstanceCheckers in child processes (a record lock only
// shows to other processes).
#include "core/instance_lock.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/snglinst.h>
#include <wx/utils.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A process id that no process has any more.
pid_t DeadPid()
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

// A child process that runs body and then waits to be killed; the parent
// goes on once body is done.
class Child
{
public:
    template <class Body>
    explicit Child(Body body)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            body();
            const char ok = 'x';
            if (write(fds[1], &ok, 1) != 1)
                _exit(1);
            for (;;)
                pause();
        }
        close(fds[1]);
        char ok = 0;
        m_ready = read(fds[0], &ok, 1) == 1;
        close(fds[0]);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { End(SIGKILL); }

    bool Ready() const { return m_pid > 0 && m_ready; }
    pid_t Pid() const { return m_pid; }

    // Sends sig and returns the wait status.
    int End(int sig)
    {
        if (m_pid <= 0)
            return m_status;
        kill(m_pid, sig);
        waitpid(m_pid, &m_status, 0);
        m_pid = -1;
        return m_status;
    }

private:
    pid_t m_pid = -1;
    bool m_ready = false;
    int m_status = 0;
};

class InstanceLockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = fs::path(std::getenv("HOME")) / "instance-lock";
        fs::remove_all(dir);
        fs::create_directories(dir);
        name = bv::InstanceLockName();
        lock = dir / std::string(name.utf8_str());
        oldLog = wxLog::SetActiveTarget(new wxLogStream(&log));
    }
    void TearDown() override { delete wxLog::SetActiveTarget(oldLog); }

    wxString Dir() const { return wxString::FromUTF8(dir.c_str()); }
    wxString LockPath() const { return wxString::FromUTF8(lock.c_str()); }

    // A lock file as the checker writes it: the process id with its
    // terminating zero, mode 0600.
    void WriteLock(pid_t pid)
    {
        {
            std::ofstream out(lock, std::ios::binary);
            const std::string text = std::to_string(pid);
            out.write(text.c_str(), std::streamsize(text.size() + 1));
        }
        chmod(lock.c_str(), 0600);
    }

    // Whether a start now finds another manager running, as the program
    // asks it (stale locks cleared first when clear is set).
    bool AnotherRunning(bool clear = true)
    {
        if (clear)
            bv::RemoveStaleInstanceLock(LockPath());
        wxLogNull quiet;
        wxSingleInstanceChecker checker;
        checker.Create(name, Dir());
        return checker.IsAnotherRunning();
    }

    // A child holding the lock with the toolkit's checker.
    Child Holder()
    {
        const wxString n = name;
        const wxString d = Dir();
        return Child([n, d] {
            auto* checker = new wxSingleInstanceChecker;
            if (!checker->Create(n, d) || checker->IsAnotherRunning())
                _exit(3);
        });
    }

    fs::path dir;
    fs::path lock;
    wxString name;
    wxLog* oldLog = nullptr;
    std::ostringstream log;
};

TEST(InstanceLockPlace, RunTimeFolderWhenUsableElseTheDataFolder)
{
    const fs::path home = fs::path(std::getenv("HOME")) / "lock-place";
    fs::remove_all(home);
    fs::create_directories(home / "run");
    const wxString data = wxString::FromUTF8((home / "data").c_str());
    const wxString run = wxString::FromUTF8((home / "run").c_str());
    const std::string runDir = (home / "run").string();
    const std::string missingDir = (home / "missing").string();
    std::ostringstream log;
    wxLog* oldLog = wxLog::SetActiveTarget(new wxLogStream(&log));
    struct Case
    {
        const char* value; // null = unset
        wxString expected;
        bool logged;
    } cases[] = {
        {nullptr, data, false},
        {"", data, false},
        {runDir.c_str(), run, false},
        {"run", data, true},               // relative
        {missingDir.c_str(), data, true}, // no such folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value)
            wxSetEnv(wxT("XDG_RUNTIME_DIR"), wxString::FromUTF8(c.value));
        else
            wxUnsetEnv(wxT("XDG_RUNTIME_DIR"));
        log.str(std::string());
        EXPECT_EQ(bv::InstanceLockDirectory(data), c.expected);
        EXPECT_EQ(log.str().find("XDG_RUNTIME_DIR=") != std::string::npos, c.logged) << log.str();
    }
    wxUnsetEnv(wxT("XDG_RUNTIME_DIR"));
    delete wxLog::SetActiveTarget(oldLog);
    wxString user = wxGetUserId();
    EXPECT_EQ(bv::InstanceLockName(), wxT("BVManager-") + user);
}

// The lock of a running manager blocks a second start and is kept; once that
// manager is gone (killed: nothing removed its file), the next start goes
// ahead and takes the lock.
TEST_F(InstanceLockTest, ARunningHolderBlocksAndItsLeftoverDoesNot)
{
    Child holder = Holder();
    ASSERT_TRUE(holder.Ready());
    ASSERT_TRUE(fs::exists(lock));
    EXPECT_EQ(fs::status(lock).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(bv::RemoveStaleInstanceLock(LockPath()));
    EXPECT_TRUE(AnotherRunning());
    EXPECT_EQ(std::atoi(Slurp(lock).c_str()), holder.Pid()); // untouched

    const pid_t gone = holder.Pid();
    holder.End(SIGKILL);
    ASSERT_TRUE(fs::exists(lock));
    EXPECT_FALSE(AnotherRunning());
    EXPECT_NE(log.str().find("Removed the stale instance lock " + lock.string() + " (process " +
                             std::to_string(gone) + " has ended)"),
              std::string::npos)
        << log.str();
}

// Leftovers of ended runs, as files: a dead process id (which the toolkit
// recognises by itself, too), an id that another process has taken over
// since (which the toolkit alone takes for a running manager), and an empty
// file (a run that ended between creating and writing it).
TEST_F(InstanceLockTest, LeftoversOfEndedRunsDoNotBlock)
{
    Child unrelated([] {});
    ASSERT_TRUE(unrelated.Ready());
    struct Case
    {
        const char* what;
        pid_t pid; // 0 = empty file
        bool blocksWithoutClearing;
    } cases[] = {
        {"dead process", DeadPid(), false},
        {"id taken over by another process", unrelated.Pid(), true},
        {"empty file", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool clear : {false, true}) {
            if (c.pid)
                WriteLock(c.pid);
            else
                std::ofstream(lock).close();
            if (!clear) {
                // The toolkit's checker on its own.
                EXPECT_EQ(AnotherRunning(false), c.blocksWithoutClearing);
                fs::remove(lock);
                continue;
            }
            EXPECT_TRUE(bv::RemoveStaleInstanceLock(LockPath()));
            EXPECT_FALSE(fs::exists(lock));
            EXPECT_FALSE(AnotherRunning());
        }
    }
}

TEST_F(InstanceLockTest, TheLockGoesAtExitAndWhenEndedByASignal)
{
    {
        wxSingleInstanceChecker checker;
        ASSERT_TRUE(checker.Create(name, Dir()));
        EXPECT_FALSE(checker.IsAnotherRunning());
        EXPECT_TRUE(fs::exists(lock));
    }
    EXPECT_FALSE(fs::exists(lock)) << "a normal exit removes the lock";

    // Ended by SIGTERM or SIGHUP: removed by the process on its way out, which
    // still ends with the signal. Without the handler the file stays.
    struct Case
    {
        int sig;
        bool handler;
    } cases[] = {{SIGTERM, true}, {SIGHUP, true}, {SIGTERM, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sig) + (c.handler ? " with handler" : " without"));
        const wxString n = name;
        const wxString d = Dir();
        const wxString path = LockPath();
        const bool handler = c.handler;
        Child holder([n, d, path, handler] {
            auto* checker = new wxSingleInstanceChecker;
            if (!checker->Create(n, d) || checker->IsAnotherRunning())
                _exit(3);
            if (handler)
                bv::RemoveOnTerminationSignal(path);
        });
        ASSERT_TRUE(holder.Ready());
        ASSERT_TRUE(fs::exists(lock));
        // Still held after the handler was set up.
        EXPECT_TRUE(AnotherRunning());
        const int status = holder.End(c.sig);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig);
        EXPECT_EQ(fs::exists(lock), !c.handler);
        fs::remove(lock);
    }

    // A lock that is not this process's own is never taken on.
    WriteLock(DeadPid());
    Child other([path = LockPath()] { bv::RemoveOnTerminationSignal(path); });
    ASSERT_TRUE(other.Ready());
    other.End(SIGTERM);
    EXPECT_TRUE(fs::exists(lock));
}

TEST_F(InstanceLockTest, OnlyARegularFileOfThisUserIsLookedAt)
{
    // A link in the lock's place is left alone (and the checker refuses it).
    const fs::path target = dir / "elsewhere";
    {
        std::ofstream out(target);
        out << DeadPid();
    }
    fs::create_symlink(target, lock);
    EXPECT_FALSE(bv::RemoveStaleInstanceLock(LockPath()));
    EXPECT_TRUE(fs::is_symlink(lock));
    EXPECT_TRUE(fs::exists(target));
    // Nothing there: nothing to do.
    fs::remove(lock);
    EXPECT_FALSE(bv::RemoveStaleInstanceLock(LockPath()));
}

} // namespace
