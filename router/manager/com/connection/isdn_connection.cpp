// CBVComIsdn: the device is reached by an ISDN call. Reads and writes run the
// framed link over a transparent B channel (every byte bit-reversed on the
// line); the simple commands dial a command code and hang up.
//
// The state machine runs on the command's thread only: what the link raises
// on its timer thread (link down) and the protocol's end are handed to the
// message loop as a pending Disconnect. Write (DATA_B3_REQ) may run on the
// timer thread; it and the DATA_B3 handling share the data handle and the
// send buffers under the link lock.
#include "com/connection/bvcom.h"

#include "core/catalogs.h"
#include "core/settings.h"
#include "com/transport/capi_application.h"
#include "com/connection/connection_session.h"
#include "config/bvtext.h"
#include "config/device_config.h"
#include "config/dialplan_store.h"

#include <mutex>

#include <wx/log.h>

namespace {

// CAPI command words (command in the low byte, subcommand in the high byte).
enum : std::uint16_t {
    // Requests and responses this connection sends; following the note above, 0x80 in the high
    // byte marks a request (CONNECT_REQ 0x8002) and 0x83 a response (CONNECT_ACTIVE_RESP 0x8303).
    kConnectReq = 0x8002,
    kConnectActiveResp = 0x8303,
    kConnectB3Req = 0x8082,
    kConnectB3ActiveResp = 0x8383,
    kDataB3Resp = 0x8386,
    kDisconnectReq = 0x8004,
    kDisconnectResp = 0x8304,
    kDisconnectB3Req = 0x8084,
    kDisconnectB3Resp = 0x8384,
    kListenReq = 0x8005,
    kInfoResp = 0x8308,
};

// Info number of an INFO_IND that StateMachine turns into kSetupAcknowledged, on which a dialled
// command counts as delivered.
constexpr std::uint16_t kSetupAcknowledge = 0x800D;
// CONNECT_CONF info: the controller number names no controller.
constexpr std::uint16_t kIllegalController = 0x2002;
constexpr unsigned kCipUnrestrictedDigital = 2;

// 64 kbit/s with byte framing, transparent layers 2 and 3.
const std::uint8_t kBProtocol[] = {0x09, 1, 0, 1, 0, 0, 0, 0, 0, 0};

// Fixed destinations and calling subaddresses of the read and write calls; CallForTransfer copies
// exactly five subaddress characters, so each subaddress must hold at least five.
const char kReadNumber[] = "471358620";
const char kWriteNumber[] = "471358621";
const char kReadSubaddress[] = "KZTNQ";
const char kWriteSubaddress[] = "KZTNR";

// Mirrors the bit order of a byte in three swaps (nibbles, bit pairs, single bits), e.g. 0x01
// becomes 0x10, then 0x40, then 0x80, and 0xA0 becomes 0x05. The swap is its own inverse, so the
// same function serves sending and receiving.
std::uint8_t Reverse(std::uint8_t b)
{
    b = static_cast<std::uint8_t>((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = static_cast<std::uint8_t>((b & 0xCC) >> 2 | (b & 0x33) << 2);
    return static_cast<std::uint8_t>((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

std::string Ascii(const wxString& text) { return std::string(text.ToAscii()); }

// Maps the confirmations and indications the state machine handles to its events; every other
// command word gives Event(0), which Dispatch drops. By the low byte each pairs with its request,
// e.g. 0x8102 confirms CONNECT_REQ 0x8002.
CBVComIsdn::Event EventOf(std::uint16_t commandWord)
{
    switch (commandWord) {
    case 0x8102: return CBVComIsdn::kConnectConf;
    case 0x8203: return CBVComIsdn::kConnectActiveInd;
    case 0x8182: return CBVComIsdn::kConnectB3Conf;
    case 0x8283: return CBVComIsdn::kConnectB3ActiveInd;
    case 0x8186: return CBVComIsdn::kDataB3Conf;
    case 0x8286: return CBVComIsdn::kDataB3Ind;
    case 0x8284: return CBVComIsdn::kDisconnectB3Ind;
    case 0x8204: return CBVComIsdn::kDisconnectInd;
    case 0x8208: return CBVComIsdn::kInfoInd;
    default: return CBVComIsdn::Event(0);
    }
}

} // namespace

CBVComIsdn::CBVComIsdn()
    : m_trunkPrefix(bv::settings::Read(bv::settings::Amtprefix)),
      m_ownNumber(bv::settings::Read(bv::settings::Absendnummer)),
      m_remoteChange(bv::settings::Read(bv::settings::Fernaendern)),
      m_session(std::make_unique<bv::ConnectionSession>(*this, bv::LinkVariant::Isdn))
{
    m_controller = static_cast<unsigned long>(bv::settings::Read(bv::settings::Controller));
    m_session->SetObserver(this);
    m_session->SetStoreCallRecords(false); // StoreCallRecords does it
}

CBVComIsdn::~CBVComIsdn()
{
    m_session.reset(); // its timer thread calls into this object
}

void CBVComIsdn::Configure() { Ui().ConfigureIsdn(*this); }

// The link-facing operations call LinkSession's own behaviour by its qualified name; an
// unqualified call would go through ConnectionSession's override back into this object again.
void CBVComIsdn::OnLinkUp() { m_session->LinkSession::OnLinkUp(); }
void CBVComIsdn::OnPayload(const std::uint8_t* bytes, std::size_t length)
{
    m_session->LinkSession::OnPayload(bytes, length);
}
void CBVComIsdn::SendBlock(const std::uint8_t* bytes, std::size_t length)
{
    m_session->Protocol().SendBlock(bytes, length);
}
void CBVComIsdn::OnAck(int nr) { m_session->LinkSession::OnAck(nr); }
// The protocol's end can come on the link's timer thread, so it only raises a flag; OnWaitSlice
// turns it into kDisconnect on the command's thread.
void CBVComIsdn::Finish() { m_disconnectRequested = true; }
// Link down is raised on the timer thread as well, so the clearing of the call waits for
// OnWaitSlice just as Finish does.
void CBVComIsdn::OnLinkDown()
{
    m_session->LinkSession::OnLinkDown(); // the session stops running (its call records are stored by StoreCallRecords)
    m_disconnectRequested = true;
}

// Ends the exchange: stores the received call records while the display is pumped, drops the send
// buffers and clears m_capiRunning, after which OnWaitSlice no longer acts.
void CBVComIsdn::StoreCallRecords()
{
    m_session->Protocol().StoreCallRecords([this] { DeliverProgress(); }); // the display lives while the store is busy
    FreeSendBuffers();
    m_capiRunning = false;
}

// Runs under the link lock because Write may be filling a buffer on the timer thread; an empty
// buffer marks its data handle as free.
void CBVComIsdn::FreeSendBuffers()
{
    std::lock_guard<std::recursive_mutex> lock(m_session->Link().Mutex());
    for (auto& buffer : m_sendBuffers)
        buffer.clear();
}

// A non-empty buffer is one whose DATA_B3 confirmation has not yet come.
int CBVComIsdn::OutstandingSendBuffers()
{
    std::lock_guard<std::recursive_mutex> lock(m_session->Link().Mutex());
    int count = 0;
    for (const auto& buffer : m_sendBuffers)
        count += !buffer.empty();
    return count;
}

// Sends one link frame as a DATA_B3 request, bit-reversed into the buffer of the current data
// handle; that buffer is kept until the matching DATA_B3_CONF clears it. Handles cycle from 0 to
// kSendBuffers - 1, so the frame after the last handle reuses handle 0, which is logged when its
// confirmation is still missing.
void CBVComIsdn::Write(const std::uint8_t* bytes, std::size_t length)
{
    // m_state is read under the lock that StateMachine holds when it moves into or out of
    // kConnected, so a frame does not start on a B channel being released at that moment.
    std::lock_guard<std::recursive_mutex> lock(m_session->Link().Mutex());
    if (m_state != kConnected || !length)
        return; // no B channel: the link's retransmission covers the loss
    std::vector<std::uint8_t>& buffer = m_sendBuffers[m_dataHandle];
    if (!buffer.empty())
        wxLogMessage(wxT("CBVComIsdn: data handle %u reused before its confirmation"), unsigned(m_dataHandle));
    buffer.resize(length);
    for (std::size_t i = 0; i < length; ++i)
        buffer[i] = Reverse(bytes[i]);
    m_capi->SendDataB3Request(m_ncci, buffer.data(), static_cast<std::uint16_t>(length), m_dataHandle, 0);
    m_dataHandle = static_cast<std::uint16_t>((m_dataHandle + 1) % kSendBuffers);
}

// Sets the bound that OnWaitSlice checks for the current call step. Once the user has cancelled, a
// later step may only bring it closer: after OnCancel set kCancelMs, a kReleaseMs bound that would
// end later is ignored.
void CBVComIsdn::SetDeadline(unsigned ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // A cancelled call keeps its shorter bound.
    if (!CancelRequested() || deadline < m_deadline)
        m_deadline = deadline;
}

// Gives up the call without waiting for the network: the state drops to idle under the link lock
// so Write stops at once, the session aborts its link, and the exchange ends.
void CBVComIsdn::EndCall(const wxChar* why)
{
    wxLogMessage(wxT("CBVComIsdn: %s"), why);
    {
        std::lock_guard<std::recursive_mutex> lock(m_session->Link().Mutex());
        m_state = kIdle;
    }
    m_session->Abort();
    StoreCallRecords(); // ends the message loop; releasing the application clears the call
}

// A refused request gets no confirmation to move the state machine on, so the call is ended at
// once; the return value lets callers see the outcome.
bool CBVComIsdn::Request(const char* what, bool sent)
{
    if (!sent) {
        wxLogMessage(wxT("CBVComIsdn: %s not accepted (%s)"), wxString::FromAscii(what), m_capi->LastError());
        EndCall(wxT("call ended"));
    }
    return sent;
}

// Runs on the command's thread between the waits of the message loop: it supervises a running
// link, acts on the flag raised by Finish or OnLinkDown, and enforces the deadline of the current
// call step.
void CBVComIsdn::OnWaitSlice()
{
    const auto now = std::chrono::steady_clock::now();
    // A connected B channel that carries nothing ends like a silent line.
    if (m_state == kConnected && m_session->Running()) {
        // Supervise may end the session, so Running is asked again before the working display is
        // updated.
        m_session->Supervise(now);
        if (m_session->Running())
            ShowDeviceWorking(m_session->DeviceWorking());
    }
    // exchange reads and clears the flag in one step, so several raises before this slice give a
    // single kDisconnect; once StoreCallRecords has cleared m_capiRunning the request is dropped.
    if (m_disconnectRequested.exchange(false) && m_capiRunning)
        StateMachine(kDisconnect);
    // A connected call is bounded by the link's own supervision, not by m_deadline.
    if (!m_capiRunning || m_state == kConnected || now < m_deadline)
        return;
    // A call the network has taken (it has a PLCI) but nobody answered is
    // cleared like a cancelled one; the application goes once the network
    // has cleared it, or after the clearing time. A dialled command that was
    // answered has asked for the clearing already.
    const bool clearing = m_state == kReleasing || (m_state == kDialling && m_result == bv::kCommandSuccess);
    // A cancelled call is not reported as unanswered. The seconds shown are rounded up, e.g.
    // m_callSetupMs 20000 gives 20 and 20001 gives 21.
    if (!clearing && (m_state == kCalling || m_state == kDialling) && !CancelRequested())
        NoteFailure(bv::FailureCause::IsdnNotAnswered,
                    bv::FillIn(BV_TR("keine Antwort innerhalb von %s Sekunden"),
                               wxString::Format(wxT("%u"), (m_callSetupMs + 999) / 1000)));
    // m_plci stays 0 until CONNECT_CONF accepts the call; without it there is nothing to clear at
    // the network, so EndCall below gives the call up locally.
    if (!clearing && m_plci != 0 && (m_state == kCalling || m_state == kDialling)) {
        wxLogMessage(wxT("CBVComIsdn: no answer to the call within %u ms: clearing it"), m_callSetupMs);
        StateMachine(kDisconnect);
        return;
    }
    // Reached when a clearing got no answer in time, or a call step timed out without a PLCI.
    EndCall(clearing ? wxT("no answer to the clearing of the call") : wxT("no answer to the call request"));
}

// With the link running, the session sends its DISC and the clearing follows through OnLinkDown;
// otherwise a call without a PLCI is withdrawn locally and one with a PLCI is cleared at the
// network. In kReleasing only the deadline is shortened.
void CBVComIsdn::OnCancel()
{
    wxLogMessage(wxT("CBVComIsdn: command cancelled by the user"));
    SetDeadline(kCancelMs); // the cancel is set: only ever shortens the bound
    if (m_state == kConnected && m_session->Running()) {
        m_session->Cancel(); // DISC first; the call is cleared when the link is down
    } else if (m_state == kConnected || m_state == kCalling || m_state == kDialling) {
        if (m_plci == 0)
            EndCall(wxT("call request withdrawn"));
        else
            StateMachine(kDisconnect);
    }
}

// Only messages with a known command word reach the state machine; any other is dropped here and
// gets no response.
void CBVComIsdn::Dispatch(const std::uint8_t* message)
{
    const bv::CapiMessageView view(message);
    const Event event = EventOf(view.CommandWord());
    if (event)
        StateMachine(event, message);
}

// Drives one call from kIdle through kCalling (transfer) or kDialling (command), then kConnected
// for a transfer, and kReleasing back to kIdle; events that do not fit the current state are
// ignored.
void CBVComIsdn::StateMachine(Event event, const std::uint8_t* message)
{
    wxLogMessage(wxT("CBVComIsdn::StateMachine(%d,%d)"), m_state, int(event));
    const bv::CapiMessageView view(message);
    // In CAPI messages offset 8 holds the PLCI or NCCI and offset 12 the first parameter, which is
    // the info, the reason, the info number or the data handle depending on the event.
    const std::uint32_t id = view.U32(8); // PLCI or NCCI of the message
    const std::uint16_t info = view.U16(12);
    bv::CapiApplication& capi = *m_capi;
    switch (event) {
    case kStartTransfer:
        if (m_state == kIdle) {
            m_state = kCalling;
            SetDeadline(m_callSetupMs);
            // The transfer call carries the calling subaddress prepared by CallForTransfer and the
            // B protocol; an empty own number goes out as an absent calling number.
            Request("CONNECT_REQ",
                    capi.SendMessage(nullptr, kConnectReq, "dwsssssssss", m_controller, kCipUnrestrictedDigital,
                                     m_calledNumber.data(), m_callingNumber.empty() ? nullptr : m_callingNumber.data(),
                                     nullptr, m_callingSubaddress.data(), kBProtocol, nullptr, nullptr, nullptr,
                                     nullptr));
        }
        break;
    case kStartDial:
        if (m_state == kIdle) {
            m_state = kDialling;
            m_result = bv::kCommandFailure;
            SetDeadline(m_callSetupMs);
            // A dialled command sends no calling subaddress: its code travels in the called number
            // built by DialCommand.
            Request("CONNECT_REQ",
                    capi.SendMessage(nullptr, kConnectReq, "dwsssssssss", m_controller, kCipUnrestrictedDigital,
                                     m_calledNumber.data(), m_callingNumber.empty() ? nullptr : m_callingNumber.data(),
                                     nullptr, nullptr, kBProtocol, nullptr, nullptr, nullptr, nullptr));
        }
        break;
    case kConnectConf:
        // Info 0 accepts the call and its PLCI names it for every later request; any other info
        // ends the exchange without a clearing, since no call stands at the network.
        if (m_state == kCalling || m_state == kDialling) {
            if (info == 0) {
                m_plci = id;
            } else {
                wxLogMessage(wxT("CBVComIsdn: call refused (info 0x%04X)"), unsigned(info));
                // An unknown controller gets its own cause naming the configured one, e.g.
                // controller 1 gives "Controller 1, CAPI 0x2002"; other infos are mapped as
                // clearing causes.
                if (info == kIllegalController)
                    NoteFailure(bv::FailureCause::CapiController,
                                wxString::Format(wxT("Controller %lu, CAPI 0x%04X"), m_controller, unsigned(info)));
                else
                    NoteIsdnFailure(bv::IsdnClearingFailure(info));
                m_state = kIdle;
                StoreCallRecords();
            }
        }
        break;
    case kConnectActiveInd:
        // A transfer asks for the B3 connection on the answered call; a dialled command is done
        // once it was answered, so it counts as a success and is cleared at once.
        if (m_state == kCalling) {
            capi.SendMessage(message, kConnectActiveResp, "d", id);
            capi.SendMessage(nullptr, kConnectB3Req, "db", m_plci, 0);
        } else if (m_state == kDialling) {
            capi.SendMessage(message, kConnectActiveResp, "d", id);
            m_result = bv::kCommandSuccess;
            SetDeadline(kReleaseMs);
            capi.SendMessage(nullptr, kDisconnectReq, "ds", m_plci, nullptr);
        }
        break;
    case kSetupAcknowledged:
        // A dialled command counts as delivered on the setup acknowledge as well, and its call is
        // cleared without waiting for an answer.
        if (m_state == kDialling) {
            m_result = bv::kCommandSuccess;
            SetDeadline(kReleaseMs);
            capi.SendMessage(nullptr, kDisconnectReq, "ds", m_plci, nullptr);
        }
        break;
    case kConnectB3Conf:
        // A refused B3 connection leaves the call standing at the network, so the call is cleared
        // before the exchange ends.
        if (m_state == kCalling) {
            if (info == 0) {
                m_ncci = id;
            } else {
                wxLogMessage(wxT("CBVComIsdn: B channel connection refused (info 0x%04X)"), unsigned(info));
                NoteFailure(bv::FailureCause::DeviceRefused);
                m_state = kReleasing;
                SetDeadline(kReleaseMs);
                capi.SendMessage(nullptr, kDisconnectReq, "ds", m_plci, nullptr);
            }
        }
        break;
    case kConnectB3ActiveInd:
        // Only here does the state become kConnected, under the link lock, so Write may send from
        // now on; MarkStart fixes the frame count LinkCause compares with, and m_b3Up lets RunCall
        // derive a failure cause from the link.
        if (m_state == kCalling) {
            {
                std::lock_guard<std::recursive_mutex> lock(m_session->Link().Mutex());
                m_ncci = id;
                m_state = kConnected;
            }
            m_session->MarkStart();
            m_b3Up = true;
            capi.SendMessage(message, kConnectB3ActiveResp, "d", id);
            // The link comes up (SABM/UA); a write sends its first block then.
            if (m_config && m_write)
                m_session->BeginWrite(*m_config);
            else if (m_config)
                m_session->BeginRead(*m_config);
        }
        break;
    case kDataB3Ind:
        // Received bytes are bit-reversed back before the session sees them, and each indication
        // is answered with its data handle.
        if (m_state == kConnected) {
            const std::uint8_t* data = view.DataB3Payload();
            const std::size_t length = view.DataB3Length();
            std::vector<std::uint8_t> bytes(length);
            for (std::size_t i = 0; data && i < length; ++i)
                bytes[i] = Reverse(data[i]);
            const std::uint16_t handle = view.DataB3Handle();
            m_session->OnReceived(bytes.data(), bytes.size());
            capi.SendMessage(message, kDataB3Resp, "dw", m_ncci, handle);
        }
        break;
    case kDataB3Conf:
        // Only a confirmation with info 0 at offset 14 frees the buffer of its handle; the modulo
        // keeps the index inside the buffer array. A buffer left filled is logged when its handle
        // comes round again.
        if (m_state == kConnected && view.U16(14) == 0) {
            std::lock_guard<std::recursive_mutex> lock(m_session->Link().Mutex());
            m_sendBuffers[info % kSendBuffers].clear(); // info: the data handle at offset 12
        }
        break;
    // Clearing starts at the highest layer that is up: in the call steps the whole call goes, in
    // kConnected the B3 connection first, and DISCONNECT_B3_IND then clears the call. In
    // kReleasing or kIdle nothing is sent.
    case kDisconnect:
        if (m_state == kCalling || m_state == kDialling) {
            m_state = kReleasing;
            SetDeadline(kReleaseMs);
            capi.SendMessage(nullptr, kDisconnectReq, "ds", m_plci, nullptr);
        } else if (m_state == kConnected) {
            {
                std::lock_guard<std::recursive_mutex> lock(m_session->Link().Mutex());
                m_state = kReleasing;
            }
            SetDeadline(kReleaseMs);
            capi.SendMessage(nullptr, kDisconnectB3Req, "ds", m_ncci, nullptr);
        }
        break;
    case kDisconnectB3Ind:
        // Whichever side ended the B3 connection, it is answered and followed by the clearing of
        // the call.
        if (m_state == kConnected || m_state == kReleasing) {
            {
                std::lock_guard<std::recursive_mutex> lock(m_session->Link().Mutex());
                m_state = kReleasing;
            }
            SetDeadline(kReleaseMs);
            capi.SendMessage(message, kDisconnectB3Resp, "d", id);
            capi.SendMessage(nullptr, kDisconnectReq, "ds", m_plci, nullptr);
        }
        break;
    case kDisconnectInd:
        // Every DISCONNECT_IND gets its response, even one for another PLCI or one after the
        // exchange went idle; only the current call's ends the exchange.
        capi.SendMessage(message, kDisconnectResp, "d", id);
        if (id == m_plci && m_state != kIdle) {
            // The network's reason (offset 12) tells why a call did not
            // come about; a B channel that goes while the transfer runs is
            // a line that hung up.
            if ((m_state == kCalling || m_state == kDialling) && m_result != bv::kCommandSuccess && !CancelRequested())
                NoteIsdnFailure(bv::IsdnClearingFailure(info));
            else if (m_state == kConnected && m_session->Running() && !CancelRequested())
                NoteFailure(bv::FailureCause::HungUp, wxString::Format(wxT("0x%04X"), unsigned(info)));
            {
                std::lock_guard<std::recursive_mutex> lock(m_session->Link().Mutex());
                m_state = kIdle;
            }
            m_session->Abort(); // a link still up goes down without frames
            StoreCallRecords();
        }
        break;
    case kInfoInd:
        // Only the setup acknowledge is acted on; every INFO_IND is answered.
        if (info == kSetupAcknowledge)
            StateMachine(kSetupAcknowledged, message);
        capi.SendMessage(message, kInfoResp, "d", id);
        break;
    default:
        break;
    }
}

// Logs the mapped clearing cause first; NoteFailure then keeps it only if no cause is known yet
// for the command.
void CBVComIsdn::NoteIsdnFailure(const bv::CommandFailure& failure)
{
    wxLogMessage(wxT("CBVComIsdn: %s (%s)"), wxString::FromUTF8(bv::FailureCauseName(failure.cause)), failure.detail);
    NoteFailure(failure.cause, failure.detail, failure.extra);
}

// Builds the number structures, runs the message loop until StoreCallRecords ends the exchange,
// then derives the result and the failure cause from the protocol and the link.
int CBVComIsdn::RunCall(Event start, const wxString& number)
{
    // PLCI and NCCI 0 mean no call yet, which OnWaitSlice and OnCancel test; values from a
    // previous call must not survive.
    m_plci = m_ncci = 0;
    m_b3Up = false;
    m_disconnectRequested = false;
    SetDeadline(m_callSetupMs);
    const std::string digits = Ascii(m_trunkPrefix + number);
    // Called party number: a length byte, 0x80, then the digits; e.g. prefix 0 and number 123 give
    // 05 80 followed by the four characters of 0123.
    m_calledNumber.assign(1, static_cast<std::uint8_t>(digits.size() + 1));
    m_calledNumber.push_back(0x80);
    m_calledNumber.insert(m_calledNumber.end(), digits.begin(), digits.end());
    const std::string own = Ascii(m_ownNumber);
    m_callingNumber.clear();
    if (!own.empty()) {
        // Calling party number: a length byte counting the two fixed bytes as well, 0x00, 0x80,
        // then the digits; e.g. 12 gives 04 00 80 followed by its two characters.
        m_callingNumber = {static_cast<std::uint8_t>(own.size() + 2), 0x00, 0x80};
        m_callingNumber.insert(m_callingNumber.end(), own.begin(), own.end());
    }
    // The length fields are single bytes, so a number of more than 250 digits ends the command
    // before any call is placed.
    if (digits.size() > 250 || own.size() > 250) {
        wxLogMessage(wxT("CBVComIsdn: number too long"));
        return bv::kCommandFailure;
    }
    // The third callback runs when the loop ends and withdraws the listen request by setting all
    // masks to zero.
    RunMessageLoop(
        [this, start] {
            // INFO_IND (setup acknowledge) only arrives for a listener.
            m_capi->SendMessage(nullptr, kListenReq, "ddddss", m_controller, 0x1FF, 4, 0, nullptr, nullptr);
            StateMachine(start);
        },
        [this](const std::uint8_t* message) { Dispatch(message); },
        [this] { m_capi->SendMessage(nullptr, kListenReq, "ddddss", m_controller, 0, 0, 0, nullptr, nullptr); });
    // A protocol success (the device's end of a read, or the last block of a write) overrides
    // m_result; a dialled command keeps the success set by StateMachine.
    FreeSendBuffers();
    m_state = kIdle;
    if (m_session->Protocol().Result() == bv::kResultSuccess)
        m_result = bv::kCommandSuccess;
    if (m_session->Protocol().Finished())
        SetTransferStatus(BV_TR("Verbindung wird abgebaut..."), false);
    // A cause is derived from the link only when the B channel came up; before that, the cause
    // noted during call setup stands.
    if (m_result != bv::kCommandSuccess && m_b3Up)
        NoteFailure(m_session->Protocol().Finished() ? bv::FailureCause::Incomplete : m_session->LinkCause());
    return m_result;
}

// Prepares a read or write call with fresh send buffers, data handle 0 and a calling subaddress of
// 06 80 plus five characters. With remote change on, the user's number replaces the fixed one and
// starts empty the first time; declining ends the command as cancelled before any call.
int CBVComIsdn::CallForTransfer(bv::DeviceConfig* config, bool write, const char* number, const char* subaddress)
{
    if (!config)
        return bv::kCommandFailure;
    m_result = bv::kCommandFailure;
    m_config = config;
    m_write = write;
    m_session->Protocol().PrepareTransfer(config, write ? bv::DeviceProtocol::Mode::Write : bv::DeviceProtocol::Mode::Read);
    FreeSendBuffers();
    m_dataHandle = 0;
    m_state = kIdle;
    m_callingSubaddress = {0x06, 0x80};
    m_callingSubaddress.insert(m_callingSubaddress.end(), subaddress, subaddress + 5);
    wxString destination = wxString::FromAscii(number);
    if (m_remoteChange) {
        wxString entered = m_lastDestination;
        if (!Ui().AskDestination(entered))
            return bv::kCommandCancelled;
        m_lastDestination = entered;
        destination = entered;
    }
    return RunCall(kStartTransfer, destination);
}

int CBVComIsdn::GetConfig(bv::DeviceConfig* config) { return CallForTransfer(config, false, kReadNumber, kReadSubaddress); }
int CBVComIsdn::PutConfig(bv::DeviceConfig* config) { return CallForTransfer(config, true, kWriteNumber, kWriteSubaddress); }

// Needs m_config to build the number: a telephone system is dialled as *87*, its PIN, ##, the code
// and *; a router as its command prefix, the code and *. E.g. PIN 1234 and code 31 give
// *87*1234##31*.
int CBVComIsdn::DialCommand(const wxString& code)
{
    m_result = bv::kCommandFailure;
    if (!m_config) {
        wxLogMessage(wxT("CBVComIsdn: no configuration for the command number"));
        return bv::kCommandFailure;
    }
    m_session->Protocol().PrepareTransfer(m_config, bv::DeviceProtocol::Mode::Command);
    FreeSendBuffers();
    m_dataHandle = 0;
    m_state = kIdle;
    m_callingSubaddress.clear();
    wxString number;
    if (m_config->IsPbx())
        number = wxT("*87*") + wxString::FromUTF8(m_config->GetDialPlanStore().GetPin()) + wxT("##") + code + wxT("*");
    else
        number = m_config->GetCommandPrefix() + code + wxT("*");
    return RunCall(kStartDial, number);
}

namespace {
// The code of a command: the telephone-system code or the router code.
wxString Code(const bv::DeviceConfig* config, const wchar_t* pbx, const wchar_t* router)
{
    return config && config->IsPbx() ? wxString(pbx) : wxString(router);
}
} // namespace

// The clear codes differ between telephone system and router; the other commands dial one code for
// both.
int CBVComIsdn::ClearLast() { return DialCommand(Code(m_config, L"31", L"41")); }
int CBVComIsdn::ClearAll() { return DialCommand(Code(m_config, L"30", L"40")); }
// The provider text follows the code directly, e.g. router code 42 and provider 7 dial 427 after
// the prefix.
int CBVComIsdn::ClearProvider(const wxString& provider)
{
    return DialCommand(Code(m_config, L"32", L"42") + provider);
}
int CBVComIsdn::Update() { return DialCommand(wxT("53")); }
int CBVComIsdn::Defaults() { return DialCommand(wxT("93")); }
int CBVComIsdn::AutoConf() { return DialCommand(wxT("80")); }
int CBVComIsdn::TraceOn() { return DialCommand(wxT("941")); }
int CBVComIsdn::TraceOff() { return DialCommand(wxT("940")); }

// A moment that ToDeviceSeconds rejects is not dialled. Each field goes out as two digits and the
// year keeps only its last two, e.g. day 5 becomes 05.
int CBVComIsdn::DateTime(const bv::CivilTime& moment)
{
    std::uint32_t seconds = 0;
    if (!moment.ToDeviceSeconds(&seconds)) {
        wxLogMessage(wxT("DateTime: the date cannot be sent to the device"));
        return bv::kCommandFailure;
    }
    // Day, month, two-digit year, hour and minute, as the fields stand.
    return DialCommand(wxT("52") + wxString::Format(wxT("%02d%02d%02d%02d%02d"), moment.day, moment.month,
                                                   moment.year % 100, moment.hour, moment.minute));
}
