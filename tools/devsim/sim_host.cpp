/*
 * Serves a simulated device on the master side of a pseudo-terminal. A reader thread polls the
 * master, cuts incoming bytes into frames between the start and end bytes, applies the drop,
 * corrupt and ignore faults, and feeds the rest to the device. The device's replies come back
 * through ToManager, get the same faults and are written to the master. After each frame,
 * AfterInput compares the simulator's lists with the counts already reported, logs new events
 * once, and copies a fully written header or main block into the served image.
 */
#include "tools/devsim/sim_host.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "com/link/frame_codec.h"
#include "com/link/protocol_messages.h"

namespace bvsim {

// Each day holds 100 calls ten minutes apart. Record 250 starts 2 days plus 50 × 600 s after base,
// plus up to 299 s of jitter. The same n and seed always give the same records, because every
// value comes from one mt19937 in a fixed order.
std::vector<Bytes> MakeCallRecords(std::size_t n, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<Bytes> out;
    out.reserve(n);
    const std::uint32_t base = 1070900000u;  // December 2003
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t start = base + static_cast<std::uint32_t>(i / 100) * 86400u +
                                    static_cast<std::uint32_t>(i % 100) * 600u + rng() % 300;
        const std::uint32_t duration = 5 + rng() % 3600;
        // Whole minutes times a rate of 20 to 59: 125 s gives 2 × rate, and calls under a minute
        // cost nothing.
        const std::uint32_t cost = duration / 60 * (20 + rng() % 40);
        const std::uint8_t kind = static_cast<std::uint8_t>(rng() % 8);
        char local[8], remote[16];
        std::snprintf(local, sizeof local, "%u", 10 + static_cast<unsigned>(rng() % 80));
        // A leading 0, two digits from 30 to 89 and seven zero-padded digits make ten characters,
        // well within the 16-byte buffer.
        std::snprintf(remote, sizeof remote, "0%u%07u", 30 + static_cast<unsigned>(rng() % 60),
                      static_cast<unsigned>(rng() % 10000000));
        out.push_back(MakeCallRecordBytes(static_cast<std::int32_t>(i + 1), start, duration, cost, cost / 10,
                                          static_cast<std::uint16_t>(1 + rng() % 40), static_cast<std::uint8_t>(rng() % 4),
                                          kind, local, remote));
    }
    return out;
}

bool PtySimHost::Direction::Apply(Bytes& frame, const FaultOptions& o, std::atomic<std::size_t>& dropped,
                                  std::atomic<std::size_t>& corrupted)
{
    std::uniform_real_distribution<double> u(0.0, 1.0);
    // Each direction draws from its own generator. A dropped frame is counted and not passed on.
    if (o.dropRate > 0 && u(rng) < o.dropRate) {
        ++dropped;
        return false;
    }
    if (o.corruptRate > 0 && frame.size() > 2 && u(rng) < o.corruptRate) {
        // One bit of the frame's inside (not its start or end byte).
        const std::size_t at = 1 + rng() % (frame.size() - 2);
        frame[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
        ++corrupted;
    }
    return true;
}

PtySimHost::PtySimHost() : m_device(nullptr, bv::LinkVariant::Serial)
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
        // Raw mode on the slave side keeps the terminal layer from echoing or translating the
        // binary frames.
        cfmakeraw(&t);
        tcsetattr(m_slave, TCSANOW, &t);
    }
    m_device.SetOutput([this](const std::uint8_t* b, std::size_t n) { ToManager(b, n); });
    SetFaults(FaultOptions());
}

PtySimHost::~PtySimHost()
{
    Stop();
    if (!m_linkPath.empty())
        ::unlink(m_linkPath.c_str());
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
}

bool PtySimHost::LinkTo(const std::string& path)
{
    ::unlink(path.c_str());
    if (::symlink(m_slavePath.c_str(), path.c_str()) != 0) {
        m_error = path + ": " + std::strerror(errno);
        return false;
    }
    m_linkPath = path;
    return true;
}

void PtySimHost::SetFaults(const FaultOptions& faults)
{
    std::lock_guard<std::mutex> lock(m_faultMutex);
    m_faults = faults;
    // Reseeding on every call restarts both sequences, so the same options always give the same
    // faults. The outgoing generator gets the seed mixed with a constant, so the two directions do
    // not draw alike.
    m_in.rng.seed(faults.seed);
    m_out.rng.seed(faults.seed ^ 0x9E3779B9u);
}

void PtySimHost::SetStall(int afterMessages, bool hangUp)
{
    auto lock = Lock();
    SimOptions& options = App().Options();
    options.stallAfter = afterMessages;
    // The simulator calls this when a transaction reaches the count. A hang-up is only flagged
    // here; Run carries it out on its next pass.
    options.onStall = [this, hangUp] {
        Say(hangUp ? "hanging up" : "falling silent");
        if (hangUp)
            m_hangUp = true;
    };
}

void PtySimHost::Start()
{
    // Does nothing when the terminal could not be opened or the thread is already running.
    if (!Ok() || m_running)
        return;
    m_running = true;
    m_thread = std::thread([this] { Run(); });
}

void PtySimHost::Stop()
{
    // Run checks the flag once per pass, and each pass waits at most 20 ms for input.
    m_running = false;
    if (m_thread.joinable())
        m_thread.join();
}

void PtySimHost::Say(const std::string& text)
{
    if (m_log)
        m_log(text);
}

void PtySimHost::WriteMaster(const std::uint8_t* b, std::size_t n)
{
    if (m_master < 0)
        return; // hung up
    // A byte takes ten bit times at N bit/s, so 20 bytes at 9600 bit/s sleep 20 × 10 × 1000000 /
    // 9600 ≈ 20833 µs before writing.
    if (const unsigned speed = m_lineSpeed)
        std::this_thread::sleep_for(std::chrono::microseconds(std::uint64_t(n) * 10 * 1000000 / speed));
    while (n > 0) {
        const ssize_t w = ::write(m_master, b, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            // When the master's buffer is full, this waits up to 50 ms for room and retries. Any
            // other error drops the rest of the frame.
            if (errno == EAGAIN) {
                pollfd p{m_master, POLLOUT, 0};
                ::poll(&p, 1, 50);
                continue;
            }
            return;
        }
        b += w;
        n -= static_cast<std::size_t>(w);
    }
}

void PtySimHost::ToManager(const std::uint8_t* bytes, std::size_t size)
{
    // The link writes one frame per call (on the reader or the timer thread).
    Bytes frame(bytes, bytes + size);
    ++m_framesOut;
    bool keep;
    {
        std::lock_guard<std::mutex> lock(m_faultMutex);
        keep = m_out.Apply(frame, m_faults, m_dropped, m_corrupted);
    }
    if (!keep)
        return;
    {
        std::lock_guard<std::mutex> lock(m_captureMutex);
        // The capture holds what actually went out, after drops and bit flips.
        if (m_capture)
            m_captured.insert(m_captured.end(), frame.begin(), frame.end());
    }
    WriteMaster(frame.data(), frame.size());
}

void PtySimHost::SetCapture(bool capture)
{
    std::lock_guard<std::mutex> lock(m_captureMutex);
    m_capture = capture;
}

Bytes PtySimHost::TakeCapture()
{
    std::lock_guard<std::mutex> lock(m_captureMutex);
    Bytes out;
    out.swap(m_captured);
    return out;
}

void PtySimHost::FromManager(const std::uint8_t* bytes, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t b = bytes[i];
        // A start byte always begins a new frame and discards any unfinished one.
        if (b == bv::frame::kStart) {
            m_inFrame.assign(1, b);
            m_inFrameOpen = true;
            continue;
        }
        if (!m_inFrameOpen) {
            if (!m_silent)
                m_device.Feed(&b, 1);  // noise between frames: the parser ignores it
            continue;
        }
        m_inFrame.push_back(b);
        if (b != bv::frame::kEnd)
            continue;
        m_inFrameOpen = false;
        ++m_framesIn;
        if (m_silent)
            continue; // a device that is not there
        bool keep;
        {
            std::lock_guard<std::mutex> lock(m_faultMutex);
            keep = m_in.Apply(m_inFrame, m_faults, m_dropped, m_corrupted);
        }
        // Ignoring is drawn only for frames that survived drop and corruption. It uses the
        // incoming generator and is counted apart from drops.
        if (keep && m_faults.ignoreRate > 0) {
            std::lock_guard<std::mutex> lock(m_faultMutex);
            if (std::uniform_real_distribution<double>(0.0, 1.0)(m_in.rng) < m_faults.ignoreRate) {
                keep = false;
                ++m_ignored;
            }
        }
        if (keep)
            m_device.Feed(m_inFrame.data(), m_inFrame.size());
        // Called for every completed frame, including dropped, ignored or silent ones.
        AfterInput();
    }
}

void PtySimHost::AfterInput()
{
    auto lock = Lock();
    DeviceSimulator& app = m_device.App();
    // The *Seen members remember how far each simulator list has been reported, so each event is
    // logged once, however many frames pass in between.
    if (app.ReadRequests() != m_readsSeen) {
        m_readsSeen = app.ReadRequests();
        Say("read request: sending the configuration");
    }
    const auto& commands = app.Commands();
    for (; m_commandsSeen < commands.size(); ++m_commandsSeen) {
        std::string hex;
        for (std::uint8_t c : commands[m_commandsSeen]) {
            char h[4];
            // Each command byte becomes a space and two hex digits; 0x0A becomes " 0A".
            std::snprintf(h, sizeof h, " %02X", c);
            hex += h;
        }
        Say("command:" + hex);
    }
    // A write: the header block ends with the first end block, the main
    // block (telephone systems) with the second.
    const auto& blocks = app.Blocks();
    for (; m_blocksSeen < blocks.size(); ++m_blocksSeen) {
        const DeviceSimulator::Block& block = blocks[m_blocksSeen];
        // A header-write block of size 0 starts a write and resets the count of end blocks.
        if (block.code == bv::msg::kWriteHeader && block.size == 0) {
            m_endsInWrite = 0;
            Say("write request");
        } else if (block.code == bv::msg::kEndBlock) {
            ++m_endsInWrite;
            // The image changes only when the written block has exactly its full size; a short
            // header or main block is left out.
            if (m_endsInWrite == 1 && app.WrittenHeader().size() == bv::kHeaderSize) {
                app.Image().WriteHeaderBytes(0, app.WrittenHeader().data(), bv::kHeaderSize);
                ++m_writesTaken;
                Say("header block written");
            } else if (m_endsInWrite == 2 && app.WrittenMain().size() == bv::kMainSize) {
                app.Image().WriteMainBytes(0, app.WrittenMain().data(), bv::kMainSize);
                Say("main block written");
            }
        }
    }
}

void PtySimHost::Run()
{
    std::uint8_t buf[512];
    while (m_running) {
        // m_hangUp is set by the stall callback. The close happens here only once, and after that
        // WriteMaster writes nothing because m_master is -1.
        if (m_hangUp && !m_hungUp) {
            // Under the link lock: the device's timer thread writes too.
            auto lock = Lock();
            ::close(m_master);
            m_master = -1;
            m_hungUp = true;
        }
        if (m_hungUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        {
            // A reply the device held back (reply delay) goes out when due.
            auto lock = Lock();
            m_device.App().Tick();
        }
        pollfd p{m_master, POLLIN, 0};
        const int r = ::poll(&p, 1, 20);
        // A timeout, an error or an event other than input starts the next pass, which runs Tick
        // again.
        if (r <= 0 || !(p.revents & POLLIN))
            continue;
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n > 0)
            FromManager(buf, static_cast<std::size_t>(n));
    }
}

} // namespace bvsim
