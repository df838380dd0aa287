/*
 * Turns one binary trace record into a line of text. The little-endian seconds become a day,
 * month, two-digit year and time prefix. That prefix is followed either by the record's text or by
 * direction and side markers and the data bytes in hex.
 */
#include "com/link/trace_format.h"

#include <cstdio>

#include "config/device_time.h"

namespace bv {

std::string FormatTraceLine(const std::uint8_t* record, std::size_t size)
{
    if (size < trace::kHeadSize)
        return std::string();
    const std::uint32_t seconds = static_cast<std::uint32_t>(record[0]) | static_cast<std::uint32_t>(record[1]) << 8 |
                                  static_cast<std::uint32_t>(record[2]) << 16 | static_cast<std::uint32_t>(record[3]) << 24;
    const std::uint8_t flags = record[4];
    std::size_t n = record[5];
    // The length byte is clamped to the bytes actually present; e.g. size 10 with a length byte of
    // 20 reads only 4 data bytes.
    if (n > size - trace::kHeadSize)
        n = size - trace::kHeadSize;
    const std::uint8_t* data = record + trace::kHeadSize;

    const DeviceTime t = DeviceTimeFromSeconds(seconds);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%02d %02d:%02d:%02d ", t.day, t.month, t.year % 100, t.hour, t.minute,
                  t.second);
    std::string line = buf;
    if (flags & trace::kFlagText) {
        // Text stops at the first zero byte or at the clamped length, whichever comes first.
        for (std::size_t i = 0; i < n && data[i] != 0; ++i)
            line += static_cast<char>(data[i]);
        return line;
    }
    line += (flags & trace::kFlagIncoming) ? '<' : '>';
    line += (flags & trace::kFlagTerminalSide) ? "TE " : "NT ";
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "%02X ", data[i]);
        line += buf;
    }
    return line;
}

} // namespace bv
