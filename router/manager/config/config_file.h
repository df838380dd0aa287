#pragma once
// Bounds of the *.cnf file and the checks around it (config_file.cpp); the
// layout itself is read and written by DeviceConfig::Load and Save.
#include <cstddef>
#include <string>

#include <wx/string.h>

#include "config/device_config.h"

namespace bv {

// The largest configuration a device can hand over: provider numbers 0 to
// 199, each with at most 256 tariff records (the tariff chosen per provider
// is one byte), and a trace text far beyond what a device's trace memory
// turns into text.
constexpr std::size_t kMaxProviderRecords = 200 * 256;
constexpr std::size_t kMaxTraceBytes = 8u << 20;
// The largest valid layout plus a margin for bytes after the word table
// (which are ignored). A larger file is refused before it is read.
constexpr std::size_t kConfigFileMargin = 64 * 1024;
constexpr std::size_t kMaxConfigFileSize = kHeaderSize + kMainSize + 7 + kMaxTraceBytes + 4 +
                                           kMaxProviderRecords * kProviderRecordSize + kWordTableSize +
                                           kConfigFileMargin;

// Reads the whole file at path into *bytes, never more than
// kMaxConfigFileSize bytes: a regular file is refused by its size before
// anything is read, anything else (a pipe, a device) once the bound is
// passed. On failure *reason (when given) says why in English, for logs and
// bvtool.
bool ReadConfigFileBytes(const wxString& path, std::string* bytes, std::string* reason = nullptr);

// Whether the configuration may go to a device: for the types with a
// dial-plan store (1025, 1026) the store must pass its full check, since a
// damaged store (a list cycle, wrong counts) would be sent as the device's
// own numbering plan. Other types always pass. On failure *why names the
// fault.
bool IsDialPlanStoreSendable(const DeviceConfig& config, std::string* why = nullptr);

} // namespace bv
