#pragma once
// The configuration printout: fixed-layout lines framed by asterisks, 80
// characters each (a port line of an internal number may be longer).
// DeviceConfig::BuildReport() is the program's entry; this lower level takes
// the money conventions and the settings store explicitly (tests, tools).
#include <string>
#include <vector>

#include "config/vocabulary.h"

class wxConfigBase;

namespace bv {

class DeviceConfig;

// The report as cp1252 lines without their "\n". `settings` gives the local
// names of speed dials ("/Kurzwahlen") and blocked numbers ("/Sperrnummern");
// its current group is the same after the call. Null means no names.
std::vector<std::string> BuildReportLines(const DeviceConfig& config, const MoneyConventions& money,
                                          wxConfigBase* settings);

// "%D Tag(e), %H:%M:%S" (the format passes through the catalogue) for a
// duration in seconds: 90061 gives "1 Tag(e), 01:01:01".
wxString FormatDuration(std::uint32_t seconds);

} // namespace bv
