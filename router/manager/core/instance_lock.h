#pragma once
// Where the manager's single-instance lock lives and how a lock left by a
// run that ended without cleaning up (a crash, a kill) is told from the lock
// of a running manager. The lock itself is the toolkit's
// wxSingleInstanceChecker: a file "BVManager-<login name>" holding the
// process id, which the running manager keeps locked (a POSIX record lock)
// and removes at exit.
#include <wx/string.h>

namespace bv {

// "BVManager-<login name>".
wxString InstanceLockName();

// The folder of the lock: $XDG_RUNTIME_DIR (the user's private run-time
// folder, emptied at log-out) when it names an existing absolute folder,
// else dataDirectory. A variable that is set but unusable is named in the
// log.
wxString InstanceLockDirectory(const wxString& dataDirectory);

// Looks at a lock file before the checker does. A lock that no process
// holds is stale: the manager that wrote it has ended, whatever process
// has its id now. Such a file is removed (with a log line) and true
// returned. A held lock, a missing file, or a file that is not this user's
// own regular file are left alone (false).
bool RemoveStaleInstanceLock(const wxString& path);

// When path is the lock of this process (the checker holds it open): from
// now on, when the process is ended by SIGTERM, SIGHUP or SIGINT (log-out,
// kill, Ctrl+C), path is removed before the process ends with that signal.
// Only signals that still have their default action are taken.
void RemoveOnTerminationSignal(const wxString& path);

} // namespace bv
