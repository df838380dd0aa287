#pragma once
// "RS232-Einstellungen": the port of the serial connection ("COM1" to "COM8"
// and the USB serial adapters present) and the automatic-read interval. On OK
// the values go into the connection and the settings store
// ("/ComConfig/ComPort", "/ComConfig/ComDevice", "/ComConfig/AutoRead"),
// with the check before sending ("/ComConfig/DiffBeforeSend").
// An interval other than 0 (never) or 1 to 1440 minutes is refused on OK with
// a message; the dialog stays open.
#include <vector>

#include <wx/dialog.h>

#include "com/transport/serial_port_list.h"

class CBVComSerial;
class wxCheckBox;
class wxComboBox;
class wxTextCtrl;

class SerialSettingsDialog : public wxDialog
{
public:
    SerialSettingsDialog(wxWindow* parent, const CBVComSerial& link);

    // Shows the dialog for link; true (values taken over) on OK.
    static bool Run(wxWindow* parent, CBVComSerial& link);

    // Takes the dialog's values over into link and the settings store.
    void Apply(CBVComSerial& link) const;

    wxComboBox* GetPortList() const { return m_port; }
    wxTextCtrl* GetIntervalText() const { return m_interval; }
    wxCheckBox* GetSendCheck() const { return m_sendCheck; }
    const std::vector<bv::SerialPortEntry>& GetEntries() const { return m_entries; }

private:
    std::vector<bv::SerialPortEntry> m_entries;
    wxString m_intervalText; // the validator's copy
    wxComboBox* m_port = nullptr;
    wxTextCtrl* m_interval = nullptr;
    wxCheckBox* m_sendCheck = nullptr;
};
