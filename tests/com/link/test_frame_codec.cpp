// Frame codec: escaping, the X.25 check and the receive parser's rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/link/frame_codec.h"

using bv::BytePiece;
using bv::FrameCodec;
using bv::FrameDecoder;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes Encode(const Bytes& body)
{
    return FrameCodec::Encode({BytePiece{body.data(), body.size()}});
}

struct Collector
{
    std::vector<Bytes> frames;
    FrameDecoder decoder{[this](const std::uint8_t* b, std::size_t n) { frames.emplace_back(b, b + n); }};
    void Feed(const Bytes& bytes, bool byteByByte = false)
    {
        if (byteByByte)
            for (std::uint8_t b : bytes)
                decoder.Feed(&b, 1);
        else
            decoder.Feed(bytes.data(), bytes.size());
    }
};

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

} // namespace

TEST(FrameCodec, CrcIsX25)
{
    const std::string check = "123456789";
    const auto* d = reinterpret_cast<const std::uint8_t*>(check.data());
    std::uint16_t crc = bv::Crc16(d, check.size());
    EXPECT_EQ(static_cast<std::uint16_t>(~crc), 0x906E);
    // Appending the complement low byte first gives the good residue.
    Bytes withCheck(d, d + check.size());
    withCheck.push_back(static_cast<std::uint8_t>(~crc & 0xFF));
    withCheck.push_back(static_cast<std::uint8_t>((~crc >> 8) & 0xFF));
    EXPECT_EQ(bv::Crc16(withCheck.data(), withCheck.size()), bv::frame::kCrcGood);
}

TEST(FrameCodec, EscapesTheFiveSpecialBytes)
{
    const Bytes payload = {0x00, 0x10, 0xFF};
    const Bytes head = {0x80, 0x00};
    Bytes frame = FrameCodec::Encode({BytePiece{head.data(), 2}, BytePiece{payload.data(), 3}});
    // start, 0x80, escaped 0x00 (control), then the payload as the example gives it
    ASSERT_GE(frame.size(), 11u);
    EXPECT_EQ(frame[0], 0x02);
    EXPECT_EQ(frame[1], 0x80);
    EXPECT_EQ(Bytes(frame.begin() + 2, frame.begin() + 4), (Bytes{0x10, 0x20}));
    EXPECT_EQ(Bytes(frame.begin() + 4, frame.begin() + 10), (Bytes{0x10, 0x20, 0x10, 0x30, 0x10, 0xDF}));
    EXPECT_EQ(frame.back(), 0x03);
    // 0x02 and 0x03 inside a body never appear raw.
    Bytes body = {0x02, 0x03, 0x41};
    Bytes enc = Encode(body);
    EXPECT_EQ(Bytes(enc.begin() + 1, enc.begin() + 6), (Bytes{0x10, 0x22, 0x10, 0x23, 0x41}));
}

TEST(FrameCodec, RoundTripsEveryByteValue)
{
    Bytes body;
    for (int i = 0; i < 256; ++i)
        body.push_back(static_cast<std::uint8_t>(i));
    Collector c;
    c.Feed(Encode(body));
    ASSERT_EQ(c.frames.size(), 1u);
    EXPECT_EQ(c.frames[0], body);
}

TEST(FrameDecoder, AcceptsAFrameWhoseCheckBytesNeedEscaping)
{
    // Search a body whose check contains a byte that must be escaped.
    for (int i = 0; i < 65536; ++i) {
        Bytes body = {0xC0, 0x80, static_cast<std::uint8_t>(i & 0xFF), static_cast<std::uint8_t>(i >> 8)};
        std::uint16_t crc = static_cast<std::uint16_t>(~bv::Crc16(body.data(), body.size()));
        if (!bv::NeedsEscape(crc & 0xFF) || !bv::NeedsEscape(crc >> 8))
            continue;
        Collector c;
        Bytes enc = Encode(body);
        c.Feed(enc, true);
        ASSERT_EQ(c.frames.size(), 1u);
        EXPECT_EQ(c.frames[0], body);
        return;
    }
    FAIL() << "no body with escaped check bytes found";
}

TEST(FrameDecoder, ParserRules)
{
    const Bytes a = {0xC0, 0x81};
    const Bytes b = {0x80, 0x10, 0x41, 0x42};
    struct Case
    {
        const char* name;
        Bytes line;
        std::vector<Bytes> expected;
    };
    Bytes badCheck = Encode(a);
    badCheck[badCheck.size() - 2] ^= 0x01;
    Bytes truncated = Encode(b);
    truncated.pop_back();  // no end byte: the next start discards it
    const std::vector<Case> cases = {
        {"two frames back to back", Concat({Encode(a), Encode(b)}), {a, b}},
        {"noise between frames is ignored", Concat({Bytes{0x55, 0x03, 0x99}, Encode(a), Bytes{0x41}, Encode(b)}), {a, b}},
        {"a second start discards the partial frame", Concat({Bytes{0x02, 0xC0}, Encode(a)}), {a}},
        {"two starts in a row", Concat({Bytes{0x02}, Encode(b)}), {b}},
        {"bad check dropped, next frame recovers", Concat({badCheck, Encode(b)}), {b}},
        {"frame without end discarded by next start", Concat({truncated, Encode(a)}), {a}},
        {"two bytes are too short", Concat({Bytes{0x02, 0xB8, 0xF0, 0x03}, Encode(a)}), {a}},
        {"empty frame", Concat({Bytes{0x02, 0x03}, Encode(b)}), {b}},
    };
    for (const Case& cs : cases) {
        for (bool byByte : {false, true}) {
            Collector c;
            c.Feed(cs.line, byByte);
            EXPECT_EQ(c.frames, cs.expected) << cs.name << (byByte ? " (byte by byte)" : "");
        }
    }
}

// A frame cut right after one of its escape bytes costs only itself: the
// start byte of the next frame is not taken as escaped data, and an end byte
// right after 0x10 ends (and drops) the cut frame.
TEST(FrameDecoder, FrameCutAfterAnEscapeByteCostsOnlyItself)
{
    const Bytes a = {0x80, 0x00, 0x10, 'x', 0x02, 0x03, 0xFF, 'y'};
    const Bytes b = {0xC0, 0x81};
    const Bytes first = Encode(a);
    int cuts = 0;
    for (std::size_t pos = 1; pos + 1 < first.size(); ++pos) {
        if (first[pos] != bv::frame::kEscape)
            continue;
        ++cuts;
        const Bytes cutFrame(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(pos) + 1);
        struct Line
        {
            const char* name;
            Bytes bytes;
        };
        const std::vector<Line> lines = {
            {"next frame follows at once", Concat({cutFrame, Encode(b)})},
            {"cut frame ended by 0x03", Concat({cutFrame, Bytes{0x03}, Encode(b)})},
            {"cut frame ended by 0x03, then noise", Concat({cutFrame, Bytes{0x03, 0x41, 0x10}, Encode(b)})},
        };
        for (const Line& line : lines) {
            for (bool byByte : {false, true}) {
                Collector c;
                c.Feed(line.bytes, byByte);
                EXPECT_EQ(c.frames, std::vector<Bytes>{b}) << line.name << ", cut after byte " << pos;
                EXPECT_EQ(c.decoder.FramesDropped(), 1u) << line.name << ", cut after byte " << pos;
            }
        }
    }
    EXPECT_GE(cuts, 5);
    // A stray escape byte between frames does not swallow the next start.
    Collector c;
    c.Feed(Concat({Encode(a), Bytes{0x10}, Encode(b), Encode(a)}));
    EXPECT_EQ(c.frames, (std::vector<Bytes>{a, b, a}));
}

TEST(FrameDecoder, RecoversAfterEveryCorruptedByte)
{
    // Flip each byte of the first frame in turn: the second frame still
    // arrives and nothing corrupt is ever handed on.
    const Bytes a = {0x80, 0x20, 'h', 'e', 'l', 'l', 'o', 0x00, 0x10, 0xFF};
    const Bytes b = {0xC0, 0x82};
    const Bytes first = Encode(a);
    for (std::size_t pos = 0; pos < first.size(); ++pos) {
        for (std::uint8_t mask : {0x01, 0x20, 0x80}) {
            Bytes line = first;
            line[pos] ^= mask;
            line = Concat({line, Encode(b)});
            Collector c;
            c.Feed(line, true);
            ASSERT_FALSE(c.frames.empty()) << pos;
            EXPECT_EQ(c.frames.back(), b) << "flip at " << pos;
            for (const Bytes& f : c.frames)
                EXPECT_TRUE(f == a || f == b) << "corrupt frame accepted, flip at " << pos;
        }
    }
}

TEST(FrameDecoder, DropsAFrameThatOverranTheBuffer)
{
    // A well-formed frame longer than the receive buffer: its check is good,
    // but the parser kept only the first 1536 bytes. It must not be handed on.
    Bytes body(1600, 0x41);
    body[0] = 0x80;
    body[1] = 0x00;
    Collector c;
    c.Feed(Concat({Encode(body), Encode(Bytes{0xC0, 0x81})}));
    ASSERT_EQ(c.frames.size(), 1u);
    EXPECT_EQ(c.frames[0], (Bytes{0xC0, 0x81}));
    // The largest frame that fits (1534 body bytes + 2 check bytes) passes.
    Bytes fits(bv::frame::kReceiveBufferSize - 2, 0x42);
    Collector d;
    d.Feed(Encode(fits));
    ASSERT_EQ(d.frames.size(), 1u);
    EXPECT_EQ(d.frames[0], fits);
}
