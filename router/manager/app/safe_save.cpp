/*
 * Replaces a file atomically. The target path is first resolved through its symbolic links. The
 * bytes then go into a mkstemp file beside it that carries the target's mode, and are written in
 * full, fsynced, closed and renamed over the target. Any failure goes through Fail, which removes
 * the temporary file and reports the errno text.
 */
#include "app/safe_save.h"

#include <wx/log.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bv {

namespace {

// Removes temp when one was created (empty means none) and stores the errno text; it always
// returns false, so callers can return its result directly.
bool Fail(int err, wxString* reason, const std::string& temp)
{
    if (!temp.empty())
        ::unlink(temp.c_str());
    if (reason)
        *reason = wxSysErrorMsgStr(err);
    return false;
}

bool WriteAll(int fd, const std::string& bytes)
{
    const char* p = bytes.data();
    size_t left = bytes.size();
    // write may store fewer bytes than asked, so the loop continues from where it stopped and
    // retries after an interrupting signal.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

mode_t ModeFor(const std::string& target)
{
    struct stat st;
    // An existing target keeps its permission bits; otherwise the umask is read by setting and
    // restoring it, since it cannot be queried on its own.
    if (::stat(target.c_str(), &st) == 0)
        return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The file a path names after following symbolic links (also to a file that
// does not exist yet), so that a link stays a link.
std::string FollowLinks(std::string path)
{
    // At most 16 links are followed, so a loop of links ends; a relative link is resolved against
    // the directory of the link itself.
    for (int depth = 0; depth < 16; ++depth) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        std::string dest(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), &dest[0], dest.size());
        if (n <= 0 || static_cast<size_t>(n) >= dest.size())
            break;
        dest.resize(static_cast<size_t>(n));
        if (dest[0] != '/') {
            const size_t slash = path.rfind('/');
            dest = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + dest;
        }
        path = dest;
    }
    return path;
}

} // namespace

bool WriteFileAtomically(const wxString& path, const std::string& bytes, wxString* reason)
{
    std::string target(path.fn_str());
    if (target.empty())
        return Fail(ENOENT, reason, std::string());
    target = FollowLinks(target);

    // Same directory as the target, so that the rename cannot cross file systems.
    std::string temp = target + ".tmpXXXXXX";
    const int fd = ::mkstemp(&temp[0]);
    if (fd < 0)
        return Fail(errno, reason, std::string());

    int err = 0;
    if (::fchmod(fd, ModeFor(target)) != 0)
        err = errno;
    if (!err && !WriteAll(fd, bytes))
        err = errno ? errno : EIO;
    if (!err && ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && !err)
        err = errno;
    if (!err && ::rename(temp.c_str(), target.c_str()) != 0)
        err = errno;
    if (err)
        return Fail(err, reason, temp);
    return true;
}

} // namespace bv
