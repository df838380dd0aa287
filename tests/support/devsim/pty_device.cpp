/*
 * Runs a SimulatedDevice on the master side of a pseudo-terminal. The constructor opens the pair,
 * puts the slave into raw mode and routes the device's output to the master. Start launches a
 * thread that polls the master and feeds whatever it reads to the device until Stop.
 */
#include "support/devsim/pty_device.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace bvsim {

PtyDevice::PtyDevice(bv::LinkVariant variant) : m_device(nullptr, variant)
{
    char name[256] = {};
    if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        m_error = std::strerror(errno);
        m_master = m_slave = -1;
        return;
    }
    m_slavePath = name;
    termios t{};
    if (tcgetattr(m_slave, &t) == 0) {
        // Raw mode keeps the terminal line discipline from altering or buffering protocol bytes.
        cfmakeraw(&t);
        tcsetattr(m_slave, TCSANOW, &t);
    }
    m_device.SetOutput([this](const std::uint8_t* b, std::size_t n) {
        // Loops over partial writes and retries after EINTR; any other error drops the rest of the
        // output.
        while (n > 0) {
            const ssize_t w = ::write(m_master, b, n);
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            b += w;
            n -= static_cast<std::size_t>(w);
        }
    });
}

PtyDevice::~PtyDevice()
{
    Stop();
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
}

void PtyDevice::Start()
{
    if (!Ok() || m_running)
        return;
    m_running = true;
    m_thread = std::thread([this] { Run(); });
}

void PtyDevice::Stop()
{
    m_running = false;
    if (m_thread.joinable())
        m_thread.join();
}

void PtyDevice::Run()
{
    std::uint8_t buf[256];
    while (m_running) {
        pollfd p{m_master, POLLIN, 0};
        // The 20 ms timeout lets the loop notice Stop within about that time even when no bytes
        // arrive.
        const int r = ::poll(&p, 1, 20);
        if (r <= 0 || !(p.revents & POLLIN))
            continue;
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n > 0)
            m_device.Feed(buf, static_cast<std::size_t>(n));
    }
}

} // namespace bvsim
