#include "core/instance_lock.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bv {

wxString InstanceLockName()
{
    return wxT("BVManager") + wxString::Format(wxT("-%s"), wxGetUserId());
}

wxString InstanceLockDirectory(const wxString& dataDirectory)
{
    wxString runtime;
    if (!wxGetEnv(wxT("XDG_RUNTIME_DIR"), &runtime) || runtime.empty())
        return dataDirectory;
    struct stat st;
    if (runtime.StartsWith(wxT("/")) && stat(runtime.utf8_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return runtime;
    wxLogMessage(wxT("XDG_RUNTIME_DIR=%s is no existing absolute folder; the instance lock goes to %s"), runtime,
                 dataDirectory);
    return dataDirectory;
}

namespace {

// True when some process holds a record lock on the open file fd. Such a
// lock ends with its process, so a held lock means a live holder.
bool Held(int fd)
{
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    if (fcntl(fd, F_GETLK, &fl) != 0)
        return true; // cannot tell: treat as held, the checker decides
    return fl.l_type != F_UNLCK;
}

} // namespace

bool RemoveStaleInstanceLock(const wxString& path)
{
    const std::string file(path.utf8_str());
    const int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st;
    bool stale = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && !Held(fd);
    if (stale && st.st_size == 0) {
        // The checker creates the file and then locks it: an empty file may
        // be one that another start has just made. Give it a moment.
        usleep(200 * 1000);
        stale = !Held(fd);
    }
    char text[32] = {};
    const ssize_t n = stale ? pread(fd, text, sizeof text - 1, 0) : 0;
    close(fd);
    if (!stale)
        return false;
    // Only the file that was looked at goes, not one that another start has
    // put in its place meanwhile.
    struct stat now;
    if (lstat(file.c_str(), &now) != 0 || now.st_ino != st.st_ino || now.st_dev != st.st_dev)
        return false;
    if (unlink(file.c_str()) != 0) {
        wxLogMessage(wxT("Cannot remove the stale instance lock %s: %s"), path,
                     wxString::FromUTF8(std::strerror(errno)));
        return false;
    }
    const wxString pid = n > 0 ? wxString::FromUTF8(text).Trim() : wxString(wxT("none"));
    wxLogMessage(wxT("Removed the stale instance lock %s (process %s has ended)"), path, pid);
    return true;
}

namespace {

// Filled before the handlers are installed; read only inside them.
char g_lockPath[4096];

// True when one of this process's descriptors is the file at path.
bool OpenInThisProcess(const std::string& path)
{
    struct stat want;
    if (stat(path.c_str(), &want) != 0)
        return false;
    const long limit = sysconf(_SC_OPEN_MAX);
    const int last = limit > 0 && limit < 4096 ? int(limit) : 4096;
    for (int fd = 0; fd < last; ++fd) {
        struct stat st;
        if (fstat(fd, &st) == 0 && st.st_dev == want.st_dev && st.st_ino == want.st_ino)
            return true;
    }
    return false;
}

extern "C" void RemoveAndEnd(int sig)
{
    unlink(g_lockPath);
    signal(sig, SIG_DFL);
    raise(sig);
}

} // namespace

void RemoveOnTerminationSignal(const wxString& path)
{
    const std::string file(path.utf8_str());
    if (file.empty() || file.size() >= sizeof g_lockPath)
        return;
    // Only a lock of this process: the checker keeps its file open. (The
    // file is not opened here to find out: closing any descriptor of a file
    // drops the process's record locks on it.)
    if (!OpenInThisProcess(file))
        return;
    std::memcpy(g_lockPath, file.c_str(), file.size() + 1);
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        struct sigaction old;
        if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL)
            continue;
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = RemoveAndEnd;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(sig, &action, nullptr);
    }
}

} // namespace bv
