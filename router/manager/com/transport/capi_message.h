#pragma once
// CAPI 2.0 messages: building them from compact format strings, and reading
// received ones without running past their end.
//
// Layout (little-endian):
//   0  u16  total length = 8 + parameter bytes
//   2  u16  application id (low 16 bits)
//   4  u8   command
//   5  u8   subcommand
//   6  u16  message number
//   8  ...  parameters, built from the format string
// A message is built in a 512-byte buffer, so the parameters hold at most 504
// bytes.
//
// Format directives, one per parameter, consuming the arguments in order:
//   b  integer                     1 byte
//   w  integer                     2 bytes
//   d  integer                     4 bytes
//   s  counted structure pointer   the structure's first byte L and the L bytes
//                                  after it; nullptr writes the empty structure 0
//   S  zero-terminated text        one length byte, then the text; nullptr (or
//                                  "") writes the single byte 0
//   m  length, then pointer        that many raw bytes
// Any other character is skipped without consuming an argument (so formats may
// be spaced out for reading).
//
// A message that cannot be built whole is not built at all: parameters beyond
// 504 bytes, a text longer than 255 characters (its length byte could not
// say it), too few or too many arguments, or an argument of the wrong kind for
// its directive (an integer for "s", a pointer for "d", ...).
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <wx/string.h>

namespace bv {

constexpr std::size_t kCapiMessageMax = 512;
constexpr std::size_t kCapiHeaderSize = 8;
constexpr std::size_t kCapiParamMax = kCapiMessageMax - kCapiHeaderSize;

constexpr std::uint8_t kCapiReq = 0x80;
constexpr std::uint8_t kCapiConf = 0x81;
constexpr std::uint8_t kCapiInd = 0x82;
constexpr std::uint8_t kCapiResp = 0x83;

// Command words: command in the low byte, subcommand in the high byte.
constexpr std::uint16_t CapiCommandWord(std::uint8_t command, std::uint8_t subcommand)
{
    return static_cast<std::uint16_t>(command | (subcommand << 8));
}

// One argument of a format directive.
class CapiArg
{
public:
    enum class Kind { Integer, Pointer, Null };

    template <typename T, std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>, int> = 0>
    CapiArg(T value) : m_kind(Kind::Integer), m_value(static_cast<std::uint64_t>(value)) {}
    CapiArg(const std::uint8_t* bytes) : CapiArg(static_cast<const void*>(bytes)) {}
    CapiArg(const char* text) : CapiArg(static_cast<const void*>(text)) {}
    CapiArg(const void* pointer) : m_kind(pointer ? Kind::Pointer : Kind::Null), m_pointer(pointer) {}
    CapiArg(std::nullptr_t) : m_kind(Kind::Null) {}

    Kind kind() const { return m_kind; }
    std::uint64_t value() const { return m_value; }
    const void* pointer() const { return m_pointer; }

private:
    Kind m_kind;
    std::uint64_t m_value = 0;
    const void* m_pointer = nullptr;
};

// Builds a message into out (at least kCapiMessageMax bytes). Returns the total
// length, or 0 with *error set when the message cannot be built (out is then
// unspecified).
std::size_t BuildCapiMessage(std::uint8_t* out, std::uint16_t applId, std::uint16_t commandWord, std::uint16_t number,
                             const char* format, std::initializer_list<CapiArg> args, wxString* error = nullptr);

// Read access to a received message. Values beyond the message's own length
// (or of a null message) read as 0, so a short or damaged message can never
// make a reader run past its end.
class CapiMessageView
{
public:
    explicit CapiMessageView(const std::uint8_t* message) : m_msg(message) {}

    // True for a message of at least the 8 header bytes.
    bool IsValid() const { return m_msg && Length() >= kCapiHeaderSize; }
    const std::uint8_t* Data() const { return m_msg; }
    std::size_t Length() const { return m_msg ? static_cast<std::size_t>(m_msg[0] | (m_msg[1] << 8)) : 0; }
    std::uint16_t ApplId() const { return U16(2); }
    std::uint8_t Command() const { return U8(4); }
    std::uint8_t Subcommand() const { return U8(5); }
    std::uint16_t CommandWord() const { return CapiCommandWord(Command(), Subcommand()); }
    std::uint16_t Number() const { return U16(6); }

    std::uint8_t U8(std::size_t offset) const;
    std::uint16_t U16(std::size_t offset) const;
    std::uint32_t U32(std::size_t offset) const;
    std::uint64_t U64(std::size_t offset) const;

    // The payload of a DATA_B3_IND as this platform's CAPI library delivers
    // it: the 64-bit Data64 field (offset 22) when the message has it,
    // otherwise the bytes right after the message; its length is the u16 at
    // offset 16. Null for any other message.
    const std::uint8_t* DataB3Payload() const;
    std::uint16_t DataB3Length() const { return U16(16); }
    std::uint16_t DataB3Handle() const { return U16(18); }

private:
    std::uint64_t Read(std::size_t offset, std::size_t bytes) const;

    const std::uint8_t* m_msg;
};

} // namespace bv
