// Long runs: many reads and writes against the simulated device on a line
// that loses and damages frames now and then, through the manager's own
// connection (CBVComSerial, as the window uses it) and through bvtool as
// separate processes (read, write, backup, as a timer would start them). What
// must stay flat is what a week of reads every minute would pile up:
// resident memory and open file descriptors.
//
// The normal test pass runs a short round (16 cycles of the connection, 8 of
// bvtool, some 30 s); BV_SOAK_CYCLES=N (20 or more) runs N of each, as
// scripts/soak.sh does with 500. Every figure is printed, so a long run can
// be read off the output.
//
// The bounds:
//  - descriptors: exactly as many after the run as after the warm-up; the
//    connection opens the port and the store for every command and closes
//    them again, so any difference is a leak.
//  - memory of the connection: at most 512 KiB more after the run than after
//    the warm-up (10 cycles, 4 in the short round: the threads' allocator
//    arenas and the store's page cache reach their working size). A cycle
//    handles some 17 KiB of configuration and 2 KiB of call records; a leak
//    of a thousandth of a cycle's data (1 KiB a cycle) passes the bound
//    within 500 cycles. Growth of some 2 KiB a cycle (the toolkit's record
//    of every thread that logged, see CallLogDatabase::InsertCallRecords)
//    came to 970 KiB in 500 cycles. The short round catches descriptor
//    leaks and gross growth only; the slow kind is for the long run.
//  - bvtool: each run is a process of its own, so nothing adds up in memory
//    from run to run; what could is what the runs leave behind (call log,
//    backups). A run's peak memory may differ by 1 MiB at most (the
//    allocator's arenas vary by some 300 KiB from run to run), its
//    descriptors not at all.
//  - In the sanitizer build the address sanitizer keeps freed memory in its
//    quarantine (up to 256 MiB), so resident memory says nothing there; the
//    leak checker at exit takes that part, the descriptors are checked as
//    always.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "calllog/store/calllog_test_util.h"
#include "com/connection/bvcom.h"
#include "com/connection/connection_session.h"
#include "config/bvtext.h"
#include "core/settings.h"
#include "tools/devsim/sim_host.h"

#if defined(__SANITIZE_ADDRESS__)
#define BV_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BV_SOAK_ASAN 1
#endif
#endif
#ifndef BV_SOAK_ASAN
#define BV_SOAK_ASAN 0
#endif

namespace {

using Clock = std::chrono::steady_clock;

// The line: one frame in 500 lost, one in 1000 with a flipped bit, each
// way. A cycle (read and write of a telephone system with its call records)
// is some 600 frames: about two faults a cycle, each costing the link a
// rejected sequence or a T1 time-out (a second).
constexpr double kDropRate = 0.002;
constexpr double kCorruptRate = 0.001;
constexpr int kCallRecords = 40;

// Cycles of a run: BV_SOAK_CYCLES, or the short round's default.
int Cycles(int shortRound)
{
    const char* v = std::getenv("BV_SOAK_CYCLES");
    const int n = v ? std::atoi(v) : 0;
    return n >= 20 ? n : shortRound;
}

// Cycles before the first measurement: the connection's threads, the
// allocator and the store reach their working size.
int WarmUp(int cycles)
{
    return cycles >= 100 ? 10 : 4;
}

// Growth allowed in the connection's resident memory between the warm-up
// and the end (see above).
constexpr long kRssBoundKiB = 512;

// Resident memory of a process in KiB (VmRSS), -1 when it cannot be read.
long RssKiB(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// Open file descriptors of a process (entries of /proc/PID/fd), -1 when it
// cannot be read. For the own process the directory's own descriptor is not
// counted.
int OpenFds(pid_t pid)
{
    DIR* d = ::opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
    if (!d)
        return -1;
    int n = 0;
    while (const dirent* e = ::readdir(d))
        if (e->d_name[0] != '.')
            ++n;
    ::closedir(d);
    return pid == ::getpid() ? n - 1 : n;
}

std::string BinDir()
{
    wxString bin;
    wxGetEnv(wxT("BV_BIN_DIR"), &bin);
    return std::string(bin.utf8_str());
}

std::string HomeDir()
{
    wxString home;
    wxGetEnv(wxT("HOME"), &home);
    return std::string(home.utf8_str());
}

// The simulator program (devsim) as a process of its own, so that nothing
// of the simulated device is counted with the connection under test.
class DevsimProcess
{
public:
    explicit DevsimProcess(const std::vector<std::string>& args)
    {
        const std::string program = BinDir() + "/devsim";
        int out[2];
        if (::pipe(out) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(program.c_str()));
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        // The first line is the terminal's path.
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n')
            m_path += c;
        ::close(out[0]);
    }
    ~DevsimProcess()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            int status;
            ::waitpid(m_pid, &status, 0);
        }
    }
    const std::string& Path() const { return m_path; }

private:
    pid_t m_pid = -1;
    std::string m_path;
};

class Soak : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const wxString base = wxString::FromUTF8(HomeDir()) + wxT("/soak");
        wxFileName::Rmdir(base, wxPATH_RMDIR_RECURSIVE);
        wxFileName::Mkdir(base, 0700, wxPATH_MKDIR_FULL);
        dir = std::string(base.utf8_str());
        wxSetEnv(wxT("XDG_CONFIG_HOME"), base);
        wxSetEnv(BV_U8(bv::settings::kGlobalFileVariable), base + wxT("/global.conf"));
        previous = bv::settings::InstallSettingsStore();
    }
    void TearDown() override { bv::settings::RestoreSettingsStore(previous); }

    static void Print(const char* what, long startRss, long endRss, int startFds, int endFds, int cycles,
                      int warmUp, double seconds)
    {
        std::printf("soak %s: %d cycles in %.1f s; after %d: VmRSS %ld KiB, %d fds; at the end: VmRSS %ld KiB "
                    "(%+ld KiB), %d fds%s\n",
                    what, cycles, seconds, warmUp, startRss, startFds, endRss, endRss - startRss, endFds,
                    BV_SOAK_ASAN ? " (address sanitizer: memory not judged)" : "");
        std::fflush(stdout);
    }

    std::string dir;
    wxConfigBase* previous = nullptr;
};

// The manager's engine: one connection object reads the device and writes
// what it read back, again and again, as the window does with its document.
TEST_F(Soak, TheConnectionReadsAndWritesWithoutGrowing)
{
    const int cycles = Cycles(16);
    const int warmUp = WarmUp(cycles);
    bvtest::TempStoreDir store;
    wxLogNull quiet; // retries on the bad line are logged; not the point here
    DevsimProcess sim({"--type", "1025", "--calls", std::to_string(kCallRecords), "--drop",
                       std::to_string(kDropRate), "--corrupt", std::to_string(kCorruptRate), "--seed", "20261213",
                       "--quiet"});
    ASSERT_FALSE(sim.Path().empty()) << "devsim did not start";

    bv::CommandUi ui;
    CBVComSerial link;
    link.SetCommandUi(&ui);
    bv::SerialSelection sel;
    sel.device = wxString::FromUTF8(sim.Path());
    link.SetSelection(sel);

    long startRss = -1;
    int startFds = -1;
    const auto t0 = Clock::now();
    for (int i = 1; i <= cycles; ++i) {
        bv::DeviceConfig record;
        ASSERT_EQ(link.ReadConfig(&record), bv::kCommandSuccess) << "read " << i;
        ASSERT_EQ(link.WriteConfig(&record), bv::kCommandSuccess) << "write " << i;
        if (i == warmUp) {
            startRss = RssKiB(::getpid());
            startFds = OpenFds(::getpid());
        }
        if (cycles >= 100 && i % 100 == 0) {
            std::printf("  connection after %d cycles: VmRSS %ld KiB, %d fds\n", i, RssKiB(::getpid()),
                        OpenFds(::getpid()));
            std::fflush(stdout);
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    const long endRss = RssKiB(::getpid());
    const int endFds = OpenFds(::getpid());
    Print("connection (this process)", startRss, endRss, startFds, endFds, cycles, warmUp, seconds);
    RecordProperty("rss_growth_kib", std::to_string(endRss - startRss));

    EXPECT_EQ(endFds, startFds);
    if (!BV_SOAK_ASAN) {
        EXPECT_LT(endRss - startRss, kRssBoundKiB);
    }
}

// bvtool as a timer starts it: a read into a file, that file written back,
// a backup into a folder that keeps three, each a process of its own. What
// could grow from run to run is what the runs leave behind (the call log,
// the backups); each run's peak memory and the descriptors it holds while
// the device works must not follow it. The descriptors are counted while
// the simulated device holds back its answer to the read or write request
// (bvtool then waits on the line, in the same state every time).
TEST_F(Soak, BvtoolReadWriteAndBackupRunsStayFlat)
{
    const int cycles = Cycles(8);
    const int warmUp = WarmUp(cycles);
    const std::string tool = BinDir() + "/bvtool";
    const std::string backups = dir + "/backups";
    ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8(backups), 0700, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8(dir + "/calllog"), 0700, wxPATH_MKDIR_FULL));

    bvsim::PtySimHost host;
    ASSERT_TRUE(host.Ok()) << host.Error();
    {
        auto lock = host.Lock();
        host.App().LoadSample(1025);
        host.App().CallRecords() = bvsim::MakeCallRecords(kCallRecords);
    }
    bvsim::FaultOptions faults;
    faults.dropRate = kDropRate;
    faults.corruptRate = kCorruptRate;
    faults.seed = 20261213;
    host.SetFaults(faults);
    // The answer is sent by the simulator's own thread after the log line
    // below has returned: the child waits on the line meanwhile.
    host.SetReplyDelay(1);
    std::atomic<pid_t> child{0};
    std::atomic<int> fdsSeen{-1};
    host.SetLog([&](const std::string& line) {
        const pid_t pid = child.load();
        if (pid > 0 && (line.rfind("read request", 0) == 0 || line == "write request"))
            fdsSeen = std::max(fdsSeen.load(), OpenFds(pid));
    });
    host.Start();

    struct Run
    {
        int exitCode = -1;
        long peakKiB = 0;
        int fds = -1;
    };
    auto run = [&](const std::vector<std::string>& args) {
        Run r;
        fdsSeen = -1;
        const std::string out = dir + "/bvtool.out";
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::close(fd);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(tool.c_str()));
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(tool.c_str(), argv.data());
            const char* why = std::strerror(errno);
            (void)!::write(2, why, std::strlen(why));
            ::_exit(127);
        }
        child = pid;
        int status = 0;
        rusage usage{};
        if (::wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status))
            r.exitCode = WEXITSTATUS(status);
        child = 0;
        r.peakKiB = usage.ru_maxrss;
        r.fds = fdsSeen;
        if (r.exitCode != 0) {
            std::ifstream in(out);
            std::stringstream text;
            text << in.rdbuf();
            std::printf("bvtool exit %d: %s\n", r.exitCode, text.str().c_str());
        }
        return r;
    };

    const std::string port = host.SlavePath();
    const std::string file = dir + "/device.cnf";
    const std::string calllog = dir + "/calllog";
    struct Figures
    {
        long peak[3] = {0, 0, 0};
        int fds[3] = {-1, -1, -1};
    };
    // The figures of a cycle: peak memory and descriptors of read, write
    // and backup.
    auto cycle = [&](int i, Figures* f) {
        const Run runs[3] = {run({"read", port, file, "--calllog", calllog}),
                             run({"write", port, file, "--calllog", calllog}),
                             run({"backup", port, backups, "--keep", "3", "--always", "--calllog", calllog})};
        static const char* const names[3] = {"read", "write", "backup"};
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(runs[k].exitCode, 0) << names[k] << " in cycle " << i;
            f->peak[k] = runs[k].peakKiB;
            f->fds[k] = runs[k].fds;
        }
        return !::testing::Test::HasFailure();
    };

    const int parentFds = OpenFds(::getpid());
    Figures start, end;
    const auto t0 = Clock::now();
    for (int i = 1; i <= cycles; ++i) {
        Figures f;
        ASSERT_TRUE(cycle(i, &f));
        if (i == warmUp)
            start = f;
        end = f;
        if (cycles >= 100 && i % 100 == 0) {
            std::printf("  bvtool after %d cycles: peak VmRSS read %ld, write %ld, backup %ld KiB; fds %d, %d, %d\n", i,
                        f.peak[0], f.peak[1], f.peak[2], f.fds[0], f.fds[1], f.fds[2]);
            std::fflush(stdout);
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    host.Stop();

    std::printf("soak bvtool: %d cycles (read, write, backup --keep 3) in %.1f s; after %d / at the end:\n", cycles,
                seconds, warmUp);
    static const char* const names[3] = {"read", "write", "backup"};
    for (int k = 0; k < 3; ++k)
        std::printf("  %-6s peak VmRSS %ld / %ld KiB (%+ld KiB), fds while the device works %d / %d\n", names[k],
                    start.peak[k], end.peak[k], end.peak[k] - start.peak[k], start.fds[k], end.fds[k]);
    std::printf("  this process: %d / %d fds%s\n", parentFds, OpenFds(::getpid()),
                BV_SOAK_ASAN ? " (address sanitizer: memory not judged)" : "");
    std::fflush(stdout);

    for (int k = 0; k < 3; ++k) {
        EXPECT_GT(start.fds[k], 0) << names[k] << ": the descriptors were not seen";
        EXPECT_EQ(end.fds[k], start.fds[k]) << names[k];
        if (!BV_SOAK_ASAN) {
            EXPECT_LT(end.peak[k] - start.peak[k], 1024) << names[k];
        }
    }
    EXPECT_EQ(OpenFds(::getpid()), parentFds);
    // The folder keeps what --keep says, however often the backup ran.
    wxArrayString kept;
    wxDir::GetAllFiles(wxString::FromUTF8(backups), &kept, wxEmptyString, wxDIR_FILES);
    EXPECT_EQ(kept.size(), 3u);
}

} // namespace
