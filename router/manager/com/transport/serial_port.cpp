/*
 * Implements SerialPort on a POSIX terminal device. Open() opens the device non-blocking, through
 * g_open or open(2), then takes flock() and TIOCEXCL and saves the termios and modem bits.
 * ApplySettings() then forces raw 115200 8N1 and checks that it took effect, and SetModemLines()
 * raises DTR and RTS. Close() drains queued output within a bound, puts back the saved termios and
 * modem lines, clears the exclusive flag and closes. Read() and Write() wait only through
 * PollUntil against a steady_clock deadline, so a change of the wall clock does not stretch a
 * wait. Every failure goes through Fail(), which sets m_error, m_systemError and m_problem
 * together.
 */
#include "com/transport/serial_port.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace bv {
namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds until the deadline, clamped at 0. A deadline already past gives poll() a timeout of
// 0, so it returns at once; a negative timeout would make poll() wait without end.
int MsLeft(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// poll() for one descriptor until an event or the deadline; EINTR restarts
// with the time that is left. Returns the revents (0 on time-out), -1 on error.
int PollUntil(int fd, short events, Clock::time_point deadline)
{
    // Each retry recomputes the timeout from the fixed deadline, so repeated EINTRs do not
    // lengthen the total wait.
    for (;;) {
        pollfd p{fd, events, 0};
        int r = ::poll(&p, 1, MsLeft(deadline));
        if (r > 0)
            return p.revents;
        if (r == 0)
            return 0;
        if (errno != EINTR)
            return -1;
    }
}

wxString ErrorText(int err)
{
    return wxString::FromUTF8(std::strerror(err));
}

// Process-wide test hook shared by every SerialPort; null means Open() calls ::open itself.
SerialPort::OpenFunction g_open = nullptr;

// The kind of an open(2) error.
SerialPort::Problem OpenProblem(int err)
{
    // Any errno not listed, for example ELOOP, is reported as NotSerial.
    switch (err) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
        return SerialPort::Problem::NoSuchPort;
    case EACCES:
    case EPERM:
    case EROFS:
        return SerialPort::Problem::NoPermission;
    case EBUSY:
        return SerialPort::Problem::InUse;
    default:
        return SerialPort::Problem::NotSerial;
    }
}

} // namespace

void SerialPort::SetOpenFunction(OpenFunction open)
{
    g_open = open;
}

// An empty path or a failed stat() gives an empty string. When the gid has no group entry or the
// lookup fails, the number itself is returned, so gid 20 gives "20".
wxString SerialPort::OwnerGroup(const wxString& path)
{
    struct stat st{};
    if (path.empty() || ::stat(path.utf8_str(), &st) != 0)
        return wxString();
    group entry{};
    group* found = nullptr;
    char buffer[4096];
    if (::getgrgid_r(st.st_gid, &entry, buffer, sizeof buffer, &found) != 0 || !found)
        return wxString::Format(wxT("%u"), unsigned(st.st_gid));
    return wxString::FromUTF8(found->gr_name);
}

SerialPort::~SerialPort()
{
    Close();
}

// When err is 0, m_systemError falls back to the text itself, so it is never empty after a
// failure. For example, Fail("write timed out", 0, HungUp) leaves both texts without an errno
// part.
bool SerialPort::Fail(const wxString& what, int err, Problem problem)
{
    m_error = m_path + wxT(": ") + what;
    m_systemError = err != 0 ? ErrorText(err) : what;
    if (err != 0)
        m_error += wxT(" (") + ErrorText(err) + wxT(")");
    m_problem = problem;
    return false;
}

bool SerialPort::Open(const wxString& path)
{
    // Close() runs first, so a port that is still open gets its saved settings back before m_path
    // and the error state are replaced.
    Close();
    m_path = path;
    m_error.clear();
    m_systemError.clear();
    m_problem = Problem::None;
    // An empty path sets m_error without the "path: " prefix that Fail() adds, and m_systemError
    // stays empty.
    if (path.empty()) {
        m_error = wxT("No serial port chosen");
        m_problem = Problem::NoSuchPort;
        return false;
    }

    // O_NONBLOCK: a port without carrier must not block the open itself.
    const int flags = O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    int fd = g_open ? g_open(path.utf8_str(), flags) : ::open(path.utf8_str(), flags);
    if (fd < 0) {
        // errno is copied before OpenProblem() and Fail() run, because the string functions they
        // call may change it.
        const int err = errno;
        return Fail(wxT("cannot open"), err, OpenProblem(err));
    }

    // The raw fd is closed here, because m_fd is only set once every check has passed; Close()
    // would ignore this descriptor.
    auto abandon = [&](const wxString& what, int err, Problem problem) {
        ::close(fd);
        return Fail(what, err, problem);
    };
    if (!::isatty(fd))
        return abandon(wxT("not a serial port"), ENOTTY, Problem::NotSerial);
    // The advisory lock first: when another holder has the port we leave its
    // exclusive flag alone.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return abandon(wxT("port is in use"), errno == EWOULDBLOCK ? EBUSY : errno, Problem::InUse);
    // TIOCEXCL makes further opens of the device fail while this descriptor holds it.
    if (::ioctl(fd, TIOCEXCL) != 0)
        return abandon(wxT("cannot open exclusively"), errno, Problem::InUse);
    if (::tcgetattr(fd, &m_saved) != 0) {
        // errno is saved before the TIOCNXCL ioctl, which could overwrite it, so the error
        // reported is the tcgetattr one.
        int err = errno;
        ::ioctl(fd, TIOCNXCL);
        return abandon(wxT("cannot read line settings"), err, Problem::NotSerial);
    }
    // These flags are set before m_fd, so that any later Close() puts back the saved termios.
    // m_haveModem is false when TIOCMGET fails, as on a pty, and RestoreModemLines() then does
    // nothing.
    m_haveSaved = true;
    m_haveModem = ::ioctl(fd, TIOCMGET, &m_savedModem) == 0;
    m_fd = fd;

    // When the settings are refused, Close() puts back the saved termios and releases the lock and
    // exclusivity; the error text from ApplySettings is carried across it.
    if (!ApplySettings()) {
        wxString error = m_error;
        Close();
        m_error = error;
        return false;
    }
    SetModemLines();
    return true;
}

bool SerialPort::ApplySettings()
{
    // Starting from the saved termios keeps every flag bit that is not named here as the port had
    // it.
    termios t = m_saved;
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    t.c_cflag |= CS8 | CREAD | CLOCAL;
    t.c_cc[VSTART] = 0x11;
    t.c_cc[VSTOP] = 0x13;
    // The same read behaviour for a blocking reader: up to 100 ms for the first byte.
    t.c_cc[VMIN] = 0;
    // VTIME is counted in tenths of a second, so 1 means 100 ms. With VMIN 0, a blocking read()
    // returns after that time even when nothing arrived; this descriptor itself stays
    // non-blocking.
    t.c_cc[VTIME] = 1;
    cfsetispeed(&t, B115200);
    cfsetospeed(&t, B115200);
    if (::tcsetattr(m_fd, TCSANOW, &t) != 0)
        return Fail(wxT("cannot apply line settings"), errno, Problem::NotSerial);

    // tcsetattr succeeds when any part was applied: check what is in force.
    termios now{};
    if (::tcgetattr(m_fd, &now) != 0)
        return Fail(wxT("cannot read line settings"), errno, Problem::NotSerial);
    // Only the speed, the data size, parity, stop bits, hardware flow control and ICANON are
    // checked. err is 0 here, so the text itself becomes LastSystemError().
    if (cfgetospeed(&now) != B115200 || cfgetispeed(&now) != B115200 || (now.c_cflag & CSIZE) != CS8 ||
        (now.c_cflag & (PARENB | CSTOPB | CRTSCTS)) != 0 || (now.c_lflag & ICANON) != 0)
        return Fail(wxT("line settings 115200 8N1 not accepted"), 0, Problem::NotSerial);
    return true;
}

void SerialPort::SetModemLines()
{
    // Fails with ENOTTY on a pseudo-terminal, which has no modem lines.
    int bits = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(m_fd, TIOCMBIS, &bits);
}

void SerialPort::RestoreModemLines()
{
    if (!m_haveModem)
        return;
    // Splits the saved DTR/RTS bits into those to set and those to clear. For example, saved DTR
    // on and RTS off gives on = DTR and off = RTS, so TIOCMBIS raises DTR and TIOCMBIC drops RTS.
    int on = m_savedModem & (TIOCM_DTR | TIOCM_RTS);
    int off = ~m_savedModem & (TIOCM_DTR | TIOCM_RTS);
    if (on)
        ::ioctl(m_fd, TIOCMBIS, &on);
    if (off)
        ::ioctl(m_fd, TIOCMBIC, &off);
}

void SerialPort::Close()
{
    if (m_fd < 0)
        return;
    // Let queued output leave at line speed before the old speed returns,
    // with a bound so that a stuck line cannot hold the close.
    int queued = 0;
    if (::ioctl(m_fd, TIOCOUTQ, &queued) == 0 && queued > 0) {
        // The bound is 10 bits per byte at line speed, plus 100 ms. For example, 4096 queued bytes
        // give 4096*10*1000/115200 = 355 ms, so the bound is 455 ms; the queue is checked every 5
        // ms.
        auto deadline = Clock::now() + std::chrono::milliseconds(100 + queued * 10 * 1000 / kBaudRate);
        while (::ioctl(m_fd, TIOCOUTQ, &queued) == 0 && queued > 0 && MsLeft(deadline) > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The saved termios is put back only while the descriptor is still open, and before the
    // exclusive flag is cleared.
    if (m_haveSaved)
        ::tcsetattr(m_fd, TCSANOW, &m_saved);
    RestoreModemLines();
    ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd); // also drops the advisory lock
    // Resetting these fields makes a second Close() return at once and lets a later Open() start
    // fresh.
    m_fd = -1;
    m_haveSaved = false;
    m_haveModem = false;
}

int SerialPort::Read(std::uint8_t* buffer, std::size_t maxBytes, int firstByteMs)
{
    if (m_fd < 0) {
        // This path sets only m_error; m_problem and m_systemError keep the values of the previous
        // failure.
        m_error = wxT("Serial port is not open");
        return -1;
    }
    // A zero-sized buffer returns 0 without waiting.
    if (maxBytes == 0)
        return 0;
    // A negative firstByteMs counts as 0: poll() only checks what is already there.
    auto deadline = Clock::now() + std::chrono::milliseconds(std::max(firstByteMs, 0));
    int revents = PollUntil(m_fd, POLLIN, deadline);
    if (revents == 0)
        return 0;
    // errno is captured for the case where PollUntil returned -1, which skips both branches below
    // and reaches Fail() with this value.
    int err = errno;
    if (revents > 0 && (revents & POLLIN)) {
        ssize_t n = ::read(m_fd, buffer, maxBytes);
        if (n > 0)
            return static_cast<int>(n);
        // EAGAIN after POLLIN, for example when another reader took the data, counts as nothing
        // received rather than an error.
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return 0;
        // A read of 0 bytes after POLLIN on a terminal means the line hung up; it is reported as
        // EIO.
        err = n == 0 ? EIO : errno;
    } else if (revents > 0) {
        // POLLHUP or POLLERR without POLLIN gives EIO; POLLNVAL, a descriptor that is no longer
        // valid, gives EBADF.
        err = (revents & POLLNVAL) ? EBADF : EIO;
    }
    Fail(wxT("read failed"), err, Problem::HungUp);
    // Hang-up or error: poll() returns at once from now on, so wait out the
    // bound here rather than let a reading loop spin.
    std::this_thread::sleep_until(deadline);
    return -1;
}

int SerialPort::Write(const std::uint8_t* data, std::size_t length, int totalMs)
{
    if (m_fd < 0) {
        m_error = wxT("Serial port is not open");
        return -1;
    }
    auto deadline = Clock::now() + std::chrono::milliseconds(std::max(totalMs, 0));
    std::size_t done = 0;
    while (done < length) {
        ssize_t n = ::write(m_fd, data + done, length - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        // An interrupted write is retried at once, without checking the deadline.
        if (n < 0 && errno == EINTR)
            continue;
        // On a hard error the bytes already written are returned, so -1 means only that nothing
        // went out.
        if (n < 0 && errno != EAGAIN) {
            Fail(wxT("write failed"), errno, Problem::HungUp);
            return done > 0 ? static_cast<int>(done) : -1;
        }
        // The deadline is checked before polling, so totalMs 0 gives one write attempt and no
        // wait.
        if (MsLeft(deadline) <= 0)
            break;
        // A poll timeout (revents 0) loops round again; the next write then meets EAGAIN and the
        // deadline check breaks out.
        int revents = PollUntil(m_fd, POLLOUT, deadline);
        if (revents < 0 || (revents & (POLLERR | POLLHUP | POLLNVAL))) {
            Fail(wxT("write failed"), revents < 0 ? errno : EIO, Problem::HungUp);
            return done > 0 ? static_cast<int>(done) : -1;
        }
    }
    // After a timeout the failure is recorded, yet the partial count is returned, which can be 0
    // rather than -1.
    if (done < length)
        Fail(wxT("write timed out"), 0, Problem::HungUp);
    return static_cast<int>(done);
}

} // namespace bv
