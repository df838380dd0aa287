#pragma once
// The acknowledged link over the frames of frame_codec.h: set-up, numbered
// information frames (modulo 8, window 2), acknowledgement, reject and
// go-back, retransmission timer T1 (1000 ms) with retry limit N2 (3), and
// disconnect. The behaviour is a table of (event, state, selector) →
// (action, next state); the actions A0..A42 are lists of small steps. Both
// tables live in link_tables.cpp and are checked row by row by the tests.
//
// Every entry point takes the link lock (a recursive mutex); the upward calls
// to the owner run with the lock held. The owner is usually the connection;
// tests wire two links, or a link and the device simulator, in-process.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "com/link/frame_codec.h"
#include "com/link/retransmit_timer.h"

namespace bv {

// What the link calls on its owner.
class LinkOwner
{
public:
    virtual ~LinkOwner() = default;
    // Framed bytes for the transport.
    virtual void Write(const std::uint8_t* bytes, std::size_t size) = 0;
    virtual void OnLinkUp() {}
    // The link ended (disconnected, given up, or a protocol error).
    virtual void OnLinkDown() {}
    // The information bytes of an accepted, in-sequence I frame.
    virtual void OnPayload(const std::uint8_t* bytes, std::size_t size) {}
    // The peer acknowledged sent payloads up to (not including) nr; the link
    // has already freed them. Called only when something was acknowledged.
    virtual void OnAck(int nr) {}
};

enum class LinkEvent : std::uint8_t {
    Open = 0,
    Close = 4,
    Abort = 6,
    DataQueued = 8,
    Sabm = 12,
    Ua = 13,
    Dm = 14,
    Disc = 15,
    Rnr = 16,
    Rr = 17,
    Rej = 18,
    Info = 19,
    T1Expired = 20,
};

// States 0..6.
enum LinkState : int {
    kLinkDisconnected = 0,
    kLinkSetupSent = 1,
    kLinkConnected = 2,
    kLinkRemoteBusy = 3,
    kLinkRejectSent = 4,
    kLinkRejectSentRemoteBusy = 5,
    kLinkDisconnectSent = 6,
};

namespace link {
constexpr int kWindow = 2;
constexpr unsigned kT1Ms = 1000;
constexpr int kN2 = 3;
// Addresses: the manager sends commands with 0x80 and responses with 0xC0;
// the device the other way round.
constexpr std::uint8_t kAddrManagerCommand = 0x80;
constexpr std::uint8_t kAddrManagerResponse = 0xC0;
// Control bytes.
constexpr std::uint8_t kRR = 0x80;
constexpr std::uint8_t kREJ = 0x90;
constexpr std::uint8_t kRNR = 0xA0;
constexpr std::uint8_t kPF = 0x08;
constexpr std::uint8_t kSABM = 0xFC;
constexpr std::uint8_t kUA = 0xCE;
constexpr std::uint8_t kDISC = 0xCA;
constexpr std::uint8_t kDM = 0xF8;
} // namespace link

class LinkControl
{
public:
    enum class Role { Manager, Device };

    explicit LinkControl(LinkOwner& owner, Role role = Role::Manager);
    LinkControl(const LinkControl&) = delete;
    LinkControl& operator=(const LinkControl&) = delete;

    // The timer that T1 runs on (not owned; null = no timer). Its expiry must
    // call OnTimer.
    void SetTimer(TimeoutTimer* timer);

    // Keep-alive polling. While on and the link is connected, T1 keeps
    // running also when nothing of this end is outstanding, so that every
    // T1 an RR command with the poll bit goes out (the T1 expiry of the
    // connected states). The peer must answer it with the final bit, and
    // that answer clears the retry count: a peer that is alive but busy keeps
    // the link up however long it works, a peer that is gone ends it after
    // N2 unanswered polls, as it would with a frame outstanding. Off by
    // default (the link then stops T1 when everything is acknowledged).
    void SetKeepAlive(bool on);
    bool KeepAlive() const { return m_keepAlive; }

    // Entry points (each takes the link lock).
    void Open();                                   // fresh variables, event Open
    void Send(const std::uint8_t* payload, std::size_t size);  // queue, event DataQueued
    void Send(const std::vector<std::uint8_t>& payload) { Send(payload.data(), payload.size()); }
    void Close();                                  // event Close
    void Abort();                                  // event 6: discard and link down
    void OnReceived(const std::uint8_t* bytes, std::size_t size);
    void OnTimer();                                // event T1Expired

    std::recursive_mutex& Mutex() { return m_mutex; }

    // Inspection (tests, diagnostics).
    int State() const { return m_state; }
    int VS() const { return m_vs; }
    int VA() const { return m_va; }
    int VR() const { return m_vr; }
    int Retries() const { return m_retries; }
    std::size_t QueuedCount() const { return m_queue.size(); }
    std::size_t UnackedCount() const { return m_unacked.size(); }
    const FrameDecoder& Decoder() const { return m_decoder; }
    // Good frames received since the link was made (any kind, checked and
    // classified): the waiting loop's sign that the peer is still there.
    unsigned FramesAccepted() const { return m_framesAccepted.load(); }
    // Polls sent because nothing was outstanding (keep-alive), and answers
    // with the final bit received while nothing was outstanding.
    unsigned KeepAlivePolls() const { return m_keepAlivePolls.load(); }
    unsigned KeepAliveAnswers() const { return m_keepAliveAnswers.load(); }
    // The event that last took the link down (Open while it has not gone
    // down since it was opened): the peer's DM or DISC, T1 running out, an
    // abort. Tells a refusing device from a silent one.
    LinkEvent DownEvent() const { return m_downEvent.load(); }

    // One received frame body (address, control, information; no check
    // bytes), as the receive parser hands it on. Public for tests and fuzzing.
    void OnFrame(const std::uint8_t* body, std::size_t size);

    // N(R) check: 0 all acknowledged, 1 some, 2 none while outstanding, 3 invalid.
    static int CheckNr(int nr, int va, int vs);

private:
    struct Frame
    {
        bool command = false;  // the peer sent it as a command
        int ns = 0, nr = 0, pf = 0;
        const std::uint8_t* info = nullptr;
        std::size_t infoSize = 0;
    };

    void Raise(LinkEvent ev);
    int Selector(LinkEvent ev) const;
    void RunAction(int action);
    void RunStep(int step);
    void SetState(int state);
    void SendControl(std::uint8_t address, std::uint8_t control);
    void SendNextInfo();
    void FillWindow();
    void AckTo(int nr);
    void GoBack(int nr);
    void ArmT1();
    void StopT1();
    void KeepPolling();

    LinkOwner& m_owner;
    const std::uint8_t m_cmdAddr;
    const std::uint8_t m_respAddr;
    const std::uint8_t m_peerCmdAddr;
    TimeoutTimer* m_timer = nullptr;
    std::recursive_mutex m_mutex;

    int m_state = kLinkDisconnected;
    int m_vs = 0, m_va = 0, m_vr = 0;
    int m_retries = 0;
    int m_k = link::kWindow;
    int m_depth = 0;
    bool m_downInAction = false;
    bool m_keepAlive = false;
    bool m_t1Armed = false;
    std::atomic<unsigned> m_keepAlivePolls{0};
    std::atomic<unsigned> m_keepAliveAnswers{0};
    std::atomic<unsigned> m_framesAccepted{0};
    std::atomic<LinkEvent> m_downEvent{LinkEvent::Open};
    Frame m_frame;
    std::deque<std::vector<std::uint8_t>> m_queue;
    std::deque<std::vector<std::uint8_t>> m_unacked;
    FrameDecoder m_decoder;
    std::vector<std::uint8_t> m_sendBuffer;
    std::vector<std::uint8_t> m_header;
};

} // namespace bv
