#include "tools/bvtool/signals.h"

#include <csignal>
#include <cstdio>

namespace bvtool {
namespace {

volatile std::sig_atomic_t g_signal = 0;

extern "C" void NoteSignal(int sig)
{
    g_signal = sig;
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

} // namespace bvtool
