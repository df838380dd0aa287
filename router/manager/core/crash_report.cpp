#include "core/crash_report.h"

#include <execinfo.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <ctime>

#ifndef BV_VERSION_TEXT
#define BV_VERSION_TEXT "2.06.4741"
#endif

// Everything below that runs in the signal handler keeps to open, write,
// close, getpid, time, sigaction, pthread_sigmask, alarm, raise, _exit and the
// unwinder (loaded beforehand). Texts are put together in fixed buffers.

namespace bv {
namespace {

const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS};
constexpr int kFatalCount = sizeof(kFatalSignals) / sizeof(kFatalSignals[0]);

// A report that takes longer than this (a lock held by the crashed code that
// the unwinder needs, a hanging file system) ends the process anyway.
constexpr unsigned kWatchdogSeconds = 10;

char g_path[4096];
volatile sig_atomic_t g_prepared = 0;
volatile sig_atomic_t g_lastSignal = 0;
volatile sig_atomic_t g_reportStarted = 0;
void* volatile g_faultAddress = nullptr;
volatile sig_atomic_t g_hasFaultAddress = 0;
// The thread that handles the first fatal signal (its kernel thread id).
std::atomic<long> g_handlingThread{0};
static_assert(std::atomic<long>::is_always_lock_free, "used in a signal handler");

struct sigaction g_toolkit[kFatalCount];
bool g_toolkitHandles[kFatalCount] = {};
bool g_installed = false;

alignas(16) char g_altStack[128 * 1024];

// ---- fixed-buffer text ------------------------------------------------------

class Line
{
public:
    Line& operator<<(const char* text)
    {
        while (*text && m_len < sizeof m_buf)
            m_buf[m_len++] = *text++;
        return *this;
    }
    Line& Number(std::uint64_t value, int width = 0, char fill = '0')
    {
        char digits[24];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value > 0);
        for (int i = n; i < width; ++i)
            Put(fill);
        while (n > 0)
            Put(digits[--n]);
        return *this;
    }
    Line& Signed(std::int64_t value)
    {
        if (value < 0) {
            Put('-');
            return Number(static_cast<std::uint64_t>(-(value + 1)) + 1);
        }
        return Number(static_cast<std::uint64_t>(value));
    }
    Line& Hex(std::uintptr_t value)
    {
        static const char kDigits[] = "0123456789abcdef";
        *this << "0x";
        bool started = false;
        for (int shift = static_cast<int>(sizeof value * 8) - 4; shift >= 0; shift -= 4) {
            unsigned d = static_cast<unsigned>(value >> shift) & 0xF;
            if (d || started || shift == 0) {
                Put(kDigits[d]);
                started = true;
            }
        }
        return *this;
    }
    Line& Put(char c)
    {
        if (m_len < sizeof m_buf)
            m_buf[m_len++] = c;
        return *this;
    }
    // Writes the text out and starts an empty one.
    void WriteTo(int fd)
    {
        const char* p = m_buf;
        std::size_t left = m_len;
        while (left > 0) {
            ssize_t n = ::write(fd, p, left);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        m_len = 0;
    }

private:
    char m_buf[512];
    std::size_t m_len = 0;
};

const char* SignalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV, segmentation fault";
    case SIGBUS: return "SIGBUS, bus error";
    case SIGFPE: return "SIGFPE, arithmetic exception";
    case SIGILL: return "SIGILL, illegal instruction";
    case SIGABRT: return "SIGABRT, aborted";
    case SIGSYS: return "SIGSYS, bad system call";
    default: return "?";
    }
}

// "YYYY-MM-DD HH:MM:SS UTC" by arithmetic alone (days to civil date after
// the well-known proleptic Gregorian conversion); gmtime may take locks.
void PutUtcTime(Line& line, std::int64_t seconds)
{
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    line.Signed(year).Put('-').Number(static_cast<std::uint64_t>(month), 2).Put('-');
    line.Number(static_cast<std::uint64_t>(day), 2).Put(' ');
    line.Number(static_cast<std::uint64_t>(rest / 3600), 2).Put(':');
    line.Number(static_cast<std::uint64_t>(rest / 60 % 60), 2).Put(':');
    line.Number(static_cast<std::uint64_t>(rest % 60), 2) << " UTC";
}

int IndexOf(int sig)
{
    for (int i = 0; i < kFatalCount; ++i)
        if (kFatalSignals[i] == sig)
            return i;
    return -1;
}

long ThreadId()
{
    return static_cast<long>(::syscall(SYS_gettid));
}

// The default action for sig, and sig let through to this thread
// (async-signal-safe).
void DefaultAndUnblocked(int sig)
{
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
}

void OnFatalSignal(int sig, siginfo_t* info, void* context)
{
    long expected = 0;
    if (!g_handlingThread.compare_exchange_strong(expected, ThreadId())) {
        if (expected == ThreadId()) {
            // Back in the same thread: the toolkit's handler called abort()
            // instead of ending the process, or wrote no report.
            if (!g_reportStarted)
                WriteCrashReport(g_lastSignal);
            EndAfterFatalSignal(g_lastSignal);
        }
        // Another thread writes the report and ends the process.
        for (;;)
            ::pause();
    }

    // Whatever happens from here on, the process ends in bounded time.
    DefaultAndUnblocked(SIGALRM);
    ::alarm(kWatchdogSeconds);

    g_lastSignal = sig;
    if (info && info->si_code > 0 && sig != SIGABRT && sig != SIGSYS) {
        g_faultAddress = info->si_addr;
        g_hasFaultAddress = 1;
    }

    int i = IndexOf(sig);
    if (i >= 0 && g_toolkitHandles[i]) {
        // The toolkit's handler calls the application's OnFatalException,
        // which writes the report and ends the process.
        const struct sigaction& next = g_toolkit[i];
        if (next.sa_flags & SA_SIGINFO)
            next.sa_sigaction(sig, info, context);
        else
            next.sa_handler(sig);
    }
    if (!g_reportStarted)
        WriteCrashReport(sig);
    EndAfterFatalSignal(sig);
}

} // namespace

bool PrepareCrashReport(const std::string& path)
{
    g_prepared = 0;
    g_reportStarted = 0;
    g_hasFaultAddress = 0;
    if (path.empty() || path.size() >= sizeof g_path)
        return false;
    for (std::size_t i = 0; i < path.size(); ++i)
        g_path[i] = path[i];
    g_path[path.size()] = '\0';

    // The first backtrace loads the unwinder library (and allocates while it
    // does); do that now, and bind the symbol writer, outside any handler.
    void* frames[4];
    int count = ::backtrace(frames, 4);
    int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (devNull >= 0) {
        ::backtrace_symbols_fd(frames, count, devNull);
        ::close(devNull);
    }
    g_prepared = 1;
    return true;
}

bool WriteCrashReport(int signalNumber)
{
    g_reportStarted = 1;
    if (!g_prepared)
        return false;
    int fd = ::open(g_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;

    Line line;
    line << "Brindeval Manager " BV_VERSION_TEXT " crash report\n";
    line.WriteTo(fd);
    const std::int64_t now = static_cast<std::int64_t>(::time(nullptr));
    line << "Time: ";
    PutUtcTime(line, now);
    line << " (";
    line.Signed(now) << " seconds since 1970)\n";
    line.WriteTo(fd);
    line << "Process: ";
    line.Number(static_cast<std::uint64_t>(::getpid())) << "\n";
    line.WriteTo(fd);
    if (signalNumber > 0) {
        line << "Signal: ";
        line.Number(static_cast<std::uint64_t>(signalNumber)) << " (" << SignalName(signalNumber) << ")\n";
        line.WriteTo(fd);
    }
    if (g_hasFaultAddress && signalNumber == g_lastSignal) {
        line << "Fault address: ";
        line.Hex(reinterpret_cast<std::uintptr_t>(g_faultAddress)) << "\n";
        line.WriteTo(fd);
    }
    line << "\nBacktrace (innermost first; function names in mangled form, c++filt makes them readable):\n";
    line.WriteTo(fd);

    void* frames[128];
    int count = ::backtrace(frames, 128);
    for (int i = 0; i < count; ++i) {
        line.Put('#').Number(static_cast<std::uint64_t>(i));
        for (int width = i < 10 ? 1 : i < 100 ? 2 : 3; width < 4; ++width)
            line.Put(' ');
        line.WriteTo(fd);
        ::backtrace_symbols_fd(frames + i, 1, fd);
    }
    line << "\nAddresses can be turned into source lines with: addr2line -f -C -e manager <offset>\n";
    line.WriteTo(fd);
    line << "End of report\n";
    line.WriteTo(fd);
    ::close(fd);
    return true;
}

void InstallFatalSignalHandlers()
{
    if (g_installed)
        return;
    g_installed = true;

    stack_t alt {};
    alt.ss_sp = g_altStack;
    alt.ss_size = sizeof g_altStack;
    ::sigaltstack(&alt, nullptr);

    struct sigaction mine {};
    mine.sa_sigaction = OnFatalSignal;
    mine.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // While the report is written every fatal signal is held back: a fault
    // inside the writer then ends the process at once instead of recursing.
    sigemptyset(&mine.sa_mask);
    for (int sig : kFatalSignals)
        sigaddset(&mine.sa_mask, sig);

    for (int i = 0; i < kFatalCount; ++i) {
        struct sigaction current {};
        if (::sigaction(kFatalSignals[i], nullptr, &current) != 0)
            continue;
        g_toolkit[i] = current;
        g_toolkitHandles[i] = (current.sa_flags & SA_SIGINFO)
                                  ? current.sa_sigaction != nullptr
                                  : current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN;
        ::sigaction(kFatalSignals[i], &mine, nullptr);
    }
}

int LastFatalSignal()
{
    return g_lastSignal;
}

void EndAfterFatalSignal(int signalNumber)
{
    int sig = signalNumber > 0 ? signalNumber : SIGABRT;
    DefaultAndUnblocked(sig);
    ::raise(sig);
    ::_exit(128 + sig);
}

} // namespace bv
