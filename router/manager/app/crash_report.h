#pragma once
// The crash report "manager.dmp": a readable text with the program version,
// the time, the signal and a backtrace of the crashing thread.
#include <string>

namespace bv {

// Writes the report to path (replacing an older one). Called from the fatal
// signal handler: uses no toolkit classes. signalNumber 0 = unknown.
bool WriteCrashReport(const std::string& path, int signalNumber);

// Call after the toolkit has installed its fatal-signal handlers: from then on
// the number of a fatal signal is noted before the toolkit's handler runs.
void NoteFatalSignals();
// The fatal signal noted last, or 0.
int LastFatalSignal();

} // namespace bv
