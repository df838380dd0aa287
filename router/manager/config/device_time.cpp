/*
 * Converts device seconds to calendar fields for display, raising any 1970 hour before noon to 12.
 */
#include "config/device_time.h"

namespace bv {

DeviceTime DeviceTimeFromSeconds(std::uint32_t seconds)
{
    DeviceTime t = CivilTime::FromDeviceSeconds(seconds);
    if (t.year == 1970 && t.hour < 12)
        t.hour = 12;
    return t;
}

} // namespace bv
