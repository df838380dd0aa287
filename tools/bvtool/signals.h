#pragma once
// SIGINT and SIGTERM as a cancel: a long bvtool command asks CaughtSignal()
// while it works and stops as the manager's "Abbrechen" would, leaving no
// partial output file; it then exits with CancelledExit().
namespace bvtool {

// From now on SIGINT and SIGTERM are noted instead of ending the process.
void CatchSignals();
// The signal caught so far, 0 for none.
int CaughtSignal();
// Says "bvtool: cancelled" and gives the exit code 128 + signal (130 for
// SIGINT, 143 for SIGTERM).
int CancelledExit();

} // namespace bvtool
