#include "com/link/work_bounds.h"

namespace bv {

const std::vector<WorkBound>& WorkBounds()
{
    // Keep the help's transfer topic ("Wenn das Gerät arbeitet") in step.
    static const std::vector<WorkBound> table = {
        {DeviceWork::Read, 120},
        {DeviceWork::Write, 120},
        {DeviceWork::Update, 600},
        {DeviceWork::AutoConf, 600},
        {DeviceWork::Defaults, 600},
        {DeviceWork::Command, 120},
    };
    return table;
}

unsigned WorkBoundMs(DeviceWork work)
{
    for (const WorkBound& row : WorkBounds())
        if (row.work == work)
            return row.seconds * 1000u;
    return 120u * 1000u;
}

DeviceWork WorkOfCommand(const std::vector<std::uint8_t>& commandBytes)
{
    if (commandBytes.empty())
        return DeviceWork::Command;
    // The first command byte names the command (cmd::AutoConf 0x00,
    // cmd::Defaults 0x05, cmd::Update 0x07).
    switch (commandBytes[0]) {
    case 0x00: return DeviceWork::AutoConf;
    case 0x05: return DeviceWork::Defaults;
    case 0x07: return DeviceWork::Update;
    default: return DeviceWork::Command;
    }
}

} // namespace bv
