/*
 * Shows six read-only facts from the configuration in a two-column grid of labels and text fields,
 * filled once when the page is built.
 */
#include "pages/device_info_page.h"

#include <wx/textctrl.h>

#include "config/bvtext.h"
#include "config/device_config.h"
#include "pages/base/page_util.h"

namespace bv {

DeviceInfoPage::DeviceInfoPage(wxWindow* parent, DeviceConfig* config) : ConfigPage(parent, config)
{
    const wxString labels[] = {
        BV_TR("Gerätetyp"),
        BV_TR("Leistungsmerkmale"),
        BV_TR("Interne Seriennummer"),
        BV_TR("Betriebssystem-Versionsnummer"),
        BV_TR("Produktionsdatum (wenn bekannt)"),
        BV_TR("Letztes Update"),
    };

    wxBoxSizer* page = new wxBoxSizer(wxVERTICAL);
    // A 600-pixel wide empty spacer sets the page's minimum width.
    page->Add(600, 0);
    wxFlexGridSizer* grid = new wxFlexGridSizer(2, 0, 0);
    grid->AddGrowableCol(1);
    page->Add(grid, 0, wxEXPAND | wxALL, 2);
    for (int i = 0; i < 6; ++i) {
        AddLabel(grid, this, labels[i]);
        // Each field's id is kIdType plus its row, so the rows follow the enum's order.
        grid->Add(new wxTextCtrl(this, kIdType + i, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY),
                  0, wxEXPAND | wxALL, 3);
    }
    SetSizer(page);
    Layout();

    // In the same order as labels; the two dates use the locale's date form (%x).
    const wxString values[] = {
        config->GetDeviceTypeName(),
        config->GetFeatureText(),
        config->GetSerialNumber(),
        wxString::Format(wxT("%u"), config->GetOsVersion()),
        config->GetProductionDate().Format(wxT("%x")),
        config->GetLastUpdateDate().Format(wxT("%x")),
    };
    // Finds each field again by its id to fill it.
    for (int i = 0; i < 6; ++i)
        ShowReadOnlyValue(static_cast<wxTextCtrl*>(FindWindow(kIdType + i)), values[i]);
}

DeviceInfoPage::~DeviceInfoPage() = default;

} // namespace bv
