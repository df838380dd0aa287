/*
 * Runs one device command by joining a LinkControl and a DeviceProtocol as owner and host of both.
 * Begin prepares the protocol, resets supervision and opens the link, and the Begin* entry points
 * then queue the first message under the same lock. Link events come back as OnPayload, OnAck,
 * OnLinkUp and OnLinkDown, which feed the protocol and mark progress. The waiting loop's Supervise
 * and Cancel use m_lastProgress, the keep-alive answer count and a cancel deadline to end commands
 * whose device is gone or works too long.
 */
#include "com/link/link_session.h"

#include <wx/log.h>

namespace bv {

LinkSession::LinkSession(LinkVariant variant, TimeoutTimer* timer)
    : m_variant(variant), m_link(*this), m_protocol(*this, variant)
{
    if (!timer) {
        // Without an injected timer the session owns one whose expiry drives the link's T1.
        m_ownTimer = std::make_unique<RetransmitTimer>([this] { m_link.OnTimer(); });
        timer = m_ownTimer.get();
    }
    m_link.SetTimer(timer);
    m_link.SetKeepAlive(true);
}

LinkSession::~LinkSession()
{
    // Stop the timer thread before the link it calls into goes away.
    m_ownTimer.reset();
}

void LinkSession::Begin(DeviceConfig* config, DeviceProtocol::Mode mode, DeviceWork work)
{
    std::lock_guard<std::recursive_mutex> lock(m_link.Mutex());
    m_protocol.PrepareTransfer(config, mode);
    m_cancelled = false;
    m_givingUp = false;
    m_working = false;
    m_workBound = bv::WorkBoundMs(work);
    m_lastFrames = m_link.FramesAccepted();
    m_lastActivity = Clock::now();
    NoteProgress();
    // Set before Open so that any link-down from then on clears it.
    m_running = true;
    m_link.Open();
}

void LinkSession::NoteProgress()
{
    m_answersAtProgress = m_link.KeepAliveAnswers();
    m_lastProgress = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

bool LinkSession::LinkConnected() const
{
    const int state = m_link.State();
    return state >= kLinkConnected && state <= kLinkRejectSentRemoteBusy;
}

void LinkSession::BeginRead(DeviceConfig& config)
{
    std::lock_guard<std::recursive_mutex> lock(m_link.Mutex());
    // Begin and Start run under one lock, so no received frame or timer event falls between
    // opening the link and queueing the first message.
    Begin(&config, DeviceProtocol::Mode::Read, DeviceWork::Read);
    m_protocol.StartRead();
}

void LinkSession::BeginWrite(DeviceConfig& config)
{
    std::lock_guard<std::recursive_mutex> lock(m_link.Mutex());
    Begin(&config, DeviceProtocol::Mode::Write, DeviceWork::Write);
    m_protocol.StartWrite();
}

void LinkSession::BeginCommand(DeviceConfig* config, const std::vector<std::uint8_t>& commandBytes)
{
    std::lock_guard<std::recursive_mutex> lock(m_link.Mutex());
    Begin(config, DeviceProtocol::Mode::Command, WorkOfCommand(commandBytes));
    m_protocol.StartCommand(commandBytes);
}

void LinkSession::Abort()
{
    std::lock_guard<std::recursive_mutex> lock(m_link.Mutex());
    // In state 0 the link has no Abort row and reports nothing; if it was up, its Down clears
    // m_running, so the check below skips and records are stored once.
    m_link.Abort();
    // A link that was never up (or already down) raises no link-down of
    // its own: end the command here.
    if (m_running)
        OnLinkDown();
}

void LinkSession::Supervise(Clock::time_point now)
{
    if (!m_running)
        return;
    const unsigned frames = m_link.FramesAccepted();
    if (frames != m_lastFrames) {
        m_lastFrames = frames;
        m_lastActivity = now;
    }
    // m_lastProgress is atomic nanoseconds because NoteProgress may run on another thread; here it
    // becomes a time point again.
    const Clock::time_point progress{std::chrono::duration_cast<Clock::duration>(
        std::chrono::nanoseconds(m_lastProgress.load()))};
    const auto quiet = now - progress;
    // A cancel or give-up already sent DISC; only its grace deadline still matters, the other
    // checks are skipped.
    if (m_cancelled || m_givingUp) {
        m_working = false;
        if (now >= m_cancelDeadline) {
            wxLogMessage(m_cancelled ? wxT("Link: no answer to the disconnect of a cancelled command")
                                     : wxT("Link: no answer to the disconnect of a command given up"));
            Abort();
        }
    } else if (now - m_lastActivity >= std::chrono::milliseconds(kInactivityMs)) {
        m_working = false;
        wxLogMessage(wxT("Link: nothing received from the device for %u ms"), kInactivityMs);
        Abort();
    } else if (LinkConnected() && quiet >= std::chrono::milliseconds(WorkBoundMs())) {
        // Alive (it answers the polls) but working longer than this command
        // may take: disconnect, as a cancel does.
        m_working = false;
        wxLogMessage(wxT("Link: the device answered the polls but sent nothing for %u s (the bound of this "
                         "command); giving up"),
                     WorkBoundMs() / 1000);
        std::lock_guard<std::recursive_mutex> lock(m_link.Mutex());
        m_givingUp = true;
        m_cancelDeadline = now + std::chrono::milliseconds(kCancelGraceMs);
        m_link.Close();
    } else {
        // Working means connected, at least 2 s since the last progress, and at least one
        // keep-alive answer since then.
        const bool working = LinkConnected() && quiet >= std::chrono::milliseconds(kWorkingAfterMs) &&
                             m_link.KeepAliveAnswers() != m_answersAtProgress;
        if (working && !m_working)
            wxLogMessage(wxT("Link: the device answers the polls and is working"));
        m_working = working;
    }
}

void LinkSession::Cancel(Clock::time_point now)
{
    std::lock_guard<std::recursive_mutex> lock(m_link.Mutex());
    if (!m_running || m_cancelled)
        return;
    wxLogMessage(wxT("Link: command cancelled by the user"));
    m_cancelled = true;
    m_cancelDeadline = now + std::chrono::milliseconds(kCancelGraceMs);
    const int state = m_link.State();
    // Connected links get DISC; in state 6 a DISC is already out and the deadline covers it; in
    // states 0 and 1 there is nothing to disconnect.
    if (state >= kLinkConnected && state <= kLinkRejectSentRemoteBusy)
        m_link.Close(); // DISC; the device's UA or DM ends the link
    else if (state != kLinkDisconnectSent)
        Abort();
}

void LinkSession::Write(const std::uint8_t* bytes, std::size_t size)
{
    // Without a writer the framed bytes are dropped.
    if (m_writer)
        m_writer(bytes, size);
}

void LinkSession::OnLinkUp()
{
    // On ISDN a write begins its blocks once the link is up.
    if (m_variant == LinkVariant::Isdn && m_protocol.IsWriting())
        m_protocol.SendNextBlock();
}

void LinkSession::OnLinkDown()
{
    if (m_storeCalls)
        m_protocol.StoreCallRecords();
    m_running = false;
}

void LinkSession::OnPayload(const std::uint8_t* bytes, std::size_t size)
{
    NoteProgress();
    m_protocol.OnPayload(bytes, size);
}

void LinkSession::OnAck(int)
{
    if (m_variant == LinkVariant::Isdn) {
        // On the ISDN line the link's acknowledgement is the device's answer
        // to a write block.
        NoteProgress();
        m_protocol.SendNextBlock();
    }
}

void LinkSession::SendPayload(const std::uint8_t* bytes, std::size_t size)
{
    m_link.Send(bytes, size);
}

void LinkSession::Finish()
{
    m_link.Close();
}

} // namespace bv
