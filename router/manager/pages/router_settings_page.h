/*
 * Declares the router settings page: four boxed groups of controls, each bound by its id to a
 * handler that writes into the shared DeviceConfig, and a one-shot timer for the line type notice.
 */
#pragma once
// "Konfiguration": the central routing switches of the device. Every control
// writes its value into the record the moment it changes.
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "pages/base/config_page.h"
#include "pages/base/page_util.h"

namespace bv {

class RouterSettingsPage : public ConfigPage
{
public:
    // The ids bind each control to the event table and the handler switches; kIdClock has no event
    // entry because the clock field is read-only.
    enum
    {
        kIdLcrActive = 1100,
        kIdProfile = 1101,
        kIdAttempts = 1102,
        kIdDisplay = 1103,
        kIdAnnounce = 1104,
        kIdClock = 1105,
        kIdIgnoreIsdnTime = 1106,
        kIdCommandPrefix = 1107,
        kIdTrunkPrefix = 1108,
        kIdLineType = 1109,
        kIdNoDefaultPrefix = 1110,
        kIdDeactivateBus = 1111,
        kIdNoticeTimer = 1116,
    };

    RouterSettingsPage(wxWindow* parent, DeviceConfig* config);
    ~RouterSettingsPage() override;

protected:
    // Shows the power-cycle notice after a line type change (modal).
    virtual void ShowLineTypeNotice();

private:
    wxStaticBoxSizer* BuildRoutingGroup();
    wxStaticBoxSizer* BuildInfoGroup();
    wxStaticBoxSizer* BuildClockGroup();
    wxStaticBoxSizer* BuildMiscGroup();
    void Fill();
    void ApplyEnabling();
    int ShownLineType() const;

    void OnCheck(wxCommandEvent& event);
    void OnCombo(wxCommandEvent& event);
    void OnText(wxCommandEvent& event);
    void OnNoticeTimer(wxTimerEvent& event);
    void Label(wxSizer* group, wxWindow* box, const wxString& text);
    wxCheckBox* CheckRow(wxSizer* group, wxWindow* box, const wxString& label, int id, const wxString& text);

    // False while the constructor builds and fills the controls; every handler returns at once
    // until it is set.
    bool ready = false;
    // Constructed with this page as owner and kIdNoticeTimer as id, so its event reaches
    // OnNoticeTimer.
    wxTimer noticeTimer;

    wxCheckBox* lcrActive = nullptr;
    wxComboBox* profile = nullptr;
    wxTextCtrl* attempts = nullptr;
    wxComboBox* display = nullptr;
    wxCheckBox* announce = nullptr;
    wxTextCtrl* clock = nullptr;
    wxCheckBox* ignoreIsdnTime = nullptr;
    wxTextCtrl* commandPrefix = nullptr;
    wxTextCtrl* trunkPrefix = nullptr;
    wxComboBox* lineType = nullptr;
    wxCheckBox* noDefaultPrefix = nullptr;
    wxCheckBox* deactivateBus = nullptr;

    wxDECLARE_EVENT_TABLE();
};

} // namespace bv
