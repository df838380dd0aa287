#pragma once
// The manager's CommandUi: busy cursor and no input to the program's windows
// while a command runs, the transfer dialog of reads and writes, the error
// message (in the transfer dialog, or a message box "Brindeval Manager"),
// and the connections' settings dialogs.
#include <memory>

#include "com/connection/bvcom.h"

class TransferDialog;
class wxBusyCursor;
class wxWindowDisabler;

namespace bv {

class GuiCommandUi : public CommandUi
{
public:
    GuiCommandUi();
    ~GuiCommandUi() override;

    void BeginCommand(Kind kind, const wxString& title) override;
    void SetStatus(const wxString& text, bool final) override;
    void ShowProgress(unsigned position, unsigned range) override;
    void Pump() override;
    // The transfer dialog's "Abbrechen" (or Escape, or its close box); for
    // the commands that show only the busy cursor, Escape.
    bool CancelRequested() override;
    void EndCommand(int result, const wxString& errorText) override;
    // A box "Brindeval Manager" with the text and the question
    // "Die Konfiguration jetzt erneut vollständig senden?" (Yes, No).
    bool OfferResend(const wxString& text) override;
    bool ConfigureSerial(CBVComSerial& link) override;
    bool ConfigureCapi(CBVComDirect& link) override;
    bool ConfigureIsdn(CBVComIsdn& link) override;
    // "Bitte Zielrufnummer angeben" in a text entry dialog.
    bool AskDestination(wxString& number) override;

    // The transfer dialog of the running read or write (none otherwise).
    TransferDialog* GetTransferDialog() const { return m_dialog; }

    // Called with the new dialog right after it is shown (tests, screenshots).
    static void SetDialogShownHook(void (*hook)(TransferDialog*));

private:
    TransferDialog* m_dialog = nullptr;
    std::unique_ptr<wxBusyCursor> m_busy;
    std::unique_ptr<wxWindowDisabler> m_noInput;
    // Escape while the windows take no input: the keyboard's state, read at
    // every pass; a press counts when the key goes down during the command.
    void NoteEscape();

    long m_lastPump = 0;
    bool m_escape = false;
    bool m_escapeDown = false;
};

// The process's GuiCommandUi, installed as the default of all connections.
GuiCommandUi& InstallGuiCommandUi();

} // namespace bv
