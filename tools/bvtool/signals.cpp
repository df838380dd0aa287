#include "tools/bvtool/signals.h"

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace bvtool {
namespace {

volatile std::sig_atomic_t g_signal = 0;

extern "C" void NoteSignal(int sig)
{
    if (g_signal == 0) {
        g_signal = sig;
        return;
    }
    // The second signal: the user does not want to wait for the clean end
    // (the link's goodbye, the call-log store's lock). Only what is safe in a
    // signal handler: the spool and the store keep what was committed, an
    // output file is only ever replaced whole.
    static const char text[] = "bvtool: stopped at once\n";
    const ssize_t written = ::write(STDERR_FILENO, text, sizeof text - 1);
    (void)written;
    ::_exit(128 + sig);
}

} // namespace

void CatchSignals()
{
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int CaughtSignal()
{
    return g_signal;
}

int CancelledExit()
{
    std::fprintf(stderr, "bvtool: cancelled\n");
    return 128 + g_signal;
}

void NoteLateSignal(const char* done)
{
    if (g_signal != 0)
        std::fprintf(stderr, "bvtool: %s before the signal; nothing was cancelled\n", done);
}

} // namespace bvtool
