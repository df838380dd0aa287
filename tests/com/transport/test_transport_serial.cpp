// The RS232 port over pseudo-terminal pairs: line settings applied and put
// back, the read time-out behaviour, bounded writes, exclusive open, failures.
#include "com/transport/serial_port.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

long MsSince(Clock::time_point t0)
{
    // Whole milliseconds since t0 on the steady clock, used by the read and write timing bounds.
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count());
}

// A pty pair: the port under test opens the slave by its path; the test plays
// the device on the master.
class PtyTest : public ::testing::Test
{
protected:
    // openpty gives a connected master/slave pair. The slave is then made raw, so every test
    // starts from known settings.
    void SetUp() override
    {
        char name[128] = {};
        ASSERT_EQ(::openpty(&m_master, &m_slave, name, nullptr, nullptr), 0) << std::strerror(errno);
        m_path = wxString::FromUTF8(name);
        termios t{};
        ASSERT_EQ(::tcgetattr(m_slave, &t), 0);
        ::cfmakeraw(&t);
        ASSERT_EQ(::tcsetattr(m_slave, TCSANOW, &t), 0);
    }
    void TearDown() override
    {
        // The hang-up test closes the master itself and sets it to -1, so it is closed here only
        // if still open.
        if (m_master >= 0)
            ::close(m_master);
        ::close(m_slave);
    }

    termios SlaveSettings() const
    {
        termios t{};
        EXPECT_EQ(::tcgetattr(m_slave, &t), 0);
        return t;
    }
    // Bytes written on the master arrive as input on the slave that the port reads.
    void DeviceSends(const std::vector<std::uint8_t>& bytes) const
    {
        ASSERT_EQ(::write(m_master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Collects bytes from the master until count have arrived or 2 s have passed. On timeout it
    // returns fewer bytes, which makes the comparison fail.
    std::vector<std::uint8_t> DeviceReceives(std::size_t count) const
    {
        std::vector<std::uint8_t> got;
        auto t0 = Clock::now();
        while (got.size() < count && MsSince(t0) < 2000) {
            std::uint8_t buf[256];
            ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n > 0)
                got.insert(got.end(), buf, buf + n);
        }
        return got;
    }

    int m_master = -1;
    int m_slave = -1;
    wxString m_path;
};

TEST_F(PtyTest, AppliesLineSettingsAndRestoresThePreviousOnes)
{
    // Gives the slave deliberately non-raw settings: 7 bits, parity, two stop bits, hardware and
    // software flow control, canonical echo, 9600 baud and VMIN 5. Open must override each of
    // them, and Close must put them all back.
    termios before = SlaveSettings();
    before.c_iflag |= ICRNL | IXON | IXOFF | INPCK | ISTRIP;
    before.c_oflag |= OPOST;
    before.c_lflag |= ICANON | ECHO | ISIG;
    before.c_cflag = (before.c_cflag & ~CSIZE) | CS7 | PARENB | CSTOPB | CRTSCTS;
    before.c_cc[VMIN] = 5;
    before.c_cc[VTIME] = 0;
    cfsetispeed(&before, B9600);
    cfsetospeed(&before, B9600);
    ASSERT_EQ(::tcsetattr(m_slave, TCSANOW, &before), 0);
    // Read back, because the driver may not keep every requested flag. The later comparison uses
    // what was actually stored.
    before = SlaveSettings();

    bv::SerialPort port;
    ASSERT_TRUE(port.Open(m_path)) << port.LastError();
    termios t = SlaveSettings();
    // Open sets 115200 baud, 8 data bits, no parity, one stop bit and no flow control, with the
    // receiver on and modem lines ignored.
    EXPECT_EQ(cfgetispeed(&t), static_cast<speed_t>(B115200));
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B115200));
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(t.c_cflag & (CREAD | CLOCAL), static_cast<tcflag_t>(CREAD | CLOCAL));
    EXPECT_EQ(t.c_iflag & (ICRNL | IXON | IXOFF | IXANY | INPCK | ISTRIP | PARMRK), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(t.c_cc[VSTART], 0x11);
    EXPECT_EQ(t.c_cc[VSTOP], 0x13);
    // VMIN 0 with VTIME 1 (tenths of a second) makes a read return what is waiting, or 0 after 100
    // ms without input.
    EXPECT_EQ(t.c_cc[VMIN], 0);
    EXPECT_EQ(t.c_cc[VTIME], 1);

    port.Close();
    EXPECT_FALSE(port.IsOpen());
    termios after = SlaveSettings();
    EXPECT_EQ(cfgetispeed(&after), static_cast<speed_t>(B9600));
    EXPECT_EQ(cfgetospeed(&after), static_cast<speed_t>(B9600));
    // Every flag word and every control character must match the earlier settings exactly after
    // Close.
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(0, std::memcmp(after.c_cc, before.c_cc, sizeof after.c_cc));
}

TEST_F(PtyTest, ReadReturnsWhatIsThereAndWaitsAtMost100msForTheFirstByte)
{
    bv::SerialPort port;
    ASSERT_TRUE(port.Open(m_path)) << port.LastError();
    std::uint8_t buf[64];

    // Nothing there: about 100 ms, then 0.
    auto t0 = Clock::now();
    // With no data, the read returns 0 after about 100 ms. The 90 to 250 ms range leaves room for
    // scheduling.
    EXPECT_EQ(port.Read(buf, sizeof buf), 0);
    long waited = MsSince(t0);
    EXPECT_GE(waited, 90);
    EXPECT_LE(waited, 250);

    // Bytes waiting: all of them at once, at most the buffer's size.
    std::vector<std::uint8_t> sent(100);
    for (std::size_t i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<std::uint8_t>(i * 7);
    DeviceSends(sent);
    // Gives the pty time to pass the bytes to the slave before reading.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(port.Read(buf, 0), 0); // an empty buffer is no error and takes nothing
    t0 = Clock::now();
    // 100 bytes are waiting and the buffer holds 64, so this read takes 64 at once and the next
    // one takes the remaining 36.
    ASSERT_EQ(port.Read(buf, sizeof buf), 64);
    EXPECT_LT(MsSince(t0), 30);
    EXPECT_EQ(0, std::memcmp(buf, sent.data(), 64));
    ASSERT_EQ(port.Read(buf, sizeof buf), 36);
    EXPECT_EQ(0, std::memcmp(buf, sent.data() + 64, 36));

    // A byte arriving during the wait ends it early.
    std::thread device([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        DeviceSends({0x7E});
    });
    t0 = Clock::now();
    int n = port.Read(buf, sizeof buf);
    waited = MsSince(t0);
    device.join();
    EXPECT_EQ(n, 1);
    EXPECT_EQ(buf[0], 0x7E);
    // The byte arrives after about 30 ms, and the read returns it well before the 100 ms limit.
    EXPECT_LT(waited, 90);
}

TEST_F(PtyTest, WriteDeliversEveryByteAndIsBounded)
{
    bv::SerialPort port;
    ASSERT_TRUE(port.Open(m_path)) << port.LastError();
    std::vector<std::uint8_t> frame(512);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<std::uint8_t>(255 - i);
    // All 512 bytes go out in one call, and the call returns the full count.
    EXPECT_EQ(port.Write(frame.data(), frame.size()), 512);
    EXPECT_EQ(DeviceReceives(frame.size()), frame);

    // Nobody reads: the output queue fills and the write gives up at its bound.
    std::vector<std::uint8_t> flood(4 * 1024 * 1024, 0x55);
    auto t0 = Clock::now();
    // 4 MiB is far more than the pty buffers. With no reader, the write stops at its 300 ms bound,
    // returns the count written so far rather than -1, and reports a time-out.
    int n = port.Write(flood.data(), flood.size(), 300);
    long took = MsSince(t0);
    EXPECT_GE(n, 0);
    EXPECT_LT(static_cast<std::size_t>(n), flood.size());
    EXPECT_GE(took, 250);
    EXPECT_LT(took, 1500);
    EXPECT_NE(port.LastError().Find(wxT("timed out")), wxNOT_FOUND);
}

TEST_F(PtyTest, APortInUseIsRefusedAtOnce)
{
    bv::SerialPort first;
    ASSERT_TRUE(first.Open(m_path)) << first.LastError();

    bv::SerialPort second;
    auto t0 = Clock::now();
    EXPECT_FALSE(second.Open(m_path));
    EXPECT_LT(MsSince(t0), 100);
    EXPECT_FALSE(second.IsOpen());
    EXPECT_NE(second.LastError().Find(m_path), wxNOT_FOUND);
    EXPECT_NE(second.LastError().Find(wxT("in use")), wxNOT_FOUND) << second.LastError();

    // While the port is held, a plain open of the slave must fail. Root is exempt from this
    // exclusive mode.
    if (::geteuid() != 0) { // root passes TIOCEXCL; the lock above still holds for it
        int fd = ::open(m_path.utf8_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        EXPECT_LT(fd, 0);
        if (fd >= 0)
            ::close(fd);
    }

    // The refused attempt left the holder's port working.
    std::uint8_t byte = 0x42;
    EXPECT_EQ(first.Write(&byte, 1), 1);
    EXPECT_EQ(DeviceReceives(1), std::vector<std::uint8_t>{0x42});

    first.Close();
    // Once the holder has closed it, the port can be opened again.
    EXPECT_TRUE(second.Open(m_path)) << second.LastError();
}

TEST_F(PtyTest, ReadAfterHangUpFailsWithoutSpinning)
{
    bv::SerialPort port;
    ASSERT_TRUE(port.Open(m_path)) << port.LastError();
    ::close(m_master);
    m_master = -1;
    std::uint8_t buf[64];
    auto t0 = Clock::now();
    EXPECT_EQ(port.Read(buf, sizeof buf), -1);
    EXPECT_GE(MsSince(t0), 90);
    EXPECT_NE(port.LastError().Find(wxT("read failed")), wxNOT_FOUND);
}

TEST(SerialPort, OpenFailsForMissingAndNonSerialPaths)
{
    // mkstemp creates a regular file to serve as a path that is not a serial port.
    char file[] = "/tmp/bv_serial_XXXXXX";
    int fd = ::mkstemp(file);
    ASSERT_GE(fd, 0);
    ::close(fd);

    struct Case
    {
        wxString path;
        const wxChar* reason;
    } cases[] = {
        {wxT("/dev/does-not-exist-bv"), wxT("No such file")},
        {wxString::FromUTF8(file), wxT("not a serial port")},
        {wxString(), wxT("No serial port chosen")},
    };
    for (const Case& c : cases) {
        bv::SerialPort port;
        EXPECT_FALSE(port.Open(c.path)) << c.path;
        EXPECT_FALSE(port.IsOpen());
        EXPECT_NE(port.LastError().Find(c.reason), wxNOT_FOUND) << port.LastError();
        EXPECT_NE(port.LastError().Find(c.path), wxNOT_FOUND) << port.LastError();
        std::uint8_t b = 0;
        // A port that failed to open refuses both Read and Write with -1.
        EXPECT_EQ(port.Read(&b, 1), -1);
        EXPECT_EQ(port.Write(&b, 1), -1);
    }
    ::unlink(file);
}

} // namespace
