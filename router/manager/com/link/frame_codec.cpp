/*
 * Implements the link framing. A CRC table, built once at static initialisation, drives
 * Crc16Update. FrameCodec::Encode wraps the concatenated pieces between start and end bytes,
 * escaping each byte and appending the complemented check. FrameDecoder::Feed is a byte state
 * machine (in frame, escape pending, overflow) that unescapes and checks the bytes and hands
 * complete bodies to the handler through EndFrame. Feed keeps its state across calls, so a frame
 * may arrive split over any number of reads.
 */
#include "com/link/frame_codec.h"

namespace bv {

namespace {

struct CrcTable
{
    std::uint16_t v[256];
    CrcTable()
    {
        for (unsigned i = 0; i < 256; ++i) {
            std::uint16_t c = static_cast<std::uint16_t>(i);
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? static_cast<std::uint16_t>((c >> 1) ^ 0x8408) : static_cast<std::uint16_t>(c >> 1);
            v[i] = c;
        }
    }
};

const CrcTable kTable;

inline void PutEscaped(std::vector<std::uint8_t>& out, std::uint8_t b)
{
    if (NeedsEscape(b)) {
        out.push_back(frame::kEscape);
        out.push_back(static_cast<std::uint8_t>(b ^ frame::kEscapeXor));
    } else {
        out.push_back(b);
    }
}

} // namespace

std::uint16_t Crc16Update(std::uint16_t crc, std::uint8_t byte)
{
    return static_cast<std::uint16_t>((crc >> 8) ^ kTable.v[(crc ^ byte) & 0xFF]);
}

std::uint16_t Crc16(const std::uint8_t* data, std::size_t size, std::uint16_t crc)
{
    for (std::size_t i = 0; i < size; ++i)
        crc = Crc16Update(crc, data[i]);
    return crc;
}

bool NeedsEscape(std::uint8_t b)
{
    return b == 0x00 || b == frame::kStart || b == frame::kEnd || b == frame::kEscape || b == 0xFF;
}

void FrameCodec::Encode(std::initializer_list<BytePiece> pieces, std::vector<std::uint8_t>& out)
{
    std::size_t size = 0;
    for (const BytePiece& p : pieces)
        size += p.size;
    out.clear();
    out.reserve(2 * size + 6);  // every byte escaped, check escaped, start and end
    out.push_back(frame::kStart);
    std::uint16_t crc = frame::kCrcInit;
    for (const BytePiece& p : pieces) {
        for (std::size_t i = 0; i < p.size; ++i) {
            // The check runs over the unescaped bytes, so escaping does not change it.
            crc = Crc16Update(crc, p.data[i]);
            PutEscaped(out, p.data[i]);
        }
    }
    crc = static_cast<std::uint16_t>(~crc);
    // The check bytes go through the same escaping as the body.
    PutEscaped(out, static_cast<std::uint8_t>(crc & 0xFF));
    PutEscaped(out, static_cast<std::uint8_t>(crc >> 8));
    out.push_back(frame::kEnd);
}

std::vector<std::uint8_t> FrameCodec::Encode(std::initializer_list<BytePiece> pieces)
{
    std::vector<std::uint8_t> out;
    Encode(pieces, out);
    return out;
}

FrameDecoder::FrameDecoder(Handler handler)
    : m_handler(std::move(handler)), m_buffer(frame::kReceiveBufferSize)
{
}

void FrameDecoder::Reset()
{
    m_inFrame = false;
    m_escape = false;
    m_overflow = false;
    m_fill = 0;
    m_crc = frame::kCrcInit;
}

void FrameDecoder::EndFrame()
{
    m_inFrame = false;
    // The two check bytes are stored in the buffer like body bytes, so a good frame needs more
    // than two. The handler gets m_fill - 2: a frame of 5 body bytes and 2 check bytes hands on 5.
    if (m_overflow || m_fill <= 2 || m_crc != frame::kCrcGood) {
        ++m_dropped;
        return;
    }
    ++m_accepted;
    if (m_handler)
        m_handler(m_buffer.data(), m_fill - 2);
}

void FrameDecoder::Feed(const std::uint8_t* data, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        std::uint8_t b = data[i];
        if (b == frame::kEscape) {
            m_escape = true;
            continue;
        }
        // 0x02 and 0x03 always delimit, also right after 0x10: a sender
        // escapes them as 0x10 0x22 / 0x10 0x23, so a raw one after 0x10 means
        // the frame was cut after its escape byte. That frame is lost, the
        // next one starts (or the line is outside a frame again).
        const bool escaped = m_escape;
        m_escape = false;
        // A start byte inside a frame discards the partial frame, counts it as dropped and begins
        // a new one.
        if (b == frame::kStart) {
            if (m_inFrame)
                ++m_dropped;
            m_inFrame = true;
            m_overflow = false;
            m_fill = 0;
            m_crc = frame::kCrcInit;
            continue;
        }
        // Bytes between frames are ignored.
        if (!m_inFrame)
            continue;
        if (b == frame::kEnd) {
            if (escaped) {
                m_inFrame = false;
                ++m_dropped;
            } else {
                EndFrame();
            }
            continue;
        }
        // Unescaping example: 0x10 0x30 yields 0x10.
        if (escaped)
            b = static_cast<std::uint8_t>(b ^ frame::kEscapeXor);
        // The CRC also covers the check bytes, which is why a good frame ends at kCrcGood.
        m_crc = Crc16Update(m_crc, b);
        // Past the buffer the CRC still advances, but the bytes are not stored; m_overflow makes
        // EndFrame drop the frame.
        if (m_fill < m_buffer.size())
            m_buffer[m_fill++] = b;
        else
            m_overflow = true;
    }
}

} // namespace bv
