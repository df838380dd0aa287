#pragma once
// SIGINT and SIGTERM as a cancel: a long bvtool command asks CaughtSignal()
// while it works and stops as the manager's "Abbrechen" would, leaving no
// partial output file; it then exits with CancelledExit().
#include "calllog/store/workprogress.h"

namespace bvtool {

// From now on SIGINT and SIGTERM are noted instead of ending the process.
void CatchSignals();
// The signal caught so far, 0 for none.
int CaughtSignal();
// Says "bvtool: cancelled" and gives the exit code 128 + signal (130 for
// SIGINT, 143 for SIGTERM).
int CancelledExit();

// The progress of a long call-log job: stops it once a signal was caught.
struct SignalProgress : bv::WorkProgress
{
    bool Update(std::int64_t, std::int64_t) override { return CaughtSignal() == 0; }
};

} // namespace bvtool
