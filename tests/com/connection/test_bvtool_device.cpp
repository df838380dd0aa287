// bvtool's device subcommands as a user runs them, against the simulated
// device on a pseudo-terminal: a backup read into a file, sending it back, a
// command with its argument, and the exit codes of bad usage and failure.
#include <gtest/gtest.h>

#include "calllog/store/calllog_test_util.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <algorithm>
#include <chrono>
#include <vector>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <thread>
#include <poll.h>
#include <pty.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "calllog/store/callspool.h"
#include "config/device_config.h"
#include "core/backup_files.h"
#include "config/dialplan_store.h"
#include "tools/devsim/sim_host.h"

namespace {

// The language bvtool runs in (it follows LC_ALL and LANGUAGE), whatever the
// test's locale; the test's own values come back when the guard goes.
class ScopedLanguage
{
public:
    ScopedLanguage()
    {
        m_hadLcAll = wxGetEnv(wxT("LC_ALL"), &m_lcAll);
        m_hadLanguage = wxGetEnv(wxT("LANGUAGE"), &m_language);
    }
    ~ScopedLanguage()
    {
        Put(wxT("LC_ALL"), m_hadLcAll, m_lcAll);
        Put(wxT("LANGUAGE"), m_hadLanguage, m_language);
    }
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;

    void German() { Set(wxT("de_DE.UTF-8"), wxT("de")); }
    void English() { Set(wxT("en_US.UTF-8"), wxT("en")); }

private:
    static void Set(const wxString& lcAll, const wxString& language)
    {
        wxSetEnv(wxT("LC_ALL"), lcAll);
        wxSetEnv(wxT("LANGUAGE"), language);
    }
    static void Put(const wxString& name, bool had, const wxString& value)
    {
        if (had)
            wxSetEnv(name, value);
        else
            wxUnsetEnv(name);
    }

    bool m_hadLcAll = false;
    bool m_hadLanguage = false;
    wxString m_lcAll;
    wxString m_language;
};

class BvtoolDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wxString bin, home;
        ASSERT_TRUE(wxGetEnv(wxT("BV_BIN_DIR"), &bin));
        wxGetEnv(wxT("HOME"), &home);
        tool = std::string(bin.utf8_str()) + "/bvtool";
        dir = std::string(home.utf8_str()) + "/bvtool-test";
        wxFileName::Rmdir(wxString::FromUTF8(dir), wxPATH_RMDIR_RECURSIVE);
        wxFileName::Mkdir(wxString::FromUTF8(dir), 0700, wxPATH_MKDIR_FULL);
        ASSERT_TRUE(host.Ok());
        host.App().LoadSample(1025);
        host.Start();
    }
    void TearDown() override { host.Stop(); }

    // Exit code of bvtool with the arguments (output kept in dir/out.txt;
    // with stdoutOnly the standard error goes to dir/err.txt).
    // Without a device (file subcommands) no call log is named.
    int Run(const std::string& args, bool stdoutOnly = false, bool callLog = true)
    {
        const std::string cmd = "XDG_CONFIG_HOME='" + dir + "' '" + tool + "' " + args +
                                (callLog ? " --calllog '" + dir + "'" : std::string()) + " > '" + dir + "/out.txt' " +
                                (stdoutOnly ? "2> '" + dir + "/err.txt'" : "2>&1");
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Port() const { return "'" + host.SlavePath() + "'"; }
    std::string File(const std::string& name) const
    {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Starts bvtool with the arguments (and --calllog dir), standard output
    // and error into dir/out.txt; its process id.
    pid_t Start(const std::string& args)
    {
        const std::string cmd = "exec env XDG_CONFIG_HOME='" + dir + "' '" + tool + "' " + args + " --calllog '" +
                                dir + "' > '" + dir + "/out.txt' 2>&1";
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return pid;
    }
    // The exit code of a started bvtool (-1 when a signal ended it).
    static int Finish(pid_t pid)
    {
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid)
            return -2;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int LinkDowns()
    {
        auto lock = host.Lock();
        return host.Device().LinkDowns();
    }
    // Waits (at most 20 s) until the simulator's link has gone down more
    // often than before: the command is over on the line.
    bool AwaitLinkDown(int before)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < giveUp) {
            if (LinkDowns() > before)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    bvsim::PtySimHost host;
    std::string tool, dir;
};

TEST_F(BvtoolDevice, BackupReadAndSendBack)
{
    const std::string file = dir + "/backup.cnf";
    ASSERT_EQ(Run("read " + Port() + " '" + file + "'"), 0);
    bv::DeviceConfig saved;
    ASSERT_TRUE(saved.Load(wxString::FromUTF8(file)));
    EXPECT_EQ(saved.GetDeviceType(), 1025u);
    {
        auto lock = host.Lock();
        EXPECT_EQ(0, std::memcmp(saved.GetHeaderBlock(), host.App().Image().GetHeaderBlock(), bv::kHeaderSize));
        EXPECT_EQ(0, std::memcmp(saved.GetMainBlock(), host.App().Image().GetMainBlock(), bv::kMainSize));
    }
    EXPECT_FALSE(saved.GetTraceBytes().empty()); // the trace lines are part of the backup
    EXPECT_TRUE(wxFileExists(wxString::FromUTF8(dir + "/protocol.db"))); // the calls, where asked

    ASSERT_EQ(Run("write " + Port() + " '" + file + "'"), 0);
    auto lock = host.Lock();
    EXPECT_EQ(host.App().WrittenMain().size(), bv::kMainSize);
    EXPECT_EQ(0, std::memcmp(host.App().WrittenHeader().data(), saved.GetHeaderBlock(), bv::kHeaderSize));
}

// The check before sending compares what a send transfers: a file that
// differs from the device (a setting, a routing profile that reads the same
// but is another byte, a speed dial) and also in what a send never
// transfers (word table, provider list, trace) is different before the
// write; after the write the read-back equals it in the send scope (exit 0),
// while the full comparison still shows the device's own read-only data.
TEST_F(BvtoolDevice, AfterAWriteTheReadBackEqualsTheFileInTheSendScope)
{
    const std::string before = dir + "/before.cnf", file = dir + "/send.cnf", after = dir + "/after.cnf";
    ASSERT_EQ(Run("read " + Port() + " '" + before + "'"), 0);
    bv::DeviceConfig edited;
    ASSERT_TRUE(edited.Load(wxString::FromUTF8(before)));
    edited.SetMaxAttempts(8);
    const std::uint8_t profile2[2] = {2, 0};
    edited.WriteHeaderBytes(bv::hdr::routingProfile, profile2, 2);
    edited.GetDialPlanStore().SetSpeedDial(42, "0301234");
    edited.SetWord(5, 1234);
    edited.ClearProviders();
    edited.SetTraceBytes("");
    ASSERT_TRUE(edited.Save(wxString::FromUTF8(file)));
    // The German texts of the comparison, whatever the test's locale.
    ScopedLanguage language;
    language.German();
    auto output = [this] {
        std::ifstream in(dir + "/out.txt");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };

    ASSERT_EQ(Run("diff --scope send '" + file + "' '" + before + "'", true, false), 1) << output();
    const std::string check = output();
    EXPECT_NE(check.find("Wiederholungen pro Anbieter: 8 -> "), std::string::npos) << check;
    EXPECT_NE(check.find("Weitere Bytes (Kopfblock): 0x004=02 -> 0x004=03"), std::string::npos) << check;
    EXPECT_NE(check.find("  42: 0301234 -> \n"), std::string::npos) << check;
    EXPECT_EQ(check.find("Wort"), std::string::npos) << check;
    EXPECT_EQ(check.find("Anbieter-"), std::string::npos) << check;
    EXPECT_EQ(check.find("nur gelesen"), std::string::npos) << check;

    ASSERT_EQ(Run("write " + Port() + " '" + file + "'"), 0) << output();
    ASSERT_EQ(Run("read " + Port() + " '" + after + "'"), 0) << output();
    EXPECT_EQ(Run("diff --scope send '" + file + "' '" + after + "'", true, false), 0) << output();
    EXPECT_EQ(output(), "");
    // The device keeps its own provider list and word table.
    EXPECT_EQ(Run("diff '" + file + "' '" + after + "'", true, false), 1) << output();
    EXPECT_NE(output().find("(nur gelesen)"), std::string::npos) << output();
}

// A configuration whose dial-plan store fails its check (here a numbering
// plan whose first node points back at itself) is refused before the port
// is opened: exit 1 with an error line, and the device sees nothing.
TEST_F(BvtoolDevice, WriteRefusesADamagedDialPlanStore)
{
    bv::DeviceConfig pbx;
    pbx.ApplyDefaults(1025);
    const bv::DialPlanStore& store = pbx.GetDialPlanStore();
    const std::uint16_t head = store.ListHeadValue(bv::DialPlanStore::kDialCodeList);
    const std::uint8_t self[2] = {std::uint8_t(head & 0xFF), std::uint8_t(head >> 8)};
    pbx.WriteMainBytes(2 * (store.PoolBase() + head), self, 2);
    ASSERT_FALSE(pbx.GetDialPlanStore().CheckInvariants());
    const std::string file = dir + "/damaged.cnf";
    ASSERT_TRUE(pbx.Save(wxString::FromUTF8(file)));

    EXPECT_EQ(Run("write " + Port() + " '" + file + "'"), 1);
    std::ifstream in(dir + "/out.txt");
    const std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(out.find("damaged.cnf: the dial-plan store of the main block is damaged"), std::string::npos) << out;
    EXPECT_NE(out.find("nothing sent"), std::string::npos) << out;
    // Give any stray bytes time to arrive before asking the simulator.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    auto lock = host.Lock();
    EXPECT_EQ(host.FramesIn(), 0u);
    EXPECT_EQ(host.WritesTaken(), 0);
    EXPECT_TRUE(host.App().Blocks().empty());
    EXPECT_TRUE(host.App().WrittenHeader().empty());
}

TEST_F(BvtoolDevice, CommandsWithArgumentsAndExitCodes)
{
    ASSERT_EQ(Run("command " + Port() + " clearprovider 010"), 0);
    ASSERT_EQ(Run("command " + Port() + " datetime '2026-12-24 18:30:05'"), 0);
    {
        auto lock = host.Lock();
        ASSERT_EQ(host.App().Commands().size(), 2u);
        EXPECT_EQ(host.App().Commands()[0], (bvsim::Bytes{0x02, 0x03, '0', '1', '0'}));
        EXPECT_EQ(host.App().Commands()[1].front(), 0x06);
    }
    // Bad usage: 2, nothing sent.
    EXPECT_EQ(Run("--calllog"), 2);
    EXPECT_EQ(Run("command " + Port() + " frobnicate"), 2);
    EXPECT_EQ(Run("command " + Port() + " datetime tomorrow"), 2);
    EXPECT_EQ(Run("read " + Port()), 2);
    EXPECT_EQ(Run("read COM0 x.cnf"), 2);
    {
        auto lock = host.Lock();
        EXPECT_EQ(host.App().Commands().size(), 2u);
    }
    // Failures: 1 with the error text.
    EXPECT_EQ(Run("write " + Port() + " '" + dir + "/missing.cnf'"), 1);
    EXPECT_EQ(Run("read '" + dir + "/no-such-port' '" + dir + "/x.cnf'"), 1);
    EXPECT_FALSE(wxFileExists(wxString::FromUTF8(dir + "/x.cnf")));
}

// --help and -h (also behind a subcommand) print the usage on standard
// output and exit 0; --version prints the version; a usage error keeps exit 2
// with the usage on standard error. The usage lists every exit code.
TEST_F(BvtoolDevice, HelpVersionAndUsageErrors)
{
    struct Case
    {
        const char* args;
        int exitCode;
        const char* out; // the start of standard output
        const char* err; // a part of standard error ("" for none at all)
    } cases[] = {
        {"--help", 0, "usage:\n", ""},
        {"-h", 0, "usage:\n", ""},
        {"read --help", 0, "usage:\n", ""},
        {"command COM1 -h", 0, "usage:\n", ""},
        {"--version", 0, "bvtool (Brindeval Manager) " BV_PROJECT_VERSION "\n", ""},
        {"", 2, "", "usage:\n"},
        {"frobnicate", 2, "", "bvtool: unknown subcommand frobnicate\nusage:\n"},
        {"--version extra", 2, "", "usage:\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(Run(c.args, true, false), c.exitCode);
        const std::string out = File("out.txt"), err = File("err.txt");
        EXPECT_EQ(out.rfind(c.out, 0), 0u) << out;
        if (*c.out == '\0') {
            EXPECT_EQ(out, "");
        }
        if (*c.err == '\0') {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_NE(err.find(c.err), std::string::npos) << err;
        }
    }
    EXPECT_EQ(Run("--help", true, false), 0);
    const std::string usage = File("out.txt");
    for (const char* code : {"\n    0    success", "\n    1    failure", "\n    2    bad arguments",
                             "\n    4    write: failed or cancelled after part", "\n    130  stopped by Ctrl+C",
                             "\n    143  stopped by SIGTERM"})
        EXPECT_NE(usage.find(code), std::string::npos) << code;
}

// The simulator names itself as it was called (installed, it is
// brindeval-devsim), prints its usage on standard output for --help, and
// explains every option its synopsis offers.
TEST_F(BvtoolDevice, SimulatorNamesItselfAndExplainsEveryOption)
{
    const std::string sim = dir + "/brindeval-devsim";
    ASSERT_EQ(::symlink((tool.substr(0, tool.rfind('/')) + "/devsim").c_str(), sim.c_str()), 0);
    auto run = [&](const std::string& args) {
        const int status = std::system(("'" + sim + "' " + args + " > '" + dir + "/out.txt' 2> '" + dir +
                                        "/err.txt' < /dev/null").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    ASSERT_EQ(run("--help"), 0);
    const std::string usage = File("out.txt");
    EXPECT_EQ(usage.rfind("usage: brindeval-devsim [", 0), 0u) << usage;
    EXPECT_EQ(usage.find("devsim:"), std::string::npos) << usage;
    EXPECT_EQ(File("err.txt"), "");
    // The synopsis: the first line and those that go on with "[".
    std::string synopsis;
    std::istringstream lines(usage);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t text = line.find_first_not_of(' ');
        if (synopsis.empty() || (text != std::string::npos && line[text] == '['))
            synopsis += line + "\n";
        else
            break;
    }
    int options = 0;
    for (std::size_t at = synopsis.find("--"); at != std::string::npos; at = synopsis.find("--", at + 2)) {
        const std::string option = synopsis.substr(at, synopsis.find_first_of(" ]|", at) - at);
        ++options;
        EXPECT_TRUE(usage.find("\n  " + option + " ") != std::string::npos ||
                    usage.find("\n  " + option + ",") != std::string::npos)
            << option << " is not explained:\n" << usage;
    }
    EXPECT_GE(options, 13);
    EXPECT_EQ(run("--bogus"), 2);
    EXPECT_EQ(File("err.txt").rfind("brindeval-devsim: unknown argument --bogus\nusage: brindeval-devsim [", 0), 0u)
        << File("err.txt");
}

// Into a file (cron, systemd) the transfer writes one line per step and no
// carriage return; on a terminal the progress is one line updated in place.
TEST_F(BvtoolDevice, ProgressLineOnlyOnATerminal)
{
    // The German texts, whatever the test's locale.
    ScopedLanguage language;
    language.German();
    ASSERT_EQ(Run("read " + Port() + " '" + dir + "/a.cnf'"), 0);
    const std::string logged = File("out.txt");
    EXPECT_EQ(logged.find('\r'), std::string::npos) << logged;
    EXPECT_NE(logged.find("Daten auslesen...\nDaten werden übertragen... 100 % ("), std::string::npos) << logged;
    EXPECT_NE(logged.find("\nVerbindung wird abgebaut...\n"), std::string::npos) << logged;
    std::size_t progressLines = 0;
    for (std::size_t at = logged.find("Daten werden"); at != std::string::npos; at = logged.find("Daten werden", at + 1))
        ++progressLines;
    EXPECT_EQ(progressLines, 1u) << logged;

    // The same read with standard error on a terminal (raw: no newline
    // translation, so every carriage return is bvtool's own).
    int master = -1, slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios raw{};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    const std::string file = dir + "/b.cnf", callLog = dir;
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(slave, STDERR_FILENO);
        ::close(master);
        ::close(slave);
        ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        ::execl(tool.c_str(), "bvtool", "read", host.SlavePath().c_str(), file.c_str(), "--calllog", callLog.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(slave);
    std::string shown;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 200) > 0) {
            char buffer[4096];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0)
                break; // EIO: bvtool has gone
            shown.append(buffer, static_cast<std::size_t>(n));
        }
        if (std::chrono::steady_clock::now() > giveUp)
            break;
    }
    ::close(master);
    EXPECT_EQ(Finish(pid), 0) << shown;
    EXPECT_NE(shown.find("\rDaten werden übertragen... 100 % ("), std::string::npos) << shown;
}

// A signal that comes once the command has succeeded (here while its call
// records wait for a store that another program holds locked) cancels
// nothing: exit 0 and a note, for a device command and for a read, whose
// file is saved. A second signal ends bvtool at once, and the spool keeps the
// records it held.
TEST_F(BvtoolDevice, ASignalAfterSuccessKeepsItAndASecondOneEndsAtOnce)
{
    using Clock = std::chrono::steady_clock;
    ASSERT_EQ(Run("read " + Port() + " '" + dir + "/first.cnf'"), 0); // the store exists now
    // Another program holds the store locked.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open((dir + "/protocol.db").c_str(), &holder), SQLITE_OK);
    struct Close
    {
        sqlite3* db;
        ~Close() { sqlite3_close(db); }
    } close{holder};
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    // One signal after the command had succeeded: exit 0 once the store is free.
    int downs = LinkDowns();
    pid_t pid = Start("command " + Port() + " clearall");
    ASSERT_TRUE(AwaitLinkDown(downs));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(pid, SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    EXPECT_EQ(Finish(pid), 0) << File("out.txt");
    EXPECT_NE(File("out.txt").find("bvtool: the command had reached the device before the signal"),
              std::string::npos)
        << File("out.txt");
    EXPECT_EQ(File("out.txt").find("bvtool: cancelled"), std::string::npos) << File("out.txt");

    // The same for a read: the file is saved.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const std::string file = dir + "/late.cnf";
    downs = LinkDowns();
    pid = Start("read " + Port() + " '" + file + "'");
    ASSERT_TRUE(AwaitLinkDown(downs));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(pid, SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    EXPECT_EQ(Finish(pid), 0) << File("out.txt");
    EXPECT_NE(File("out.txt").find("the configuration had been read completely before the signal"), std::string::npos)
        << File("out.txt");
    bv::DeviceConfig saved;
    EXPECT_TRUE(saved.Load(wxString::FromUTF8(file)));

    // Calls an earlier run could not store wait in the spool.
    {
        bv::CallLogDatabase::SetDirectory(wxString::FromUTF8(dir));
        bv::CallSpool spool(bv::CallLogDatabase::SpoolPath());
        wxString error;
        std::vector<bv::CallRecordRow> rows(3);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            rows[i].sequence = 90000 + static_cast<std::int64_t>(i);
            rows[i].start = 1700000000 + static_cast<std::int64_t>(i);
        }
        ASSERT_TRUE(spool.Lock(true, 1000, &error)) << error;
        ASSERT_TRUE(spool.Append(rows, &error)) << error;
        bv::CallLogDatabase::SetDirectory(wxString());
    }
    const std::string spoolBefore = File("protocol.spool");
    ASSERT_FALSE(spoolBefore.empty());
    // Two signals while the calls wait for the store (after the spool could
    // not be stored at the start either): gone at once, the spool as it was.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    downs = LinkDowns();
    pid = Start("command " + Port() + " clearall");
    ASSERT_TRUE(AwaitLinkDown(downs));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(pid, SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(pid, SIGTERM);
    const auto second = Clock::now();
    EXPECT_EQ(Finish(pid), 143) << File("out.txt");
    EXPECT_LT(Clock::now() - second, std::chrono::milliseconds(1000));
    EXPECT_NE(File("out.txt").find("bvtool: stopped at once"), std::string::npos) << File("out.txt");
    EXPECT_EQ(File("protocol.spool"), spoolBefore);
}

// Backups: the first run saves, a device whose configuration has not
// changed (only its clock and statistics) saves nothing, a changed one saves
// a second file with what the device holds, and --keep prunes only that
// device's backups. A failure writes and deletes nothing.
TEST_F(BvtoolDevice, BackupSavesOnlyChangesAndPrunesThatDevicesFiles)
{
    const std::string bk = dir + "/bk";
    ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8(bk), 0700));
    auto output = [this] {
        std::ifstream in(dir + "/out.txt");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    auto files = [&bk] {
        wxArrayString names;
        wxDir::GetAllFiles(wxString::FromUTF8(bk), &names, wxEmptyString, wxDIR_FILES);
        std::vector<std::string> out;
        for (const wxString& n : names)
            out.push_back(std::string(wxFileName(n).GetFullName().utf8_str()));
        std::sort(out.begin(), out.end());
        return out;
    };
    // Another device's backup and an unrelated file stay whatever happens.
    bv::DeviceConfig other;
    other.ApplyDefaults(1026);
    ASSERT_TRUE(other.Save(wxString::FromUTF8(bk + "/BV-X-1-20200101-000000.cnf")));
    std::ofstream(bk + "/notes.txt") << "keep me\n";

    ASSERT_EQ(Run("backup " + Port() + " '" + bk + "'", true), 0) << output();
    const std::string first = output();
    ASSERT_EQ(first.rfind("saved BV-T-7781-", 0), 0u) << first;
    const std::string firstName = first.substr(6, first.find('\n') - 6);
    EXPECT_EQ(files().size(), 3u);

    {
        auto lock = host.Lock();
        const std::uint8_t later[4] = {0x11, 0x22, 0x33, 0x44};
        host.App().Image().WriteHeaderBytes(bv::hdr::deviceClock, later, 4);
        host.App().Image().WriteHeaderBytes(bv::hdr::totalCharges, later, 4);
    }
    ASSERT_EQ(Run("backup " + Port() + " '" + bk + "'", true), 0) << output();
    EXPECT_EQ(output(), "unchanged since " + firstName + "\n");
    EXPECT_EQ(files().size(), 3u);

    {
        auto lock = host.Lock();
        host.App().Image().SetMaxAttempts(7);
    }
    ASSERT_EQ(Run("backup " + Port() + " '" + bk + "'", true), 0) << output();
    const std::string second = output();
    ASSERT_EQ(second.rfind("saved BV-T-7781-", 0), 0u) << second;
    const std::string secondName = second.substr(6, second.find('\n') - 6);
    EXPECT_NE(secondName, firstName);
    EXPECT_EQ(files().size(), 4u);
    // The new backup is what a plain read of the device gives, byte for byte.
    ASSERT_EQ(Run("read " + Port() + " '" + dir + "/plain.cnf'"), 0) << output();
    std::ifstream a(bk + "/" + secondName, std::ios::binary), b(dir + "/plain.cnf", std::ios::binary);
    const std::string backupBytes((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
    const std::string readBytes((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
    EXPECT_EQ(backupBytes, readBytes);
    bv::DeviceConfig saved;
    ASSERT_TRUE(saved.Load(wxString::FromUTF8(bk + "/" + secondName)));
    EXPECT_EQ(saved.GetMaxAttempts(), 7u);

    // Failures: no directory, no device. Nothing is written or deleted.
    EXPECT_EQ(Run("backup " + Port() + " '" + dir + "/missing'"), 1);
    EXPECT_EQ(Run("backup '" + dir + "/no-such-port' '" + bk + "' --keep 1"), 1);
    EXPECT_EQ(files().size(), 4u);
    EXPECT_EQ(Run("backup " + Port() + " '" + bk + "' --keep 0"), 2);
    EXPECT_EQ(Run("read " + Port() + " x.cnf --keep 3"), 2);

    // --keep 1 --always: a third backup, the device's two older ones pruned.
    ASSERT_EQ(Run("backup " + Port() + " '" + bk + "' --keep 1 --always", true), 0) << output();
    const std::string third = output();
    EXPECT_NE(third.find(", pruned 2\n"), std::string::npos) << third;
    const std::string thirdName = third.substr(6, third.find(',') - 6);
    EXPECT_EQ(files(), (std::vector<std::string>{thirdName, "BV-X-1-20200101-000000.cnf",
                                                 "notes.txt"}));
}

// A backup named for a later time than the PC's clock (a clock that was
// wrong once, a name from elsewhere; in the older local-time form or with a
// Z): the new backup is kept whatever --keep says, a warning names the later
// one, and the line counts only what was deleted. New names are UTC.
TEST_F(BvtoolDevice, BackupNamedForALaterTimeNeverCostsTheNewOne)
{
    bv::DeviceConfig other;
    other.ApplyDefaults(1025);
    other.SetMaxAttempts(9); // differs from the device: a new backup is due
    for (const std::string later : {"BV-T-7781-20270101-120000.cnf", "BV-T-7781-20270101-120000Z.cnf"}) {
        SCOPED_TRACE(later);
        const std::string bk = dir + "/bk" + std::to_string(later.size());
        ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8(bk), 0700));
        ASSERT_TRUE(other.Save(wxString::FromUTF8(bk + "/" + later)));
        ASSERT_TRUE(other.Save(wxString::FromUTF8(bk + "/BV-T-7781-20200101-000000.cnf")));

        const std::time_t before = std::time(nullptr);
        ASSERT_EQ(Run("backup " + Port() + " '" + bk + "' --keep 1", true), 0) << File("err.txt");
        const std::time_t after = std::time(nullptr);
        const std::string out = File("out.txt");
        ASSERT_EQ(out.rfind("saved BV-T-7781-", 0), 0u) << out;
        const std::string name = out.substr(6, out.find(',') - 6);
        EXPECT_EQ(out, "saved " + name + ", pruned 1\n");
        bool utcNow = false;
        for (std::time_t t = before; t <= after; ++t)
            utcNow = utcNow || name == bv::BackupFileName("BV-T-7781", t);
        EXPECT_TRUE(utcNow) << name;

        wxArrayString found;
        wxDir::GetAllFiles(wxString::FromUTF8(bk), &found, wxEmptyString, wxDIR_FILES);
        std::vector<std::string> names;
        for (const wxString& f : found)
            names.push_back(std::string(wxFileName(f).GetFullName().utf8_str()));
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{name, later}));
        EXPECT_NE(File("err.txt").find("bvtool: warning: newer backup exists: " + later), std::string::npos)
            << File("err.txt");

        // The next run compares with the new backup, not with the one named
        // for a time still to come: unchanged, and nothing is deleted.
        ASSERT_EQ(Run("backup " + Port() + " '" + bk + "' --keep 1", true), 0) << File("err.txt");
        EXPECT_EQ(File("out.txt"), "unchanged since " + name + "\n");
        found.clear();
        wxDir::GetAllFiles(wxString::FromUTF8(bk), &found, wxEmptyString, wxDIR_FILES);
        EXPECT_EQ(found.size(), 2u);
        EXPECT_NE(File("err.txt").find("bvtool: warning: newer backup exists: " + later), std::string::npos);
    }
}

// A backup is a new state whenever a send or a read-back would change
// something: a routing profile stored as 2 (it reads "Normal" like 3) and
// the provider records in another order count.
TEST_F(BvtoolDevice, BackupCountsBytesThatReadTheSame)
{
    const std::string bk = dir + "/bk";
    ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8(bk), 0700));
    auto output = [this] {
        std::ifstream in(dir + "/out.txt");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    ASSERT_EQ(Run("backup " + Port() + " '" + bk + "'", true), 0) << output();
    ASSERT_EQ(output().rfind("saved ", 0), 0u) << output();
    ASSERT_EQ(Run("backup " + Port() + " '" + bk + "'", true), 0) << output();
    ASSERT_EQ(output().rfind("unchanged since ", 0), 0u) << output();
    {
        auto lock = host.Lock();
        const std::uint8_t profile2[2] = {2, 0};
        host.App().Image().WriteHeaderBytes(bv::hdr::routingProfile, profile2, 2);
    }
    ASSERT_EQ(Run("backup " + Port() + " '" + bk + "'", true), 0) << output();
    EXPECT_EQ(output().rfind("saved ", 0), 0u) << output();
    {
        auto lock = host.Lock();
        bv::DeviceConfig& image = host.App().Image();
        ASSERT_GE(image.GetProviderCount(), 2);
        std::vector<bv::DeviceConfig::ProviderRecord> records;
        for (int i = image.GetProviderCount() - 1; i >= 0; --i)
            records.push_back(*image.GetProviderRecord(i));
        image.ClearProviders();
        for (const auto& r : records)
            image.AddProviders(r.data(), 1);
    }
    ASSERT_EQ(Run("backup " + Port() + " '" + bk + "'", true), 0) << output();
    EXPECT_EQ(output().rfind("saved ", 0), 0u) << output();
}

// SIGINT during a read of 10 000 call records: bvtool ends within a second
// with 130, the file named for the backup keeps its old content, and the
// store is sound with a prefix of the calls; SIGTERM ends a silent wait the
// same way (143).
TEST_F(BvtoolDevice, SignalsCancelTheCommandAndLeaveTheOutputAlone)
{
    {
        auto lock = host.Lock();
        host.App().LoadSample(1);
        host.App().CallRecords() = bvsim::MakeCallRecords(10000);
    }
    host.SetLineSpeed(1000000); // about 7 s for the whole read
    const std::string file = dir + "/backup.cnf";
    {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("the previous backup", f);
        std::fclose(f);
    }
    struct Case
    {
        int signal;
        int exitCode;
        bool silent;
    } cases[] = {{SIGINT, 130, false}, {SIGTERM, 143, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal);
        host.SetStall(c.silent ? 1 : -1, false);
        const std::string cmd = "exec env XDG_CONFIG_HOME='" + dir + "' '" + tool + "' read " + Port() + " '" + file +
                                "' --calllog '" + dir + "' > '" + dir + "/out.txt' 2>&1";
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        ::kill(pid, c.signal);
        const auto signalled = std::chrono::steady_clock::now();
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(1));
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode);

        std::ifstream in(file, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the previous backup");
        EXPECT_EQ(bvtest::StoreValue("PRAGMA integrity_check", wxString::FromUTF8(dir)), "ok");
    }
    // The interrupted read stored its calls so far: records 1..n, each once.
    const int stored = bvtest::ExpectSoundStoreWithPrefixOfCalls(wxString::FromUTF8(dir));
    EXPECT_GT(stored, 0);
    EXPECT_LT(stored, 10000);
}

// `bvtool write` of a telephone system's configuration that ends early. Once
// the device has taken the header block, Ctrl+C or a line that breaks make it
// a partial write: exit 4, and a message that the device may now hold part of
// the file, which blocks went and to send the file again; the device holds
// the new header with its old dial plan. Interrupted before its first block
// went (the device does not answer), it stays a plain cancel (130).
TEST_F(BvtoolDevice, AWriteEndedAfterItsFirstBlocksIsAPartialWrite)
{
    const std::string file = dir + "/changed.cnf";
    {
        bv::DeviceConfig changed;
        auto lock = host.Lock();
        changed.ApplyDefaults(1025);
        changed.WriteHeaderBytes(0, host.App().Image().GetHeaderBlock(), bv::kHeaderSize);
        changed.WriteMainBytes(0, host.App().Image().GetMainBlock(), bv::kMainSize);
        changed.SetAreaCode(wxT("0421"));
        changed.GetDialPlanStore().SetPin(changed.GetDialPlanStore().GetPin() == "4711" ? "0815" : "4711");
        ASSERT_TRUE(changed.Save(wxString::FromUTF8(file)));
    }
    bv::DeviceConfig sent;
    ASSERT_TRUE(sent.Load(wxString::FromUTF8(file)));
    const std::string newHeader(reinterpret_cast<const char*>(sent.GetHeaderBlock()), bv::kHeaderSize);
    const std::string newMain(reinterpret_cast<const char*>(sent.GetMainBlock()), bv::kMainSize);
    auto deviceBlocks = [&](std::string* header, std::string* main) {
        auto lock = host.Lock();
        *header = std::string(reinterpret_cast<const char*>(host.App().Image().GetHeaderBlock()), bv::kHeaderSize);
        *main = std::string(reinterpret_cast<const char*>(host.App().Image().GetMainBlock()), bv::kMainSize);
    };
    std::string oldHeader, oldMain;
    deviceBlocks(&oldHeader, &oldMain);
    ASSERT_NE(oldMain, newMain);
    auto output = [&] {
        std::ifstream in(dir + "/out.txt");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    // Starts the write and sends SIGINT once ready() holds; the exit code.
    auto interrupt = [&](const std::function<bool()>& ready) {
        const std::string cmd = "exec env XDG_CONFIG_HOME='" + dir + "' '" + tool + "' write " + Port() + " '" +
                                file + "' --calllog '" + dir + "' > '" + dir + "/out.txt' 2>&1";
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!ready() && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::kill(pid, SIGINT);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };

    // Nothing sent yet: a plain cancel.
    host.SetSilent(true);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(interrupt([&] { return std::chrono::steady_clock::now() - started > std::chrono::milliseconds(500); }),
              130);
    EXPECT_NE(output().find("bvtool: cancelled"), std::string::npos) << output();
    EXPECT_EQ(output().find("part of"), std::string::npos) << output();
    host.SetSilent(false);

    // Ctrl+C once the device has taken the header block.
    host.SetLineSpeed(4800); // about 3 s for the whole write
    EXPECT_EQ(interrupt([&] { return host.WritesTaken() > 0; }), 4);
    std::string out = output();
    EXPECT_NE(out.find("bvtool: write cancelled after part of the configuration went to the device ("),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("header block 452 of 452 bytes with its end mark; main block "), std::string::npos) << out;
    EXPECT_NE(out.find("the device may now hold part of the new configuration"), std::string::npos) << out;
    EXPECT_NE(out.find("send " + file + " again"), std::string::npos) << out;
    EXPECT_EQ(out.find("bvtool: cancelled"), std::string::npos) << out;
    std::string header, main;
    deviceBlocks(&header, &main);
    EXPECT_TRUE(header == newHeader);
    EXPECT_TRUE(main == oldMain);

    // The device hangs up after ten messages of the write: a failure, partial.
    host.SetLineSpeed(0);
    host.SetStall(10, true);
    EXPECT_EQ(Run("write " + Port() + " '" + file + "'"), 4);
    out = output();
    EXPECT_NE(out.find("bvtool: write failed after part of the configuration went to the device ("),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("send " + file + " again"), std::string::npos) << out;
    // And why, below it (in the environment's language, English here): the
    // simulator's hang-up reaches bvtool as a line that hung up or, when the
    // pty stays open, as a device that stopped answering.
    EXPECT_TRUE(out.find("again\nThe connection was broken: the line hung up or the adapter was unplugged.\n") !=
                    std::string::npos ||
                out.find("again\nThe device stopped answering during the transfer.\n") != std::string::npos)
        << out;
}

// A device command that fails says why below its error line: the port that
// does not exist, in English or German as the environment asks.
TEST_F(BvtoolDevice, AFailureNamesItsCauseInTheUsersLanguage)
{
    auto output = [this] {
        std::ifstream in(dir + "/out.txt");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    ScopedLanguage language;
    language.English();
    EXPECT_EQ(Run("command /dev/bv-no-such-port clearall"), 1);
    EXPECT_NE(output().find("An error occurred while sending the command!\nThe port /dev/bv-no-such-port does not "
                            "exist.\nPlease choose the port the device is connected to"),
              std::string::npos)
        << output();
    language.German();
    EXPECT_EQ(Run("command /dev/bv-no-such-port clearall"), 1);
    EXPECT_NE(output().find("Beim Senden des Befehls ist ein Fehler aufgetreten!\nDie Schnittstelle "
                            "/dev/bv-no-such-port gibt es nicht.\n"),
              std::string::npos)
        << output();
}

} // namespace
