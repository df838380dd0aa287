#pragma once
// The device connections. The main frame owns one connection object of the
// class chosen by "/ComConfig/ComType" and issues every device command
// through it; each command yields one result (CommandResult).
//
// CBVCom itself has no transport: its commands log "Unhandled ... command"
// and fail. The subclasses add their transports.
//
// The classes need no display: what a command shows its user goes through a
// bv::CommandUi (command_ui.h), the manager's windows or a text line. The
// GUI library installs its own (InstallGuiCommandUi) and makes the
// connections of the main frame (CreateConnection).
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <wx/event.h>
#include <wx/string.h>

#include "com/connection/command_failure.h"
#include "com/connection/command_ui.h"
#include "com/link/protocol.h"
#include "com/transport/serial_port.h"
#include "com/transport/serial_port_list.h"
#include "config/civil_time.h"

namespace bv {
class CapiApplication;
class DeviceConfig;
class ConnectionSession;
class RetransmitTimer;

enum CommandResult
{
    kCommandSuccess = 1,
    kCommandFailure = 2,
    kCommandCancelled = 3, // the user cancelled the command (or declined the ISDN destination question)
    // A write that ended early, cancelled or failed, after at least one block
    // had gone to the device: the device may now hold part of the new
    // configuration and part of its previous one.
    kCommandPartialWrite = 4,
};
} // namespace bv

class CBVCom : public wxEvtHandler, public bv::TransferObserver
{
public:
    CBVCom();
    ~CBVCom() override;

    // ---- Virtual operations (in this order) -------------------------------
    virtual void OnLinkUp();
    virtual void StoreCallRecords();
    // Ends a command's exchange; shows "Verbindung wird abgebaut..." in the
    // transfer dialog when there is one.
    virtual void Finish();
    virtual void OnPayload(const std::uint8_t* bytes, std::size_t length);
    virtual void SendBlock(const std::uint8_t* bytes, std::size_t length);
    virtual int GetConfig(bv::DeviceConfig* config);
    virtual int PutConfig(bv::DeviceConfig* config);
    virtual int ClearLast();
    virtual int ClearAll();
    virtual int ClearProvider(const wxString& provider);
    virtual int Update();
    virtual int Defaults();
    virtual int AutoConf();
    virtual int TraceOn();
    virtual int TraceOff();
    // Sets the device clock to the given fields (no time zone applies).
    virtual int DateTime(const bv::CivilTime& moment);
    // Opens the connection's settings dialog.
    virtual void Configure();
    virtual void Write(const std::uint8_t* bytes, std::size_t length);
    virtual void OnAck(int nr);
    virtual void OnLinkDown();
    // Whether the simple device commands, the provider clearing and the date
    // and time setting may be used over this connection.
    virtual bool CommandsEnabled();

    // ---- Command entry points (commands.cpp) ------------------------------
    // Each shows the busy cursor, runs one command and reports a failure to
    // the user; the result is a CommandResult.
    int ReadConfig(bv::DeviceConfig* config);
    // A write that ends early (cancelled or failed) after its first block went
    // to the device is a partial write (kCommandPartialWrite, logged with the
    // blocks that went): the user is told so through CommandUi::OfferResend,
    // and the write runs again when the user asks for it there. A write
    // cancelled before its first block went is a plain cancel.
    int WriteConfig(bv::DeviceConfig* config);
    int RunClearLast(bv::DeviceConfig* config);
    int RunClearAll(bv::DeviceConfig* config);
    int RunUpdate(bv::DeviceConfig* config);
    int RunDefaults(bv::DeviceConfig* config);
    int RunAutoConf(bv::DeviceConfig* config);
    int RunTraceOn(bv::DeviceConfig* config);
    int RunTraceOff(bv::DeviceConfig* config);
    int RunClearProvider(bv::DeviceConfig* config, const wxString& provider); // empty = "*" (all)
    int RunDateTime(bv::DeviceConfig* config, const bv::CivilTime& moment);

    // The record of the current command (not owned) and its result.
    bv::DeviceConfig* GetCommandConfig() const { return m_config; }
    int GetResult() const { return m_result; }
    // True while an entry point's command runs.
    bool IsCommandRunning() const { return m_running; }
    // Cancels the running command as the user's cancel does (any thread).
    void RequestCancel() { m_cancel = true; }
    // Whether the running command has been cancelled (by RequestCancel or
    // through the command UI).
    bool CancelRequested();
    // Minutes between automatic reads ("/ComConfig/AutoRead" when made).
    long GetAutoReadMinutes() const { return m_autoRead; }
    void SetAutoReadMinutes(long minutes) { m_autoRead = minutes; }

    // Where the commands report to (not owned; null = bv::DefaultCommandUi()).
    void SetCommandUi(bv::CommandUi* ui) { m_ui = ui; }
    bv::CommandUi& Ui() const { return m_ui ? *m_ui : bv::DefaultCommandUi(); }

    // TransferObserver: the protocol's progress. On the command's thread it
    // goes to the user at once; from the retransmission timer thread it is
    // kept for DeliverProgress.
    void OnProgress(unsigned position, unsigned range) override;
    // TransferObserver: a write block went to the link (any thread).
    void OnBlockWritten(const bv::WrittenBlocks& written) override;
    // What of the last write went to the device (nothing before a write).
    bv::WrittenBlocks GetWrittenBlocks() const;
    // After a partial write (kCommandPartialWrite): whether it ended by the
    // user's cancel (otherwise by a failure).
    bool PartialWriteCancelled() const { return m_partialCancelled; }
    // Why the last command failed (FailureCause::None when it did not, or
    // when nothing told). Its text is below the error text the user saw.
    bv::CommandFailure GetFailure() const;
    // Notes why the running command fails (any thread). The first cause of a
    // command counts: what follows from it (a link that goes down after the
    // line hung up) does not replace it.
    void NoteFailure(bv::FailureCause cause, const wxString& detail = wxString(),
                     const wxString& extra = wxString());

protected:
    // Shows a status text in the transfer display, if the command has one.
    void SetTransferStatus(const wxString& text, bool final);
    // On the command's thread: hands progress kept from another thread to
    // the user and lets the display repaint (between reads of a wait).
    void DeliverProgress();
    // On the command's thread: tells the user when the device starts working
    // ("Gerät arbeitet ...": it answers the link's polls but has not replied
    // yet); the progress of its answer replaces the text.
    void ShowDeviceWorking(bool working);

    bv::DeviceConfig* m_config = nullptr;
    int m_result = bv::kCommandFailure;
    long m_autoRead = 0;

private:
    int RunCommand(bv::DeviceConfig* config, const std::function<int()>& command);
    // Runs one command: refuses a second one, blocks input, shows the busy
    // cursor, and on failure shows errorText (in the transfer dialog when there
    // is one, otherwise in a message box).
    int Execute(bv::CommandUi::Kind kind, bv::DeviceConfig* config, const std::function<int()>& command,
                const wxString& errorText);
    // The text the user is told after a partial write (with the cause of a
    // failed one below it).
    wxString PartialWriteText(bool cancelled) const;
    bool m_running = false;
    std::atomic<bool> m_cancel{false};
    mutable std::mutex m_writtenMutex;
    bv::WrittenBlocks m_written;
    bool m_partialCancelled = false;
    bool m_shownWorking = false;
    bv::CommandFailure m_failure; // under m_writtenMutex
    bv::CommandUi* m_ui = nullptr;
    bv::PendingProgress m_pending;
};

// RS232 serial port with the framed link (serial_connection.cpp). The port
// is opened for one command at a time (115 200 bit/s 8N1, see SerialPort);
// the port comes from "/ComConfig/ComDevice" or "/ComConfig/ComPort", read
// when the object is made.
class CBVComSerial : public CBVCom
{
public:
    CBVComSerial();
    ~CBVComSerial() override;

    void OnLinkUp() override;
    void StoreCallRecords() override;
    // Raises the link's Close event.
    void Finish() override;
    void OnPayload(const std::uint8_t* bytes, std::size_t length) override;
    void SendBlock(const std::uint8_t* bytes, std::size_t length) override;
    int GetConfig(bv::DeviceConfig* config) override;
    int PutConfig(bv::DeviceConfig* config) override;
    int ClearLast() override;
    int ClearAll() override;
    int ClearProvider(const wxString& provider) override;
    int Update() override;
    int Defaults() override;
    int AutoConf() override;
    int TraceOn() override;
    int TraceOff() override;
    int DateTime(const bv::CivilTime& moment) override;
    // The RS232 settings dialog (through the command UI).
    void Configure() override;
    // Writes to the port (from the command's thread or the timer thread).
    void Write(const std::uint8_t* bytes, std::size_t length) override;
    void OnAck(int nr) override;
    // Clears the running flag; the received call records are stored by
    // the command once the link is down (StoreCallRecords).
    void OnLinkDown() override;

    // The chosen port: COM index and device path, as the settings keep them.
    const bv::SerialSelection& GetSelection() const { return m_selection; }
    void SetSelection(const bv::SerialSelection& selection) { m_selection = selection; }
    long GetPortNumber() const { return m_selection.comPort; }
    // The device the next command opens.
    wxString GetPortPath() const { return m_selection.Path(); }

    bv::ConnectionSession& Session() { return *m_session; }

private:
    // Opens the port, starts the exchange with begin, reads until the link is
    // down, closes the port; the protocol's result.
    int RunLinkCommand(const std::function<void()>& begin);
    int SendCommand(const std::vector<std::uint8_t>& data);
    // Notes why the port did not open (after a failed Open).
    void NotePortProblem(const wxString& path);

    bv::SerialSelection m_selection;
    bv::SerialPort m_port;
    std::unique_ptr<bv::ConnectionSession> m_session;
};

// Connections through the CAPI library (capi_connection.cpp). The library
// is loaded when the object is made; every command registers one CAPI
// application and runs its message loop on the command's thread.
class CBVComCapi : public CBVCom
{
public:
    CBVComCapi();
    ~CBVComCapi() override;

    bv::CapiApplication& Capi() { return *m_capi; }
    // The CAPI controller ("/ComConfig/Controller", read by the subclasses).
    unsigned long GetController() const { return m_controller; }
    void SetController(unsigned long controller) { m_controller = controller; }

protected:
    // Registers the application (result 2 at once when that fails), calls
    // start, then hands every received message to dispatch while
    // CapiRunning(); calls beforeRelease (when given) and releases the
    // application at the end. Between messages
    // the wait yields to the display (DeliverProgress) and calls OnWaitSlice.
    int RunMessageLoop(const std::function<void()>& start,
                       const std::function<void(const std::uint8_t*)>& dispatch,
                       const std::function<void()>& beforeRelease = {});
    // On the command's thread after each wait slice and each message.
    virtual void OnWaitSlice() {}
    // On the command's thread, once, when the user cancels the command.
    virtual void OnCancel() {}
    bool CapiRunning() const { return m_capiRunning; }
    // Ends the message loop and releases the application.
    void StopMessageLoop();

    std::unique_ptr<bv::CapiApplication> m_capi;
    std::atomic<bool> m_capiRunning{false};
    unsigned long m_controller = 1;
};

// A device that is itself the CAPI controller: CAPI manufacturer messages,
// each carrying one device message, and a 2-second supervision timer
// (direct_connection.cpp).
class CBVComDirect : public CBVComCapi
{
public:
    enum State { kIdle = 0, kCommanding = 1, kWriting = 2, kReading = 3 };
    enum Event { kStartCommand = 12, kStartWrite = 13, kStartRead = 14, kTimeOut = 16, kMessageReceived = 17 };
    static constexpr unsigned kSupervisionMs = 2000;
    // Longest provider text of ClearProvider; a longer one is cut.
    static constexpr std::size_t kMaxProviderText = 30;

    CBVComDirect();
    ~CBVComDirect() override;

    void OnLinkUp() override;
    void StoreCallRecords() override;
    void Finish() override;
    void OnPayload(const std::uint8_t* bytes, std::size_t length) override;
    void SendBlock(const std::uint8_t* bytes, std::size_t length) override;
    int GetConfig(bv::DeviceConfig* config) override;
    int PutConfig(bv::DeviceConfig* config) override;
    int ClearLast() override;
    int ClearAll() override;
    int ClearProvider(const wxString& provider) override;
    int Update() override;
    int Defaults() override;
    int AutoConf() override;
    int TraceOn() override;
    int TraceOff() override;
    int DateTime(const bv::CivilTime& moment) override;
    void Configure() override;
    void Write(const std::uint8_t* bytes, std::size_t length) override;
    void OnLinkDown() override;
    bool CommandsEnabled() override;

    int GetState() const { return m_state; }

protected:
    void OnWaitSlice() override;
    void OnCancel() override;

private:
    class Host;
    int RunExchange(Event start);
    int RunDeviceCommand(const std::vector<std::uint8_t>& commandBytes);
    void StateMachine(Event event, const std::uint8_t* message = nullptr, std::size_t length = 0);
    void Dispatch(const std::uint8_t* message);
    void SendOpening();
    // Sends one device message (as built by BuildMessage) in a data request.
    void SendDataRequest(const std::vector<std::uint8_t>& message);
    void ArmTimer();

    std::unique_ptr<Host> m_host;
    std::unique_ptr<bv::DeviceProtocol> m_protocol;
    std::vector<std::uint8_t> m_request; // the device message of the next request
    int m_state = kIdle;
    bool m_answered = false; // a device message came during this command
    std::atomic<bool> m_timeoutRaised{false};
    std::atomic<long long> m_deadline{0};
    std::unique_ptr<bv::RetransmitTimer> m_timer;
};

// ISDN data call to the device (remote maintenance).
class CBVComIsdn : public CBVComCapi
{
public:
    // Reads the controller, sender number, outside-line prefix and remote
    // change mode from the settings.
    CBVComIsdn();
    ~CBVComIsdn() override;

    // False while the remote-change mode ("/ComConfig/Fernaendern") is on.
    bool CommandsEnabled() override;
    // The ISDN settings dialog (through the command UI).
    void Configure() override;

    void OnLinkUp() override;
    void StoreCallRecords() override;
    // Clears the call (event Disconnect, run by the message loop).
    void Finish() override;
    void OnPayload(const std::uint8_t* bytes, std::size_t length) override;
    void SendBlock(const std::uint8_t* bytes, std::size_t length) override;
    int GetConfig(bv::DeviceConfig* config) override;
    int PutConfig(bv::DeviceConfig* config) override;
    int ClearLast() override;
    int ClearAll() override;
    int ClearProvider(const wxString& provider) override;
    int Update() override;
    int Defaults() override;
    int AutoConf() override;
    int TraceOn() override;
    int TraceOff() override;
    int DateTime(const bv::CivilTime& moment) override;
    // Bit-reverses the bytes and sends them in a DATA_B3_REQ (also from the
    // link's timer thread; under the link lock).
    void Write(const std::uint8_t* bytes, std::size_t length) override;
    void OnAck(int nr) override;
    // Clears the call (event Disconnect, run by the message loop).
    void OnLinkDown() override;

    enum State { kIdle = 0, kCalling = 1, kConnected = 2, kReleasing = 3, kDialling = 4 };
    enum Event {
        kStartTransfer = 12, kStartDial = 13, kDisconnect = 14, kConnectConf = 15, kConnectActiveInd = 16,
        kConnectB3Conf = 17, kConnectB3ActiveInd = 18, kDataB3Conf = 19, kDataB3Ind = 20,
        kDisconnectB3Ind = 21, kDisconnectInd = 22, kInfoInd = 23, kSetupAcknowledged = 24
    };
    static constexpr int kSendBuffers = 8;
    int GetState() const { return m_state; }
    // Send buffers waiting for their DATA_B3_CONF.
    int OutstandingSendBuffers();
    bv::ConnectionSession& Session() { return *m_session; }

    // The settings the ISDN dialog edits.
    const wxString& GetTrunkPrefix() const { return m_trunkPrefix; }
    void SetTrunkPrefix(const wxString& prefix) { m_trunkPrefix = prefix; }
    const wxString& GetOwnNumber() const { return m_ownNumber; }
    void SetOwnNumber(const wxString& number) { m_ownNumber = number; }
    bool GetRemoteChange() const { return m_remoteChange; }
    void SetRemoteChange(bool on) { m_remoteChange = on; }
    // The destination last entered for a remote change (not saved).
    const wxString& GetLastDestination() const { return m_lastDestination; }

    // Longest time from the call request to the B channel (or, for a dialled
    // command, to its answer), and from the clearing request to the network's
    // DISCONNECT_IND; a connected B channel is supervised by the link session.
    // A call still unanswered after the set-up time is cleared (DISCONNECT_REQ)
    // before the application is released.
    static constexpr unsigned kCallSetupMs = 30000;
    static constexpr unsigned kReleaseMs = 2000;
    // The set-up time of the next calls (kCallSetupMs unless changed).
    void SetCallSetupMs(unsigned ms) { m_callSetupMs = ms; }
    // A cancelled call is cleared within this time.
    static constexpr unsigned kCancelMs = 800;

protected:
    void OnWaitSlice() override;
    void OnCancel() override;

private:
    int CallForTransfer(bv::DeviceConfig* config, bool write, const char* number, const char* subaddress);
    int DialCommand(const wxString& code);
    int RunCall(Event start, const wxString& number);
    void StateMachine(Event event, const std::uint8_t* message = nullptr);
    void Dispatch(const std::uint8_t* message);
    void FreeSendBuffers();
    // Sends a CAPI request; a request the library refuses ends the call at once.
    bool Request(const char* what, bool sent);
    void SetDeadline(unsigned ms);
    // Ends the call without waiting for the network any longer.
    void EndCall(const wxChar* why);
    // Notes (and logs) why the call did not come about.
    void NoteIsdnFailure(const bv::CommandFailure& failure);

    wxString m_trunkPrefix;
    wxString m_ownNumber;
    bool m_remoteChange = false;
    wxString m_lastDestination;

    std::unique_ptr<bv::ConnectionSession> m_session;
    bool m_write = false; // the call transfers a write
    std::uint32_t m_plci = 0;
    std::uint32_t m_ncci = 0;
    int m_state = kIdle;
    std::uint16_t m_dataHandle = 0;
    std::vector<std::uint8_t> m_callingSubaddress; // empty: none
    std::vector<std::uint8_t> m_calledNumber;
    std::vector<std::uint8_t> m_callingNumber;     // empty: the empty structure
    std::vector<std::uint8_t> m_sendBuffers[kSendBuffers];
    std::atomic<bool> m_disconnectRequested{false};
    bool m_b3Up = false; // the B channel of this call came up
    std::chrono::steady_clock::time_point m_deadline{};
    unsigned m_callSetupMs = kCallSetupMs;
};

namespace bv {
// A new connection of the given "/ComConfig/ComType" (0 ISDN remote,
// 1 direct CAPI, 2 serial); null for any other value. Defined in the GUI
// library (gui_command_ui.cpp): the connections of the manager's windows
// report through GuiCommandUi, which it installs as the default.
CBVCom* CreateConnection(long comType);
} // namespace bv
