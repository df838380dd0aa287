// CBVComSerial: one command at a time over the RS232 port. The port is open
// only while a command runs; the framed link and the device protocol run in
// the connection's session, whose retransmission timer thread exists as long
// as the connection.
#include "com/connection/bvcom.h"

#include "com/connection/connection_session.h"
#include "com/link/protocol_messages.h"
#include "config/bvtext.h"

#include <mutex>

#include <wx/config.h>
#include <wx/log.h>

CBVComSerial::CBVComSerial()
    : m_selection(bv::ReadSerialSelection(wxConfigBase::Get())),
      m_session(std::make_unique<bv::ConnectionSession>(*this, bv::LinkVariant::Serial))
{
    // Not when the link goes down (that may be on the timer thread, under the
    // link lock): RunLinkCommand stores them once the link is down.
    m_session->SetStoreCallRecords(false);
}

CBVComSerial::~CBVComSerial()
{
    // The session's timer thread calls into this object: stop it first.
    m_session.reset();
}

void CBVComSerial::OnLinkUp() { m_session->LinkSession::OnLinkUp(); }
void CBVComSerial::StoreCallRecords()
{
    // Outside the link lock, with the display kept alive while the store is
    // busy with another writer.
    m_session->Protocol().StoreCallRecords([this] { DeliverProgress(); });
}
void CBVComSerial::Finish() { m_session->LinkSession::Finish(); }
void CBVComSerial::OnPayload(const std::uint8_t* bytes, std::size_t length)
{
    m_session->LinkSession::OnPayload(bytes, length);
}
void CBVComSerial::SendBlock(const std::uint8_t* bytes, std::size_t length)
{
    m_session->Protocol().SendBlock(bytes, length);
}
void CBVComSerial::OnAck(int nr) { m_session->LinkSession::OnAck(nr); }
void CBVComSerial::OnLinkDown() { m_session->LinkSession::OnLinkDown(); }

void CBVComSerial::Write(const std::uint8_t* bytes, std::size_t length)
{
    // The write bound (5000 ms) keeps a stuck port from blocking the link;
    // what did not go out shows up as a missing frame.
    if (m_port.IsOpen())
        m_port.Write(bytes, length);
}

int CBVComSerial::RunLinkCommand(const std::function<void()>& begin)
{
    const wxString path = GetPortPath();
    if (!m_port.Open(path)) {
        wxLogMessage(wxT("Serial port %s: %s"), path, m_port.LastError());
        NotePortProblem(path);
        return bv::kCommandFailure;
    }
    m_session->MarkStart();
    begin();
    std::uint8_t buffer[64];
    while (m_session->Running()) {
        const int n = m_port.Read(buffer, sizeof buffer, bv::SerialPort::kReadFirstByteMs);
        DeliverProgress();
        if (!m_session->Running())
            break;
        if (n > 0) {
            m_session->OnReceived(buffer, static_cast<std::size_t>(n));
        } else if (n < 0) {
            // Hang-up (the adapter pulled, the other end closed) or a
            // failing line: nothing more will come.
            wxLogMessage(wxT("Serial port %s: %s"), path, m_port.LastError());
            NoteFailure(bv::FailureCause::HungUp, path);
            m_session->Abort();
            break;
        }
        if (CancelRequested())
            m_session->Cancel();
        m_session->Supervise();
        if (m_session->Running())
            ShowDeviceWorking(m_session->DeviceWorking());
    }
    {
        // The link may have gone down on the timer thread: wait until that
        // thread is out of the link before the port closes and the command's
        // record goes back.
        std::lock_guard<std::recursive_mutex> lock(m_session->Link().Mutex());
        m_port.Close();
    }
    StoreCallRecords();
    DeliverProgress();
    if (m_session->Protocol().Finished())
        SetTransferStatus(BV_TR("Verbindung wird abgebaut..."), false);
    const int result = m_session->Result();
    if (result != bv::kCommandSuccess && m_session->CancelRequested())
        return bv::kCommandCancelled;
    if (result != bv::kCommandSuccess)
        NoteFailure(m_session->Protocol().Finished() ? bv::FailureCause::Incomplete : m_session->LinkCause());
    return result;
}

void CBVComSerial::NotePortProblem(const wxString& path)
{
    using Problem = bv::SerialPort::Problem;
    switch (m_port.LastProblem()) {
    case Problem::NoSuchPort:
        NoteFailure(bv::FailureCause::PortMissing, path.empty() ? BV_TR("(keine gewählt)") : path);
        break;
    case Problem::NoPermission:
        NoteFailure(bv::FailureCause::PortPermission, path, bv::SerialPort::OwnerGroup(path));
        break;
    case Problem::InUse:
        NoteFailure(bv::FailureCause::PortBusy, path);
        break;
    default:
        NoteFailure(bv::FailureCause::PortUnusable, path, m_port.LastSystemError());
        break;
    }
}

int CBVComSerial::GetConfig(bv::DeviceConfig* config)
{
    if (!config)
        return bv::kCommandFailure;
    return RunLinkCommand([this, config] { m_session->BeginRead(*config); });
}

int CBVComSerial::PutConfig(bv::DeviceConfig* config)
{
    if (!config)
        return bv::kCommandFailure;
    return RunLinkCommand([this, config] { m_session->BeginWrite(*config); });
}

int CBVComSerial::SendCommand(const std::vector<std::uint8_t>& data)
{
    return RunLinkCommand([this, &data] { m_session->BeginCommand(m_config, data); });
}

int CBVComSerial::ClearLast() { return SendCommand(bv::cmd::ClearLast()); }
int CBVComSerial::ClearAll() { return SendCommand(bv::cmd::ClearAll()); }
int CBVComSerial::ClearProvider(const wxString& provider) { return SendCommand(bv::cmd::ClearProvider(provider)); }
int CBVComSerial::Update() { return SendCommand(bv::cmd::Update()); }
int CBVComSerial::Defaults() { return SendCommand(bv::cmd::Defaults()); }
int CBVComSerial::AutoConf() { return SendCommand(bv::cmd::AutoConf()); }
int CBVComSerial::TraceOn() { return SendCommand(bv::cmd::TraceOn()); }
int CBVComSerial::TraceOff() { return SendCommand(bv::cmd::TraceOff()); }

int CBVComSerial::DateTime(const bv::CivilTime& moment)
{
    std::vector<std::uint8_t> data;
    if (!bv::cmd::DateTime(moment, &data)) {
        wxLogMessage(wxT("DateTime: the date cannot be sent to the device"));
        return bv::kCommandFailure;
    }
    return SendCommand(data);
}

void CBVComSerial::Configure()
{
    // On OK the dialog puts the port and the interval into this object and
    // the settings store.
    Ui().ConfigureSerial(*this);
}
