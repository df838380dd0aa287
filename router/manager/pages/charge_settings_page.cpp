/*
 * Edits the charge setting, whose single stored value chargeUnitPrice carries both the mode and
 * the pulse price. The combo box picks the mode and writes the marker values at once.
 * ChargePriceValidator moves only a real price and blanks its field otherwise. rememberedPrice
 * keeps the last price while another mode is chosen, so switching back to pulses restores it.
 */
#include "pages/charge_settings_page.h"

#include <algorithm>
#include <wx/statbox.h>

#include "config/bvtext.h"
#include "config/device_config.h"
#include "pages/base/money_text.h"
#include "pages/base/page_util.h"

namespace bv {

namespace {

// The two marker values of chargeUnitPrice that are not pulse prices.
constexpr unsigned kNoCharges = 0xFFFF;
constexpr unsigned kAmounts = 0;

// Any other value is a price in thousandths, e.g. 25 for 0,025 per pulse.
bool IsPrice(unsigned value) { return value != kNoCharges && value != kAmounts; }

} // namespace

std::uint32_t ChargePriceValidator::getValue()
{
    return config->GetChargeUnitPrice();
}

void ChargePriceValidator::setValue(std::uint32_t value)
{
    // Storing only while enabled keeps a transfer from a disabled field from overwriting a marker
    // value, which would change the mode.
    if (GetWindow() && GetWindow()->IsEnabled())
        config->SetChargeUnitPrice(value);
}

bool ChargePriceValidator::TransferToWindow()
{
    // A marker value is not an amount, so the field is emptied instead of showing 0 or 65535
    // formatted as money.
    if (IsPrice(getValue()))
        return AmountValidator::TransferToWindow();
    if (wxTextCtrl* text = GetTextCtrl())
        text->ChangeValue(wxEmptyString);
    return true;
}

wxBEGIN_EVENT_TABLE(ChargeSettingsPage, ConfigPage)
    EVT_COMBOBOX(ChargeSettingsPage::kIdMode, ChargeSettingsPage::OnMode)
wxEND_EVENT_TABLE()

ChargeSettingsPage::ChargeSettingsPage(wxWindow* parent, DeviceConfig* config)
    : ConfigPage(parent, config)
{
    const unsigned stored = config->GetChargeUnitPrice();
    // Starts at 10 (0,010) when the stored value is a marker, so the first switch to pulses stores
    // a valid price.
    rememberedPrice = static_cast<std::uint16_t>(IsPrice(stored) ? stored : 10);

    wxBoxSizer* page = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* group =
        new wxStaticBoxSizer(wxVERTICAL, this, BV_TR("Einstellungen für Gebühren-Generierung"));
    wxStaticBox* box = group->GetStaticBox();
    page->Add(group, 0, wxEXPAND | wxALL, 2);

    wxFlexGridSizer* grid = new wxFlexGridSizer(2, 0, 0);
    grid->AddGrowableCol(1);
    group->Add(grid, 0, wxEXPAND);

    wxArrayString choices;
    for (ChargeMode m : {kChargeModeNone, kChargeModeAmounts, kChargeModePulses})
        choices.Add(GetChargeModeName(m));

    AddLabel(grid, box, BV_TR("Ge&bührenübertragung"));
    mode = new wxComboBox(box, kIdMode, wxEmptyString, wxDefaultPosition, wxDefaultSize, choices,
                          wxCB_READONLY | wxCB_DROPDOWN);
    int widest = 0;
    for (const wxString& choice : choices)
        widest = std::max(widest, mode->GetTextExtent(choice).x);
    // Sizes the read-only combo box to its widest entry so that no mode name is cut.
    mode->SetInitialSize(mode->GetSizeFromTextSize(widest));
    grid->Add(mode, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);

    AddLabel(grid, box, BV_TR("&Euro je Puls"));
    price = new wxTextCtrl(box, kIdPrice, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_RIGHT,
                           ChargePriceValidator(config));
    grid->Add(price, 0, wxEXPAND | wxALL, 3);

    SetSizer(page);
    Layout();
    // Runs after the controls exist; it also enables the price field only for pulses.
    ShowStoredMode();
}

ChargeSettingsPage::~ChargeSettingsPage() = default;

void ChargeSettingsPage::ShowStoredMode()
{
    const int shown = GetChargeModeOfPrice(config->GetChargeUnitPrice());
    if (mode->GetSelection() != shown)
        mode->SetSelection(shown);
    price->Enable(shown == kModePulses);
}

bool ChargeSettingsPage::TransferDataToWindow()
{
    // The mode is shown before the validators run, so the price field is already enabled or
    // disabled when ChargePriceValidator fills it.
    ShowStoredMode();
    return ConfigPage::TransferDataToWindow();
}

void ChargeSettingsPage::OnMode(wxCommandEvent& event)
{
    ChangeMode(event.GetSelection());
}

void ChargeSettingsPage::ChangeMode(int index)
{
    // Ignores any index outside the three modes, such as -1 for no selection.
    if (index < kModeNone || index > kModePulses)
        return;
    price->Enable(index == kModePulses);
    const unsigned stored = config->GetChargeUnitPrice();
    // Example: pulses at 25 switched to amounts stores 0 and remembers 25; switching back to
    // pulses finds no price stored and writes 25 again.
    if (index != kModePulses) {
        if (IsPrice(stored))
            rememberedPrice = static_cast<std::uint16_t>(stored);
        config->SetChargeUnitPrice(index == kModeNone ? kNoCharges : kAmounts);
    } else if (!IsPrice(stored)) {
        config->SetChargeUnitPrice(rememberedPrice);
    }
    // Refreshes the price field from the store: the price for pulses, empty otherwise.
    price->GetValidator()->TransferToWindow();
}

} // namespace bv
