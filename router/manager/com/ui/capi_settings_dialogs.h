#pragma once
// The settings dialogs of the CAPI connections. On OK the values go into the
// connection and the settings store; on Cancel nothing changes.
//   "CAPI-Einstellungen" (CBVComDirect): controller and automatic-read
//     interval ("/ComConfig/Controller", "/ComConfig/AutoRead").
//   "ISDN-Einstellungen" (CBVComIsdn): outside-line prefix, controller,
//     sender number, remote maintenance from this PC and the interval
//     ("/ComConfig/Controller", "/ComConfig/Absendnummer",
//     "/ComConfig/Amtprefix", "/ComConfig/Fernaendern", "/ComConfig/AutoRead").
// Both also carry the check before sending ("/ComConfig/DiffBeforeSend").
// A numeric text that is not a number counts as 0; the automatic-read
// interval must be 0 (never) or 1 to 1440 minutes, or OK refuses with a
// message and the dialog stays open.
#include <wx/dialog.h>

class CBVComDirect;
class CBVComIsdn;
class wxCheckBox;
class wxSizer;
class wxTextCtrl;

namespace bv {

class CapiSettingsDialog : public wxDialog
{
public:
    CapiSettingsDialog(wxWindow* parent, const CBVComDirect& link);
    // Shows the dialog for link; true (values taken over) on OK.
    static bool Run(wxWindow* parent, CBVComDirect& link);
    // Takes the values over into link and the settings store.
    void Apply(CBVComDirect& link);

    wxTextCtrl* GetControllerText() const { return m_controller; }
    wxTextCtrl* GetIntervalText() const { return m_interval; }
    wxCheckBox* GetSendCheck() const { return m_sendCheck; }

private:
    wxString m_controllerText;
    wxString m_intervalText;
    wxTextCtrl* m_controller = nullptr;
    wxTextCtrl* m_interval = nullptr;
    wxCheckBox* m_sendCheck = nullptr;
};

class IsdnSettingsDialog : public wxDialog
{
public:
    IsdnSettingsDialog(wxWindow* parent, const CBVComIsdn& link);
    static bool Run(wxWindow* parent, CBVComIsdn& link);
    void Apply(CBVComIsdn& link);

    wxTextCtrl* GetPrefixText() const { return m_prefix; }
    wxTextCtrl* GetControllerText() const { return m_controller; }
    wxTextCtrl* GetOwnNumberText() const { return m_ownNumber; }
    wxCheckBox* GetRemoteCheck() const { return m_remote; }
    wxTextCtrl* GetIntervalText() const { return m_interval; }
    wxCheckBox* GetSendCheck() const { return m_sendCheck; }

private:
    wxString m_prefixText;
    wxString m_controllerText;
    wxString m_ownNumberText;
    bool m_remoteChange = false;
    wxString m_intervalText;
    wxTextCtrl* m_prefix = nullptr;
    wxTextCtrl* m_controller = nullptr;
    wxTextCtrl* m_ownNumber = nullptr;
    wxCheckBox* m_remote = nullptr;
    wxTextCtrl* m_interval = nullptr;
    wxCheckBox* m_sendCheck = nullptr;
};

} // namespace bv
