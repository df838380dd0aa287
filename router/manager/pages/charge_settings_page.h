#pragma once
// "Gebühreneinstellungen": how the device passes charge information to the
// telephones: none, as amounts, or as pulses of a given price. The whole
// setting is chargeUnitPrice (0xFFFF none, 0 amounts, else the pulse price).
#include <cstdint>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include "pages/config_page.h"
#include "pages/validators.h"

namespace bv {

// The pulse price: shows nothing while the mode is not "pulses" and stores
// only while its field is enabled, so a disabled field never changes the mode.
class ChargePriceValidator : public AmountValidator
{
public:
    using AmountValidator::AmountValidator;

    wxObject* Clone() const override { return new ChargePriceValidator(*this); }
    std::uint32_t getValue() override;
    void setValue(std::uint32_t value) override;
    bool TransferToWindow() override;
};

class ChargeSettingsPage : public ConfigPage
{
public:
    enum
    {
        kIdMode = 1100,
        kIdPrice = 1101,
    };
    enum Mode { kModeNone = 0, kModeAmounts = 1, kModePulses = 2 };

    ChargeSettingsPage(wxWindow* parent, DeviceConfig* config);
    ~ChargeSettingsPage() override;

private:
    void OnMode(wxCommandEvent& event);
    void ChangeMode(int mode);

    std::uint16_t rememberedPrice;
    wxComboBox* mode = nullptr;
    wxTextCtrl* price = nullptr;

    wxDECLARE_EVENT_TABLE();
};

} // namespace bv
