#pragma once
// "Rufnummern": the area code set in the device and the contract number of
// the line (written through on every change), and the programming MSN (shown).
#include <wx/textctrl.h>

#include "pages/base/config_page.h"

namespace bv {

class NumbersPage : public ConfigPage
{
public:
    enum
    {
        kIdAreaCode = 1100,
        kIdContractNumber = 1101,
        kIdProgrammingMsn = 1102,
    };

    NumbersPage(wxWindow* parent, DeviceConfig* config);
    ~NumbersPage() override;

private:
    void OnText(wxCommandEvent& event);

    bool ready = false;

    wxDECLARE_EVENT_TABLE();
};

} // namespace bv
