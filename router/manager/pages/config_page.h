#pragma once
// Base of every configuration page: a panel in the frame's page area that
// edits the one DeviceConfig held by the frame (not owned; the frame destroys
// every page before it replaces or deletes the record).
//
// The frame calls TransferDataToWindow() each time the page is shown and
// TransferDataFromWindow() before the tree selection changes and before saving
// or sending; a false result from the latter keeps the page selected. The
// validators of the page's controls are transferred recursively, so controls
// may live inside static boxes.
#include <wx/panel.h>

namespace bv {

class DeviceConfig;

class ConfigPage : public wxPanel
{
public:
    ConfigPage(wxWindow* parent, DeviceConfig* config, long style = wxTAB_TRAVERSAL | wxNO_BORDER);
    ~ConfigPage() override;

    DeviceConfig* GetConfig() const { return config; }

protected:
    DeviceConfig* config;
};

} // namespace bv
