/*
 * Forwards each link-facing callback to the same-named operation of the owning connection, which
 * is also made the observer. LinkCause classes a failed link: a DISC means refused; otherwise
 * frames accepted since MarkStart mean stalled, and none mean no answer.
 */
#include "com/connection/connection_session.h"

#include "com/connection/bvcom.h"

namespace bv {

ConnectionSession::ConnectionSession(CBVCom& com, LinkVariant variant) : LinkSession(variant), m_com(com)
{
    SetObserver(&com);
}

void ConnectionSession::Write(const std::uint8_t* bytes, std::size_t size) { m_com.Write(bytes, size); }
void ConnectionSession::OnLinkUp() { m_com.OnLinkUp(); }
void ConnectionSession::OnLinkDown() { m_com.OnLinkDown(); }
void ConnectionSession::OnPayload(const std::uint8_t* bytes, std::size_t size) { m_com.OnPayload(bytes, size); }
void ConnectionSession::OnAck(int nr) { m_com.OnAck(nr); }
void ConnectionSession::Finish() { m_com.Finish(); }

FailureCause ConnectionSession::LinkCause()
{
    const LinkEvent down = Link().DownEvent();
    if (down == LinkEvent::Disc)
        return FailureCause::DeviceRefused;
    // E.g. 5 frames at MarkStart and 7 now give Stalled; 5 and 5 give NoAnswer.
    return Link().FramesAccepted() != m_framesAtStart ? FailureCause::Stalled : FailureCause::NoAnswer;
}

} // namespace bv
