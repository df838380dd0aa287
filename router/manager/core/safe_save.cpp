#include "core/safe_save.h"

#include <wx/log.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>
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

// A name for the temporary file beside the target that nobody uses yet is
// found by trying: open() with O_EXCL refuses one that exists.
std::string TempNameFor(const std::string& target, unsigned attempt)
{
    static std::atomic<unsigned> counter{0};
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    struct timespec ts {};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    std::uint64_t x = static_cast<std::uint64_t>(ts.tv_nsec) ^ (static_cast<std::uint64_t>(ts.tv_sec) << 30) ^
                      (static_cast<std::uint64_t>(::getpid()) << 20) ^ (std::uint64_t(counter++) << 40) ^ attempt;
    // Mixed so that neighbouring values give unlike names.
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    std::string name = target + ".tmp";
    for (int i = 0; i < 6; ++i, x /= 62)
        name += kChars[x % 62];
    return name;
}

// The folder that holds path ("." for a bare name).
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Makes the rename itself durable: until the folder is synced, a power cut
// can bring back the old name's old file (or no file at all). File systems
// that cannot sync a folder say EINVAL (and a few EROFS, as they would for a
// special file): they keep their names as well as they can anyway, and that
// is not a failure of the save. Nor is a folder this user may write to but
// not read (a drop folder): nobody but its owner can sync it, and the new file
// already carries its name.
int SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno == EACCES ? 0 : errno;
    int err = 0;
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        err = errno;
    ::close(fd);
    return err;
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

    // Same directory as the target, so that the rename cannot cross file
    // systems. A new file is created with 0666 and the kernel applies the
    // umask (or the folder's default ACL), as for any file the program makes;
    // a file that is replaced keeps its rights exactly.
    struct stat st;
    const bool replacing = ::stat(m_target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    const mode_t keep = replacing ? (st.st_mode & 07777) : 0;
    const mode_t mode = replacing ? (keep & 0777) : 0666;
    for (unsigned attempt = 0; m_fd < 0; ++attempt) {
        m_temp = TempNameFor(m_target, attempt);
        m_fd = ::open(m_temp.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
        if (m_fd < 0 && (errno != EEXIST || attempt >= 100)) {
            const int err = errno;
            m_temp.clear();
            return Fail(err, reason, std::string());
        }
    }
    // The umask may have taken bits the old file had; set ones (setuid,
    // setgid, sticky) are kept too.
    if (replacing && ::fchmod(m_fd, keep) != 0)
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
    // Only a synced folder keeps the new name over a power cut: until then
    // the save is not done, and nothing may be reported or flagged saved.
    // The new content is in place by now; a failure here says that it may
    // not survive a crash.
    if (const int folderErr = SyncFolder(FolderOf(m_target)))
        return Fail(folderErr, reason, std::string());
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
