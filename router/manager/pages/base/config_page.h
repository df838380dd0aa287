#pragma once
// Base of every configuration page: a panel in the frame's page area that
// edits the one DeviceConfig held by the frame (not owned; the frame destroys
// every page before it replaces or deletes the record).
//
// The frame calls TransferDataToWindow() each time the page is shown and
// TransferDataFromWindow() before the tree selection changes and before saving
// or sending; a false result from the latter keeps the page selected. The
// validators of the page's controls are transferred recursively, so controls
// may live inside static boxes. Before it transfers, TransferDataFromWindow()
// commits the in-place cell editors still open on the page, so that what the
// user typed reaches the record as if Enter had been pressed.
#include <wx/panel.h>

namespace bv {

class DeviceConfig;

class ConfigPage : public wxPanel
{
public:
    ConfigPage(wxWindow* parent, DeviceConfig* config, long style = wxTAB_TRAVERSAL | wxNO_BORDER);
    ~ConfigPage() override;

    DeviceConfig* GetConfig() const { return config; }

    // Commits open cell editors, then transfers every validator's value.
    bool TransferDataFromWindow() override;
    // Commits the cell editors open anywhere below window (Enter's result:
    // the page's end-of-edit handler decides what is stored).
    static void CommitCellEditors(wxWindow* window);

protected:
    DeviceConfig* config;
};

} // namespace bv
