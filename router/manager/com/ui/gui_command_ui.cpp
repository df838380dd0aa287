/*
 * Carries out the CommandUi calls of a running command in the GUI. BeginCommand disables input to
 * the program's windows and shows a busy cursor, and for any kind but Kind::Command it also opens
 * a TransferDialog. That dialog then takes status, progress, event passes and cancel queries.
 * Without a dialog, Pump yields events itself and Escape is read from the keyboard. EndCommand
 * removes the cursor and the disabler, reports a failure and destroys the dialog, so each
 * BeginCommand needs its EndCommand. CreateConnection installs the single static instance before
 * it builds a connection.
 */
#include "com/ui/gui_command_ui.h"

#include "core/program_dir.h"
#include "core/settings.h"
#include "com/ui/capi_settings_dialogs.h"
#include "com/ui/serial_settings_dialog.h"
#include "com/ui/transfer_dialog.h"
#include "config/bvtext.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>
#include <wx/time.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace bv {

namespace {

// Set by SetDialogShownHook and called once for each dialog that BeginCommand creates.
void (*g_dialogShown)(TransferDialog*) = nullptr;

wxWindow* TopWindow()
{
    // With no application object this is null, and dialogs and message boxes then have no parent.
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

} // namespace

GuiCommandUi::GuiCommandUi() = default;
GuiCommandUi::~GuiCommandUi() = default;

void GuiCommandUi::SetDialogShownHook(void (*hook)(TransferDialog*))
{
    g_dialogShown = hook;
}

void GuiCommandUi::BeginCommand(Kind kind, const wxString& title)
{
    m_escape = false;
    m_escapeDown = wxGetKeyState(WXK_ESCAPE); // a key held from before is no cancel
    // No input reaches the program's windows while the command runs.
    m_noInput = std::make_unique<wxWindowDisabler>();
    m_busy = std::make_unique<wxBusyCursor>();
    if (kind != Kind::Command) {
        // The TransferDialog constructor shows the dialog, disables the other windows and runs a
        // first event pass before it returns.
        m_dialog = new TransferDialog(TopWindow(), title, ProgramFile(wxT("filecopy.gif")));
        if (g_dialogShown)
            g_dialogShown(m_dialog);
    }
}

void GuiCommandUi::SetStatus(const wxString& text, bool final)
{
    if (m_dialog)
        m_dialog->SetStatus(text, final);
}

void GuiCommandUi::ShowProgress(unsigned position, unsigned range)
{
    if (m_dialog)
        m_dialog->ShowProgress(position, range);
}

void GuiCommandUi::Pump()
{
    if (m_dialog) {
        m_dialog->Pump();
        return;
    }
    // A simple command: keep the windows painted (they take no input).
    NoteEscape();
    // Only the low 32 bits of the millisecond clock are used. When they wrap, the difference goes
    // negative and the pass runs instead of being skipped. For example, a last pass at 100 and now
    // 120 gives 20 < 30, so the pass is skipped.
    const long now = static_cast<long>(wxGetLocalTimeMillis().GetLo());
    if (now - m_lastPump >= 0 && now - m_lastPump < 30)
        return;
    m_lastPump = now;
    if (wxTheApp)
        wxTheApp->Yield(true);
    NoteEscape();
}

void GuiCommandUi::NoteEscape()
{
    // The windows are disabled, so no key event reaches them: Escape is read
    // from the keyboard itself while the program is the active one.
    const bool down = wxGetKeyState(WXK_ESCAPE);
    // Only a transition from up to down counts, and only while this application is active. A press
    // made in another program, or a key already held at BeginCommand, never cancels.
    if (down && !m_escapeDown && wxTheApp && wxTheApp->IsActive())
        m_escape = true;
    m_escapeDown = down;
}

bool GuiCommandUi::CancelRequested()
{
    if (m_dialog)
        return m_dialog->CancelRequested();
    return m_escape;
}

void GuiCommandUi::EndCommand(int result, const wxString& errorText)
{
    m_busy.reset();
    m_noInput.reset();
    // Only a failure shows errorText. In the dialog, a final SetStatus runs it modally, so
    // EndCommand waits there until the user acknowledges it.
    if (result == kCommandFailure) {
        if (m_dialog)
            m_dialog->SetStatus(errorText, true);
        else
            wxMessageBox(errorText, BV_CAPTION, wxOK | wxICON_ERROR, TopWindow());
    }
    // A partial write is told by OfferResend, in one box with its question.
    if (m_dialog) {
        // m_dialog is cleared so that later calls fall back to the path without a dialog.
        m_dialog->Destroy();
        m_dialog = nullptr;
    }
}

bool GuiCommandUi::OfferResend(const wxString& text)
{
    return wxMessageBox(text + wxT("\n\n") + BV_TR("Die Konfiguration jetzt erneut vollständig senden?"), BV_CAPTION,
                        wxYES_NO | wxICON_WARNING | wxCENTRE, TopWindow()) == wxYES;
}

bool GuiCommandUi::ConfigureSerial(CBVComSerial& link)
{
    return SerialSettingsDialog::Run(TopWindow(), link);
}

bool GuiCommandUi::ConfigureCapi(CBVComDirect& link)
{
    return CapiSettingsDialog::Run(TopWindow(), link);
}

bool GuiCommandUi::ConfigureIsdn(CBVComIsdn& link)
{
    return IsdnSettingsDialog::Run(TopWindow(), link);
}

bool GuiCommandUi::AskDestination(wxString& number)
{
    wxTextEntryDialog dialog(TopWindow(), BV_TR("Bitte Zielrufnummer angeben"), BV_CAPTION, number,
                             wxOK | wxCANCEL | wxCENTRE);
    // On Cancel, number keeps the value it came in with.
    if (dialog.ShowModal() != wxID_OK)
        return false;
    number = dialog.GetValue();
    return true;
}

GuiCommandUi& InstallGuiCommandUi()
{
    // A function-local static, so there is one instance per process; every call installs the same
    // one again.
    static GuiCommandUi ui;
    SetDefaultCommandUi(&ui);
    return ui;
}

CBVCom* CreateConnection(long comType)
{
    InstallGuiCommandUi();
    switch (comType) {
    case settings::kComTypeIsdn:
        return new CBVComIsdn;
    case settings::kComTypeDirect:
        return new CBVComDirect;
    case settings::kComTypeSerial:
        return new CBVComSerial;
    default:
        // An unknown type gives null, and the caller has to check for it.
        return nullptr;
    }
}

} // namespace bv
