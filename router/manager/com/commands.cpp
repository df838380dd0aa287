// The command entry points: busy cursor, the command, and the user's error
// message on failure. Reads and writes show the transfer dialog (TransferDialog)
// while they run.
#include "com/commands.h"

#include "config/bvtext.h"

#include <wx/app.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>
#include <wx/window.h>

void CBVCom::SetTransferStatus(const wxString& text, bool final)
{
    // The transfer dialog is shown by reads and writes once it exists; until
    // then there is nothing to show the status in.
    (void)text;
    (void)final;
}

int CBVCom::Execute(bv::DeviceConfig* config, const std::function<int()>& command, const wxString& errorText)
{
    // One command at a time: a command started while another one runs (from
    // a timer or an event handled while the first one waits) is refused.
    if (m_running) {
        wxLogMessage(wxT("Command refused: another command is running"));
        return bv::kCommandFailure;
    }
    m_running = true;
    m_config = config;
    int result;
    {
        // No input reaches the program's windows while the command runs.
        wxWindowDisabler noInput;
        wxBusyCursor busy;
        result = command();
    }
    m_result = result;
    if (result == bv::kCommandFailure) {
        if (m_dialog)
            SetTransferStatus(errorText, true);
        else
            wxMessageBox(errorText, BV_CAPTION, wxOK | wxICON_ERROR, wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    }
    m_dialog = nullptr; // the transfer dialog of a read or write ends here
    m_running = false;
    return result;
}

int CBVCom::ReadConfig(bv::DeviceConfig* config)
{
    // Transfer dialog: "Daten auslesen..."
    return Execute(config, [this, config] { return GetConfig(config); },
                   BV_TR("Beim Lesen der Daten ist ein Fehler aufgetreten!"));
}

int CBVCom::WriteConfig(bv::DeviceConfig* config)
{
    // Transfer dialog: "Daten schreiben..."
    return Execute(config, [this, config] { return PutConfig(config); },
                   BV_TR("Beim Schreiben der Daten ist ein Fehler aufgetreten!"));
}

int CBVCom::RunCommand(bv::DeviceConfig* config, const std::function<int()>& command)
{
    return Execute(config, command, BV_TR("Beim Senden des Befehls ist ein Fehler aufgetreten!"));
}

int CBVCom::RunClearLast(bv::DeviceConfig* config) { return RunCommand(config, [this] { return ClearLast(); }); }
int CBVCom::RunClearAll(bv::DeviceConfig* config) { return RunCommand(config, [this] { return ClearAll(); }); }
int CBVCom::RunUpdate(bv::DeviceConfig* config) { return RunCommand(config, [this] { return Update(); }); }
int CBVCom::RunDefaults(bv::DeviceConfig* config) { return RunCommand(config, [this] { return Defaults(); }); }
int CBVCom::RunAutoConf(bv::DeviceConfig* config) { return RunCommand(config, [this] { return AutoConf(); }); }
int CBVCom::RunTraceOn(bv::DeviceConfig* config) { return RunCommand(config, [this] { return TraceOn(); }); }
int CBVCom::RunTraceOff(bv::DeviceConfig* config) { return RunCommand(config, [this] { return TraceOff(); }); }

int CBVCom::RunClearProvider(bv::DeviceConfig* config, const wxString& provider)
{
    const wxString text = provider.empty() ? wxString(wxT("*")) : provider;
    return RunCommand(config, [this, &text] { return ClearProvider(text); });
}

int CBVCom::RunDateTime(bv::DeviceConfig* config, const wxDateTime& moment)
{
    return RunCommand(config, [this, &moment] { return DateTime(moment); });
}
