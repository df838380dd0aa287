#pragma once
// Application messages between the manager and the device, and the command
// bytes of the simple commands.
//
// Message: 0x07 (header length), 0x88, code, 0x00 0x00 0x00, data length n,
// n data bytes. The device's messages are recognised by their first four
// bytes and read by their frame length (their length byte is not trusted).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <wx/string.h>

#include "config/civil_time.h"

namespace bv {

namespace msg {
constexpr std::uint8_t kHeaderLength = 0x07;
constexpr std::uint8_t kMarker = 0x88;
constexpr std::size_t kHeaderSize = 7;
constexpr std::size_t kMaxData = 255;
// manager → device
constexpr std::uint8_t kRead = 0x1A;
constexpr std::uint8_t kWriteHeader = 0x0A;  // write request (empty) and first header block
constexpr std::uint8_t kNextBlock = 0x0B;
constexpr std::uint8_t kEndBlock = 0x0C;
constexpr std::uint8_t kWriteMain = 0x07;    // first main-block block
constexpr std::uint8_t kCommand = 0x0D;
constexpr std::uint8_t kAck = 0x1B;
// device → manager
constexpr std::uint8_t kData = 0x2A;
constexpr std::uint8_t kNextRequest = 0x2B;
constexpr std::uint8_t kEnd = 0x2D;
} // namespace msg

// Item types inside a data message (and, on the ISDN link, inside an I frame).
namespace item {
constexpr std::uint8_t kEnd = 0;
constexpr std::uint8_t kHeader = 1;
constexpr std::uint8_t kTrace = 2;
constexpr std::uint8_t kProvider = 3;
constexpr std::uint8_t kCallRecords = 4;
constexpr std::uint8_t kWordTable = 5;
constexpr std::uint8_t kTotal = 6;
constexpr std::uint8_t kMainBlock = 7;
} // namespace item

// A message with the given code and data; data beyond 255 bytes is cut
// (the length byte cannot say more).
std::vector<std::uint8_t> BuildMessage(std::uint8_t code, const std::uint8_t* data = nullptr, std::size_t size = 0);
inline std::vector<std::uint8_t> BuildMessage(std::uint8_t code, const std::vector<std::uint8_t>& data)
{
    return BuildMessage(code, data.data(), data.size());
}
// The code of a message of the device, or -1 when the bytes are no message.
int MessageCode(const std::uint8_t* bytes, std::size_t size);

// Command bytes (the data of a 0x0D message).
namespace cmd {
std::vector<std::uint8_t> AutoConf();
std::vector<std::uint8_t> ClearLast();
// 0x02, length, text in cp1252; an empty text stands for all providers ("*").
// The text is cut to maxText bytes (at most 253, so that the command fits
// one message; the direct CAPI connection's command area holds 30).
std::vector<std::uint8_t> ClearProvider(const wxString& text, std::size_t maxText = 253);
std::vector<std::uint8_t> ClearAll();
std::vector<std::uint8_t> TraceOn();
std::vector<std::uint8_t> TraceOff();
std::vector<std::uint8_t> Defaults();
// 0x06 and the u32 device seconds of the date and time (fields as they stand,
// no time zone); false when the device cannot hold it (before 1970, after
// February 2106 or a field out of range).
bool DateTime(const CivilTime& when, std::vector<std::uint8_t>* bytes);
std::vector<std::uint8_t> Update();
} // namespace cmd

} // namespace bv
