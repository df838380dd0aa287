/*
 * Runs a loopback TCP server that plays a remote CAPI controller for the client library. Each
 * frame is a two-byte big-endian total length followed by a little-endian CAPI message and any
 * DATA_B3 data. Manufacturer messages carry device messages to and from m_direct. ISDN calls reach
 * m_isdn through a simulated B channel: bytes are bit-reversed in both directions, and data
 * indications are throttled to the application's registered B3 block count. A background thread
 * started by the constructor does all reading and holds Lock() while it touches the devices; the
 * destructor stops it through a wake pipe.
 */
#include "support/devsim/remote_capi_controller.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace bvsim {

namespace {

// CAPI command words: command in the low byte, subcommand in the high byte.
enum : std::uint16_t {
    kRegisterReq = 0xFFF2, kRegisterConf = 0xFFF3, // the remote module's own, sent as F2 FF / F3 FF
    kManufacturerReq = 0x80FF, kManufacturerConf = 0x81FF, kManufacturerInd = 0x82FF, kManufacturerResp = 0x83FF,
    kListenReq = 0x8005, kListenConf = 0x8105,
    kConnectReq = 0x8002, kConnectConf = 0x8102, kConnectActiveInd = 0x8203,
    kConnectB3Req = 0x8082, kConnectB3Conf = 0x8182, kConnectB3ActiveInd = 0x8283,
    kDataB3Req = 0x8086, kDataB3Conf = 0x8186, kDataB3Ind = 0x8286, kDataB3Resp = 0x8386,
    kDisconnectB3Req = 0x8084, kDisconnectB3Conf = 0x8184, kDisconnectB3Ind = 0x8284,
    kDisconnectReq = 0x8004, kDisconnectConf = 0x8104, kDisconnectInd = 0x8204,
};
constexpr unsigned kDirectClass = 21;
constexpr std::uint32_t kManufacturerId = 'Q' | ('R' << 8) | ('V' << 16);

// Out-of-range reads give 0, so short messages yield zero fields instead of reading past the end.
unsigned U16(const Bytes& m, std::size_t off) { return off + 1 < m.size() ? m[off] | m[off + 1] << 8 : 0; }
std::uint32_t U32(const Bytes& m, std::size_t off)
{
    return off + 3 < m.size() ? m[off] | m[off + 1] << 8 | m[off + 2] << 16 | std::uint32_t(m[off + 3]) << 24 : 0;
}
void Le(Bytes& b, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
// The CAPI structure at off (a length byte, then its bytes); off moves behind it.
Bytes Struct(const Bytes& m, std::size_t& off)
{
    // The length byte may claim more than remains, so the copy is clamped to the message, while
    // off still moves by the full claimed length; later calls then return empty.
    if (off >= m.size())
        return {};
    const std::size_t n = m[off];
    Bytes s(m.begin() + static_cast<long>(std::min(off + 1, m.size())),
            m.begin() + static_cast<long>(std::min(off + 1 + n, m.size())));
    off += 1 + n;
    return s;
}
std::uint8_t Reverse(std::uint8_t b)
{
    // Reverses the bit order, for example 0x01 becomes 0x80 and 0x03 becomes 0xC0.
    std::uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        r = static_cast<std::uint8_t>(r | ((b >> i) & 1) << (7 - i));
    return r;
}

bool SendAll(int fd, const Bytes& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL makes a closed peer return an error instead of raising SIGPIPE; a zero or
        // failed send gives false.
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

RemoteCapiController::RemoteCapiController()
{
    m_direct.LoadSample(1025);
    m_direct.Options().maxMessageData = 200; // a manufacturer message holds one device message
    // Each device message becomes a manufacturer indication: controller 1, the manufacturer id,
    // the direct class, a length byte and the message.
    m_direct.SetEmit([this](const Bytes& message) {
        if (m_silent)
            return;
        Bytes p;
        Le(p, 1, 4);
        Le(p, kManufacturerId, 4);
        Le(p, kDirectClass, 2);
        p.push_back(static_cast<std::uint8_t>(message.size()));
        p.insert(p.end(), message.begin(), message.end());
        Indicate(kManufacturerInd, p);
    });
    m_isdn.App().LoadSample(1025);
    m_isdn.SetOutput([this](const std::uint8_t* bytes, std::size_t size) { FromDevice(bytes, size); });

    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose the port; getsockname then reads it into address.
    address.sin_port = 0; // a free port: parallel tests never collide
    socklen_t length = sizeof address;
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listen, 8) != 0 || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(m_wake, O_CLOEXEC) != 0) {
        m_error = std::string("remote CAPI server: ") + std::strerror(errno);
        if (m_listen >= 0)
            ::close(m_listen);
        m_listen = -1;
        return;
    }
    m_port = ntohs(address.sin_port);
    // The thread starts only when every setup step succeeded.
    m_thread = std::thread([this] { Run(); });
}

RemoteCapiController::~RemoteCapiController()
{
    if (m_thread.joinable()) {
        const char stop = 1;
        (void)!::write(m_wake[1], &stop, 1);
        m_thread.join();
    }
    for (int fd : {m_listen, m_wake[0], m_wake[1]})
        if (fd >= 0)
            ::close(fd);
}

bool RemoteCapiController::WriteCapiRc(const std::string& home) const
{
    std::ofstream rc(home + "/.capi20rc", std::ios::trunc);
    // The client library reads this file from the given home directory to find the server on the
    // chosen port.
    rc << "REMOTE rcapi 127.0.0.1 " << m_port << "\n";
    return bool(rc.flush());
}

void RemoteCapiController::Run()
{
    struct Connection
    {
        int fd;
        Bytes input;
    };
    std::vector<Connection> connections;
    for (;;) {
        // The wake pipe and listening socket come first, so connections[i - 2] matches fds[i].
        std::vector<pollfd> fds{{m_wake[0], POLLIN, 0}, {m_listen, POLLIN, 0}};
        for (const Connection& c : connections)
            fds.push_back({c.fd, POLLIN, 0});
        // A short wait: replies the devices hold back (reply delay) go out
        // when due.
        if (::poll(fds.data(), fds.size(), 20) < 0 && errno != EINTR)
            break;
        if (fds[0].revents)
            break;
        {
            auto lock = Lock();
            m_direct.Tick();
            m_isdn.App().Tick();
        }
        if (fds[1].revents & POLLIN) {
            const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                const int one = 1; // confirmation and indication go out at once, not 40 ms apart
                ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                // A new connection joins the poll set on the next pass, which keeps this pass's
                // indices aligned.
                connections.push_back({fd, {}});
            }
        }
        for (std::size_t i = 2; i < fds.size(); ++i) {
            if (!fds[i].revents)
                continue;
            Connection& c = connections[i - 2];
            std::uint8_t buffer[4096];
            const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
            if (n <= 0) { // the application was released (or the library only looked)
                auto lock = Lock();
                if (m_client == c.fd)
                    m_client = -1;
                ::close(c.fd);
                // Closed connections are only marked here and removed after the loop, so the
                // indices stay valid.
                c.fd = -1;
                continue;
            }
            c.input.insert(c.input.end(), buffer, buffer + n);
            while (c.input.size() >= 2) {
                // The big-endian length counts its own two bytes; parsing stops until the whole
                // frame is buffered.
                const std::size_t length = std::size_t(c.input[0]) << 8 | c.input[1];
                if (length < 2 || c.input.size() < length)
                    break;
                const Bytes message(c.input.begin() + 2, c.input.begin() + static_cast<long>(length));
                c.input.erase(c.input.begin(), c.input.begin() + static_cast<long>(length));
                auto lock = Lock();
                OnMessage(c.fd, message);
            }
        }
        connections.erase(std::remove_if(connections.begin(), connections.end(), [](const Connection& c) { return c.fd < 0; }),
                          connections.end());
    }
    for (const Connection& c : connections)
        ::close(c.fd);
}

void RemoteCapiController::Send(std::uint16_t commandWord, std::uint16_t number, const Bytes& params, const Bytes& data)
{
    if (m_client < 0)
        return;
    const std::size_t capiLength = 8 + params.size();
    const std::size_t total = 2 + capiLength + data.size();
    // For 6 parameter bytes, capiLength is 14 and total is 16, so the frame starts 00 10 0E 00.
    Bytes wire{static_cast<std::uint8_t>(total >> 8), static_cast<std::uint8_t>(total)};
    Le(wire, static_cast<std::uint32_t>(capiLength), 2);
    Le(wire, m_appl, 2);
    Le(wire, commandWord, 2);
    Le(wire, number, 2);
    wire.insert(wire.end(), params.begin(), params.end());
    wire.insert(wire.end(), data.begin(), data.end());
    SendAll(m_client, wire);
}

void RemoteCapiController::Indicate(std::uint16_t commandWord, const Bytes& params, const Bytes& data)
{
    Send(commandWord, m_indNumber++, params, data);
}

void RemoteCapiController::OnMessage(int fd, const Bytes& m)
{
    if (m.size() < 8)
        return;
    // Replies go to the connection that sent the most recent message, under the application id it
    // carried.
    m_client = fd;
    m_appl = static_cast<std::uint16_t>(U16(m, 2));
    // The message's own length: what follows it is DATA_B3 data.
    const std::size_t capiLength = std::min<std::size_t>(std::max<unsigned>(U16(m, 0), 8), m.size());
    const std::uint16_t command = static_cast<std::uint16_t>(U16(m, 4));
    if (command == kRegisterReq) {
        ++m_counts.registrations;
        // Parameters: dword 0, message buffer size, logical connections,
        // B3 blocks, B3 block size, version.
        m_b3Blocks = std::max(1u, U16(m, 16));
        Send(kRegisterConf, 0, {0, 0});
    } else if ((command & 0xFF) == 0xFF) {
        OnManufacturer(Bytes(m.begin(), m.begin() + static_cast<long>(capiLength)));
    } else {
        OnIsdn(Bytes(m.begin(), m.begin() + static_cast<long>(capiLength)),
               Bytes(m.begin() + static_cast<long>(capiLength), m.end()));
    }
}

void RemoteCapiController::OnManufacturer(const Bytes& m)
{
    const std::uint16_t command = static_cast<std::uint16_t>(U16(m, 4));
    if (command == kManufacturerResp) {
        ++m_counts.manufacturerResponses;
        return;
    }
    if (command != kManufacturerReq)
        return;
    Bytes conf;
    // The confirmation echoes controller, manufacturer id and class, then a zero function word and
    // an empty structure.
    Le(conf, U32(m, 8), 4);
    Le(conf, U32(m, 12), 4);
    Le(conf, U16(m, 16), 2);
    Le(conf, 0, 2); // function
    conf.push_back(0);
    Send(kManufacturerConf, static_cast<std::uint16_t>(U16(m, 6)), conf);
    // A data request's structure: length, 0x02, three zero bytes, the
    // device message's length, the device message. The opening request
    // (5, 1, 1, 0) carries none.
    if (U32(m, 12) != kManufacturerId || U16(m, 16) != kDirectClass || m.size() < 24 || m[19] != 0x02)
        return;
    // The device message length at 23 is clamped to the bytes present after offset 24.
    const std::size_t n = std::min<std::size_t>(m[23], m.size() - 24);
    const Bytes message(m.begin() + 24, m.begin() + 24 + static_cast<long>(n));
    if (!m_silent)
        m_direct.OnMessage(message.data(), message.size());
}

void RemoteCapiController::OnIsdn(const Bytes& m, const Bytes& data)
{
    const std::uint16_t command = static_cast<std::uint16_t>(U16(m, 4));
    const std::uint16_t number = static_cast<std::uint16_t>(U16(m, 6));
    const std::uint32_t id = U32(m, 8);
    auto confirm = [&](std::uint16_t conf, std::uint32_t ident) {
        Bytes p;
        Le(p, ident, 4);
        Le(p, 0, 2); // info: no error
        Send(conf, number, p);
    };
    switch (command) {
    case kListenReq:
        confirm(kListenConf, id);
        break;
    case kConnectReq: {
        ++m_counts.calls;
        // Offset 14 skips the controller dword at 8 and the CIP word at 12.
        std::size_t off = 14; // controller, CIP value, then the called-party number
        const Bytes called = Struct(m, off);
        Struct(m, off); // calling-party number
        Struct(m, off); // called-party subaddress
        const Bytes subaddress = Struct(m, off);
        // The first byte of the called number is skipped before the digits are taken.
        const std::string digits = called.size() > 1 ? std::string(called.begin() + 1, called.end()) : std::string();
        m_plci = (id & 0x7F) | 0x100;
        m_b3Up = false;
        m_unanswered = 0;
        m_queuedData.clear();
        confirm(kConnectConf, m_plci);
        // A nonzero m_callClearing rejects the call right after its confirmation, with that value
        // as the reason.
        if (const std::uint16_t reason = m_callClearing) {
            Bytes p;
            Le(p, m_plci, 4);
            Le(p, reason, 2);
            Indicate(kDisconnectInd, p);
            break;
        }
        if (m_notAnswering)
            break;
        // The subaddress: type 0x80, then the letters.
        const std::string kind = subaddress.size() > 1 ? std::string(subaddress.begin() + 1, subaddress.end()) : "";
        // Only calls without a subaddress are recorded as dialled; the subaddress text decides
        // whether m_isdn starts a read on link up.
        if (kind.empty())
            m_dialled.push_back(digits);
        m_isdn.SetIsdnRead(kind == "KZTNQ");
        Bytes p;
        Le(p, m_plci, 4);
        p.insert(p.end(), {0, 0, 0}); // connected number, subaddress, LLC: empty
        Indicate(kConnectActiveInd, p);
        break;
    }
    case kConnectB3Req: {
        // Setting bit 16 of the PLCI derives the NCCI, so both ids come from the connect request's
        // controller byte.
        m_ncci = m_plci | 0x10000;
        confirm(kConnectB3Conf, m_ncci);
        m_b3Up = true;
        Bytes p;
        Le(p, m_ncci, 4);
        p.push_back(0); // NCPI
        Indicate(kConnectB3ActiveInd, p);
        break;
    }
    case kDataB3Req: {
        Bytes p;
        Le(p, id, 4);
        // The data length is the word at 16 and the handle is the word at 18; the confirmation
        // echoes the handle.
        Le(p, U16(m, 18), 2); // the data handle
        Le(p, 0, 2);
        Send(kDataB3Conf, number, p);
        if (m_b3Up && !m_silent) {
            // The data is cut to the announced length and bit-reversed before the device's link
            // sees it.
            Bytes bytes(data.begin(), data.begin() + static_cast<long>(std::min<std::size_t>(U16(m, 16), data.size())));
            for (std::uint8_t& b : bytes)
                b = Reverse(b);
            m_isdn.Feed(bytes.data(), bytes.size());
        }
        break;
    }
    case kDataB3Resp:
        ++m_counts.dataB3Responses;
        // Each response frees one slot for a queued indication.
        if (m_unanswered > 0)
            --m_unanswered;
        SendQueuedData();
        break;
    case kDisconnectB3Req: {
        confirm(kDisconnectB3Conf, id);
        m_b3Up = false;
        // The device's link is aborted at once, which cuts its retransmissions along with the
        // channel.
        m_isdn.Link().Abort(); // the B channel goes, and the device's link with it
        Bytes p;
        Le(p, id, 4);
        Le(p, 0, 2); // reason
        p.push_back(0);
        Indicate(kDisconnectB3Ind, p);
        break;
    }
    case kDisconnectReq: {
        ++m_counts.clearingRequests;
        confirm(kDisconnectConf, id);
        if (m_b3Up)
            m_isdn.Link().Abort();
        m_b3Up = false;
        ++m_counts.clearedCalls;
        Bytes p;
        Le(p, id, 4);
        Le(p, 0x3490, 2); // normal call clearing
        Indicate(kDisconnectInd, p);
        break;
    }
    default: // the responses
        break;
    }
}

void RemoteCapiController::FromDevice(const std::uint8_t* bytes, std::size_t size)
{
    // Device output is dropped while no B3 connection is up.
    if (!m_b3Up || m_silent)
        return;
    Bytes data(bytes, bytes + size);
    for (std::uint8_t& b : data)
        b = Reverse(b);
    Bytes p;
    Le(p, m_ncci, 4);
    Le(p, 0, 4); // Data: the module points Data64 at the bytes behind the message
    Le(p, static_cast<std::uint32_t>(size), 2);
    Le(p, m_dataHandle++, 2);
    Le(p, 0, 2); // flags
    m_queuedData.emplace_back(std::move(p), std::move(data));
    SendQueuedData();
}

void RemoteCapiController::SendQueuedData()
{
    // As a controller does: no more unanswered indications than the
    // application registered B3 blocks (the library has no room for more).
    while (m_b3Up && !m_queuedData.empty() && m_unanswered < m_b3Blocks) {
        ++m_unanswered;
        Indicate(kDataB3Ind, m_queuedData.front().first, m_queuedData.front().second);
        m_queuedData.pop_front();
    }
}

} // namespace bvsim
