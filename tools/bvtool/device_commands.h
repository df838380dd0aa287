#pragma once
// bvtool's device subcommands, over the manager's connection classes (the
// same transfer code as the manager, with a text progress line):
//
//   bvtool read PORT FILE.cnf          read the configuration, save it
//   bvtool write PORT FILE.cnf         send a configuration file
//   bvtool command PORT NAME [ARG]     one device command
//
// PORT is "COM1".."COM8" (/dev/ttyS0..7) or a device path (serial cable),
// "capi" (the device is the CAPI controller), "isdn" (an ISDN call to the
// device on this line) or "isdn:NUMBER" (an ISDN call to NUMBER for a read
// or write). The CAPI ports use the manager's CAPI and ISDN settings unless
// --controller, --prefix or --own-number is given. The call records the
// device sends go into the call-log store ("protocol.db" in the manager's
// data directory, bv::DataDirectory(), or in the directory of --calllog DIR). Exit code 0
// success, 1 failure, 2 bad usage, 4 a partial write; 130/143 when SIGINT/SIGTERM
// cancelled the command (a signal after its success leaves 0).
#include <string>
#include <vector>

namespace bvtool {

// args[0] is the subcommand.
int RunDeviceCommand(const std::vector<std::string>& args);
// The usage lines of the device subcommands.
const char* DeviceUsage();

} // namespace bvtool
