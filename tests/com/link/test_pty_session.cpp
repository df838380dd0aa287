// The whole chain with real threads: the manager's session on one end of a
// pseudo-terminal (real retransmission timer), the simulated device with its
// own reader thread and timer on the other.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "calllog/store/calllog_test_util.h"
#include "com/link/link_session.h"
#include "support/devsim/pty_device.h"

namespace {

int OpenPort(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    if (fd >= 0) {
        termios t{};
        tcgetattr(fd, &t);
        cfmakeraw(&t);
        tcsetattr(fd, TCSANOW, &t);
    }
    return fd;
}

// Runs the session like the serial connection does: read up to 64 bytes,
// waiting at most 100 ms, until the link is down.
void RunOverPort(bv::LinkSession& session, int fd)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::uint8_t buf[64];
    while (session.Running() && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) > 0 && (p.revents & POLLIN)) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0)
                session.OnReceived(buf, static_cast<std::size_t>(n));
        }
    }
}

} // namespace

TEST(PtySession, ReadAndWriteATelephoneSystemOverAPseudoTerminal)
{
    bvtest::TempStoreDir store;
    bvsim::PtyDevice device;
    ASSERT_TRUE(device.Ok()) << device.Error();
    device.Device().App().LoadSample(1025);
    device.Start();
    const int fd = OpenPort(device.SlavePath());
    ASSERT_GE(fd, 0);

    bv::LinkSession session;
    session.SetWriter([fd](const std::uint8_t* b, std::size_t n) { (void)!::write(fd, b, n); });
    bv::DeviceConfig cfg;
    session.BeginRead(cfg);
    RunOverPort(session, fd);
    EXPECT_EQ(session.Result(), 1);
    EXPECT_EQ(cfg.GetDeviceType(), 1025u);
    EXPECT_EQ(0, std::memcmp(cfg.GetMainBlock(), device.Device().App().Image().GetMainBlock(), bv::kMainSize));
    EXPECT_EQ(session.Protocol().CallRecords().size(), 4u);

    session.BeginWrite(cfg);
    RunOverPort(session, fd);
    EXPECT_EQ(session.Result(), 1);
    device.Stop();  // the device's reader thread is done with what it received
    EXPECT_EQ(device.Device().App().WrittenMain().size(), bv::kMainSize);
    ::close(fd);
}
