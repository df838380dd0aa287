// The crash report written by the fatal-signal handler: its contents, and a
// crash while the heap is unusable still writes it and ends the process.
#include "core/crash_report.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

// The heap can be "locked" for the test: from then on every malloc, calloc,
// realloc and free waits forever, as they would for the allocator's lock held
// by code that crashed inside it. Until then they pass on to the C library.
// (The address sanitizer brings an allocator of its own; there the heap is
// left alone.)
namespace {
volatile sig_atomic_t g_heapLocked = 0;

[[maybe_unused]] void WaitForever()
{
    for (;;)
        pause();
}
} // namespace

#if defined(__SANITIZE_ADDRESS__)
#define BV_TEST_HEAP_LOCK 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BV_TEST_HEAP_LOCK 0
#endif
#endif
#ifndef BV_TEST_HEAP_LOCK
#define BV_TEST_HEAP_LOCK 1
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);

void* malloc(size_t n)
{
    if (g_heapLocked)
        WaitForever();
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t size)
{
    if (g_heapLocked)
        WaitForever();
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n)
{
    if (g_heapLocked)
        WaitForever();
    return __libc_realloc(p, n);
}
void free(void* p)
{
    if (g_heapLocked)
        WaitForever();
    __libc_free(p);
}
}
#endif

namespace {

std::string Slurp(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string TempPath()
{
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "/tmp") + "/manager.dmp";
}

} // namespace

// Outside the anonymous namespace: the backtrace names only exported functions.
namespace crashtest {

__attribute__((noinline)) bool ReportFromNamedFunction()
{
    return bv::WriteCrashReport(SIGSEGV);
}

} // namespace crashtest

namespace {

TEST(CrashReportTest, ReadableReportWithTimeSignalAndBacktrace)
{
    const std::string path = TempPath();
    ASSERT_TRUE(bv::PrepareCrashReport(path));
    const std::time_t before = std::time(nullptr);
    ASSERT_TRUE(crashtest::ReportFromNamedFunction());
    const std::string text = Slurp(path);
    EXPECT_EQ(text.rfind("Brindeval Manager 2.06.4741 crash report\n", 0), 0u) << text;
    EXPECT_NE(text.find("\nSignal: 11 (SIGSEGV, segmentation fault)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nProcess: " + std::to_string(getpid()) + "\n"), std::string::npos) << text;

    // The hand-made calendar time agrees with the C library's for the raw
    // seconds beside it.
    size_t at = text.find("Time: ");
    ASSERT_NE(at, std::string::npos) << text;
    size_t open = text.find(" (", at);
    ASSERT_NE(open, std::string::npos);
    const long long seconds = std::atoll(text.c_str() + open + 2);
    EXPECT_GE(seconds, static_cast<long long>(before));
    EXPECT_LE(seconds, static_cast<long long>(before) + 5);
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char expected[64];
    std::strftime(expected, sizeof expected, "%Y-%m-%d %H:%M:%S UTC", &tm);
    EXPECT_EQ(text.substr(at + 6, open - at - 6), expected);

    // Frames numbered from the innermost, names as the linker knows them.
    EXPECT_NE(text.find("Backtrace"), std::string::npos) << text;
    EXPECT_NE(text.find("\n#0   "), std::string::npos) << text;
    EXPECT_NE(text.find("_ZN2bv16WriteCrashReportEi"), std::string::npos) << text;
    EXPECT_NE(text.find("\nEnd of report\n"), std::string::npos) << text;
}

TEST(CrashReportTest, AnOlderReportIsReplacedAndBadNamesFail)
{
    const std::string path = TempPath();
    {
        std::ofstream old(path);
        old << std::string(100000, 'x');
    }
    ASSERT_TRUE(bv::PrepareCrashReport(path));
    ASSERT_TRUE(bv::WriteCrashReport(0));
    const std::string text = Slurp(path);
    EXPECT_EQ(text.find("xxxx"), std::string::npos);
    EXPECT_EQ(text.find("Signal:"), std::string::npos);

    ASSERT_TRUE(bv::PrepareCrashReport("/nonexistent-dir/manager.dmp"));
    EXPECT_FALSE(bv::WriteCrashReport(SIGABRT));
    // A name longer than the prepared buffer: no report rather than a cut name.
    EXPECT_FALSE(bv::PrepareCrashReport("/tmp/" + std::string(5000, 'a')));
    EXPECT_FALSE(bv::WriteCrashReport(SIGABRT));
}

} // namespace

namespace crashtest {

// What stands in for the toolkit's own fatal-signal handler in the child.
enum class Toolkit
{
    None,       // no handler: the report is written by ours
    Reports,    // like the application's OnFatalException: writes and ends
    JustAborts, // runs without an application object: only abort()
};

void ToolkitReports(int)
{
    const int sig = bv::LastFatalSignal();
    bv::WriteCrashReport(sig);
    bv::EndAfterFatalSignal(sig);
}

void ToolkitAborts(int)
{
    std::abort();
}

// How the child crashes on SIGSEGV: a store into a page without access (not
// a null pointer, which the undefined-behaviour sanitizer would catch first).
[[noreturn]] void CrashingChild(const std::string& path, Toolkit toolkit, int how, void* noAccess)
{
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS})
        std::signal(sig, SIG_DFL);
    if (toolkit != Toolkit::None)
        std::signal(SIGSEGV, toolkit == Toolkit::Reports ? ToolkitReports : ToolkitAborts);
    bv::PrepareCrashReport(path);
    bv::InstallFatalSignalHandlers();
    g_heapLocked = 1;
    if (how == SIGSEGV) {
        volatile int* volatile nowhere = static_cast<volatile int*>(noAccess);
        *nowhere = 1;
    } else {
        raise(how);
    }
    _exit(99);
}

} // namespace crashtest

namespace {

using crashtest::Toolkit;

// The crash happens while the heap cannot be used (every allocation waits
// forever): the handler still writes the whole report and the process ends
// with the crash's own signal within a few seconds.
TEST(CrashReportTest, CrashWhileTheHeapIsLockedWritesTheReportAndEnds)
{
    if (!BV_TEST_HEAP_LOCK)
        std::cerr << "address sanitizer: the heap stays usable in this run\n";
    struct Case
    {
        const char* name;
        Toolkit toolkit;
        int how;
        const char* signalLine;
    };
    const Case cases[] = {
        {"fault, own handler", Toolkit::None, SIGSEGV, "Signal: 11 (SIGSEGV"},
        {"fault, toolkit reports", Toolkit::Reports, SIGSEGV, "Signal: 11 (SIGSEGV"},
        {"fault, toolkit aborts", Toolkit::JustAborts, SIGSEGV, "Signal: 11 (SIGSEGV"},
        {"abort", Toolkit::None, SIGABRT, "Signal: 6 (SIGABRT"},
    };
    void* noAccess = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(noAccess, MAP_FAILED);
    std::ostringstream faultLine;
    faultLine << "\nFault address: 0x" << std::hex << reinterpret_cast<std::uintptr_t>(noAccess) << "\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = TempPath();
        std::remove(path.c_str());
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
            crashtest::CrashingChild(path, c.toolkit, c.how, noAccess);

        int status = 0;
        bool ended = false;
        for (int waited = 0; waited < 5000 && !ended; waited += 20) {
            ended = waitpid(pid, &status, WNOHANG) == pid;
            if (!ended)
                usleep(20 * 1000);
        }
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        const std::string report = Slurp(path);
        ASSERT_TRUE(ended) << "the crashed child hangs; report so far:\n" << report;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.how) << "status " << status;
        EXPECT_NE(report.find(c.signalLine), std::string::npos) << report;
        EXPECT_NE(report.find("\n#0   "), std::string::npos) << report;
        EXPECT_NE(report.find("CrashingChild"), std::string::npos) << report;
        EXPECT_NE(report.find("\nEnd of report\n"), std::string::npos) << report;
        if (c.how == SIGSEGV) {
            EXPECT_NE(report.find(faultLine.str()), std::string::npos) << report;
        }
    }
    munmap(noAccess, 4096);
}

} // namespace
