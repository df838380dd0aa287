#pragma once
// One device command over the framed link (serial cable or ISDN B channel),
// without any window or port: LinkControl and DeviceProtocol wired together.
// The connection (or a command-line tool, or a test) supplies the transport
// as a byte writer, feeds received bytes in, and waits while Running().
//
//   session.SetWriter([&](const uint8_t* b, size_t n) { port.Write(b, n); });
//   session.BeginRead(config);
//   while (session.Running()) { n = port.Read(buf, 64, 100); session.OnReceived(buf, n); }
//   result = session.Result();
//
// The link's T1 runs on a RetransmitTimer owned by the session unless a
// timer is injected (tests use a virtual clock). When the link goes down the
// received call records are stored (once) and Running() turns false; that
// may happen on the timer thread.
//
// While the manager waits for the device's next message and has nothing
// outstanding, the link polls the device every T1 (keep-alive, see
// LinkControl::SetKeepAlive): a device that answers the polls is alive,
// even when it works for minutes on an update or commits its memory, and a
// device that leaves N2 polls in a row unanswered is gone (the link goes
// down about four seconds after its last frame). How long an alive device
// may work on one step is bounded per command (work_bounds.h). The waiting
// loop calls Supervise() after every read: it ends a command whose device
// has worked past that bound, and, as a backstop, one that received no good
// frame for kInactivityMs. A transport that fails or hangs up calls
// Abort(), and the user's cancel calls Cancel().
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

#include "com/link/link_control.h"
#include "com/link/protocol.h"
#include "com/link/retransmit_timer.h"
#include "com/link/work_bounds.h"

namespace bv {

class LinkSession : public LinkOwner, public ProtocolHost
{
public:
    using Writer = std::function<void(const std::uint8_t*, std::size_t)>;

    // variant: Serial or Isdn (the direct CAPI connection has no link).
    using Clock = std::chrono::steady_clock;

    // The link polls every T1 and goes down after N2 unanswered polls, that
    // is (N2 + 1) x T1 after the device's last frame. The backstop of
    // Supervise, for a link that stopped polling: (N2 + 2) x T1 without one
    // good frame means that the device is gone.
    static constexpr unsigned kInactivityMs = (link::kN2 + 2) * link::kT1Ms;
    // A device that answers the polls but has sent no message for this long
    // counts as working (DeviceWorking()).
    static constexpr unsigned kWorkingAfterMs = 2 * link::kT1Ms;
    // How long a cancelled command waits for the device's answer to its DISC.
    static constexpr unsigned kCancelGraceMs = 400;

    explicit LinkSession(LinkVariant variant = LinkVariant::Serial, TimeoutTimer* timer = nullptr);
    ~LinkSession() override;

    void SetWriter(Writer writer) { m_writer = std::move(writer); }
    void SetObserver(TransferObserver* observer) { m_protocol.SetObserver(observer); }
    // Whether the call records go into the store when the link goes down
    // (default true).
    void SetStoreCallRecords(bool store) { m_storeCalls = store; }

    // Each prepares the protocol, opens the link and queues the first message.
    void BeginRead(DeviceConfig& config);
    void BeginWrite(DeviceConfig& config);
    void BeginCommand(DeviceConfig* config, const std::vector<std::uint8_t>& commandBytes);

    void OnReceived(const std::uint8_t* bytes, std::size_t size) { m_link.OnReceived(bytes, size); }
    bool Running() const { return m_running; }
    int Result() const { return m_protocol.Result(); }
    // Ends a running command at once (link down without disconnect; the call
    // records received so far are stored): a transport that failed or hung
    // up, a device gone silent, a cancel without answer.
    void Abort();

    // On the waiting loop's thread, after every read: ends the command when
    // no good frame arrived for the inactivity time, or when a cancel's
    // grace time is over.
    void Supervise(Clock::time_point now = Clock::now());
    // The user cancelled: a link that is up is disconnected (DISC) and gets
    // kCancelGraceMs for the device's answer; otherwise the link is aborted.
    void Cancel(Clock::time_point now = Clock::now());
    bool CancelRequested() const { return m_cancelled; }

    // The longest time the device may work on one step of the running
    // command (from work_bounds.h unless set here; 0 = from the table).
    void SetWorkBoundMs(unsigned ms) { m_workBoundOverride = ms; }
    unsigned WorkBoundMs() const { return m_workBoundOverride ? m_workBoundOverride : m_workBound; }
    // True while the device answers the polls but has sent no message for
    // kWorkingAfterMs: it is alive and working (as of the last Supervise).
    bool DeviceWorking() const { return m_working; }

    LinkControl& Link() { return m_link; }
    DeviceProtocol& Protocol() { return m_protocol; }

    // LinkOwner
    void Write(const std::uint8_t* bytes, std::size_t size) override;
    void OnLinkUp() override;
    void OnLinkDown() override;
    void OnPayload(const std::uint8_t* bytes, std::size_t size) override;
    void OnAck(int nr) override;
    // ProtocolHost
    void SendPayload(const std::uint8_t* bytes, std::size_t size) override;
    void Finish() override;

private:
    void Begin(DeviceConfig* config, DeviceProtocol::Mode mode, DeviceWork work);
    // The device did something for the command (a message, or on the ISDN
    // link the acknowledgement of a write block): its work bound starts anew.
    void NoteProgress();
    bool LinkConnected() const;

    LinkVariant m_variant;
    LinkControl m_link;
    DeviceProtocol m_protocol;
    std::unique_ptr<RetransmitTimer> m_ownTimer;
    Writer m_writer;
    std::atomic<bool> m_running{false};
    bool m_storeCalls = true;
    // Supervision, on the waiting loop's thread.
    unsigned m_lastFrames = 0;
    Clock::time_point m_lastActivity{};
    Clock::time_point m_cancelDeadline{};
    std::atomic<bool> m_cancelled{false};
    // The work bound ran out: the link is being disconnected (DISC) and the
    // command ends at m_cancelDeadline at the latest.
    bool m_givingUp = false;
    unsigned m_workBound = 0;
    unsigned m_workBoundOverride = 0;
    // Steady-clock time (ns since its epoch) of the last progress, and the
    // keep-alive answers counted then (any thread).
    std::atomic<long long> m_lastProgress{0};
    std::atomic<unsigned> m_answersAtProgress{0};
    std::atomic<bool> m_working{false};
};

} // namespace bv
