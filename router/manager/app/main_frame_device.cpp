// The main frame's device side: reading and sending the configuration, the
// device commands, the link type and its settings, the automatic read.
#include "app/main_frame.h"

#include "app/catalogs.h"
#include "config/vocabulary.h"
#include "app/ids.h"
#include "app/settings.h"
#include "com/commands.h"
#include "config/bvtext.h"
#include "config/device_config.h"

#include <wx/menu.h>
#include <wx/msgdlg.h>

using namespace bv;

void MainFrame::ReadConfiguration()
{
    if (!link)
        return;
    readTimer.Stop();
    if (ConfirmDiscard()) {
        auto* record = new DeviceConfig;
        if (link->ReadConfig(record) == kCommandSuccess)
            AdoptReadRecord(record);
        else
            delete record; // the command layer has told the user
    }
    ShowReady();
}

void MainFrame::AdoptReadRecord(DeviceConfig* record)
{
    const unsigned type = record->GetDeviceType();
    if (!IsAcceptedOnRead(type)) {
        wxString name = record->GetDeviceTypeName();
        wxString code = wxString::Format(wxT("%u"), type);
        delete record;
        wxMessageBox(FillIn(BV_TR("Das Gerät meldet den Gerätetyp %s, den dieses Programm nicht bearbeiten kann. "
                                  "Die gelesenen Daten wurden nicht übernommen."),
                            name.empty() ? code : name + wxT(" (") + code + wxT(")")),
                     BV_CAPTION, wxOK | wxICON_ERROR | wxCENTRE, this);
        return;
    }
    ClearDocument();
    delete config;
    config = record;
    config->SetModified(false); // just read: nothing unsaved yet
    BuildTree();
    StartReadTimer();
}

void MainFrame::StartReadTimer()
{
    if (autoReadMinutes > 0)
        readTimer.Start(static_cast<int>(autoReadMinutes * 60 * 1000), wxTIMER_ONE_SHOT);
}

void MainFrame::OnRead(wxCommandEvent&)
{
    ReadConfiguration();
}

void MainFrame::OnReadTimer(wxTimerEvent&)
{
    // A command still running (the timer can fire while it waits for the
    // device) is not interrupted: the read comes one interval later.
    if (link && link->IsCommandRunning()) {
        StartReadTimer();
        return;
    }
    ReadConfiguration();
}

void MainFrame::OnSend(wxCommandEvent&)
{
    StoreCurrentPage();
    if (config && link)
        link->WriteConfig(config);
}

void MainFrame::OnDeviceCommand(wxCommandEvent& event)
{
    if (!link)
        return;
    switch (event.GetId()) {
    case kIdClearLast: link->RunClearLast(config); break;
    case kIdClearAll: link->RunClearAll(config); break;
    case kIdClearProvider: AskProviderAndClear(); break;
    case kIdUpdate: link->RunUpdate(config); break;
    case kIdDefaults: link->RunDefaults(config); break;
    case kIdAutoConf: link->RunAutoConf(config); break;
    case kIdTraceOn: link->RunTraceOn(config); break;
    case kIdTraceOff: link->RunTraceOff(config); break;
    case kIdDateTime: SetDeviceDateTime(); break;
    default: break;
    }
}

void MainFrame::ReplaceLink(CBVCom* newLink)
{
    delete link;
    link = newLink;
}

void MainFrame::OnLinkType(wxCommandEvent& event)
{
    const int id = event.GetId();
    const long type = id == kIdLinkIsdn     ? settings::kComTypeIsdn
                      : id == kIdLinkDirect ? settings::kComTypeDirect
                      : id == kIdLinkSerial ? settings::kComTypeSerial
                                            : settings::kComTypeNone;
    ReplaceLink(nullptr);
    for (int item : {kIdLinkIsdn, kIdLinkDirect, kIdLinkSerial})
        GetMenuBar()->Check(item, item == id);
    ReplaceLink(CreateConnection(type));
    settings::Write(settings::ComType, type);
    linkType = static_cast<int>(type);
}

void MainFrame::OnLinkSettings(wxCommandEvent&)
{
    readTimer.Stop();
    if (link)
        link->Configure();
    autoReadMinutes = settings::Read(settings::AutoRead);
    StartReadTimer();
}

void MainFrame::OnReadAfterStart(wxCommandEvent& event)
{
    settings::Write(settings::DirectDownload, event.IsChecked());
}

bool MainFrame::StartupCheck()
{
    if (!CheckStartupPassword()) {
        Close(true);
        return false;
    }
    if (settings::Read(settings::DirectDownload))
        ReadConfiguration();
    return true;
}
