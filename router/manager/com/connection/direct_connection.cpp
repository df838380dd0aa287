// CBVComDirect: the device is the PC's CAPI controller. Every device message
// travels in a CAPI manufacturer message; a small state machine drives each
// command, supervised by a 2-second timer. The timer's thread only marks the
// time-out: the message loop on the command's thread runs it, so the state
// machine never runs on two threads at once.
#include "com/connection/bvcom.h"

#include "core/settings.h"
#include "com/transport/capi_application.h"
#include "com/link/protocol.h"
#include "com/link/protocol_messages.h"
#include "com/link/retransmit_timer.h"
#include "config/bvtext.h"

#include <chrono>

#include <wx/log.h>

namespace {

constexpr std::uint16_t kManufacturerReq = 0x80FF;
constexpr std::uint16_t kManufacturerInd = 0x82FF;
constexpr std::uint16_t kManufacturerResp = 0x83FF;
// "Q", "R", "V", 0 in memory order.
constexpr std::uint32_t kManufacturerId = 'Q' | ('R' << 8) | ('V' << 16);
constexpr unsigned kClass = 21;
// Offsets of a device's indication.
constexpr std::size_t kIndClass = 16;
constexpr std::size_t kIndLength = 18;
constexpr std::size_t kIndMessage = 19;
constexpr std::uint8_t kMessageStart = 0x07;
// Longest device message a data request's structure can count.
constexpr std::size_t kMaxRequestData = 243;

long long NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// The protocol's messages go out as data requests; its end ends the exchange.
class CBVComDirect::Host : public bv::ProtocolHost
{
public:
    explicit Host(CBVComDirect& com) : m_com(com) {}
    void SendPayload(const std::uint8_t* bytes, std::size_t size) override
    {
        m_com.SendDataRequest(std::vector<std::uint8_t>(bytes, bytes + size));
    }
    void Finish() override { m_com.Finish(); }

private:
    CBVComDirect& m_com;
};

CBVComDirect::CBVComDirect()
    : m_host(std::make_unique<Host>(*this)),
      m_protocol(std::make_unique<bv::DeviceProtocol>(*m_host, bv::LinkVariant::Direct))
{
    m_protocol->SetObserver(this);
    m_controller = static_cast<unsigned long>(bv::settings::Read(bv::settings::Controller));
    m_timer = std::make_unique<bv::RetransmitTimer>([this] { m_timeoutRaised = true; });
}

CBVComDirect::~CBVComDirect()
{
    m_timer.reset(); // its thread calls into this object
}

void CBVComDirect::OnLinkUp() {}
void CBVComDirect::OnLinkDown() {}
void CBVComDirect::Write(const std::uint8_t*, std::size_t) {}
bool CBVComDirect::CommandsEnabled() { return true; }

void CBVComDirect::StoreCallRecords()
{
    m_timer->CancelTimeout();
    m_protocol->StoreCallRecords([this] { DeliverProgress(); }); // the display lives while the store is busy
    StopMessageLoop();
}

void CBVComDirect::Finish() { StoreCallRecords(); }

void CBVComDirect::OnPayload(const std::uint8_t* bytes, std::size_t length)
{
    // 0x2A (items, then the acknowledgement), 0x2B (next block) and 0x2D
    // (end: result 1, exchange over); anything else is ignored.
    m_protocol->OnPayload(bytes, length);
}

void CBVComDirect::SendBlock(const std::uint8_t* bytes, std::size_t length)
{
    m_protocol->SendBlock(bytes, length);
}

void CBVComDirect::SendOpening()
{
    m_capi->SendMessage(nullptr, kManufacturerReq, "ddwbwwb", m_controller, kManufacturerId, kClass, 5, 1, 1, 0);
}

void CBVComDirect::SendDataRequest(const std::vector<std::uint8_t>& message)
{
    if (message.size() < bv::msg::kHeaderSize || message.size() - bv::msg::kHeaderSize > kMaxRequestData) {
        wxLogMessage(wxT("CBVComDirect: device message of %u bytes does not fit a request; not sent"),
                     unsigned(message.size()));
        return;
    }
    // Structure: length, 0x02, three zero bytes, the message's length, the message.
    std::vector<std::uint8_t> structure(6 + message.size());
    structure[0] = static_cast<std::uint8_t>(structure.size() - 1);
    structure[1] = 0x02;
    structure[5] = static_cast<std::uint8_t>(message.size());
    std::copy(message.begin(), message.end(), structure.begin() + 6);
    m_capi->SendMessage(nullptr, kManufacturerReq, "ddws", m_controller, kManufacturerId, kClass, structure.data());
}

void CBVComDirect::ArmTimer()
{
    m_deadline = NowMs() + kSupervisionMs;
    m_timeoutRaised = false;
    m_timer->SetTimeout(kSupervisionMs);
}

void CBVComDirect::OnWaitSlice()
{
    // A time-out of the timer thread counts only when no device message has
    // re-armed the timer since (the mark may be older than the last message).
    if (m_timeoutRaised.exchange(false) && m_capiRunning && NowMs() >= m_deadline)
        StateMachine(kTimeOut);
}

void CBVComDirect::OnCancel()
{
    // The device keeps no link state: the exchange simply ends (the call
    // records received so far are stored).
    wxLogMessage(wxT("CBVComDirect: command cancelled by the user"));
    m_state = kIdle;
    StoreCallRecords();
}

void CBVComDirect::StateMachine(Event event, const std::uint8_t* message, std::size_t length)
{
    wxLogMessage(wxT("CBVComDirect::StateMachine(%d,%d)"), m_state, int(event));
    switch (event) {
    case kStartCommand:
        if (m_state != kIdle)
            return;
        m_state = kCommanding;
        m_result = bv::kCommandFailure;
        SendOpening();
        SendDataRequest(m_request);
        ArmTimer();
        break;
    case kStartWrite:
        if (m_state != kIdle)
            return;
        m_state = kWriting;
        SendOpening();
        ArmTimer();
        m_protocol->StartWrite(); // the first block
        break;
    case kStartRead:
        if (m_state != kIdle)
            return;
        m_state = kReading;
        SendOpening();
        SendDataRequest(m_request);
        ArmTimer();
        break;
    case kMessageReceived:
        m_answered = true;
        if (m_state == kCommanding) {
            m_state = kIdle;
            m_result = bv::kCommandSuccess;
            StoreCallRecords();
        } else if (m_state == kWriting) {
            ArmTimer();
            m_protocol->SendNextBlock();
        } else if (m_state == kReading) {
            ArmTimer();
            OnPayload(message, length);
        }
        break;
    case kTimeOut:
        if (m_state == kCommanding || m_state == kWriting || m_state == kReading) {
            wxLogMessage(wxT("CBVComDirect: no answer from the device within %u ms"), kSupervisionMs);
            // A write that is done needs no answer (the result is already 1).
            if (m_protocol->Result() != bv::kResultSuccess)
                NoteFailure(m_answered ? bv::FailureCause::Stalled : bv::FailureCause::NoAnswer);
            m_state = kIdle;
            StoreCallRecords();
        }
        break;
    }
}

void CBVComDirect::Dispatch(const std::uint8_t* message)
{
    const bv::CapiMessageView view(message);
    if (view.CommandWord() != kManufacturerInd)
        return; // every other CAPI message is dropped
    const std::uint16_t number = view.Number();
    if (view.U16(kIndClass) == kClass && view.U8(kIndMessage) == kMessageStart) {
        std::size_t length = view.U8(kIndLength);
        if (kIndMessage + length > view.Length()) {
            wxLogMessage(wxT("CBVComDirect: device message cut short (%u of %u bytes)"),
                         unsigned(view.Length() - kIndMessage), unsigned(length));
            length = view.Length() - kIndMessage;
        }
        const std::vector<std::uint8_t> body(message + kIndMessage, message + kIndMessage + length);
        StateMachine(kMessageReceived, body.data(), body.size());
    }
    // Every indication is answered (not after the exchange ended: the
    // application is gone then).
    if (m_capiRunning)
        m_capi->SendMessage(bv::CapiRef(number), kManufacturerResp, "ddwb", m_controller, kManufacturerId, kClass, 0);
}

int CBVComDirect::RunExchange(Event start)
{
    m_state = kIdle;
    m_result = bv::kCommandFailure;
    m_timeoutRaised = false;
    m_answered = false;
    RunMessageLoop([this, start] { StateMachine(start); },
                                      [this](const std::uint8_t* message) { Dispatch(message); });
    m_timer->CancelTimeout();
    // A read ended by the device's end, or a write whose last block went
    // out, succeeded in the protocol.
    if (m_protocol->Result() == bv::kResultSuccess)
        m_result = bv::kCommandSuccess;
    if (m_protocol->Finished())
        SetTransferStatus(BV_TR("Verbindung wird abgebaut..."), false);
    if (m_result != bv::kCommandSuccess && m_protocol->Finished())
        NoteFailure(bv::FailureCause::Incomplete);
    return m_result;
}

int CBVComDirect::GetConfig(bv::DeviceConfig* config)
{
    if (!config)
        return bv::kCommandFailure;
    m_config = config;
    m_protocol->PrepareTransfer(config, bv::DeviceProtocol::Mode::Read);
    m_request = bv::BuildMessage(bv::msg::kRead);
    return RunExchange(kStartRead);
}

int CBVComDirect::PutConfig(bv::DeviceConfig* config)
{
    if (!config)
        return bv::kCommandFailure;
    m_config = config;
    m_protocol->PrepareTransfer(config, bv::DeviceProtocol::Mode::Write);
    return RunExchange(kStartWrite);
}

int CBVComDirect::RunDeviceCommand(const std::vector<std::uint8_t>& commandBytes)
{
    m_protocol->PrepareTransfer(m_config, bv::DeviceProtocol::Mode::Command);
    m_request = bv::BuildMessage(bv::msg::kCommand, commandBytes);
    return RunExchange(kStartCommand);
}

int CBVComDirect::ClearLast() { return RunDeviceCommand(bv::cmd::ClearLast()); }
int CBVComDirect::ClearAll() { return RunDeviceCommand(bv::cmd::ClearAll()); }
int CBVComDirect::Update() { return RunDeviceCommand(bv::cmd::Update()); }
int CBVComDirect::Defaults() { return RunDeviceCommand(bv::cmd::Defaults()); }
int CBVComDirect::AutoConf() { return RunDeviceCommand(bv::cmd::AutoConf()); }
int CBVComDirect::TraceOn() { return RunDeviceCommand(bv::cmd::TraceOn()); }
int CBVComDirect::TraceOff() { return RunDeviceCommand(bv::cmd::TraceOff()); }

int CBVComDirect::ClearProvider(const wxString& provider)
{
    // The command area holds 0x02, the length and at most 30 characters: a
    // longer text is cut.
    if (provider.length() > kMaxProviderText)
        wxLogMessage(wxT("ClearProvider: provider text cut to %u characters"), unsigned(kMaxProviderText));
    return RunDeviceCommand(bv::cmd::ClearProvider(provider, kMaxProviderText));
}

int CBVComDirect::DateTime(const bv::CivilTime& moment)
{
    std::vector<std::uint8_t> data;
    if (!bv::cmd::DateTime(moment, &data)) {
        wxLogMessage(wxT("DateTime: the date cannot be sent to the device"));
        return bv::kCommandFailure;
    }
    return RunDeviceCommand(data);
}

void CBVComDirect::Configure() { Ui().ConfigureCapi(*this); }
