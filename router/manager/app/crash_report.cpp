/*
 * Writes a plain-text crash report and remembers which fatal signal arrived. NoteFatalSignals
 * wraps each already installed handler of the six fatal signals with NoteAndPassOn. NoteAndPassOn
 * stores the signal number and then calls the saved handler, so that code can read the number
 * through LastFatalSignal and pass it on to WriteCrashReport. The report goes straight to a file
 * descriptor through write, and each backtrace line is demangled where that succeeds.
 */
#include "app/crash_report.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#ifndef BV_VERSION_TEXT
#define BV_VERSION_TEXT "2.06.4741"
#endif

namespace bv {
namespace {

// Loops over partial writes until the whole string is out; an error or a zero-byte write ends it
// silently and leaves the report short.
void Put(int fd, const char* text)
{
    size_t left = std::strlen(text);
    while (left > 0) {
        ssize_t n = ::write(fd, text, left);
        if (n <= 0)
            return;
        text += n;
        left -= static_cast<size_t>(n);
    }
}

// "binary(mangled+0x1f) [0x...]" -> "binary(demangled+0x1f) [0x...]"
std::string Demangle(const char* symbol)
{
    std::string line = symbol;
    size_t open = line.find('(');
    size_t plus = line.find('+', open == std::string::npos ? 0 : open);
    // Without "(", without a "+" after it, or with nothing between them, as in "(+0x1f)", the line
    // is returned unchanged.
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1)
        return line;
    std::string mangled = line.substr(open + 1, plus - open - 1);
    int status = 0;
    // status 0 means plain is a malloc'd demangled name; any other status, such as for a plain C
    // symbol, keeps the original text.
    char* plain = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
    if (status == 0 && plain) {
        line = line.substr(0, open + 1) + plain + line.substr(plus);
        std::free(plain);
    }
    return line;
}

// Written by NoteAndPassOn and read by LastFatalSignal; sig_atomic_t makes the store from a
// handler well defined.
volatile sig_atomic_t g_lastSignal = 0;
const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS};
// The previous handler of each signal, at the same index as in kFatalSignals; filled only for the
// signals that NoteFatalSignals wrapped.
struct sigaction g_next[sizeof(kFatalSignals) / sizeof(kFatalSignals[0])];

void NoteAndPassOn(int sig, siginfo_t* info, void* context)
{
    g_lastSignal = sig;
    for (size_t i = 0; i < sizeof(kFatalSignals) / sizeof(kFatalSignals[0]); ++i) {
        if (kFatalSignals[i] != sig)
            continue;
        const struct sigaction& next = g_next[i];
        // Calls the saved handler in the form it was installed with; default and ignored
        // dispositions are never saved, because NoteFatalSignals skips them.
        if (next.sa_flags & SA_SIGINFO)
            next.sa_sigaction(sig, info, context);
        else if (next.sa_handler != SIG_DFL && next.sa_handler != SIG_IGN)
            next.sa_handler(sig);
    }
}

} // namespace

void NoteFatalSignals()
{
    for (size_t i = 0; i < sizeof(kFatalSignals) / sizeof(kFatalSignals[0]); ++i) {
        struct sigaction current {};
        if (sigaction(kFatalSignals[i], nullptr, &current) != 0)
            continue;
        // Only signals that already have a handler are wrapped, so a call made before the toolkit
        // installs its handlers notes nothing.
        if (!(current.sa_flags & SA_SIGINFO) && (current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN))
            continue; // nobody handles it: nothing to note
        if ((current.sa_flags & SA_SIGINFO) && current.sa_sigaction == NoteAndPassOn)
            continue; // already noted
        g_next[i] = current;
        // Keeps the saved mask and flags, so only the entry point changes; SA_SIGINFO is needed
        // for the three-argument form.
        struct sigaction mine = current;
        mine.sa_flags |= SA_SIGINFO;
        mine.sa_sigaction = NoteAndPassOn;
        sigaction(kFatalSignals[i], &mine, nullptr);
    }
}

int LastFatalSignal()
{
    return g_lastSignal;
}

bool WriteCrashReport(const std::string& path, int signalNumber)
{
    // O_TRUNC replaces an older report, and 0644 leaves it readable by others.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;

    char buf[256];
    Put(fd, "Brindeval Manager " BV_VERSION_TEXT " crash report\n");
    std::time_t now = std::time(nullptr);
    std::tm tmNow{};
    gmtime_r(&now, &tmNow);
    std::strftime(buf, sizeof buf, "Time: %Y-%m-%d %H:%M:%S UTC\n", &tmNow);
    Put(fd, buf);
    std::snprintf(buf, sizeof buf, "Process: %ld\n", static_cast<long>(::getpid()));
    Put(fd, buf);
    // A signal number of 0 or below writes no Signal line.
    if (signalNumber > 0) {
        const char* name = strsignal(signalNumber);
        std::snprintf(buf, sizeof buf, "Signal: %d (%s)\n", signalNumber, name ? name : "?");
        Put(fd, buf);
    }
    Put(fd, "\nBacktrace (innermost first):\n");

    void* frames[128];
    // At most 128 frames are captured; on a deeper stack the outermost frames are lost.
    int count = ::backtrace(frames, 128);
    char** symbols = ::backtrace_symbols(frames, count);
    if (symbols) {
        for (int i = 0; i < count; ++i) {
            // The frame number is left-aligned in three columns, e.g. "#0   ", so the symbols line
            // up.
            std::snprintf(buf, sizeof buf, "#%-3d ", i);
            Put(fd, buf);
            Put(fd, Demangle(symbols[i]).c_str());
            Put(fd, "\n");
        }
        std::free(symbols);
    } else {
        // Out of memory: the raw form needs no allocation.
        ::backtrace_symbols_fd(frames, count, fd);
    }
    // Ends with a hint on how to turn the offsets printed in each frame into source lines.
    Put(fd, "\nAddresses can be turned into source lines with: addr2line -f -C -e manager <offset>\n");
    ::close(fd);
    return true;
}

} // namespace bv
