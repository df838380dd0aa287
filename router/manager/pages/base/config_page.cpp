/*
 * Implements the base page: the constructor sizes the panel to its parent's client area and turns
 * on recursive validation. TransferDataFromWindow first walks the whole window tree and finishes
 * each open cell text or choice editor as committed, then lets the panel run its validators.
 */
#include "pages/base/config_page.h"

#include "pages/base/cell_editors.h"

#include <wx/weakref.h>

#include <vector>

namespace bv {

ConfigPage::ConfigPage(wxWindow* parent, DeviceConfig* config, long style)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, parent ? parent->GetClientSize() : wxDefaultSize, style),
      config(config)
{
    // With this flag, controls nested in static boxes or sub-panels also take part in the
    // validators' transfers.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_VALIDATE_RECURSIVELY);
}

ConfigPage::~ConfigPage() = default;

bool ConfigPage::TransferDataFromWindow()
{
    CommitCellEditors(this);
    return wxPanel::TransferDataFromWindow();
}

void ConfigPage::CommitCellEditors(wxWindow* window)
{
    // Weak copies: the page's end-of-edit handler may change the windows.
    std::vector<wxWeakRef<wxWindow>> children;
    for (wxWindow* child : window->GetChildren())
        children.emplace_back(child);
    for (wxWindow* child : children) {
        if (!child)
            continue;
        if (auto* text = dynamic_cast<CellTextEditor*>(child)) {
            if (!text->IsFinished())
                text->Finish(true);
        } else if (auto* choice = dynamic_cast<CellChoiceEditor*>(child)) {
            if (!choice->IsFinished())
                choice->Finish(true);
        } else {
            CommitCellEditors(child);
        }
    }
}

} // namespace bv
