#pragma once
// "Least Cost Router" / "Information": what the configuration says about the
// device itself, read-only.
#include "pages/base/config_page.h"

namespace bv {

class DeviceInfoPage : public ConfigPage
{
public:
    enum
    {
        kIdType = 1100,
        kIdFeatures = 1101,
        kIdSerial = 1102,
        kIdOsVersion = 1103,
        kIdProductionDate = 1104,
        kIdLastUpdate = 1105,
    };

    DeviceInfoPage(wxWindow* parent, DeviceConfig* config);
    ~DeviceInfoPage() override;
};

} // namespace bv
