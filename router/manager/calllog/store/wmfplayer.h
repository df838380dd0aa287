#pragma once
// Player of 16-bit Windows metafiles (WMF), with or without the 22-byte
// placeable header. It reads the records one by one and turns each supported
// record into a call on an abstract drawing surface, WmfCanvas; the device
// context implementation lives in the GUI library (wmfdc.h, PlayMetafile).
// The window extent of the file is stretched over the whole surface.
//
// The input comes from disk and may be anything: the player never reads
// outside the file's bytes, its parameter buffer or the current record, never
// writes outside its object pools (8 pens, 8 brushes, 8 fonts) and object
// table (64 entries), and ends on any input. Records it does not know are
// logged ("Unknown func %d") and skipped, and so are brush styles other than
// solid and null ("Hm, unknown brush style %d").
#include <cstddef>
#include <cstdint>
#include <vector>
#include <wx/string.h>

namespace bv {

struct WmfColour
{
    unsigned char red = 0, green = 0, blue = 0;
    bool operator==(const WmfColour& o) const { return red == o.red && green == o.green && blue == o.blue; }
};

enum class WmfPenStyle { Solid, ShortDash, Dot, DotDash, Transparent };
struct WmfPen
{
    WmfPenStyle style = WmfPenStyle::Solid;
    int width = 0;
    WmfColour colour;
};

enum class WmfBrushStyle { Unset, Solid, Transparent };
struct WmfBrush
{
    WmfBrushStyle style = WmfBrushStyle::Unset; // Unset: a pool slot that never held a brush
    WmfColour colour;
};

enum class WmfFamily { Default, Roman, Swiss, Modern, Script, Decorative };
enum class WmfWeight { Light, Normal, Bold };
enum class WmfCharset { Cp1252, Default, Symbol };
struct WmfFont
{
    int width = 0;  // pixels; 0 = the face's own proportion
    int height = 0; // pixels; 0 = a default size
    WmfFamily family = WmfFamily::Default;
    bool italic = false;
    WmfWeight weight = WmfWeight::Normal;
    bool underlined = false;
    wxString face;
    WmfCharset charset = WmfCharset::Default;
};

// Logical functions of SetROP2 (mix modes 1 to 16 in this order).
enum class WmfRop
{
    Clear, Nor, AndInvert, SrcInvert, AndReverse, Invert, Xor, Nand,
    And, Equiv, NoOp, OrInvert, Copy, OrReverse, Or, Set,
};

enum class WmfFillRule { OddEven, Winding };

struct WmfPoint
{
    int x = 0, y = 0;
    bool operator==(const WmfPoint& o) const { return x == o.x && y == o.y; }
};

// The drawing surface. Coordinates are logical units of the file; the user
// scale set by SetUserScale maps them to the device.
class WmfCanvas
{
public:
    virtual ~WmfCanvas() = default;

    // Start of playback: one logical unit per device pixel; returns the
    // device size.
    virtual void Begin(int* width, int* height) = 0;
    virtual void SetUserScale(double x, double y) = 0;
    virtual void SetBackgroundTransparent(bool transparent) = 0;
    virtual WmfRop GetLogicalFunction() const = 0;
    virtual void SetLogicalFunction(WmfRop rop) = 0;
    virtual void SetPen(const WmfPen& pen) = 0;
    // The pen the surface had when playback began.
    virtual void SetInitialPen() = 0;
    virtual void SetBrush(const WmfBrush& brush) = 0;
    virtual bool IsBrushSolid() const = 0;
    virtual void SetFont(const WmfFont& font) = 0;
    virtual void SetTextForeground(const WmfColour& colour) = 0;

    virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;
    virtual void DrawLines(const std::vector<WmfPoint>& points) = 0;
    // Fills with the current brush and no outline (the pen becomes
    // transparent; the player sets the outline pen afterwards).
    virtual void FillPolygon(const std::vector<WmfPoint>& points, WmfFillRule rule) = 0;
    virtual void DrawPolyPolygon(const std::vector<int>& counts, const std::vector<WmfPoint>& points,
                                 WmfFillRule rule) = 0;
    virtual void DrawRectangle(int x, int y, int width, int height) = 0;
    // Height and descent of a text in the current font.
    virtual void MeasureText(const wxString& text, int* height, int* descent) = 0;
    // Draws a text with its top-left corner at (x, y).
    virtual void DrawText(const wxString& text, int x, int y) = 0;
    // rgb: width * height pixels, rows top to bottom, three bytes each;
    // drawn scaled to destWidth * destHeight at (x, y).
    virtual void DrawImage(const unsigned char* rgb, int width, int height, int x, int y, int destWidth,
                           int destHeight) = 0;
};

// Plays the metafile held in data. Returns false when the data does not even
// hold a header (nothing is drawn then).
bool PlayWmf(WmfCanvas& canvas, const unsigned char* data, std::size_t size);

// Reads the file and plays it. A file that cannot be opened or read draws
// nothing and reports nothing; returns false then.
bool PlayWmfFile(WmfCanvas& canvas, const wxString& path);

} // namespace bv
