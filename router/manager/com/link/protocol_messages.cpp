/*
 * Outgoing messages are built here with the 7-byte header, device messages are recognised by their
 * first four bytes, and the data of the simple commands is produced, which StartCommand then wraps
 * in a command message.
 */
#include "com/link/protocol_messages.h"

#include <algorithm>
#include <cstring>

#include "config/cp1252.h"

namespace bv {

// Bytes 3 to 5 stay zero from the vector's initialisation. An acknowledgement with no data becomes
// 07 88 1B 00 00 00 00.
std::vector<std::uint8_t> BuildMessage(std::uint8_t code, const std::uint8_t* data, std::size_t size)
{
    size = std::min(size, msg::kMaxData);
    std::vector<std::uint8_t> m(msg::kHeaderSize + size);
    m[0] = msg::kHeaderLength;
    m[1] = msg::kMarker;
    m[2] = code;
    m[6] = static_cast<std::uint8_t>(size);
    if (size)
        std::memcpy(m.data() + msg::kHeaderSize, data, size);
    return m;
}

// The length byte is not read, so only the first four bytes decide whether this is a message.
int MessageCode(const std::uint8_t* b, std::size_t size)
{
    if (size < 4 || b[0] != msg::kHeaderLength || b[1] != msg::kMarker || b[3] != 0)
        return -1;
    return b[2];
}

namespace cmd {

std::vector<std::uint8_t> AutoConf() { return {0x00}; }
std::vector<std::uint8_t> ClearLast() { return {0x01}; }
std::vector<std::uint8_t> ClearAll() { return {0x03}; }
std::vector<std::uint8_t> TraceOn() { return {0x04, 0x01}; }
std::vector<std::uint8_t> TraceOff() { return {0x04, 0x00}; }
std::vector<std::uint8_t> Defaults() { return {0x05}; }
std::vector<std::uint8_t> Update() { return {0x07}; }

std::vector<std::uint8_t> ClearProvider(const wxString& text, std::size_t maxText)
{
    std::string bytes = ToCp1252(text.empty() ? wxString(wxT("*")) : text);
    // The clamp to 253 keeps the opcode, the length byte and the text within the 255 data bytes of
    // one message.
    maxText = std::min(maxText, msg::kMaxData - 2);
    if (bytes.size() > maxText)
        bytes.resize(maxText);
    std::vector<std::uint8_t> out(2 + bytes.size());
    out[0] = 0x02;
    out[1] = static_cast<std::uint8_t>(bytes.size());
    std::memcpy(out.data() + 2, bytes.data(), bytes.size());
    return out;
}

bool DateTime(const CivilTime& when, std::vector<std::uint8_t>* bytes)
{
    std::uint32_t s = 0;
    if (!when.ToDeviceSeconds(&s))
        return false;
    *bytes = {0x06, static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(s >> 8), static_cast<std::uint8_t>(s >> 16),
              static_cast<std::uint8_t>(s >> 24)};
    return true;
}

} // namespace cmd

} // namespace bv
