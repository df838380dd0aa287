/*
 * Creates the panel at the parent's client size and has validation and data transfer recurse into
 * child windows such as static boxes.
 */
#include "pages/config_page.h"

namespace bv {

ConfigPage::ConfigPage(wxWindow* parent, DeviceConfig* config, long style)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, parent ? parent->GetClientSize() : wxDefaultSize, style),
      config(config)
{
    SetExtraStyle(GetExtraStyle() | wxWS_EX_VALIDATE_RECURSIVELY);
}

ConfigPage::~ConfigPage() = default;

} // namespace bv
