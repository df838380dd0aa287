#pragma once
// Metafile playback onto a device context: the WmfCanvas of the toolkit.
#include "calllog/store/wmfplayer.h"

#include <wx/dc.h>

namespace bv {

// Draws the 16-bit Windows metafile at path onto dc, stretched so that the
// file's window extent fills the whole context. The caller resets the user
// scale to 1 : 1 first; afterwards pen, brush, font, text colour, background
// mode, logical function and user scale are as the last records set them.
// A file that cannot be read draws nothing and reports nothing.
void PlayMetafile(wxDC& dc, const wxString& path);

class WmfDcCanvas : public WmfCanvas
{
public:
    explicit WmfDcCanvas(wxDC& dc) : m_dc(dc) {}

    void Begin(int* width, int* height) override;
    void SetUserScale(double x, double y) override;
    void SetBackgroundTransparent(bool transparent) override;
    WmfRop GetLogicalFunction() const override;
    void SetLogicalFunction(WmfRop rop) override;
    void SetPen(const WmfPen& pen) override;
    void SetInitialPen() override;
    void SetBrush(const WmfBrush& brush) override;
    bool IsBrushSolid() const override;
    void SetFont(const WmfFont& font) override;
    void SetTextForeground(const WmfColour& colour) override;
    void DrawLine(int x1, int y1, int x2, int y2) override;
    void DrawLines(const std::vector<WmfPoint>& points) override;
    void FillPolygon(const std::vector<WmfPoint>& points, WmfFillRule rule) override;
    void DrawPolyPolygon(const std::vector<int>& counts, const std::vector<WmfPoint>& points,
                         WmfFillRule rule) override;
    void DrawRectangle(int x, int y, int width, int height) override;
    void MeasureText(const wxString& text, int* height, int* descent) override;
    void DrawText(const wxString& text, int x, int y) override;
    void DrawImage(const unsigned char* rgb, int width, int height, int x, int y, int destWidth,
                   int destHeight) override;

private:
    wxDC& m_dc;
    wxPen m_initialPen;
};

} // namespace bv
