#pragma once
// The device connections. The main frame owns one connection object of the
// class chosen by "/ComConfig/ComType" and issues every device command
// through it; each command yields one result (CommandResult).
//
// CBVCom itself has no transport: its commands log "Unhandled ... command"
// and fail. The subclasses add their transports.
#include <cstddef>
#include <cstdint>
#include <functional>

#include <wx/datetime.h>
#include <wx/event.h>
#include <wx/string.h>

namespace bv {
class DeviceConfig;

enum CommandResult
{
    kCommandSuccess = 1,
    kCommandFailure = 2,
    kCommandCancelled = 3, // the user declined the destination question of the ISDN link
};
} // namespace bv

class TransferDialog;

class CBVCom : public wxEvtHandler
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
    virtual int DateTime(const wxDateTime& moment);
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
    int WriteConfig(bv::DeviceConfig* config);
    int RunClearLast(bv::DeviceConfig* config);
    int RunClearAll(bv::DeviceConfig* config);
    int RunUpdate(bv::DeviceConfig* config);
    int RunDefaults(bv::DeviceConfig* config);
    int RunAutoConf(bv::DeviceConfig* config);
    int RunTraceOn(bv::DeviceConfig* config);
    int RunTraceOff(bv::DeviceConfig* config);
    int RunClearProvider(bv::DeviceConfig* config, const wxString& provider); // empty = "*" (all)
    int RunDateTime(bv::DeviceConfig* config, const wxDateTime& moment);

    // The record of the current command (not owned), its transfer dialog
    // (while a read or write runs) and its result.
    bv::DeviceConfig* GetCommandConfig() const { return m_config; }
    TransferDialog* GetTransferDialog() const { return m_dialog; }
    int GetResult() const { return m_result; }
    // True while an entry point's command runs.
    bool IsCommandRunning() const { return m_running; }
    // Minutes between automatic reads ("/ComConfig/AutoRead" when made).
    long GetAutoReadMinutes() const { return m_autoRead; }
    void SetAutoReadMinutes(long minutes) { m_autoRead = minutes; }

protected:
    // Shows a status text in the transfer dialog, if one exists.
    void SetTransferStatus(const wxString& text, bool final);

    bv::DeviceConfig* m_config = nullptr;
    TransferDialog* m_dialog = nullptr;
    int m_result = bv::kCommandFailure;
    long m_autoRead = 0;

private:
    int RunCommand(bv::DeviceConfig* config, const std::function<int()>& command);
    // Runs one command: refuses a second one, blocks input, shows the busy
    // cursor, and on failure shows errorText (in the transfer dialog when there
    // is one, otherwise in a message box).
    int Execute(bv::DeviceConfig* config, const std::function<int()>& command, const wxString& errorText);
    bool m_running = false;
};

// RS232 serial port with the framed link.
class CBVComSerial : public CBVCom
{
};

// Connections through the CAPI library.
class CBVComCapi : public CBVCom
{
};

// A device that is itself the CAPI controller (manufacturer messages).
class CBVComDirect : public CBVComCapi
{
};

// ISDN data call to the device (remote maintenance).
class CBVComIsdn : public CBVComCapi
{
public:
    // False while the remote-change mode ("/ComConfig/Fernaendern") is on.
    bool CommandsEnabled() override;
};

namespace bv {
// A new connection of the given "/ComConfig/ComType" (0 ISDN remote,
// 1 direct CAPI, 2 serial); null for any other value.
CBVCom* CreateConnection(long comType);
} // namespace bv
