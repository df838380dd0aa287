/*
 * Builds the list of serial ports: the fixed COM entries, then the USB serial devices found in
 * devDir in numeric order. It also translates between a list index and the SerialSelection kept
 * under two configuration keys. ReadSerialSelection() and WriteSerialSelection() move both keys
 * together. EntryIndexForSelection() and SelectEntry() convert between an entry index and a
 * selection, and ListSerialPortsFor() appends the stored device when it is absent, so that
 * EntryIndexForSelection() can find it.
 */
#include "com/transport/serial_port_list.h"

#include <algorithm>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <wx/confbase.h>

namespace bv {

const wxChar kComPortKey[] = wxT("/ComConfig/ComPort");
const wxChar kComDeviceKey[] = wxT("/ComConfig/ComDevice");

namespace {

// The sort key of one USB device: its prefix, its number, and the original name used to build the
// path.
struct UsbName
{
    std::string prefix;
    unsigned long number;
    std::string name;
};

// "ttyUSB12" -> prefix "ttyUSB", number 12; false for any other name.
bool ParseUsbName(const std::string& name, UsbName& out)
{
    for (const char* prefix : {"ttyUSB", "ttyACM"}) {
        std::string p(prefix);
        // The name must be longer than the prefix, so "ttyUSB" alone is skipped.
        if (name.size() <= p.size() || name.compare(0, p.size(), p) != 0)
            continue;
        std::string digits = name.substr(p.size());
        // A suffix that is not all digits, such as "ttyUSB0.1", rejects the name. The limit of 9
        // digits keeps std::stoul within the range of unsigned long, since 999999999 < 4294967295.
        if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        out = UsbName{p, std::stoul(digits), name};
        return true;
    }
    return false;
}

wxString Join(const wxString& dir, const wxString& name)
{
    // Avoids a double slash: both "/dev" and "/dev/" with "ttyS0" give "/dev/ttyS0".
    return dir.EndsWith(wxT("/")) ? dir + name : dir + wxT("/") + name;
}

} // namespace

wxString SerialPathForComIndex(long index, const wxString& devDir)
{
    if (index < 0)
        return wxString();
    // Any non-negative index maps to a path, for example 9 to ttyS9, even beyond the eight COM
    // entries.
    return Join(devDir, wxString::Format(wxT("ttyS%ld"), index));
}

std::vector<SerialPortEntry> ListSerialPorts(const wxString& devDir)
{
    std::vector<SerialPortEntry> entries;
    for (int i = 0; i < kComEntryCount; ++i)
        entries.push_back({wxString::Format(wxT("COM%d"), i + 1), SerialPathForComIndex(i, devDir)});

    std::vector<UsbName> usb;
    // A directory that cannot be opened leaves only the COM entries.
    if (DIR* dir = ::opendir(devDir.utf8_str())) {
        while (dirent* e = ::readdir(dir)) {
            UsbName name;
            if (ParseUsbName(e->d_name, name))
                usb.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(usb.begin(), usb.end(), [](const UsbName& a, const UsbName& b) {
        // Numbers compare as integers, so ttyUSB2 comes before ttyUSB10. Prefixes compare as
        // strings, so every ttyACM device comes before every ttyUSB device.
        return a.prefix != b.prefix ? a.prefix < b.prefix : a.number < b.number;
    });
    for (const UsbName& u : usb) {
        wxString path = Join(devDir, wxString::FromUTF8(u.name));
        // USB entries use the path as their label.
        entries.push_back({path, path});
    }
    return entries;
}

wxString SerialSelection::Path(const wxString& devDir) const
{
    return device.empty() ? SerialPathForComIndex(comPort, devDir) : device;
}

SerialSelection ReadSerialSelection(wxConfigBase* config)
{
    SerialSelection s;
    if (config) {
        // Missing keys give 0 and an empty device. Trimming makes a whitespace-only device count
        // as empty, so the COM index is used.
        config->Read(kComPortKey, &s.comPort, 0L);
        config->Read(kComDeviceKey, &s.device, wxString());
        s.device.Trim().Trim(false);
    }
    return s;
}

bool WriteSerialSelection(wxConfigBase* config, const SerialSelection& selection)
{
    if (!config)
        return false;
    bool ok = config->Write(kComPortKey, selection.comPort);
    // The Write() call is evaluated before "&& ok", so the second key is written even when the
    // first write failed; the same order makes Flush() run every time.
    ok = config->Write(kComDeviceKey, selection.device) && ok;
    return config->Flush() && ok;
}

int EntryIndexForSelection(const std::vector<SerialPortEntry>& entries, const SerialSelection& selection)
{
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!selection.device.empty() ? entries[i].path == selection.device
                                      : static_cast<long>(i) == selection.comPort && i < kComEntryCount)
            return static_cast<int>(i);
    return -1;
}

SerialSelection SelectEntry(const std::vector<SerialPortEntry>& entries, int index, const SerialSelection& current)
{
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size())
        return current;
    SerialSelection s = current;
    // A COM entry clears the device. Any other entry keeps comPort unchanged.
    if (index < kComEntryCount) {
        s.comPort = index;
        s.device.clear();
    } else {
        s.device = entries[index].path;
    }
    return s;
}

std::vector<SerialPortEntry> ListSerialPortsFor(const SerialSelection& selection, const wxString& devDir)
{
    std::vector<SerialPortEntry> entries = ListSerialPorts(devDir);
    // The added entry uses the device path as both label and path.
    if (!selection.device.empty() && EntryIndexForSelection(entries, selection) < 0)
        entries.push_back({selection.device, selection.device});
    return entries;
}

} // namespace bv
