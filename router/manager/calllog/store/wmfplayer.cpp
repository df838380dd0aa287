/*
 * Plays a metafile held in memory by walking its records in order. Each record's parameter words
 * are copied into one reusable buffer and passed to Perform as a bounded Params view. Perform
 * either changes player state (current point, fill rule, current pen), manages objects, or calls
 * the WmfCanvas. Created pens, brushes and fonts live in three fixed pools, and a 64-entry object
 * table maps the file's object numbers to a kind and pool slot. SelectObject and DeleteObject go
 * through that table. PlayWmfFile only loads the bytes and hands them to PlayWmf, which builds a
 * fresh Player for each call.
 */
#include "calllog/store/wmfplayer.h"
#include "config/cp1252.h"

#include <algorithm>
#include <cstdlib>
#include <wx/file.h>
#include <wx/log.h>

namespace bv {
namespace {

// These first four bytes mark the placeable header, which puts 22 extra bytes in front of the
// 18-byte standard header.
const std::uint32_t kPlaceableKey = 0x9AC6CDD7u;
const std::size_t kPlaceableSize = 22;
const std::size_t kHeaderSize = 18;
const int kPoolSize = 8;
const int kTableSize = 64;
// A metafile larger than this is not a page background.
const wxFileOffset kMaxFileSize = 64 * 1024 * 1024;

// Record function numbers recognised by Perform; every other number reaches its default branch.
enum Function
{
    kEof = 0x0000,
    kSetBkMode = 0x0102,
    kSetMapMode = 0x0103,
    kSetRop2 = 0x0104,
    kSetPolyFillMode = 0x0106,
    kSetStretchBltMode = 0x0107,
    kSelectObject = 0x012D,
    kSetTextAlign = 0x012E,
    kDeleteObject = 0x01F0,
    kSetTextColor = 0x0209,
    kSetWindowOrg = 0x020B,
    kSetWindowExt = 0x020C,
    kLineTo = 0x0213,
    kMoveTo = 0x0214,
    kCreatePenIndirect = 0x02FA,
    kCreateFontIndirect = 0x02FB,
    kCreateBrushIndirect = 0x02FC,
    kPolygon = 0x0324,
    kPolyline = 0x0325,
    kRectangle = 0x041B,
    kPolyPolygon = 0x0538,
    kPatBlt = 0x061D,
    kEscape = 0x0626,
    kExtTextOut = 0x0A32,
    kStretchDib = 0x0F43,
};

enum Kind { kFree = 0, kPenKind = 1, kBrushKind = 2, kFontKind = 3 };

// Example: bytes 0x34, 0x12 give 0x1234.
std::uint16_t Le16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t Le32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(Le16(p)) | static_cast<std::uint32_t>(Le16(p + 2)) << 16;
}

// One kind of object: 8 slots, the object-table entry using each slot (-1 =
// free), and the high-water count of slots ever used.
template <class T>
struct Pool
{
    // Objects are indexed by slot; owner[slot] holds the table entry using that slot.
    T objects[kPoolSize];
    int owner[kPoolSize];
    int highWater = 0;
    Pool() { std::fill(owner, owner + kPoolSize, -1); }

    // The lowest free slot below the high-water count, or the next one above;
    // -1 when all 8 are in use.
    int Take(int entry)
    {
        int slot = -1;
        // Example: with highWater 3 and owner[1] freed by a delete, slot 1 is reused before slot 3
        // is opened.
        for (int s = 0; s < highWater && slot < 0; ++s)
            if (owner[s] < 0)
                slot = s;
        if (slot < 0 && highWater < kPoolSize)
            slot = highWater++;
        if (slot >= 0)
            owner[slot] = entry;
        return slot;
    }
};

// The parameter words of the current record. Reading beyond them yields 0,
// so no record can read outside itself.
class Params
{
public:
    Params(const std::vector<std::uint16_t>& buffer, std::size_t count) : m_buf(buffer), m_count(count) {}
    std::size_t size() const { return m_count; }
    // Index i counts words; any index at or past the record's own word count reads as 0, even
    // though the shared buffer may be longer.
    std::uint16_t u(std::size_t i) const { return i < m_count ? m_buf[i] : 0; }
    int s(std::size_t i) const { return static_cast<std::int16_t>(u(i)); }
    // Byte i of the parameter area.
    unsigned char byte(std::size_t i) const
    {
        std::uint16_t w = u(i / 2);
        // Even bytes are the low half of a word and odd bytes the high half, matching the file's
        // byte order.
        return static_cast<unsigned char>(i % 2 ? w >> 8 : w & 0xFF);
    }
    std::size_t bytes() const { return m_count * 2; }

private:
    const std::vector<std::uint16_t>& m_buf;
    std::size_t m_count;
};

class Player
{
public:
    explicit Player(WmfCanvas& canvas) : m_canvas(canvas)
    {
        for (Entry& e : m_table)
            e = Entry{kFree, -1};
    }

    bool Play(const unsigned char* data, std::size_t size)
    {
        // Begin also resets the canvas to one logical unit per pixel, so SetWindowExt can later
        // scale from the device size it returns.
        m_canvas.Begin(&m_deviceWidth, &m_deviceHeight);
        std::size_t pos = 0;
        if (size >= 4 && Le32(data) == kPlaceableKey)
            pos = kPlaceableSize;
        if (size < pos + kHeaderSize)
            return false;
        // Offset 12 of the standard header holds the largest record size in words.
        std::uint32_t largest = Le32(data + pos + 12);
        pos += kHeaderSize;
        // Twice the largest record announced, but never more than the file
        // could hold.
        std::uint64_t words = std::min<std::uint64_t>(2ull * largest, size / 2 + 1);
        m_buffer.assign(static_cast<std::size_t>(words), 0);

        // Each record begins with a u32 size in words, which counts this 6-byte prefix, and a u16
        // function number.
        while (size - pos >= 6) {
            std::uint32_t recordWords = Le32(data + pos);
            std::uint16_t function = Le16(data + pos + 4);
            pos += 6;
            if (recordWords < 3)
                break; // no record is that small; the rest cannot be trusted
            std::uint64_t count = recordWords - 3ull;
            if (count * 2 > size - pos)
                break; // the file ends inside this record
            // A record that fits in the file but not in the buffer is stepped over whole, so the
            // records after it are still read.
            if (count > m_buffer.size()) {
                wxLogMessage(wxT("Metafile record %d of %lu words is larger than announced; skipped"),
                             static_cast<int>(function), static_cast<unsigned long>(recordWords));
                pos += static_cast<std::size_t>(count * 2);
                continue;
            }
            for (std::size_t i = 0; i < count; ++i)
                m_buffer[i] = Le16(data + pos + 2 * i);
            pos += static_cast<std::size_t>(count * 2);
            if (function == kEof)
                break;
            // The Params view covers only this record's words; older words left in the buffer stay
            // unreachable.
            Perform(function, Params(m_buffer, static_cast<std::size_t>(count)));
        }
        return true;
    }

private:
    struct Entry
    {
        int kind;
        int slot;
    };

    void Perform(std::uint16_t function, const Params& p)
    {
        switch (function) {
        case kSetBkMode:
            if (p.u(0) == 1 || p.u(0) == 2)
                m_canvas.SetBackgroundTransparent(p.u(0) == 1);
            break;
        case kSetRop2:
            if (p.u(0) >= 1 && p.u(0) <= 16)
                m_canvas.SetLogicalFunction(static_cast<WmfRop>(p.u(0) - 1));
            break;
        case kSetPolyFillMode:
            if (p.u(0) == 1)
                m_fillRule = WmfFillRule::OddEven;
            else if (p.u(0) == 2)
                m_fillRule = WmfFillRule::Winding;
            break;
        case kSetMapMode:
        case kSetStretchBltMode:
        case kSetTextAlign:
        case kSetWindowOrg:
        case kEscape:
            // These records are accepted without effect and without a log line.
            break;
        case kSelectObject:
            Select(p.u(0));
            break;
        case kDeleteObject:
            Delete(p.u(0));
            break;
        case kSetTextColor:
            m_canvas.SetTextForeground(Colour(p, 0));
            break;
        case kSetWindowExt:
            SetWindowExt(p.s(1), p.s(0));
            break;
        case kLineTo:
            // Points are stored y first, then x.
            m_canvas.DrawLine(m_current.x, m_current.y, p.s(1), p.s(0));
            m_current = WmfPoint{p.s(1), p.s(0)};
            break;
        case kMoveTo:
            m_current = WmfPoint{p.s(1), p.s(0)};
            break;
        case kCreatePenIndirect:
            CreatePen(p);
            break;
        case kCreateBrushIndirect:
            CreateBrush(p);
            break;
        case kCreateFontIndirect:
            CreateFont(p);
            break;
        case kPolygon:
            Polygon(p);
            break;
        case kPolyline: {
            std::vector<WmfPoint> pts = Points(p, 1, p.u(0));
            if (!pts.empty())
                m_canvas.DrawLines(pts);
            break;
        }
        case kRectangle:
            if (m_canvas.IsBrushSolid())
                Rect(p.s(3), p.s(2), p.s(1) - p.s(3), p.s(0) - p.s(2));
            break;
        case kPolyPolygon:
            PolyPolygon(p);
            break;
        case kPatBlt:
            if (m_canvas.IsBrushSolid()) {
                // The fill is drawn with Copy whatever mix mode is active, and the previous mode
                // is restored afterwards.
                WmfRop saved = m_canvas.GetLogicalFunction();
                m_canvas.SetLogicalFunction(WmfRop::Copy);
                Rect(p.s(5), p.s(4), p.s(3), p.s(2));
                m_canvas.SetLogicalFunction(saved);
            }
            break;
        case kExtTextOut:
            TextOut(p);
            break;
        case kStretchDib:
            StretchDib(p);
            break;
        default:
            wxLogMessage(wxT("Unknown func %d"), static_cast<int>(function));
            break;
        }
    }

    // Red and green in word i, blue in the low byte of word i + 1.
    static WmfColour Colour(const Params& p, std::size_t i)
    {
        WmfColour c;
        c.red = static_cast<unsigned char>(p.u(i) & 0xFF);
        c.green = static_cast<unsigned char>(p.u(i) >> 8);
        c.blue = static_cast<unsigned char>(p.u(i + 1) & 0xFF);
        return c;
    }

    void SetWindowExt(int width, int height)
    {
        // A zero extent has no scale; a negative one is taken by its size.
        if (width == 0 || height == 0)
            return;
        // Example: an 800-pixel-wide device and an extent of -1600 give an x scale of 0.5.
        m_canvas.SetUserScale(static_cast<double>(m_deviceWidth) / std::abs(width),
                              static_cast<double>(m_deviceHeight) / std::abs(height));
    }

    void Rect(int x, int y, int w, int h)
    {
        // Example: x 10 with w -4 becomes x 6 with w 4.
        if (w < 0) {
            x += w;
            w = -w;
        }
        if (h < 0) {
            y += h;
            h = -h;
        }
        m_canvas.DrawRectangle(x, y, w, h);
    }

    // count (x, y) pairs from word first on, as many as the record holds.
    static std::vector<WmfPoint> Points(const Params& p, std::size_t first, std::size_t count)
    {
        std::vector<WmfPoint> pts;
        if (p.size() <= first)
            return pts;
        // Example: with 9 words and first 1, at most 4 points are read, whatever count the record
        // announces.
        count = std::min(count, (p.size() - first) / 2);
        pts.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            pts.push_back(WmfPoint{p.s(first + 2 * i), p.s(first + 2 * i + 1)});
        return pts;
    }

    void Polygon(const Params& p)
    {
        std::vector<WmfPoint> pts = Points(p, 1, p.u(0));
        if (pts.empty())
            return;
        m_canvas.FillPolygon(pts, m_fillRule);
        // FillPolygon leaves the pen transparent. The outline therefore needs the last selected
        // pen, or the initial pen if none has been selected yet.
        if (m_currentPenSlot >= 0)
            m_canvas.SetPen(m_pens.objects[m_currentPenSlot]);
        else
            m_canvas.SetInitialPen();
        // The outline is closed: back to the first point.
        pts.push_back(pts.front());
        m_canvas.DrawLines(pts);
    }

    void PolyPolygon(const Params& p)
    {
        std::size_t n = p.u(0);
        if (n == 0 || p.size() < 1 + n)
            return;
        // After word 0 and the n count words, the remaining words form the point pairs.
        std::size_t available = (p.size() - 1 - n) / 2;
        std::vector<int> counts;
        std::size_t total = 0;
        // Polygons whose points the record does not hold are left out.
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t c = p.u(1 + i);
            // Example: counts 4 and 5 with room for 8 points draw only the first polygon.
            if (total + c > available)
                break;
            counts.push_back(static_cast<int>(c));
            total += c;
        }
        if (total == 0)
            return;
        m_canvas.DrawPolyPolygon(counts, Points(p, 1 + n, total), m_fillRule);
    }

    // ---- objects ----

    // Takes the lowest free object number for an object of this kind; the
    // slot is -1 when its pool is full (the number is used all the same, so
    // later numbers stay in step). Returns -1 when the table is full.
    template <class T>
    int Create(Pool<T>& pool, int kind, int* slot)
    {
        // Object numbers are the lowest free table indexes, so a deleted number is handed out
        // again by the next create.
        for (int n = 0; n < kTableSize; ++n) {
            if (m_table[n].kind != kFree)
                continue;
            *slot = pool.Take(n);
            m_table[n] = Entry{kind, *slot};
            return n;
        }
        wxLogMessage(wxT("Metafile uses more than %d objects"), kTableSize);
        *slot = -1;
        return -1;
    }

    void CreatePen(const Params& p)
    {
        int slot;
        // When the pool is full, the table entry still takes a number, but nothing is stored and
        // Select ignores it.
        if (Create(m_pens, kPenKind, &slot) < 0 || slot < 0)
            return;
        static const WmfPenStyle styles[] = {WmfPenStyle::Solid, WmfPenStyle::ShortDash, WmfPenStyle::Dot,
                                             WmfPenStyle::DotDash, WmfPenStyle::DotDash, WmfPenStyle::Transparent};
        WmfPen pen;
        // Styles 3 and 4 both become DotDash, 5 becomes Transparent, and 6..15 become Solid.
        unsigned style = p.u(0) & 0x0F; // end-cap and join flags are not drawn
        pen.style = style < 6 ? styles[style] : WmfPenStyle::Solid;
        pen.width = std::abs(p.s(1));
        // Word 2 is skipped, and the colour is read from words 3 and 4.
        pen.colour = Colour(p, 3);
        m_pens.objects[slot] = pen;
    }

    void CreateBrush(const Params& p)
    {
        int slot;
        if (Create(m_brushes, kBrushKind, &slot) < 0 || slot < 0)
            return;
        WmfBrush brush;
        switch (p.u(0)) {
        case 0:
            brush.style = WmfBrushStyle::Solid;
            brush.colour = Colour(p, 1);
            break;
        case 1:
            brush.style = WmfBrushStyle::Transparent;
            break;
        default:
            wxLogMessage(wxT("Hm, unknown brush style %d"), static_cast<int>(p.u(0)));
            return; // the slot keeps the brush it held
        }
        m_brushes.objects[slot] = brush;
    }

    void CreateFont(const Params& p)
    {
        int slot;
        if (Create(m_fonts, kFontKind, &slot) < 0 || slot < 0)
            return;
        WmfFont font;
        font.height = std::abs(p.s(0));
        font.width = std::abs(p.s(1));
        // Example: weight 400 gives 4 (Normal), 700 gives Bold, and 300 or less gives Light.
        int weight = p.s(4) / 100;
        font.weight = weight <= 3 ? WmfWeight::Light : weight == 4 ? WmfWeight::Normal : WmfWeight::Bold;
        font.italic = p.byte(10) != 0;
        font.underlined = p.byte(11) != 0;
        int charset = p.byte(13);
        font.charset = charset == 0 ? WmfCharset::Cp1252 : charset == 2 ? WmfCharset::Symbol : WmfCharset::Default;
        // The high nibble of byte 17 picks the family; values above 5 become Default.
        int family = p.byte(17) >> 4;
        font.family = family <= 5 ? static_cast<WmfFamily>(family) : WmfFamily::Default;
        std::string face;
        // The face name runs from byte 18 to the first zero byte or the end of the record.
        for (std::size_t i = 18; i < p.bytes() && p.byte(i) != 0; ++i)
            face += static_cast<char>(p.byte(i));
        font.face = FromCp1252(face);
        m_fonts.objects[slot] = font;
    }

    void Select(std::size_t n)
    {
        if (n >= static_cast<std::size_t>(kTableSize))
            return;
        const Entry& e = m_table[n];
        if (e.slot < 0)
            return;
        switch (e.kind) {
        case kPenKind:
            m_canvas.SetPen(m_pens.objects[e.slot]);
            // The slot is remembered so that Polygon can restore this pen after filling.
            m_currentPenSlot = e.slot;
            break;
        case kBrushKind:
            m_canvas.SetBrush(m_brushes.objects[e.slot]);
            break;
        case kFontKind:
            m_canvas.SetFont(m_fonts.objects[e.slot]);
            break;
        default:
            break;
        }
    }

    void Delete(std::size_t n)
    {
        if (n >= static_cast<std::size_t>(kTableSize))
            return;
        Entry& e = m_table[n];
        // Freeing the owner lets Pool::Take reuse the slot. The table entry is cleared even when
        // no slot was assigned.
        if (e.slot >= 0) {
            if (e.kind == kPenKind)
                m_pens.owner[e.slot] = -1;
            else if (e.kind == kBrushKind)
                m_brushes.owner[e.slot] = -1;
            else if (e.kind == kFontKind)
                m_fonts.owner[e.slot] = -1;
        }
        e = Entry{kFree, -1};
    }

    // ---- text and bitmaps ----

    void TextOut(const Params& p)
    {
        const int y = p.u(0);
        const int x = p.u(1);
        std::size_t count = p.u(2);
        const bool rect = p.u(3) != 0;
        // Four extra words hold the clipping rectangle when word 3 is nonzero. The text starts
        // after them.
        const std::size_t textWord = 4 + (rect ? 4 : 0);
        if (count == 0 || textWord >= p.size())
            return;
        // Example: 10 bytes of text in a record with 9 words and text at word 4 are cut to 18 - 8
        // = 10.
        count = std::min(count, p.bytes() - textWord * 2); // only what the record holds
        std::string bytes;
        for (std::size_t i = 0; i < count; ++i)
            bytes += static_cast<char>(p.byte(textWord * 2 + i));
        int height = 0, descent = 0;
        m_canvas.MeasureText(wxT("Xp"), &height, &descent);
        // The anchor is raised by the height minus the descent of "Xp". Example: y 100, height 20,
        // descent 4 gives top 84.
        const int top = y - height + descent;
        // The text is padded to whole words, so any advance widths begin (count + 1) / 2 words
        // after it. When they are present, each character is drawn at its own x.
        const std::size_t firstAdvance = textWord + (p.u(2) + 1) / 2;
        if (firstAdvance < p.size()) {
            int cx = x;
            for (std::size_t i = 0; i < count; ++i) {
                m_canvas.DrawText(FromCp1252(&bytes[i], 1), cx, top);
                cx += p.u(firstAdvance + i);
            }
        } else {
            m_canvas.DrawText(FromCp1252(bytes), x, top);
        }
    }

    void StretchDib(const Params& p)
    {
        // Words 0..10 hold the source and destination fields; the 40-byte bitmap info header
        // follows them.
        const std::size_t header = 11 * 2; // bytes before the bitmap info header
        if (p.bytes() < header + 40)
            return;
        auto b32 = [&p](std::size_t at) {
            return static_cast<std::uint32_t>(p.byte(at)) | static_cast<std::uint32_t>(p.byte(at + 1)) << 8 |
                   static_cast<std::uint32_t>(p.byte(at + 2)) << 16 | static_cast<std::uint32_t>(p.byte(at + 3)) << 24;
        };
        // Only the low 16 bits of width and height are used; a negative height is kept as a sign.
        const int width = static_cast<int>(b32(header + 4) & 0xFFFF);
        const int height = static_cast<std::int16_t>(b32(header + 8) & 0xFFFF);
        const int bits = p.byte(header + 14) | p.byte(header + 15) << 8;
        const std::uint32_t compression = b32(header + 16);
        const int rows = std::abs(height);
        const int destHeight = p.s(7), destWidth = p.s(8), destY = p.s(9), destX = p.s(10);
        if (width == 0 || rows == 0 || destWidth <= 0 || destHeight <= 0)
            return;
        if (bits != 24 || compression != 0) {
            wxLogMessage(wxT("Metafile bitmap of %d bits per pixel (compression %lu) skipped"), bits,
                         static_cast<unsigned long>(compression));
            return;
        }
        // Rows are padded to 4 bytes. Example: width 5 needs 15 bytes, which is stored as 16.
        const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~static_cast<std::size_t>(3);
        const std::size_t pixels = header + 40;
        if (stride * rows > p.bytes() - pixels) {
            wxLogMessage(wxT("Metafile bitmap reaches beyond its record; skipped"));
            return;
        }
        std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * rows * 3);
        for (int r = 0; r < rows; ++r) {
            // Positive height: rows stored bottom-up.
            const int target = height > 0 ? rows - 1 - r : r;
            const std::size_t src = pixels + stride * r;
            unsigned char* out = &rgb[static_cast<std::size_t>(target) * width * 3];
            for (int c = 0; c < width; ++c) {
                // Pixels are stored blue, green, red, so bytes 2 and 0 swap places to give RGB.
                out[3 * c + 0] = p.byte(src + 3 * c + 2);
                out[3 * c + 1] = p.byte(src + 3 * c + 1);
                out[3 * c + 2] = p.byte(src + 3 * c + 0);
            }
        }
        m_canvas.DrawImage(rgb.data(), width, rows, destX, destY, destWidth, destHeight);
    }

    WmfCanvas& m_canvas;
    int m_deviceWidth = 0;
    int m_deviceHeight = 0;
    std::vector<std::uint16_t> m_buffer;
    Pool<WmfPen> m_pens;
    Pool<WmfBrush> m_brushes;
    Pool<WmfFont> m_fonts;
    Entry m_table[kTableSize];
    WmfPoint m_current;
    int m_currentPenSlot = -1;
    WmfFillRule m_fillRule = WmfFillRule::Winding;
};

} // namespace

bool PlayWmf(WmfCanvas& canvas, const unsigned char* data, std::size_t size)
{
    Player player(canvas);
    return player.Play(data, size);
}

bool PlayWmfFile(WmfCanvas& canvas, const wxString& path)
{
    std::vector<unsigned char> bytes;
    {
        // wxLogNull keeps open and read failures from showing log messages; the file is closed at
        // the end of this block, before playback.
        wxLogNull quiet;
        wxFile f;
        if (!f.Open(path, wxFile::read))
            return false;
        wxFileOffset len = f.Length();
        // Files larger than 64 MiB are refused without reading them.
        if (len < 0 || len > kMaxFileSize)
            return false;
        bytes.resize(static_cast<std::size_t>(len));
        if (len > 0 && f.Read(bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            return false;
    }
    return PlayWmf(canvas, bytes.data(), bytes.size());
}

} // namespace bv
