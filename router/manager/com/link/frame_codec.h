#pragma once
// Frames on the device link: 0x02, escaped body (address, control, information,
// 16-bit check), 0x03. The check is the X.25 CRC-16 (reflected 0x8408, start
// 0xFFFF, complement appended low byte first); the receiver accepts a frame
// whose CRC over body and check bytes is 0xF0B8.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace bv {

namespace frame {
constexpr std::uint8_t kStart = 0x02;
constexpr std::uint8_t kEnd = 0x03;
constexpr std::uint8_t kEscape = 0x10;
constexpr std::uint8_t kEscapeXor = 0x20;
constexpr std::uint16_t kCrcInit = 0xFFFF;
constexpr std::uint16_t kCrcGood = 0xF0B8;
constexpr std::size_t kReceiveBufferSize = 1536;  // body bytes incl. the check
constexpr std::size_t kSendBufferSize = 2560;
} // namespace frame

// One step of the CRC over one byte, and over a range.
std::uint16_t Crc16Update(std::uint16_t crc, std::uint8_t byte);
std::uint16_t Crc16(const std::uint8_t* data, std::size_t size, std::uint16_t crc = frame::kCrcInit);

// True for the bytes that are sent escaped (0x00, 0x02, 0x03, 0x10, 0xFF).
bool NeedsEscape(std::uint8_t byte);

// A piece of a frame body: the link header and the information bytes are
// passed separately and framed as one body.
struct BytePiece
{
    const std::uint8_t* data;
    std::size_t size;
};

class FrameCodec
{
public:
    // Frames the concatenation of the pieces into out (which is cleared first).
    static void Encode(std::initializer_list<BytePiece> pieces, std::vector<std::uint8_t>& out);
    static std::vector<std::uint8_t> Encode(std::initializer_list<BytePiece> pieces);
};

// The receive parser. Complete frames with a good check go to the handler as
// their body without the two check bytes. A frame is dropped when its check
// is bad, when it has no more than the two check bytes, or when it overran
// the receive buffer (a cut frame is never handed on, whatever its check).
// 0x02 and 0x03 on the line always delimit, also right after the escape byte
// 0x10 (which a sender never puts before them): a frame cut after its escape
// byte is dropped and the frame that follows is read as usual.
class FrameDecoder
{
public:
    using Handler = std::function<void(const std::uint8_t* body, std::size_t size)>;

    explicit FrameDecoder(Handler handler = nullptr);

    void SetHandler(Handler handler) { m_handler = std::move(handler); }
    // Outside a frame, escape flag clear.
    void Reset();
    void Feed(const std::uint8_t* data, std::size_t size);

    // Counters for diagnostics and tests.
    std::size_t FramesAccepted() const { return m_accepted; }
    std::size_t FramesDropped() const { return m_dropped; }

private:
    void EndFrame();

    Handler m_handler;
    std::vector<std::uint8_t> m_buffer;  // capacity kReceiveBufferSize
    std::size_t m_fill = 0;
    bool m_inFrame = false;
    bool m_escape = false;
    bool m_overflow = false;
    std::uint16_t m_crc = frame::kCrcInit;
    std::size_t m_accepted = 0;
    std::size_t m_dropped = 0;
};

} // namespace bv
