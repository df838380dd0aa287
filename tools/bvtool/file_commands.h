#pragma once
// bvtool's configuration-file subcommands, on the headless configuration
// model (no device, no display):
//
//   bvtool new TYPE FILE.cnf [--force]  a new configuration of a device type,
//                                       with the manager's defaults for "Neu"
//   bvtool report FILE.cnf              the configuration printout (UTF-8)
//   bvtool dump FILE.cnf                the record's fields as JSON
//   bvtool check FILE.cnf               exit 0 when the file loads completely
//                                       and the dial-plan store (1025/1026)
//                                       is sound; else a message, exit 1
//   bvtool export [--calllog DIR] OUT.csv [--unexported] [--mark]
//                                       the call log "DIR/protocol.db" (by
//                                       default the manager's, in its data
//                                       directory) as the page exports it (default order, all
//                                       rows or the unexported ones; --mark
//                                       flags exactly the rows written: a call
//                                       stored meanwhile stays unexported); OUT
//                                       naming a file of the call log is refused
//
// `new` does not replace an existing file unless --force is given. Exit code
// 0 success, 1 failure, 2 bad usage.
#include <string>
#include <vector>

#include "calllog/store/dbhandle.h"

namespace bv {
class DeviceConfig;
}

namespace bvtool {

// Helpers the other subcommands share.
// Writes the text to standard output; 1 (with a message) when that fails.
int Print(const std::string& text);
// Loads the file into config with the manager's size bound; on failure prints
// "bvtool: PATH: why" and returns false.
bool LoadFile(const std::string& path, bv::DeviceConfig& config);
// The text of `bvtool check` for a file whose dial-plan store (1025/1026)
// fails its check ("PATH: the dial-plan store of the main block is damaged:
// why"); empty when the store is sound or the type has none.
std::string DamagedStoreText(const std::string& path, const bv::DeviceConfig& config);
// Money, dates and texts as the manager shows them: the process locale and
// the catalogs of the environment's language from the program directory.
void UseManagerLocale();
// The call log DIR/protocol.db (an empty DIR: the data directory, where the
// manager keeps it), which must exist (a missing one is a mistake
// in the path, never created); on failure prints why and returns a handle
// that is not open.
bv::DbHandle OpenExistingCallLog(const std::string& dir);

// args[0] is the subcommand. Reads names from the installed settings store.
int RunFileCommand(const std::vector<std::string>& args);
// The usage lines of the file subcommands.
std::string FileUsage();

} // namespace bvtool
