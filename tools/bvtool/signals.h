#pragma once
// SIGINT and SIGTERM as a cancel: a long bvtool command asks CaughtSignal()
// while it works and stops as the manager's "Abbrechen" would, leaving no
// partial output file; it then exits with CancelledExit(). A signal that
// comes once the work is done cancels nothing (NoteLateSignal, exit 0). A
// second signal ends the process at once with 128 + signal: the call-log
// spool and store keep what they hold, an output file is replaced whole or
// not at all.
#include "calllog/store/workprogress.h"

namespace bvtool {

// From now on the first SIGINT or SIGTERM is noted instead of ending the
// process; a second one ends it at once.
void CatchSignals();
// The signal caught so far, 0 for none.
int CaughtSignal();
// Says "bvtool: cancelled" and gives the exit code 128 + signal (130 for
// SIGINT, 143 for SIGTERM).
int CancelledExit();
// After work that succeeded: when a signal came meanwhile, says that done
// ("the command had reached the device") happened before it.
void NoteLateSignal(const char* done);

// The progress of a long call-log job: stops it once a signal was caught.
struct SignalProgress : bv::WorkProgress
{
    bool Update(std::int64_t, std::int64_t) override { return CaughtSignal() == 0; }
};

} // namespace bvtool
