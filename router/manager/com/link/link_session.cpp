#include "com/link/link_session.h"

#include <wx/log.h>

namespace bv {

LinkSession::LinkSession(LinkVariant variant, TimeoutTimer* timer)
    : m_variant(variant), m_link(*this), m_protocol(*this, variant)
{
    if (!timer) {
        m_ownTimer = std::make_unique<RetransmitTimer>([this] { m_link.OnTimer(); });
        timer = m_ownTimer.get();
    }
    m_link.SetTimer(timer);
}

LinkSession::~LinkSession()
{
    // Stop the timer thread before the link it calls into goes away.
    m_ownTimer.reset();
}

void LinkSession::Begin(DeviceConfig* config, DeviceProtocol::Mode mode)
{
    std::lock_guard<std::recursive_mutex> lock(m_link.Mutex());
    m_protocol.PrepareTransfer(config, mode);
    m_cancelled = false;
    m_lastFrames = m_link.FramesAccepted();
    m_lastActivity = Clock::now();
    m_running = true;
    m_link.Open();
}

void LinkSession::BeginRead(DeviceConfig& config)
{
    std::lock_guard<std::recursive_mutex> lock(m_link.Mutex());
    Begin(&config, DeviceProtocol::Mode::Read);
    m_protocol.StartRead();
}

void LinkSession::BeginWrite(DeviceConfig& config)
{
    std::lock_guard<std::recursive_mutex> lock(m_link.Mutex());
    Begin(&config, DeviceProtocol::Mode::Write);
    m_protocol.StartWrite();
}

void LinkSession::BeginCommand(DeviceConfig* config, const std::vector<std::uint8_t>& commandBytes)
{
    std::lock_guard<std::recursive_mutex> lock(m_link.Mutex());
    Begin(config, DeviceProtocol::Mode::Command);
    m_protocol.StartCommand(commandBytes);
}

void LinkSession::Abort()
{
    std::lock_guard<std::recursive_mutex> lock(m_link.Mutex());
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
    if (m_cancelled) {
        if (now >= m_cancelDeadline) {
            wxLogMessage(wxT("Link: no answer to the disconnect of a cancelled command"));
            Abort();
        }
    } else if (now - m_lastActivity >= std::chrono::milliseconds(kInactivityMs)) {
        wxLogMessage(wxT("Link: nothing received from the device for %u ms"), kInactivityMs);
        Abort();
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
    if (state >= kLinkConnected && state <= kLinkRejectSentRemoteBusy)
        m_link.Close(); // DISC; the device's UA or DM ends the link
    else if (state != kLinkDisconnectSent)
        Abort();
}

void LinkSession::Write(const std::uint8_t* bytes, std::size_t size)
{
    if (m_writer)
        m_writer(bytes, size);
}

void LinkSession::OnLinkUp()
{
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
    m_protocol.OnPayload(bytes, size);
}

void LinkSession::OnAck(int)
{
    if (m_variant == LinkVariant::Isdn)
        m_protocol.SendNextBlock();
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
