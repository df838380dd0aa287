// The real manager program with a password set: a wrong entry at the prompt
// ends it, the right one lets it run. Keys are typed with xdotool into the
// prompt on the test's display.
#include "core/password.h"
#include "core/settings.h"
#include "config/bvtext.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Declared here so Start can copy this process's environment into the child's.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Polls done every 50 ms until it returns true or timeoutMs has passed, then asks once more, so a
// zero timeout still checks once; with 120 ms the checks run at 0, 50 and 100 ms plus the final
// one.
bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        if (done())
            return true;
        usleep(50 * 1000);
    }
    return done();
}

// Runs command through the shell and returns its output lines without line ends, dropping empty
// ones; if popen fails the list is empty.
std::vector<std::string> Lines(const std::string& command)
{
    std::vector<std::string> lines;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p)) {
            std::string line(buf);
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
                line.pop_back();
            if (!line.empty())
                lines.push_back(line);
        }
        pclose(p);
    }
    return lines;
}

class PasswordProcessTest : public ::testing::Test
{
protected:
    // root lives under HOME and is cleared first, so the program sees only this test's settings;
    // GTEST_SKIP returns from SetUp, so no password is stored when the tools are missing.
    void SetUp() override
    {
        const char* bin = std::getenv("BV_BIN_DIR");
        exe = fs::path(bin ? bin : ".") / "manager";
        const char* home = std::getenv("HOME");
        root = fs::path(home ? home : "/tmp") / "password-process";
        fs::remove_all(root);
        fs::create_directories(root / ".config");
        // command -v prints nothing when xdotool is not found.
        if (Lines("command -v xdotool").empty() || !std::getenv("DISPLAY") || !fs::exists(exe))
            GTEST_SKIP() << "needs the manager, a display and xdotool";
        StorePassword("Ab12");
    }

    // A program still running after the test is killed and reaped, waiting up to 5 s.
    void TearDown() override
    {
        if (pid > 0 && !Ended(0)) {
            kill(pid, SIGKILL);
            Ended(5000);
        }
    }

    // Writes the hashed password into the per-user settings file the program
    // will read.
    void StorePassword(const char* password)
    {
        // Start gives the child the same XDG_CONFIG_HOME, so this process and the program work
        // from the same configuration directory.
        setenv("XDG_CONFIG_HOME", (root / ".config").c_str(), 1);
        const wxString file = bv::settings::UserSettingsFile();
        fs::create_directories(fs::path(std::string(file.fn_str())).parent_path());
        wxFileConfig store(wxEmptyString, wxEmptyString, file, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
        wxString hash, error;
        ASSERT_TRUE(bv::HashPassword(BV_U8(password), &hash, &error)) << error;
        store.Write(BV_U8(bv::settings::Password.path), hash);
        // Flush puts the hash on disk before the program is started.
        store.Flush();
    }

    void Start()
    {
        // The child gets this environment without HOME, XDG_CONFIG_HOME, LANG and LC_ALL, which
        // are replaced so it reads root's settings in a C.UTF-8 locale; DISPLAY passes through
        // unchanged.
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string kv = *e;
            if (kv.rfind("HOME=", 0) != 0 && kv.rfind("XDG_CONFIG_HOME=", 0) != 0 && kv.rfind("LANG=", 0) != 0 &&
                kv.rfind("LC_ALL=", 0) != 0)
                env.push_back(kv);
        }
        env.push_back("HOME=" + root.string());
        env.push_back("XDG_CONFIG_HOME=" + (root / ".config").string());
        env.push_back("LANG=C.UTF-8");
        // envp points into env's strings, so env must stay alive until posix_spawn returns.
        std::vector<char*> envp;
        for (std::string& s : env)
            envp.push_back(s.data());
        envp.push_back(nullptr);
        std::string path = exe.string();
        char* argv[] = {path.data(), nullptr};
        ASSERT_EQ(posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    }

    // exited remembers a successful non-blocking waitpid, because a reaped pid cannot be waited
    // for again.
    bool Ended(int timeoutMs)
    {
        return WaitFor(
            [this] {
                int status = 0;
                if (exited)
                    return true;
                if (waitpid(pid, &status, WNOHANG) == pid)
                    exited = true;
                return exited;
            },
            timeoutMs);
    }

    // Visible windows of the child titled Brindeval Manager, one id per line; two mean both the
    // frame and the prompt are shown.
    std::vector<std::string> Windows()
    {
        return Lines("xdotool search --all --onlyvisible --pid " + std::to_string(pid) +
                     " --name 'Brindeval Manager' 2>/dev/null");
    }

    // Waits for the frame and the prompt, then types entry and Enter into the prompt.
    void AnswerPrompt(const std::string& entry)
    {
        // Waits up to 30 s for the second window, or for the program to end, which the next
        // assertion reports.
        ASSERT_TRUE(WaitFor([this] { return Windows().size() >= 2 || Ended(0); }, 30000)) << "no prompt appeared";
        ASSERT_FALSE(Ended(0)) << "the program ended before asking";
        // The pause gives the prompt time to take input; the last id listed is taken to be the
        // prompt.
        usleep(300 * 1000);
        const std::string prompt = Windows().back();
        // entry sits inside single quotes in the shell command, so it must contain none itself.
        EXPECT_EQ(std::system(("xdotool windowfocus --sync " + prompt + " 2>/dev/null; xdotool type --delay 40 '" + entry +
                     "'; xdotool key Return")
                        .c_str()), 0);
    }

    fs::path exe;
    fs::path root;
    pid_t pid = -1;
    bool exited = false;
};

TEST_F(PasswordProcessTest, AWrongPasswordEndsTheProgram)
{
    Start();
    AnswerPrompt("Ab13");
    EXPECT_TRUE(Ended(20000)) << "the program kept running after a wrong password";
}

TEST_F(PasswordProcessTest, TheRightPasswordLetsTheProgramRun)
{
    Start();
    AnswerPrompt("Ab12");
    // Still running 3 s after the right entry counts as accepted; SIGTERM then ends it, and
    // TearDown kills it only if it has not exited.
    EXPECT_FALSE(Ended(3000)) << "the program ended after the right password";
    EXPECT_EQ(Windows().size(), 1u); // the frame, the prompt is gone
    kill(pid, SIGTERM);
    EXPECT_TRUE(Ended(10000));
}

} // namespace
