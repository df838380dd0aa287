#pragma once
// The fields of a configuration record as JSON (bvtool dump): the header
// fields by name, the providers, the word table with the OS version, the trace
// text and, for the telephone-system types 1025/1026, the dial-plan store.
// Texts are converted from the record's cp1252 to UTF-8.
#include <string>

namespace bv {
class DeviceConfig;
}

namespace bvtool {

// The JSON text of the record, ended by a line feed.
std::string ConfigToJson(const bv::DeviceConfig& config);

} // namespace bvtool
