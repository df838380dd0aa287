/*
 * Assembles a 16-bit metafile in memory for tests. Rec and RecBytes append each record (size in
 * words, function number, parameter words) to m_records and track the largest record size; the
 * shape helpers build their parameter lists on top of Rec. Bytes prepends the header, optionally
 * the 22-byte placeable header, and appends the closing record. Calls chain because every adder
 * returns *this. Bytes reads the builder without changing it, so it can be called repeatedly or
 * between further additions, and all values are written little-endian.
 */
#pragma once
// Builds 16-bit Windows metafiles record by record for the player tests.
#include <cstdint>
#include <string>
#include <vector>

namespace bvtest {

class WmfBuilder
{
public:
    // A record: function number and parameter words (in file order).
    WmfBuilder& Rec(std::uint16_t function, const std::vector<std::uint16_t>& params)
    {
        // The size counts words: two for the 32-bit size itself, one for the function, and one per
        // parameter, so Select's single parameter gives 4 words (8 bytes).
        std::uint32_t size = static_cast<std::uint32_t>(params.size() + 3);
        u32(m_records, size);
        u16(m_records, function);
        for (std::uint16_t w : params)
            u16(m_records, w);
        // m_largest feeds the header's largest-record field in Bytes.
        if (size > m_largest)
            m_largest = size;
        return *this;
    }
    // A record given as raw parameter bytes (padded to whole words).
    WmfBuilder& RecBytes(std::uint16_t function, std::string bytes)
    {
        // An odd length gets a trailing NUL so the last word is whole; "abc" becomes the two words
        // 0x6261 and 0x0063.
        if (bytes.size() % 2)
            bytes += '\0';
        std::vector<std::uint16_t> words;
        for (std::size_t i = 0; i < bytes.size(); i += 2)
            words.push_back(static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[i]) |
                                                       static_cast<unsigned char>(bytes[i + 1]) << 8));
        return Rec(function, words);
    }

    // Parameters are written last argument first, so height precedes width here and y precedes x
    // in the helpers below.
    WmfBuilder& WindowExt(int w, int h) { return Rec(0x020C, {W(h), W(w)}); }
    WmfBuilder& Pen(int style, int width, int r, int g, int b)
    {
        // The colour spans two words: red in the low byte and green in the high byte of the first,
        // blue in the second.
        return Rec(0x02FA, {W(style), W(width), 0, W(r | g << 8), W(b)});
    }
    WmfBuilder& Brush(int style, int r, int g, int b) { return Rec(0x02FC, {W(style), W(r | g << 8), W(b), 0}); }
    WmfBuilder& Select(int n) { return Rec(0x012D, {W(n)}); }
    WmfBuilder& Delete(int n) { return Rec(0x01F0, {W(n)}); }
    WmfBuilder& MoveTo(int x, int y) { return Rec(0x0214, {W(y), W(x)}); }
    WmfBuilder& LineTo(int x, int y) { return Rec(0x0213, {W(y), W(x)}); }
    WmfBuilder& Rectangle(int l, int t, int r, int b) { return Rec(0x041B, {W(b), W(r), W(t), W(l)}); }
    WmfBuilder& Poly(std::uint16_t function, const std::vector<int>& xy)
    {
        // The point count is half the number of values; the values follow unchanged as x, y pairs.
        std::vector<std::uint16_t> p = {W(static_cast<int>(xy.size() / 2))};
        for (int v : xy)
            p.push_back(W(v));
        return Rec(function, p);
    }
    // Font: height, weight, italic, pitch-and-family, character set, face.
    WmfBuilder& Font(int height, int weight, int italic, int pitchFamily, int charset, const std::string& face,
                     int width = 0, int underline = 0)
    {
        std::string b;
        auto w16 = [&b](int v) {
            b += static_cast<char>(v & 0xFF);
            b += static_cast<char>(v >> 8 & 0xFF);
        };
        // The fields are emitted byte by byte in the font record's layout; the face name ends with
        // a NUL and RecBytes pads it to a whole word.
        w16(height);
        w16(width);
        w16(0);
        w16(0);
        w16(weight);
        b += static_cast<char>(italic);
        b += static_cast<char>(underline);
        b += '\0'; // strike-out
        b += static_cast<char>(charset);
        b += '\0';
        b += '\0';
        b += '\0';
        b += static_cast<char>(pitchFamily);
        b += face;
        b += '\0';
        return RecBytes(0x02FB, b);
    }
    WmfBuilder& Text(int x, int y, const std::string& s, const std::vector<int>& advances = {}, bool rect = false)
    {
        // The length word is the byte count of s; with rect the options word is 4 and four fixed
        // words come before the text.
        std::vector<std::uint16_t> p = {W(y), W(x), W(static_cast<int>(s.size())), W(rect ? 4 : 0)};
        if (rect)
            p.insert(p.end(), {1, 2, 3, 4});
        // Two characters go into each word, the first in the low byte; an odd final character gets
        // a zero high byte.
        for (std::size_t i = 0; i < s.size(); i += 2)
            p.push_back(static_cast<std::uint16_t>(static_cast<unsigned char>(s[i]) |
                                                   (i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0) << 8));
        // Advances, when given, follow the packed text at one word each.
        for (int a : advances)
            p.push_back(W(a));
        return Rec(0x0A32, p);
    }
    // A 24-bit bitmap given top row first as RGB triples; stored bottom-up
    // when bottomUp, else with a negative height.
    WmfBuilder& Dib(int x, int y, int dw, int dh, int w, int h, const std::vector<std::uint32_t>& rgbTopDown,
                    bool bottomUp)
    {
        std::string b;
        auto w16 = [&b](int v) {
            b += static_cast<char>(v & 0xFF);
            b += static_cast<char>(v >> 8 & 0xFF);
        };
        // Taking a 64-bit value lets a negative height be masked into its two's-complement words,
        // so -2 is written as 0xFFFE, 0xFFFF.
        auto w32 = [&w16](std::int64_t v) {
            w16(static_cast<int>(v & 0xFFFF));
            w16(static_cast<int>(v >> 16 & 0xFFFF));
        };
        w32(0x00CC0020); // SRCCOPY
        w16(0);          // colour usage
        // Source height and width come first, then a zero source origin, then the destination
        // extent and origin, each pair with its last item first.
        w16(h);
        w16(w);
        w16(0);
        w16(0);
        w16(dh);
        w16(dw);
        w16(y);
        w16(x);
        // A 40-byte bitmap info header: size, width, signed height, one plane, 24 bits per pixel
        // and six zero 32-bit fields, 4+4+4+2+2+24 bytes.
        w32(40);
        w32(w);
        w32(bottomUp ? h : -h);
        w16(1);
        w16(24);
        for (int i = 0; i < 6; ++i)
            w32(0);
        // Rows are padded to a multiple of four bytes; width 5 gives 15 bytes, rounded up to 16.
        int stride = (w * 3 + 3) & ~3;
        for (int r = 0; r < h; ++r) {
            // A bottom-up bitmap writes the last source row first; rgbTopDown must hold w * h
            // pixels, stored row by row.
            int src = bottomUp ? h - 1 - r : r;
            std::string row;
            for (int c = 0; c < w; ++c) {
                std::uint32_t px = rgbTopDown[static_cast<std::size_t>(src * w + c)];
                row += static_cast<char>(px & 0xFF);         // blue
                row += static_cast<char>(px >> 8 & 0xFF);    // green
                row += static_cast<char>(px >> 16 & 0xFF);   // red
            }
            row.resize(static_cast<std::size_t>(stride), '\0');
            b += row;
        }
        return RecBytes(0x0F43, b);
    }

    // The finished file; placeable adds the 22-byte header in front.
    std::string Bytes(bool placeable = false, bool withEof = true) const
    {
        // The builder's own members are copied, so it keeps accepting records after this call.
        std::string recs = m_records;
        std::uint32_t largest = m_largest;
        if (withEof) {
            // The end record is three words with function 0, which raises the largest size to at
            // least 3.
            u32(recs, 3);
            u16(recs, 0);
            if (largest < 3)
                largest = 3;
        }
        std::string out;
        if (placeable) {
            u32(out, 0x9AC6CDD7u);
            u16(out, 0);
            // The 22 bytes are the 4-byte key, a zero word, these five words, a zero 32-bit field
            // and the checksum word.
            for (int v : {0, 0, 2100, 2970, 1440})
                u16(out, static_cast<std::uint16_t>(v));
            u32(out, 0);
            u16(out, 0x1234); // checksum (not checked)
        }
        // The size in words counts the 18-byte header written below and all records, but not the
        // placeable header.
        std::uint32_t words = static_cast<std::uint32_t>((18 + recs.size()) / 2);
        u16(out, 1);
        u16(out, 9);
        u16(out, 0x0300);
        u32(out, words);
        u16(out, 8);
        u32(out, largest);
        u16(out, 0);
        return out + recs;
    }

    // Keeps the low 16 bits, so negative coordinates wrap; -1 becomes 0xFFFF.
    static std::uint16_t W(int v) { return static_cast<std::uint16_t>(v & 0xFFFF); }

private:
    // Low byte first; u32 likewise writes its low word first.
    static void u16(std::string& s, std::uint16_t v)
    {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>(v >> 8);
    }
    static void u32(std::string& s, std::uint32_t v)
    {
        u16(s, static_cast<std::uint16_t>(v & 0xFFFF));
        u16(s, static_cast<std::uint16_t>(v >> 16));
    }

    // Records only, without any header or end record.
    std::string m_records;
    std::uint32_t m_largest = 0;
};

} // namespace bvtest
