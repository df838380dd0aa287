// The main frame's device side: reading and sending the configuration, the
// device commands, the link type and its settings, the automatic read.
#include "app/main_frame.h"

#include "core/catalogs.h"
#include "config/vocabulary.h"
#include "app/ids.h"
#include "core/settings.h"
#include "com/connection/commands.h"
#include "config/bvtext.h"
#include "config/config_file.h"
#include "config/device_config.h"
#include "pages/base/page_util.h"

#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include <algorithm>

using namespace bv;

void MainFrame::ReadConfiguration()
{
    if (!link)
        return;
    readTimer.Stop();
    // A read destroys the pages: never under a dialog or handler that may
    // still use them. It follows as soon as that has ended.
    if (!MayReplacePages()) {
        readPending = true;
        RunPendingWork();
        return;
    }
    readPending = false;
    if (ConfirmDiscard()) {
        auto* record = new DeviceConfig;
        if (link->ReadConfig(record) == kCommandSuccess)
            AdoptReadRecord(record);
        else
            delete record; // the command layer has told the user
    }
    readPending = false; // a timer firing meanwhile is answered by this read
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
    if (autoReadMinutes <= 0)
        return;
    const long long minutes = std::min<long long>(autoReadMinutes, kMaxAutoReadMinutes);
    readTimer.Start(static_cast<int>(minutes * 60LL * 1000LL), wxTIMER_ONE_SHOT);
}

void MainFrame::RestartReadInterval()
{
    readTimer.Stop();
    readPending = false;
    StartReadTimer();
}

long MainFrame::ReadAutoReadMinutes()
{
    const long minutes = settings::Read(settings::AutoRead);
    if (IsValidAutoReadMinutes(minutes))
        return minutes;
    wxLogMessage(wxT("AutoRead=%ld is outside 0..%ld minutes: no automatic read"), minutes, kMaxAutoReadMinutes);
    return 0;
}

void MainFrame::OnRead(wxCommandEvent&)
{
    ReadConfiguration();
}

void MainFrame::OnReadTimer(wxTimerEvent&)
{
    // The timer can fire inside a dialog's loop or while a command waits for
    // the device: the read then waits until that has ended (ReadConfiguration).
    ReadConfiguration();
}

void MainFrame::OnSend(wxCommandEvent&)
{
    // Saving and sending go on whatever the page's transfer returns.
    StoreCurrentPage();
    if (!config || !link)
        return;
    // A damaged dial plan (a list cycle, wrong counts) would become the
    // device's own numbering plan: it is not sent, and the port stays shut.
    std::string why;
    if (!IsDialPlanStoreSendable(*config, &why)) {
        wxLogMessage(wxT("PutConfig refused: dial-plan store damaged: %s"), wxString::FromUTF8(why));
        wxMessageBox(BV_TR("Die Telefonanlagen-Daten dieser Konfiguration sind beschädigt.\n"
                           "Die Konfiguration wird deshalb nicht gesendet."),
                     BV_CAPTION, wxOK | wxICON_ERROR | wxCENTRE, this);
        return;
    }
    // With "Vor dem Übertragen Unterschiede anzeigen" the device is read
    // first and the user sees what the send would change.
    if (settings::Read(settings::DiffBeforeSend) && !ConfirmSendAfterCompare())
        return;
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
    readPending = false; // the new interval decides
    if (link)
        link->Configure();
    autoReadMinutes = ReadAutoReadMinutes();
    StartReadTimer();
}

void MainFrame::OnReadAfterStart(wxCommandEvent& event)
{
    settings::Write(settings::DirectDownload, event.IsChecked());
}

bool MainFrame::StartupCheck(const wxString& fileToOpen)
{
    if (!CheckStartupPassword()) {
        Close(true);
        return false;
    }
    // A file asked for by name wins over the read after start, which would
    // replace it at once.
    if (!fileToOpen.empty())
        OpenConfigurationFile(fileToOpen);
    else if (settings::Read(settings::DirectDownload))
        ReadConfiguration();
    return true;
}
