#pragma once
// Device times: seconds since 1970-01-01 00:00:00 in the device's local time,
// without a time zone, as calendar fields (CivilTime). The device's own
// calendar arithmetic is used both ways; never mktime/localtime.
#include <cstdint>

#include "config/civil_time.h"

namespace bv {

// The fields of a device time are a civil time; the name stays for the code
// that speaks of device times.
using DeviceTime = CivilTime;

// Plain conversion, the exact inverse of DeviceTimeToSeconds.
inline DeviceTime DeviceTimeFromSecondsRaw(std::uint32_t seconds) { return CivilTime::FromDeviceSeconds(seconds); }

// The conversion used for display: as DeviceTimeFromSecondsRaw, but a time in
// 1970 before noon shows the hour as 12 (an unset device clock reads as
// 1970-01-01 12:00:00).
DeviceTime DeviceTimeFromSeconds(std::uint32_t seconds);

// Calendar to seconds. Returns false (and leaves *seconds alone) for a date
// before 1970, a field out of range (day beyond the month, hour 24, ...) or a
// time that does not fit in 32 bits.
inline bool DeviceTimeToSeconds(const DeviceTime& t, std::uint32_t* seconds) { return t.ToDeviceSeconds(seconds); }

} // namespace bv
