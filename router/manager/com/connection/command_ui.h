#pragma once
// What a device command shows its user, as an interface: the connections run
// every command through it, so the manager's windows (GuiCommandUi: busy
// cursor, transfer dialog, message boxes) and the command-line tool (a text
// progress line) share all of the transfer code.
//
// All calls come on the thread that runs the command (the GUI thread in the
// manager). A connection never calls it from its retransmission timer thread:
// what happens there is handed over through PendingProgress.
#include <atomic>

#include <wx/string.h>

class CBVCom;
class CBVComSerial;
class CBVComDirect;
class CBVComIsdn;

namespace bv {

class CommandUi
{
public:
    enum class Kind { Read, Write, Command };

    virtual ~CommandUi() = default;

    // A command starts. Read and write show a transfer display titled
    // title; every kind shows that the program is busy.
    virtual void BeginCommand(Kind kind, const wxString& title) {}
    // A status line; final: the command is over and the text is its last word
    // (the transfer display waits for the user to acknowledge it).
    virtual void SetStatus(const wxString& text, bool final) {}
    // A new progress position or range ("Daten werden übertragen...").
    virtual void ShowProgress(unsigned position, unsigned range) {}
    // Called between the reads of a blocking wait (at least every 100 ms):
    // keeps the display painted and animated.
    virtual void Pump() {}
    // Asked by the running command after every Pump: true once the user has
    // cancelled it (the transfer dialog's "Abbrechen", Escape, a signal of
    // the command-line tool). The command then ends within a second with
    // result 3 (CommandResult) and no error text; a write whose first block
    // has gone ends as a partial write instead (see OfferResend).
    virtual bool CancelRequested() { return false; }
    // The command is over with result (CommandResult). On failure errorText
    // is shown: in the transfer display when there is one, otherwise on its
    // own. The transfer display goes away. After a partial write
    // (kCommandPartialWrite) errorText is the text of OfferResend, which
    // follows and tells it.
    virtual void EndCommand(int result, const wxString& errorText) {}
    // After a partial write: tells the user text (the device may now hold
    // part of the new configuration) and offers to send the whole
    // configuration again; true sends it again.
    virtual bool OfferResend(const wxString& text) { return false; }
    // The settings dialog of the serial connection; true when the user took
    // new values (they are then in the connection and the settings store).
    virtual bool ConfigureSerial(CBVComSerial& link) { return false; }
    // The settings dialogs of the direct CAPI and the ISDN connection (as
    // ConfigureSerial).
    virtual bool ConfigureCapi(CBVComDirect& link) { return false; }
    virtual bool ConfigureIsdn(CBVComIsdn& link) { return false; }
    // The destination of a remote change: asks for the device's number with
    // number as the default. False when the user declined (nothing is called).
    virtual bool AskDestination(wxString& number) { return false; }
};

// Used by connections that were given none: the one installed by
// SetDefaultCommandUi, else a silent one that only logs failures.
CommandUi& DefaultCommandUi();
// Installs ui (not owned; null = the silent one) as the default.
void SetDefaultCommandUi(CommandUi* ui);

// Progress the link reports on another thread, kept until the command's
// thread delivers it.
class PendingProgress
{
public:
    void Set(unsigned position, unsigned range)
    {
        m_position = position;
        m_range = range;
        m_pending = true;
    }
    // True (with the values) when something arrived since the last call.
    bool Take(unsigned* position, unsigned* range)
    {
        if (!m_pending.exchange(false))
            return false;
        *position = m_position;
        *range = m_range;
        return true;
    }

private:
    std::atomic<unsigned> m_position{0};
    std::atomic<unsigned> m_range{0};
    std::atomic<bool> m_pending{false};
};

} // namespace bv
