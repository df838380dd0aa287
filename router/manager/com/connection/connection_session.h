#pragma once
// The framed-link session of a connection object: a LinkSession whose
// link-facing callbacks (write, link up and down, payload, acknowledgement,
// end of the transaction) go through the connection's virtual operations, so
// a connection class sees its link the way CBVCom describes it. The
// connection's own operations then call the session's behaviour, e.g.
//   void CBVComSerial::OnPayload(b, n) { Session().LinkSession::OnPayload(b, n); }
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

private:
    CBVCom& m_com;
};

} // namespace bv
