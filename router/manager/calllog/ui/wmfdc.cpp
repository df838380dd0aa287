/*
 * Plays metafile records onto a wxWidgets device context: PlayMetafile wraps the context in a
 * WmfDcCanvas and hands it to the player, which then calls the canvas for every state change and
 * drawing record. Each canvas method turns the metafile's own pen, brush, font, colour, fill rule
 * and raster-operation values into their wx counterparts and passes the call straight to the
 * context, so the context itself holds all drawing state between records. Begin must come first:
 * it fixes the mapping mode, reports the size to stretch onto and remembers the pen that
 * SetInitialPen later restores.
 */
#include "calllog/ui/wmfdc.h"

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/log.h>

namespace bv {
namespace {

// Scaling a bitmap beyond this many pixels is refused (a damaged file could
// ask for gigabytes).
const long long kMaxImagePixels = 32LL * 1024 * 1024;

// Indexed by the WmfRop value; GetLogicalFunction searches it backwards, so the order of both must
// stay the same.
const wxRasterOperationMode kRops[] = {
    wxCLEAR, wxNOR,   wxAND_INVERT, wxSRC_INVERT, wxAND_REVERSE, wxINVERT,  wxXOR, wxNAND,
    wxAND,   wxEQUIV, wxNO_OP,      wxOR_INVERT,  wxCOPY,        wxOR_REVERSE, wxOR, wxSET,
};

wxColour ToColour(const WmfColour& c)
{
    return wxColour(c.red, c.green, c.blue);
}

std::vector<wxPoint> ToPoints(const std::vector<WmfPoint>& points)
{
    std::vector<wxPoint> out;
    out.reserve(points.size());
    for (const WmfPoint& p : points)
        out.emplace_back(p.x, p.y);
    return out;
}

wxPolygonFillMode ToFillMode(WmfFillRule rule)
{
    // Any rule other than OddEven draws with the winding rule.
    return rule == WmfFillRule::OddEven ? wxODDEVEN_RULE : wxWINDING_RULE;
}

} // namespace

void PlayMetafile(wxDC& dc, const wxString& path)
{
    WmfDcCanvas canvas(dc);
    PlayWmfFile(canvas, path);
}

void WmfDcCanvas::Begin(int* width, int* height)
{
    // Text mapping makes one logical unit one device pixel, so the user scale the player sets next
    // is the only scaling in effect.
    m_dc.SetMapMode(wxMM_TEXT);
    m_dc.GetSize(width, height);
    // Kept for SetInitialPen, which puts this pen back after records have changed it.
    m_initialPen = m_dc.GetPen();
}

void WmfDcCanvas::SetUserScale(double x, double y)
{
    m_dc.SetUserScale(x, y);
}

void WmfDcCanvas::SetBackgroundTransparent(bool transparent)
{
    m_dc.SetBackgroundMode(transparent ? wxBRUSHSTYLE_TRANSPARENT : wxBRUSHSTYLE_SOLID);
}

WmfRop WmfDcCanvas::GetLogicalFunction() const
{
    wxRasterOperationMode mode = m_dc.GetLogicalFunction();
    for (int i = 0; i < 16; ++i)
        if (kRops[i] == mode)
            return static_cast<WmfRop>(i);
    // A mode with no entry in the table reports as Copy.
    return WmfRop::Copy;
}

void WmfDcCanvas::SetLogicalFunction(WmfRop rop)
{
    m_dc.SetLogicalFunction(kRops[static_cast<int>(rop)]);
}

void WmfDcCanvas::SetPen(const WmfPen& pen)
{
    wxPenStyle style = wxPENSTYLE_SOLID;
    switch (pen.style) {
    case WmfPenStyle::Solid: style = wxPENSTYLE_SOLID; break;
    case WmfPenStyle::ShortDash: style = wxPENSTYLE_SHORT_DASH; break;
    case WmfPenStyle::Dot: style = wxPENSTYLE_DOT; break;
    case WmfPenStyle::DotDash: style = wxPENSTYLE_DOT_DASH; break;
    case WmfPenStyle::Transparent: style = wxPENSTYLE_TRANSPARENT; break;
    }
    m_dc.SetPen(wxPen(ToColour(pen.colour), pen.width, style));
}

void WmfDcCanvas::SetInitialPen()
{
    m_dc.SetPen(m_initialPen);
}

void WmfDcCanvas::SetBrush(const WmfBrush& brush)
{
    // Any other brush style leaves the context's current brush as it was.
    if (brush.style == WmfBrushStyle::Solid)
        m_dc.SetBrush(wxBrush(ToColour(brush.colour)));
    else if (brush.style == WmfBrushStyle::Transparent)
        m_dc.SetBrush(*wxTRANSPARENT_BRUSH);
}

bool WmfDcCanvas::IsBrushSolid() const
{
    const wxBrush& b = m_dc.GetBrush();
    return b.IsOk() && b.GetStyle() == wxBRUSHSTYLE_SOLID;
}

void WmfDcCanvas::SetFont(const WmfFont& font)
{
    static const wxFontFamily families[] = {wxFONTFAMILY_DEFAULT, wxFONTFAMILY_ROMAN,  wxFONTFAMILY_SWISS,
                                            wxFONTFAMILY_MODERN,  wxFONTFAMILY_SCRIPT, wxFONTFAMILY_DECORATIVE};
    // A height of 0 asks for the default size.
    wxFontInfo info(wxSize(font.width, font.height > 0 ? font.height : 12));
    // The family value indexes the table above, so its order follows the WmfFontFamily values.
    info.Family(families[static_cast<int>(font.family)]).Italic(font.italic).Underlined(font.underlined);
    if (font.weight == WmfWeight::Bold)
        info.Bold();
    else if (font.weight == WmfWeight::Light)
        info.Light();
    if (!font.face.empty())
        info.FaceName(font.face);
    if (font.charset == WmfCharset::Cp1252)
        info.Encoding(wxFONTENCODING_CP1252);
    // The symbol character set has no encoding of its own here: the default
    // serves it and the default character set alike.
    wxFont f(info);
    // A font that cannot be made leaves the previous font in place.
    if (f.IsOk())
        m_dc.SetFont(f);
}

void WmfDcCanvas::SetTextForeground(const WmfColour& colour)
{
    m_dc.SetTextForeground(ToColour(colour));
}

void WmfDcCanvas::DrawLine(int x1, int y1, int x2, int y2)
{
    m_dc.DrawLine(x1, y1, x2, y2);
}

void WmfDcCanvas::DrawLines(const std::vector<WmfPoint>& points)
{
    std::vector<wxPoint> pts = ToPoints(points);
    // Fewer than two points draw nothing.
    if (pts.size() >= 2)
        m_dc.DrawLines(static_cast<int>(pts.size()), pts.data());
}

void WmfDcCanvas::FillPolygon(const std::vector<WmfPoint>& points, WmfFillRule rule)
{
    std::vector<wxPoint> pts = ToPoints(points);
    // The fill has no outline, and the pen stays transparent after it until the next SetPen or
    // SetInitialPen.
    m_dc.SetPen(*wxTRANSPARENT_PEN);
    if (pts.size() >= 3)
        m_dc.DrawPolygon(static_cast<int>(pts.size()), pts.data(), 0, 0, ToFillMode(rule));
}

void WmfDcCanvas::DrawPolyPolygon(const std::vector<int>& counts, const std::vector<WmfPoint>& points,
                                  WmfFillRule rule)
{
    std::vector<wxPoint> pts = ToPoints(points);
    m_dc.DrawPolyPolygon(static_cast<int>(counts.size()), counts.data(), pts.data(), 0, 0, ToFillMode(rule));
}

void WmfDcCanvas::DrawRectangle(int x, int y, int width, int height)
{
    m_dc.DrawRectangle(x, y, width, height);
}

void WmfDcCanvas::MeasureText(const wxString& text, int* height, int* descent)
{
    wxCoord w = 0, h = 0, d = 0;
    // The width is measured but only height and descent go back to the player.
    m_dc.GetTextExtent(text, &w, &h, &d);
    *height = h;
    *descent = d;
}

void WmfDcCanvas::DrawText(const wxString& text, int x, int y)
{
    m_dc.DrawText(text, x, y);
}

void WmfDcCanvas::DrawImage(const unsigned char* rgb, int width, int height, int x, int y, int destWidth,
                            int destHeight)
{
    // Multiplied as 64-bit so large sizes cannot overflow: 8192 x 4096 equals the limit and is
    // drawn, 8192 x 4097 is refused.
    if (static_cast<long long>(destWidth) * destHeight > kMaxImagePixels) {
        wxLogMessage(wxT("Metafile bitmap of %d x %d pixels is too large to draw"), destWidth, destHeight);
        return;
    }
    // With static data the image does not free the caller's buffer; only the scaled copy owns new
    // pixels.
    wxImage image(width, height, const_cast<unsigned char*>(rgb), true);
    wxImage scaled = image.Scale(destWidth, destHeight, wxIMAGE_QUALITY_NORMAL);
    if (scaled.IsOk())
        m_dc.DrawBitmap(wxBitmap(scaled), x, y, false);
}

} // namespace bv
