#pragma once
// One device trace record as one line of the trace text.
//
// Record (little-endian): u32 time (device seconds since 1970), u8 flags
// (bit 0 terminal side, bit 1 direction "<", bit 2 text message), u8 data
// length n, n data bytes. The line is "dd.mm.yy HH:MM:SS " followed by the
// text (up to its first zero byte) or by the direction and side markers and
// the data bytes as "%02X ". The trailing blank is left for AppendTraceLine
// to trim.
#include <cstddef>
#include <cstdint>
#include <string>

namespace bv {

namespace trace {
constexpr std::size_t kHeadSize = 6;
constexpr std::uint8_t kFlagTerminalSide = 0x01;
constexpr std::uint8_t kFlagIncoming = 0x02;
constexpr std::uint8_t kFlagText = 0x04;
} // namespace trace

// The line in cp1252 bytes (the text of a message record is the device's).
// A record shorter than its head gives an empty line; data beyond the given
// size is never read.
std::string FormatTraceLine(const std::uint8_t* record, std::size_t size);

} // namespace bv
