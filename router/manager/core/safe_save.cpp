#include "core/safe_save.h"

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

bool Fail(int err, wxString* reason, const std::string& temp)
{
    if (!temp.empty())
        ::unlink(temp.c_str());
    if (reason)
        *reason = wxSysErrorMsgStr(err);
    return false;
}

bool WriteAll(int fd, const char* p, size_t left)
{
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
    if (::stat(target.c_str(), &st) == 0)
        return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

std::string FollowLinks(std::string path)
{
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

bool AtomicFileWriter::Open(const wxString& path, wxString* reason)
{
    Abort();
    m_error = 0;
    std::string target(path.fn_str());
    if (target.empty())
        return Fail(ENOENT, reason, std::string());
    m_target = FollowLinks(target);

    // Same directory as the target, so that the rename cannot cross file systems.
    m_temp = m_target + ".tmpXXXXXX";
    m_fd = ::mkstemp(&m_temp[0]);
    if (m_fd < 0) {
        m_temp.clear();
        return Fail(errno, reason, std::string());
    }
    if (::fchmod(m_fd, ModeFor(m_target)) != 0)
        m_error = errno;
    return true;
}

bool AtomicFileWriter::Write(const char* data, std::size_t size)
{
    if (m_fd < 0)
        return false;
    if (!m_error && !WriteAll(m_fd, data, size))
        m_error = errno ? errno : EIO;
    return !m_error;
}

bool AtomicFileWriter::Commit(wxString* reason)
{
    if (m_fd < 0)
        return Fail(EBADF, reason, std::string());
    int err = m_error;
    if (!err && ::fsync(m_fd) != 0)
        err = errno;
    if (::close(m_fd) != 0 && !err)
        err = errno;
    m_fd = -1;
    if (!err && ::rename(m_temp.c_str(), m_target.c_str()) != 0)
        err = errno;
    std::string temp;
    temp.swap(m_temp);
    if (err)
        return Fail(err, reason, temp);
    return true;
}

void AtomicFileWriter::Abort()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
}

bool WriteFileAtomically(const wxString& path, const std::string& bytes, wxString* reason)
{
    AtomicFileWriter file;
    if (!file.Open(path, reason))
        return false;
    file.Write(bytes.data(), bytes.size());
    return file.Commit(reason);
}

} // namespace bv
