#pragma once
// The device's 64-byte call record and its way into the call-log store.
//
// Offsets: 0 s32 sequence number (-1: empty, not stored); 4 u32 start;
// 8 u32 duration; 12 u32 cost; 16 u32 savings; 20 u16 provider number;
// 22 u8 tariff; 23 u8 kind (low nibble kind code, bit 7: the remote number
// starts at 40 instead of 34); 24 pstring local number (slot of 10);
// 34 (or 40) pstring remote number (to the end of the record).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "calllog/store/calllogdb.h"

namespace bv {

class DeviceConfig;

constexpr std::size_t kCallRecordSize = 64;

struct DeviceCallRecord
{
    std::int32_t sequence = 0;
    std::uint32_t start = 0;
    std::uint32_t duration = 0;
    std::uint32_t cost = 0;
    std::uint32_t savings = 0;
    std::uint16_t provider = 0;
    std::uint8_t tariff = 0;
    std::uint8_t kind = 0;       // byte 23 as received
    std::string localNumber;     // cp1252
    std::string remoteNumber;    // cp1252
};

// A counted string never reaches beyond its slot.
DeviceCallRecord ParseCallRecord(const std::uint8_t* record);

// Kind code (low nibble of byte 23) to the store's call TYPE 0..7.
int CallTypeOfKind(int kindCode);

// The rows the store gets for the records (empty records left out). The
// serial number and the provider prefixes come from the configuration
// (null: empty texts).
std::vector<CallRecordRow> MakeCallRows(const std::vector<DeviceCallRecord>& records, const DeviceConfig* config);

} // namespace bv
