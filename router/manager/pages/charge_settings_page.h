#pragma once
// "Gebühreneinstellungen": how the device passes charge information to the
// telephones: none, as amounts, or as pulses of a given price. The whole
// setting is chargeUnitPrice (0xFFFF none, 0 amounts, else the pulse price).
#include <cstdint>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include "config/vocabulary.h"
#include "pages/base/config_page.h"
#include "pages/base/validators.h"

namespace bv {

// The pulse price: shows nothing while the mode is not "pulses" and stores
// only while its field is enabled, so a disabled field never changes the mode.
// A pulse costs at least 0,001: an empty or zero price (which the record
// would read as "amounts") is refused with a message and the price stays.
class ChargePriceValidator : public AmountValidator
{
public:
    using AmountValidator::AmountValidator;

    wxObject* Clone() const override { return new ChargePriceValidator(*this); }
    std::uint32_t getValue() override;
    void setValue(std::uint32_t value) override;
    std::uint32_t GetMinimum() const override { return 1; }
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
    // The combo box's entries, in the vocabulary's order.
    enum Mode { kModeNone = kChargeModeNone, kModeAmounts = kChargeModeAmounts, kModePulses = kChargeModePulses };

    ChargeSettingsPage(wxWindow* parent, DeviceConfig* config);
    ~ChargeSettingsPage() override;

    // The choice and the price field show the stored mode, then the price.
    bool TransferDataToWindow() override;

private:
    void OnMode(wxCommandEvent& event);
    void ChangeMode(int mode);
    void ShowStoredMode();

    std::uint16_t rememberedPrice;
    wxComboBox* mode = nullptr;
    wxTextCtrl* price = nullptr;

    wxDECLARE_EVENT_TABLE();
};

} // namespace bv
