// Fuzzes the metafile player: any bytes must play to an end without reading
// or writing outside the player's buffers, pools and the record.
#include "calllog/store/wmfplayer.h"

#include <cstddef>
#include <cstdint>
#include <wx/log.h>

namespace {

// Checks what the player hands over and otherwise draws nothing.
class NullCanvas : public bv::WmfCanvas
{
public:
    void Begin(int* w, int* h) override
    {
        *w = 2100;
        *h = 2970;
    }
    void SetUserScale(double, double) override {}
    void SetBackgroundTransparent(bool) override {}
    bv::WmfRop GetLogicalFunction() const override { return m_rop; }
    void SetLogicalFunction(bv::WmfRop r) override { m_rop = r; }
    void SetPen(const bv::WmfPen&) override {}
    void SetInitialPen() override {}
    void SetBrush(const bv::WmfBrush& b) override { m_solid = b.style == bv::WmfBrushStyle::Solid; }
    bool IsBrushSolid() const override { return m_solid; }
    void SetFont(const bv::WmfFont& f) override { m_sum += f.face.length(); }
    void SetTextForeground(const bv::WmfColour&) override {}
    void DrawLine(int, int, int, int) override {}
    void DrawLines(const std::vector<bv::WmfPoint>& p) override { Touch(p); }
    void FillPolygon(const std::vector<bv::WmfPoint>& p, bv::WmfFillRule) override { Touch(p); }
    void DrawPolyPolygon(const std::vector<int>& counts, const std::vector<bv::WmfPoint>& p,
                         bv::WmfFillRule) override
    {
        std::size_t total = 0;
        for (int c : counts)
            total += static_cast<std::size_t>(c);
        if (total != p.size())
            __builtin_trap(); // the counts must describe exactly the points handed over
        Touch(p);
    }
    void DrawRectangle(int, int, int, int) override {}
    void MeasureText(const wxString&, int* h, int* d) override
    {
        *h = 10;
        *d = 2;
    }
    void DrawText(const wxString& t, int, int) override { m_sum += t.length(); }
    void DrawImage(const unsigned char* rgb, int w, int h, int, int, int, int) override
    {
        // Reading every pixel lets the address sanitizer check the image size.
        for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h * 3; ++i)
            m_sum += rgb[i];
    }

private:
    void Touch(const std::vector<bv::WmfPoint>& p)
    {
        for (const bv::WmfPoint& q : p)
            m_sum += static_cast<std::size_t>(q.x + q.y);
    }
    bv::WmfRop m_rop = bv::WmfRop::Copy;
    bool m_solid = true;
    std::size_t m_sum = 0;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    wxLog::EnableLogging(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    NullCanvas canvas;
    bv::PlayWmf(canvas, data, size);
    return 0;
}
