#pragma once
// The ports the RS232 link can use and how the choice is kept in the settings.
//
// Port list: the eight entries "COM1" to "COM8" (always present, mapped to
// /dev/ttyS0 ... /dev/ttyS7) followed by every USB serial adapter present
// (/dev/ttyUSB*, /dev/ttyACM*, labelled with their path, in natural order).
// The settings dialog shows the labels (translating "COM1"..."COM8").
//
// Settings: "/ComConfig/ComPort" (integer, default 0) keeps the COM index as
// always: n opens /dev/ttyS<n> (0 = COM1, 9 = COM10 = /dev/ttyS9).
// "/ComConfig/ComDevice" (text, default empty) holds a device path chosen
// besides the COM entries (a USB adapter, or any other terminal device such as
// a simulator's pty); when it is not empty it wins over "/ComConfig/ComPort".
// Choosing a COM entry stores its index and empties "/ComConfig/ComDevice";
// choosing another entry stores its path and leaves "/ComConfig/ComPort" as it
// was, so older versions reading only the index still find their port.
#include <vector>
#include <wx/string.h>

class wxConfigBase;

namespace bv {

extern const wxChar kComPortKey[];   // "/ComConfig/ComPort"
extern const wxChar kComDeviceKey[]; // "/ComConfig/ComDevice"

constexpr int kComEntryCount = 8;

struct SerialPortEntry
{
    wxString label; // "COM1" ... "COM8", or the device path
    wxString path;  // "/dev/ttyS0", "/dev/ttyUSB0", ...
};

// "/dev/ttyS<index>" for index >= 0; empty for a negative index.
wxString SerialPathForComIndex(long index, const wxString& devDir = wxT("/dev"));

// The list above, read from devDir (tests pass a directory of their own).
std::vector<SerialPortEntry> ListSerialPorts(const wxString& devDir = wxT("/dev"));

// The stored choice.
struct SerialSelection
{
    long comPort = 0;  // "/ComConfig/ComPort"
    wxString device;   // "/ComConfig/ComDevice"; empty = use comPort

    // The device to open.
    wxString Path(const wxString& devDir = wxT("/dev")) const;
};

SerialSelection ReadSerialSelection(wxConfigBase* config);
// Writes both keys (and flushes); false when the store refused a value.
bool WriteSerialSelection(wxConfigBase* config, const SerialSelection& selection);

// The entry a dialog shows selected for the stored choice: the entry with the
// stored device path, else the COM entry of the index; -1 when the list has
// neither (a device that is not present any more).
int EntryIndexForSelection(const std::vector<SerialPortEntry>& entries, const SerialSelection& selection);

// The choice after the user picked entries[index]; an index outside the list
// leaves the choice as it was.
SerialSelection SelectEntry(const std::vector<SerialPortEntry>& entries, int index, const SerialSelection& current);

// The list plus, when the stored device is not in it (an unplugged adapter,
// a pty), one more entry for it so that the dialog can still show it.
std::vector<SerialPortEntry> ListSerialPortsFor(const SerialSelection& selection, const wxString& devDir = wxT("/dev"));

} // namespace bv
