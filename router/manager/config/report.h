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

// The extension flags as the printout names them, in its order. An entry
// with bit -1 stands for the dialling permission (bits 16-17, its label is a
// prefix: "BERECHTIGUNG: "); analogOnly entries are shown for numbers on an
// analog port only.
struct ExtensionFlagLabel
{
    int bit;
    const char* label;  // German, for BV_TR
    bool analogOnly;
};
const std::vector<ExtensionFlagLabel>& ExtensionFlagLabels();
// The printout's prefix of a diversion type (0 always, 1 busy, 2 no answer),
// of the emergency number and of the outgoing MSN, e.g. "UML. IMMER: ".
wxString DiversionLabel(int type);
wxString EmergencyLabel();
wxString OutgoingMsnLabel();

// "%D Tag(e), %H:%M:%S" (the format passes through the catalogue) for a
// duration in seconds: 90061 gives "1 Tag(e), 01:01:01".
wxString FormatDuration(std::uint32_t seconds);

} // namespace bv
