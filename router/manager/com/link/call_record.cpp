/*
 * Turns 64-byte device call records into call-log rows. ParseCallRecord reads the little-endian
 * fields and the two counted strings of one record. MakeCallRows skips empty records, maps kind
 * codes through CallTypeOfKind and adds the serial number and provider prefix from the
 * configuration.
 */
#include "com/link/call_record.h"

#include <algorithm>

#include "config/cp1252.h"
#include "config/device_config.h"

namespace bv {

namespace {

// Little-endian: the bytes 01 02 00 00 give 0x00000201.
std::uint32_t U32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::string Pstring(const std::uint8_t* record, std::size_t offset, std::size_t slot)
{
    // The count byte is capped at slot - 1 so the text stays inside its slot: for the local number
    // at 24 (slot 10), a count of 200 reads only bytes 25..33.
    const std::size_t n = std::min<std::size_t>(record[offset], slot - 1);
    return std::string(reinterpret_cast<const char*>(record + offset + 1), n);
}

} // namespace

// r must point at kCallRecordSize readable bytes. The remote slot is 30 bytes at 34 or 24 bytes at
// 40, so its text ends by byte 63 either way.
DeviceCallRecord ParseCallRecord(const std::uint8_t* r)
{
    DeviceCallRecord c;
    c.sequence = static_cast<std::int32_t>(U32(r));
    c.start = U32(r + 4);
    c.duration = U32(r + 8);
    c.cost = U32(r + 12);
    c.savings = U32(r + 16);
    c.provider = static_cast<std::uint16_t>(r[20] | r[21] << 8);
    c.tariff = r[22];
    c.kind = r[23];
    c.localNumber = Pstring(r, 24, 10);
    const std::size_t remote = (c.kind & 0x80) ? 40 : 34;
    c.remoteNumber = Pstring(r, remote, kCallRecordSize - remote);
    return c;
}

int CallTypeOfKind(int kindCode)
{
    // Only the low nibble indexes the table, so every kind value maps to an entry: 0x8D gives
    // index 13, type 0.
    static const int kTypes[16] = {7, 5, 7, 5, 6, 4, 6, 4, 3, 1, 3, 1, 2, 0, 2, 0};
    return kTypes[kindCode & 0x0F];
}

std::vector<CallRecordRow> MakeCallRows(const std::vector<DeviceCallRecord>& records, const DeviceConfig* config)
{
    std::vector<CallRecordRow> rows;
    const wxString serial = config ? config->GetSerialNumber() : wxString();
    for (const DeviceCallRecord& c : records) {
        if (c.sequence == -1)
            continue;
        CallRecordRow row;
        row.sequence = c.sequence;
        row.type = CallTypeOfKind(c.kind);
        row.exported = false;
        row.tariff = c.tariff;
        row.cost = c.cost;
        row.savings = c.savings;
        row.start = c.start;
        row.duration = c.duration;
        row.serial = serial;
        row.extNum = FromCp1252(c.remoteNumber);
        row.intNum = FromCp1252(c.localNumber);
        if (config) {
            const int index = config->FindProvider(c.provider);
            // A provider number that the configuration lacks gives an empty prefix; the row is
            // still kept.
            row.provider = index >= 0 ? config->GetProviderPrefix(index) : wxString();
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace bv
