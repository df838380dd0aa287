#pragma once
// The crash report "manager.dmp": a readable text with the program version,
// the time, the signal and a backtrace of the crashing thread.
//
// The report is written from inside a fatal-signal handler, where the heap
// may be damaged or its lock held by the crashed code. Everything the writer
// needs (the file name, the unwinder) is therefore prepared beforehand, and
// the writer itself uses only open(2), write(2) and backtrace: no allocation,
// no stdio, no locale, no demangling. The function names in the backtrace
// are in their mangled form; c++filt makes them readable.
#include <string>

namespace bv {

// Notes the report's file name and loads the unwinder, outside any handler.
// False when the name does not fit the prepared buffer (no report then).
bool PrepareCrashReport(const std::string& path);

// Writes the report to the prepared file (replacing an older one).
// Async-signal-safe. signalNumber 0 = unknown. False when no file name was
// prepared or the file cannot be created.
bool WriteCrashReport(int signalNumber);

// Call after the toolkit has installed its fatal-signal handlers. For each
// fatal signal the handler from then on notes the signal number and runs the
// toolkit's handler when there is one (which calls the application's
// OnFatalException); for a signal without one it writes the report itself.
// Either way the process then ends with that signal (EndAfterFatalSignal).
// Also gives the main thread an alternate signal stack, so that a stack
// overflow is reported too.
void InstallFatalSignalHandlers();

// The fatal signal noted last, or 0.
int LastFatalSignal();

// Ends the process after a crash: the signal's default action (core dump or
// termination, as without a handler), _exit should that return. Never
// returns; async-signal-safe.
[[noreturn]] void EndAfterFatalSignal(int signalNumber);

} // namespace bv
