#pragma once
// How long a device that is alive (it answers the link's polls) may work on
// one step of a command before the manager gives up on it. The one table of
// these bounds is in work_bounds.cpp; the help's transfer topic states them.
//
// A step is the wait from the manager's request (a read request, a write
// block, a command) or the device's last message to the device's next
// message. A device that does not answer the polls at all is gone and ends
// the command after N2 polls (about four seconds), whatever the bound.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bv {

enum class DeviceWork
{
    Read,      // between the read request and the messages of a read
    Write,     // between the blocks of a write
    Update,    // tariff update ("Manuelles Update")
    AutoConf,  // "Automatische Konfiguration"
    Defaults,  // "Auf Werkswerte zurücksetzen"
    Command,   // every other simple command
};

struct WorkBound
{
    DeviceWork work;
    unsigned seconds;
};

// The table, one row per kind of work.
const std::vector<WorkBound>& WorkBounds();
// The bound of one kind of work, in milliseconds.
unsigned WorkBoundMs(DeviceWork work);
// The kind of work of a simple command, from its command bytes (cmd::...).
DeviceWork WorkOfCommand(const std::vector<std::uint8_t>& commandBytes);

} // namespace bv
