#pragma once
// "Aktueller Status / Tracer": the call statistics the device reported and
// the trace text collected from it, read-only, as they were when the page
// was built.
#include <cstdint>
#include <wx/string.h>

#include "config/vocabulary.h"
#include "pages/base/config_page.h"

namespace bv {

class AlignedGroupSizer;

class StatusPage : public ConfigPage
{
public:
    enum
    {
        kIdLastPrefix = 1100,
        kIdLastName = 1101,
        kIdLastDuration = 1102,
        kIdLastCharges = 1103,
        kIdLastSavings = 1104,
        kIdTotalDuration = 1105,
        kIdTotalCharges = 1106,
        kIdTotalSavings = 1107,
        kIdAttemptPrefix = 1108,
        kIdAttemptName = 1109,
        kIdTrace = 1110,
    };

    StatusPage(wxWindow* parent, DeviceConfig* config);
    ~StatusPage() override;

private:
    void AddProviderRow(wxSizer* group, wxWindow* box, int prefixId, int nameId);
    void AddFigureRow(wxSizer* group, wxWindow* box, int firstId);
    void Fill();

    wxDECLARE_EVENT_TABLE();
};

} // namespace bv
