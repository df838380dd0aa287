// The real manager program: the single-instance lock with its message and
// its place, the language fallback of the catalogs, and the crash report on
// a fatal signal.
// The program is linked into a private program directory per case, so its
// catalogs and crash report are under the test's control.
#include <gtest/gtest.h>

#include "calllog/store/calllogdb.h"

#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string Slurp(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    for (int waited = 0; waited < timeoutMs; waited += 20) {
        if (done())
            return true;
        usleep(20 * 1000);
    }
    return done();
}

class Program
{
public:
    // runtimeDir becomes XDG_RUNTIME_DIR; empty leaves it unset.
    Program(const fs::path& exe, const fs::path& home, const fs::path& errFile, const std::string& lang,
            const std::vector<std::string>& args = {}, const fs::path& runtimeDir = {})
        : m_errFile(errFile)
    {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            std::string kv = *e;
            for (const char* drop : {"HOME=", "XDG_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "LANG=", "LC_ALL=",
                                     "LC_MESSAGES=", "LANGUAGE="})
                if (kv.rfind(drop, 0) == 0)
                    kv.clear();
            if (!kv.empty())
                env.push_back(kv);
        }
        env.push_back("HOME=" + home.string());
        env.push_back("XDG_CONFIG_HOME=" + (home / ".config").string());
        if (!runtimeDir.empty())
            env.push_back("XDG_RUNTIME_DIR=" + runtimeDir.string());
        env.push_back("LANG=" + lang);
        std::vector<char*> envp;
        for (std::string& s : env)
            envp.push_back(s.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::string path = exe.string();
        std::vector<std::string> given = args;
        std::vector<char*> argv{path.data()};
        for (std::string& a : given)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }

    ~Program()
    {
        if (Running()) {
            kill(m_pid, SIGKILL);
            Wait(5000);
        }
    }

    bool Started() const { return m_pid > 0; }

    bool Running()
    {
        if (m_pid <= 0 || m_exited)
            return false;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_exited = true;
            m_status = status;
            return false;
        }
        return true;
    }

    // True when the program ended within the time.
    bool Wait(int timeoutMs) { return WaitFor([this] { return !Running(); }, timeoutMs); }

    int ExitCode() const { return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1; }
    bool KilledBy(int sig) const { return WIFSIGNALED(m_status) && WTERMSIG(m_status) == sig; }
    std::string Errors() const { return Slurp(m_errFile); }
    pid_t Pid() const { return m_pid; }

    // A visible top-level window of this process titled "Brindeval Manager".
    bool HasWindow() const
    {
        std::string cmd = "xdotool search --all --onlyvisible --pid " + std::to_string(m_pid) +
                          " --name 'Brindeval Manager' 2>/dev/null";
        FILE* p = popen(cmd.c_str(), "r");
        if (!p)
            return false;
        char buf[64];
        bool found = fgets(buf, sizeof buf, p) != nullptr;
        pclose(p);
        return found;
    }

private:
    fs::path m_errFile;
    pid_t m_pid = -1;
    bool m_exited = false;
    int m_status = 0;
};

class ManagerProcessTest : public ::testing::Test
{
protected:
    // A program directory with the manager and the catalogs of the given
    // languages; HOME is a fresh directory for the settings, "run" the
    // user's run-time folder for the lock.
    void MakeProgramDir(const std::vector<std::string>& languages)
    {
        const fs::path bin = Env("BV_BIN_DIR");
        ASSERT_TRUE(fs::exists(bin / "manager")) << "BV_BIN_DIR=" << bin;
        root = fs::path(Env("HOME")) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(root);
        fs::create_directories(root / "prog");
        fs::create_directories(root / "home");
        fs::create_directories(root / "run");
        std::error_code ec;
        fs::create_hard_link(bin / "manager", root / "prog" / "manager", ec);
        if (ec)
            fs::copy_file(bin / "manager", root / "prog" / "manager");
        for (const std::string& lang : languages)
            fs::copy(bin / lang, root / "prog" / lang, fs::copy_options::recursive);
    }

    std::unique_ptr<Program> Start(const std::string& errName, const std::string& lang = "de_DE.UTF-8",
                                   const std::vector<std::string>& args = {}, bool runtimeDir = true)
    {
        return std::make_unique<Program>(root / "prog" / "manager", root / "home", root / errName, lang, args,
                                         runtimeDir ? root / "run" : fs::path());
    }

    // The names of the lock files in dir.
    static std::vector<std::string> Locks(const fs::path& dir)
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            if (entry.path().filename().string().rfind("BVManager-", 0) == 0)
                found.push_back(entry.path().string());
        return found;
    }

    fs::path root;
};

TEST_F(ManagerProcessTest, SecondInstanceIsRefusedInTheCatalogsLanguage)
{
    struct Case { std::vector<std::string> languages; const char* expected; };
    for (const Case& c : {Case{{"de", "en"}, "Programm läuft schon"}, Case{{"en"}, "Program is already running"}}) {
        SCOPED_TRACE(c.expected);
        MakeProgramDir(c.languages);
        auto first = Start("first.err");
        ASSERT_TRUE(first->Started());
        ASSERT_TRUE(WaitFor([&] { return first->HasWindow() || !first->Running(); }, 30000));
        ASSERT_TRUE(first->Running()) << first->Errors();

        auto second = Start("second.err");
        ASSERT_TRUE(second->Started());
        ASSERT_TRUE(second->Wait(30000)) << "the second instance kept running";
        EXPECT_NE(second->ExitCode(), 0);
        EXPECT_NE(second->Errors().find(c.expected), std::string::npos) << second->Errors();
        EXPECT_FALSE(second->HasWindow());
        // The refused instance leaves the first one's lock alone.
        EXPECT_EQ(Locks(root / "run").size(), 1u);

        // The first one is untouched and ends normally on a signal.
        EXPECT_TRUE(first->Running());
        kill(first->Pid(), SIGTERM);
        EXPECT_TRUE(first->Wait(10000));
    }
}

// The lock lies in the user's run-time folder, or without one in the data
// folder (here the program directory), never in the home folder; it goes at
// exit, also when the program is ended by a signal.
TEST_F(ManagerProcessTest, TheLockLiesInTheRunTimeOrDataFolderAndGoesAtExit)
{
    for (bool runtime : {true, false}) {
        SCOPED_TRACE(runtime ? "XDG_RUNTIME_DIR set" : "XDG_RUNTIME_DIR unset");
        MakeProgramDir({"de"});
        auto app = Start("app.err", "de_DE.UTF-8", {}, runtime);
        ASSERT_TRUE(WaitFor([&] { return app->HasWindow() || !app->Running(); }, 30000));
        ASSERT_TRUE(app->Running()) << app->Errors();
        const fs::path expected = (runtime ? root / "run" : root / "prog") / ("BVManager-" + std::string(getpwuid(getuid())->pw_name));
        EXPECT_EQ(Locks(root), std::vector<std::string>{expected.string()});
        EXPECT_EQ(std::atoi(Slurp(expected).c_str()), app->Pid());
        kill(app->Pid(), SIGTERM);
        ASSERT_TRUE(app->Wait(10000));
        EXPECT_TRUE(app->KilledBy(SIGTERM));
        EXPECT_TRUE(Locks(root).empty());
    }
}

// A lock left by a run that ended without removing it (a crash, a kill -9)
// does not stop the next start, neither when its process id is free nor when
// another program has that id now; the log names the file.
TEST_F(ManagerProcessTest, ALeftoverLockDoesNotStopTheNextStart)
{
    MakeProgramDir({"de"});
    const std::string lockName = "BVManager-" + std::string(getpwuid(getuid())->pw_name);
    const pid_t dead = [] {
        const pid_t pid = fork();
        if (pid == 0)
            _exit(0);
        waitpid(pid, nullptr, 0);
        return pid;
    }();
    // The crash of a real run: killed outright, its lock stays.
    {
        auto crashed = Start("crashed.err");
        ASSERT_TRUE(WaitFor([&] { return crashed->HasWindow() || !crashed->Running(); }, 30000));
        kill(crashed->Pid(), SIGKILL);
        ASSERT_TRUE(crashed->Wait(10000));
        ASSERT_TRUE(fs::exists(root / "run" / lockName));
    }
    for (pid_t pid : {pid_t(0), dead, getpid()}) {
        SCOPED_TRACE(pid);
        if (pid) {
            // As the checker writes it: the id with its zero, mode 0600.
            std::ofstream out(root / "run" / lockName, std::ios::binary | std::ios::trunc);
            const std::string text = std::to_string(pid);
            out.write(text.c_str(), std::streamsize(text.size() + 1));
            out.close();
            fs::permissions(root / "run" / lockName, fs::perms::owner_read | fs::perms::owner_write);
        }
        auto app = Start("app.err");
        ASSERT_TRUE(WaitFor([&] { return app->HasWindow() || !app->Running(); }, 30000));
        ASSERT_TRUE(app->Running()) << "refused: " << app->Errors();
        EXPECT_NE(app->Errors().find("Removed the stale instance lock " + (root / "run" / lockName).string()),
                  std::string::npos)
            << app->Errors();
        EXPECT_EQ(std::atoi(Slurp(root / "run" / lockName).c_str()), app->Pid());
        kill(app->Pid(), SIGTERM);
        ASSERT_TRUE(app->Wait(10000));
    }
}

// Started for a file while the manager runs (a double-click in a file
// manager): the refusal is in the log and, since nobody reads that there, in
// a message box naming the file; the first instance goes on.
TEST_F(ManagerProcessTest, ASecondStartForAFileSaysThatTheFileWasNotOpened)
{
    MakeProgramDir({"de", "en"});
    auto first = Start("first.err");
    ASSERT_TRUE(WaitFor([&] { return first->HasWindow() || !first->Running(); }, 30000));
    ASSERT_TRUE(first->Running()) << first->Errors();

    auto second = Start("second.err", "de_DE.UTF-8", {"--", "/tmp/Büro.cnf"});
    ASSERT_TRUE(WaitFor([&] { return second->HasWindow() || !second->Running(); }, 30000));
    ASSERT_TRUE(second->Running()) << "no message box: " << second->Errors();
    EXPECT_EQ(std::system(("W=$(xdotool search --all --onlyvisible --pid " + std::to_string(second->Pid()) +
                 " --name 'Brindeval Manager' | head -1); xdotool windowfocus --sync $W 2>/dev/null; "
                 "xdotool key Return")
                    .c_str()), 0);
    ASSERT_TRUE(second->Wait(30000)) << "the message box stayed";
    EXPECT_NE(second->ExitCode(), 0);
    EXPECT_NE(second->Errors().find("Programm läuft schon"), std::string::npos) << second->Errors();
    EXPECT_TRUE(first->Running());
    kill(first->Pid(), SIGTERM);
    EXPECT_TRUE(first->Wait(10000));
}

// --help and --version answer without a display; a bad command line is
// refused with the usage.
TEST_F(ManagerProcessTest, HelpVersionAndABadCommandLineNeedNoDisplay)
{
    MakeProgramDir({});
    const std::string exe = (root / "prog" / "manager").string();
    struct Case { std::string args; int code; const char* text; };
    for (const Case& c : {Case{"--version", 0, "Brindeval Manager 2.06.4741"}, Case{"--help", 0, "[FILE.cnf]"},
                          Case{"a.cnf b.cnf", 2, "only one configuration file"},
                          Case{"--frobnicate", 2, "unknown option --frobnicate"}}) {
        const std::string out = (root / "out.txt").string();
        const int status = std::system(("env -u DISPLAY " + exe + " " + c.args + " >" + out + " 2>&1").c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.code) << c.args;
        EXPECT_NE(Slurp(out).find(c.text), std::string::npos) << c.args << ": " << Slurp(out);
    }
}

TEST_F(ManagerProcessTest, AFreshUserGetsTheFrameAndASettingsFile)
{
    MakeProgramDir({"de"});
    auto app = Start("app.err");
    ASSERT_TRUE(WaitFor([&] { return app->HasWindow() || !app->Running(); }, 30000));
    ASSERT_TRUE(app->Running()) << app->Errors();
    // The per-user settings directory exists before anything is written.
    EXPECT_TRUE(fs::is_directory(root / "home" / ".config" / "Morvath Aktiengesellschaft"));
    kill(app->Pid(), SIGTERM);
    EXPECT_TRUE(app->Wait(10000));
}

TEST_F(ManagerProcessTest, FatalSignalWritesACrashReportIntoTheProgramDirectory)
{
    MakeProgramDir({"de"});
    auto app = Start("crash.err");
    ASSERT_TRUE(WaitFor([&] { return app->HasWindow() || !app->Running(); }, 30000));
    ASSERT_TRUE(app->Running()) << app->Errors();
    kill(app->Pid(), SIGSEGV);
    ASSERT_TRUE(app->Wait(30000));
    // The process ends with the crash's own signal, not the toolkit's abort().
    EXPECT_TRUE(app->KilledBy(SIGSEGV)) << app->Errors();
    const std::string report = Slurp(root / "prog" / "manager.dmp");
    EXPECT_NE(report.find("Brindeval Manager 2.06.4741 crash report"), std::string::npos) << report;
    EXPECT_NE(report.find("Signal: 11 (SIGSEGV"), std::string::npos) << report;
    EXPECT_NE(report.find("Backtrace"), std::string::npos) << report;
    // Names as the linker knows them (_Z7wxEntryRiPPc), through the toolkit's
    // handler and the application's OnFatalException.
    EXPECT_NE(report.find("wxEntry"), std::string::npos) << report;
    EXPECT_NE(report.find("OnFatalException"), std::string::npos) << report;
    EXPECT_NE(report.find("\nEnd of report\n"), std::string::npos) << report;
}

// Calls an earlier run left in the spool while another program holds the
// call-log store: the window comes up at once instead of after the store's
// busy time, and the calls go into the store on a later try, once the store
// is free again.
TEST_F(ManagerProcessTest, SpooledCallsDoNotHoldUpTheWindowAndAreStoredOnceTheStoreIsFree)
{
    MakeProgramDir({"de"});
    const wxString dir = wxString::FromUTF8((root / "prog").string());
    bv::CallLogDatabase::SetDirectory(dir);
    bv::DbHandle holder = bv::CallLogDatabase::Open();
    ASSERT_TRUE(holder.IsOpen());
    ASSERT_TRUE(holder.Execute(wxT("BEGIN IMMEDIATE"))); // another writer, for as long as it likes
    bv::CallLogDatabase::SetBusyTimeout(50);
    std::vector<bv::CallRecordRow> calls(2);
    calls[0].start = 1700000000;
    calls[1].start = 1700000600;
    const bv::InsertResult spooled = bv::CallLogDatabase::InsertCallRecords(calls);
    bv::CallLogDatabase::SetBusyTimeout(5000);
    bv::CallLogDatabase::SetDirectory(wxString());
    ASSERT_EQ(spooled.spooled, 2);
    ASSERT_TRUE(fs::exists(root / "prog" / "protocol.spool"));

    const auto t0 = std::chrono::steady_clock::now();
    auto app = Start("spool.err");
    ASSERT_TRUE(WaitFor([&] { return app->HasWindow() || !app->Running(); }, 30000));
    const double shownAfter = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_TRUE(app->Running()) << app->Errors();
    // Started as usual (well below the 5 s the store would have made it wait).
    EXPECT_LT(shownAfter, 4.0);
    usleep(500 * 1000);
    EXPECT_TRUE(fs::exists(root / "prog" / "protocol.spool")); // the store is still held

    ASSERT_TRUE(holder.Execute(wxT("COMMIT")));
    holder.Release();
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(root / "prog" / "protocol.spool"); }, 20000)) << app->Errors();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((root / "prog" / "protocol.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM PROTOCOL", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 2);
    sqlite3_finalize(st);
    sqlite3_close(db);
    EXPECT_NE(app->Errors().find("stored 2 spooled call records"), std::string::npos) << app->Errors();

    kill(app->Pid(), SIGTERM);
    EXPECT_TRUE(app->Wait(10000));
}

} // namespace
