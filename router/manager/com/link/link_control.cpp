/*
 * Runs the acknowledged link as a table-driven state machine. Each entry point takes the recursive
 * lock and turns its input into an event, and OnFrame turns decoded frame bodies into frame
 * events. Raise looks up (event, state, Selector) in the tables, sets the next state and runs the
 * action's steps through RunStep. The steps send frames through the owner's Write, move payloads
 * from m_queue (not yet sent) to m_unacked (sent, awaiting N(R)), and advance V(S), V(A) and V(R)
 * modulo 8.
 */
#include "com/link/link_control.h"

#include "com/link/link_tables.h"

namespace bv {

using namespace linktab;

// The device swaps the manager's two addresses, so the peer's command address is always this end's
// response address; the decoder hands each complete frame body to OnFrame.
LinkControl::LinkControl(LinkOwner& owner, Role role)
    : m_owner(owner),
      m_cmdAddr(role == Role::Manager ? link::kAddrManagerCommand : link::kAddrManagerResponse),
      m_respAddr(role == Role::Manager ? link::kAddrManagerResponse : link::kAddrManagerCommand),
      m_peerCmdAddr(role == Role::Manager ? link::kAddrManagerResponse : link::kAddrManagerCommand),
      m_decoder([this](const std::uint8_t* body, std::size_t size) { OnFrame(body, size); })
{
}

void LinkControl::SetTimer(TimeoutTimer* timer)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_timer = timer;
}

void LinkControl::SetKeepAlive(bool on)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_keepAlive = on;
    // Switching off while connected with nothing outstanding stops a T1 that only ran for polling;
    // with a frame outstanding T1 stays, since it guards retransmission.
    if (!on && m_t1Armed && m_vs == m_va && m_state >= kLinkConnected && m_state <= kLinkRejectSentRemoteBusy)
        StopT1();
    else if (on)
        KeepPolling();
}

void LinkControl::Open()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_sendBuffer.reserve(frame::kSendBufferSize);
    m_decoder.Reset();
    m_queue.clear();
    m_unacked.clear();
    // Open starts from state 0 whatever the link was doing, so the Open event always takes the
    // S(0) row: SABM, retries 0, T1 armed, state 1.
    m_vs = m_va = m_vr = 0;
    m_retries = 0;
    m_k = link::kWindow;
    StopT1();
    SetState(kLinkDisconnected);
    m_downEvent = LinkEvent::Open;
    Raise(LinkEvent::Open);
}

void LinkControl::Send(const std::uint8_t* payload, std::size_t size)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The payload is copied; in state 0 DataQueued starts set-up with SABM, otherwise FillWindow
    // at the end of Raise sends it once state and window allow.
    m_queue.emplace_back(payload, payload + size);
    Raise(LinkEvent::DataQueued);
}

void LinkControl::Close()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // In state 0 this only reports link down; in state 1 and the kS25 states it sends DISC,
    // restarts T1 and waits in state 6; other states have no row.
    Raise(LinkEvent::Close);
}

void LinkControl::Abort()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // In the kS1To6 states this discards queued and unacknowledged payloads and reports link down;
    // in state 0 no row matches and nothing happens.
    Raise(LinkEvent::Abort);
}

void LinkControl::OnReceived(const std::uint8_t* bytes, std::size_t size)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_decoder.Feed(bytes, size);
}

void LinkControl::OnTimer()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The timer is one-shot: it is disarmed once it has fired.
    m_t1Armed = false;
    if (m_keepAlive && m_vs == m_va && m_state >= kLinkConnected && m_state <= kLinkRejectSentRemoteBusy)
        ++m_keepAlivePolls;
    Raise(LinkEvent::T1Expired);
}

void LinkControl::OnFrame(const std::uint8_t* body, std::size_t size)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (size < 2)
        return;
    const std::uint8_t ctrl = body[1];
    Frame f;
    f.command = body[0] == m_peerCmdAddr;
    f.nr = ctrl & 7;
    f.pf = (ctrl >> 3) & 1;
    LinkEvent ev;
    if ((ctrl & 0x80) == 0) {
        ev = LinkEvent::Info;
        f.ns = (ctrl >> 4) & 7;
        f.info = body + 2;
        f.infoSize = size - 2;
    } else {
        if (size != 2)
            return;
        switch (ctrl & 0xF0) {
        case link::kRR: ev = LinkEvent::Rr; break;
        case link::kREJ: ev = LinkEvent::Rej; break;
        case link::kRNR: ev = LinkEvent::Rnr; break;
        default:
            switch (ctrl) {
            case link::kSABM: ev = LinkEvent::Sabm; break;
            case link::kUA: ev = LinkEvent::Ua; break;
            case link::kDISC: ev = LinkEvent::Disc; break;
            case link::kDM: ev = LinkEvent::Dm; break;
            default: return;
            }
        }
    }
    ++m_framesAccepted;
    if (m_keepAlive && !f.command && f.pf && (ev == LinkEvent::Rr || ev == LinkEvent::Rnr) && m_vs == m_va)
        ++m_keepAliveAnswers;
    // Selector and the steps read m_frame; saving and restoring it keeps an outer frame's fields
    // if OnFrame is reentered from an action.
    const Frame saved = m_frame;
    m_frame = f;
    Raise(ev);
    m_frame = saved;
}

// Example with V(A)=1, V(S)=3: N(R)=3 gives 0, N(R)=2 gives 1 (d=1 < 2), N(R)=1 gives 2 (d=0),
// N(R)=5 gives 3 (d=4). With nothing outstanding, any N(R) other than V(S) gives 3.
int LinkControl::CheckNr(int nr, int va, int vs)
{
    nr &= 7;
    if (nr == (vs & 7))
        return 0;
    const int d = (nr - va) & 7;
    const int outstanding = (vs - va) & 7;
    if (d == 0)
        return 2;
    if (d < outstanding)
        return 1;
    return 3;
}

int LinkControl::Selector(LinkEvent ev) const
{
    const Frame& f = m_frame;
    switch (ev) {
    case LinkEvent::Info:
        // Example: N(R) acknowledging all, N(S)=V(R) and P=1 gives 0+2+1=3, the row that delivers
        // and answers RR with F.
        return 4 * CheckNr(f.nr, m_va, m_vs) + 2 * (f.ns == m_vr ? 1 : 0) + f.pf;
    case LinkEvent::Rr:
    case LinkEvent::Rnr:
        // A response RR with F=1 acknowledging everything gives 4, the keep-alive answer; a
        // polling command doing the same gives 12.
        return 8 * (f.command ? 1 : 0) + 4 * f.pf + CheckNr(f.nr, m_va, m_vs);
    case LinkEvent::Rej:
        return 4 * (CheckNr(f.nr, m_va, m_vs) == 3 ? 1 : 0) + 2 * (f.command ? 1 : 0) + f.pf;
    case LinkEvent::Sabm:
        // 1 when nothing is outstanding, which picks the reset that frees only unacknowledged
        // payloads over the one discarding the queue too.
        return m_vs == m_va ? 1 : 0;
    case LinkEvent::T1Expired:
        return m_retries >= link::kN2 ? 1 : 0;
    default:
        return 0;
    }
}

void LinkControl::Raise(LinkEvent ev)
{
    const int state = m_state;
    // No matching row leaves state and variables alone, but the window fill and keep-alive check
    // below still run.
    const Transition* t = Find(ev, state, Selector(ev));
    if (t) {
        ++m_depth;
        // The table's next state is taken before the action runs, so that an
        // event raised from inside the action (the application closing the
        // link while an item is delivered, or queueing data when the link
        // comes up) sees it, and a state change it makes wins.
        SetState(NextState(t->next, state));
        // Each nesting level keeps its own flag, so a Down run by a nested event forces state 0
        // only at the level that ran it.
        const bool downBefore = m_downInAction;
        m_downInAction = false;
        if (t->action != kNoAction)
            RunAction(t->action);
        if (m_downInAction) {
            // The owner has been told the link is down: nothing a nested
            // event started may keep it alive.
            m_downEvent = ev;
            StopT1();
            SetState(kLinkDisconnected);
        }
        m_downInAction = downBefore;
        --m_depth;
    }
    if (m_depth == 0) {
        FillWindow();
        KeepPolling();
    }
}

void LinkControl::KeepPolling()
{
    // Connected with nothing outstanding and T1 stopped: arm it, so that its
    // expiry polls the peer (A32) and the answer (A16, retries 0, stop T1)
    // brings us back here for the next round.
    if (m_keepAlive && !m_t1Armed && m_state >= kLinkConnected && m_state <= kLinkRejectSentRemoteBusy)
        ArmT1();
}

void LinkControl::RunAction(int action)
{
    for (const Step* s = kActions[action]; s < kActions[action] + kMaxSteps && *s != End; ++s)
        RunStep(*s);
}

void LinkControl::RunStep(int step)
{
    switch (step) {
    case VrInc: m_vr = (m_vr + 1) & 7; break;
    case RrF: SendControl(m_respAddr, static_cast<std::uint8_t>(link::kRR | link::kPF | m_vr)); break;
    case RejF: SendControl(m_respAddr, static_cast<std::uint8_t>(link::kREJ | link::kPF | m_vr)); break;
    case Rej: SendControl(m_respAddr, static_cast<std::uint8_t>(link::kREJ | m_vr)); break;
    case Ua: SendControl(m_respAddr, link::kUA); break;
    case Dm: SendControl(m_respAddr, link::kDM); break;
    case Disc: SendControl(m_cmdAddr, link::kDISC); break;
    case Sabm: SendControl(m_cmdAddr, link::kSABM); break;
    case RrPoll: SendControl(m_cmdAddr, static_cast<std::uint8_t>(link::kRR | link::kPF | m_vr)); break;
    case Retries0: m_retries = 0; break;
    case RetriesInc: ++m_retries; break;
    case linktab::StopT1: StopT1(); break;
    case RestartT1: ArmT1(); break;
    case Ack: AckTo(m_frame.nr); break;
    case Next:
        if (((m_vs - m_va) & 7) < m_k && !m_queue.empty())
            SendNextInfo();
        else
            SendControl(m_respAddr, static_cast<std::uint8_t>(link::kRR | m_vr));
        break;
    case Deliver: m_owner.OnPayload(m_frame.info, m_frame.infoSize); break;
    case Up: m_owner.OnLinkUp(); break;
    case Down:
        m_downInAction = true;
        m_owner.OnLinkDown();
        break;
    case Reset:
        m_vs = m_va = m_vr = 0;
        m_retries = 0;
        m_k = link::kWindow;
        break;
    case Discard:
        m_queue.clear();
        m_unacked.clear();
        break;
    case ZeroVars: m_vs = m_va = m_vr = 0; break;
    case FreeUnacked: m_unacked.clear(); break;
    case linktab::GoBack: GoBack(m_frame.nr); break;
    default: break;
    }
}

void LinkControl::SetState(int state)
{
    m_state = state;
}

void LinkControl::SendControl(std::uint8_t address, std::uint8_t control)
{
    const std::uint8_t body[2] = {address, control};
    FrameCodec::Encode({BytePiece{body, 2}}, m_sendBuffer);
    m_owner.Write(m_sendBuffer.data(), m_sendBuffer.size());
}

void LinkControl::SendNextInfo()
{
    m_unacked.push_back(std::move(m_queue.front()));
    m_queue.pop_front();
    const std::vector<std::uint8_t>& p = m_unacked.back();
    // N(S) goes in bits 4-6 and N(R) in bits 0-2, with bit 7 and P clear; V(S)=2, V(R)=5 gives
    // 0x25.
    const std::uint8_t head[2] = {m_cmdAddr, static_cast<std::uint8_t>(m_vs * 16 + m_vr)};
    FrameCodec::Encode({BytePiece{head, 2}, BytePiece{p.data(), p.size()}}, m_sendBuffer);
    m_vs = (m_vs + 1) & 7;
    ArmT1();
    m_owner.Write(m_sendBuffer.data(), m_sendBuffer.size());
}

void LinkControl::FillWindow()
{
    while ((m_state == kLinkConnected || m_state == kLinkRejectSent) && !m_queue.empty() &&
           ((m_vs - m_va) & 7) < m_k)
        SendNextInfo();
}

void LinkControl::AckTo(int nr)
{
    // Counts the newly acknowledged frames modulo 8: V(A)=6, N(R)=1 gives 3, so three payloads are
    // freed and V(A) becomes 1.
    const int n = (nr - m_va) & 7;
    for (int i = 0; i < n && !m_unacked.empty(); ++i)
        m_unacked.pop_front();
    m_va = nr & 7;
    if (n > 0)
        m_owner.OnAck(nr);
}

void LinkControl::GoBack(int nr)
{
    while (!m_unacked.empty()) {
        m_queue.push_front(std::move(m_unacked.back()));
        m_unacked.pop_back();
    }
    // The actions run Ack before GoBack, so m_unacked held exactly the frames from N(R) on and
    // V(S) now equals V(A).
    m_vs = nr & 7;
}

void LinkControl::ArmT1()
{
    m_t1Armed = true;
    if (m_timer)
        m_timer->SetTimeout(link::kT1Ms);
}

void LinkControl::StopT1()
{
    m_t1Armed = false;
    if (m_timer)
        m_timer->CancelTimeout();
}

} // namespace bv
