#pragma once
// The framed-link session of a connection object: a LinkSession whose
// link-facing callbacks (write, link up and down, payload, acknowledgement,
// end of the transaction) go through the connection's virtual operations, so
// a connection class sees its link the way CBVCom describes it. The
// connection's own operations then call the session's behaviour, e.g.
//   void CBVComSerial::OnPayload(b, n) { Session().LinkSession::OnPayload(b, n); }
#include "com/connection/command_failure.h"
#include "com/link/link_session.h"

class CBVCom;

namespace bv {

class ConnectionSession : public LinkSession
{
public:
    ConnectionSession(CBVCom& com, LinkVariant variant);

    void Write(const std::uint8_t* bytes, std::size_t size) override;
    void OnLinkUp() override;
    void OnLinkDown() override;
    void OnPayload(const std::uint8_t* bytes, std::size_t size) override;
    void OnAck(int nr) override;
    void Finish() override;

    // Call when the command's link is opened: LinkCause counts the device's
    // frames from here.
    void MarkStart() { m_framesAtStart = Link().FramesAccepted(); }
    // Why the link of a failed command ended, as far as the link tells: the
    // device refused or ended it (its DISC), never answered, or answered and
    // then fell silent.
    FailureCause LinkCause();

private:
    CBVCom& m_com;
    unsigned m_framesAtStart = 0;
};

} // namespace bv
