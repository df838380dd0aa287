// Metafile playback on a real device context: hand-made files covering every
// record type compared pixel for pixel with the same picture drawn directly,
// spot checks of colours and orientation, and the page background
// "protocol.wmf" (also written as a PNG for a look).
#include "calllog/ui/wmfdc.h"
#include "calllog/store/wmf_builder.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/image.h>

using namespace bv;
using bvtest::WmfBuilder;

namespace {

wxString WriteTemp(const std::string& bytes)
{
    wxString path = wxFileName::CreateTempFileName(wxT("bvwmf"));
    FILE* f = fopen(path.fn_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    return path;
}

// Plays bytes onto a white bitmap of the given size.
wxImage Render(const std::string& bytes, int w, int h)
{
    wxBitmap bmp(w, h, 24);
    {
        wxMemoryDC dc(bmp);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        wxString path = WriteTemp(bytes);
        PlayMetafile(dc, path);
        wxRemoveFile(path);
    }
    return bmp.ConvertToImage();
}

// Draws with the given function onto a white bitmap.
template <class F>
wxImage Draw(int w, int h, F draw)
{
    wxBitmap bmp(w, h, 24);
    {
        wxMemoryDC dc(bmp);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        draw(dc);
    }
    return bmp.ConvertToImage();
}

int DifferentPixels(const wxImage& a, const wxImage& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return -1;
    int n = 0;
    const unsigned char* pa = a.GetData();
    const unsigned char* pb = b.GetData();
    for (int i = 0; i < a.GetWidth() * a.GetHeight(); ++i)
        if (pa[3 * i] != pb[3 * i] || pa[3 * i + 1] != pb[3 * i + 1] || pa[3 * i + 2] != pb[3 * i + 2])
            ++n;
    return n;
}

wxColour Pixel(const wxImage& img, int x, int y)
{
    return wxColour(img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y));
}

} // namespace

// Every drawing record against the same toolkit calls made directly.
TEST(WmfDcTest, EveryRecordMatchesTheDirectDrawing)
{
    const std::vector<std::uint32_t> px = {0xFF0000, 0x00FF00, 0x0000FF, 0x000000, 0xFFFF00, 0x00FFFF};
    WmfBuilder b;
    b.WindowExt(200, 150).Rec(0x0102, {1});
    b.Pen(0, 2, 255, 0, 0).Select(0).Brush(0, 0, 0, 255).Select(1);
    b.Rectangle(10, 10, 60, 40);
    b.MoveTo(5, 100).LineTo(190, 140);
    b.Pen(2, 1, 0, 128, 0).Select(2).Poly(0x0325, {70, 10, 120, 40, 170, 10});
    b.Rec(0x0106, {1}).Brush(0, 255, 200, 0).Select(3).Poly(0x0324, {70, 50, 130, 50, 100, 90});
    b.Rec(0x0538, {2, 4, 4, 140, 50, 190, 50, 190, 95, 140, 95, 150, 60, 180, 60, 180, 85, 150, 85});
    b.Rec(0x061D, {0x0021, 0x00F0, 10, 30, 110, 10});
    b.Dib(150, 110, 30, 20, 3, 2, px, true);
    b.Font(14, 700, 0, 0x22, 0, "DejaVu Sans").Select(4).Rec(0x0209, {0x0080, 0x80});
    b.Text(60, 130, "Wp", {9, 9});

    wxImage played = Render(b.Bytes(true), 400, 300);
    wxImage expected = Draw(400, 300, [&](wxDC& dc) {
        dc.SetUserScale(2.0, 2.0);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.SetPen(wxPen(wxColour(255, 0, 0), 2, wxPENSTYLE_SOLID));
        dc.SetBrush(wxBrush(wxColour(0, 0, 255)));
        dc.DrawRectangle(10, 10, 50, 30);
        dc.DrawLine(5, 100, 190, 140);
        dc.SetPen(wxPen(wxColour(0, 128, 0), 1, wxPENSTYLE_DOT));
        wxPoint line[] = {{70, 10}, {120, 40}, {170, 10}};
        dc.DrawLines(3, line);
        dc.SetBrush(wxBrush(wxColour(255, 200, 0)));
        wxPoint tri[] = {{70, 50}, {130, 50}, {100, 90}};
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawPolygon(3, tri, 0, 0, wxODDEVEN_RULE);
        dc.SetPen(wxPen(wxColour(0, 128, 0), 1, wxPENSTYLE_DOT));
        wxPoint outline[] = {{70, 50}, {130, 50}, {100, 90}, {70, 50}};
        dc.DrawLines(4, outline);
        int counts[] = {4, 4};
        wxPoint rings[] = {{140, 50}, {190, 50}, {190, 95}, {140, 95}, {150, 60}, {180, 60}, {180, 85}, {150, 85}};
        dc.DrawPolyPolygon(2, counts, rings, 0, 0, wxODDEVEN_RULE);
        dc.DrawRectangle(10, 110, 30, 10);
        wxImage small(3, 2);
        for (int i = 0; i < 6; ++i)
            small.SetRGB(i % 3, i / 3, px[i] >> 16 & 0xFF, px[i] >> 8 & 0xFF, px[i] & 0xFF);
        dc.DrawBitmap(wxBitmap(small.Scale(30, 20)), 150, 110, false);
        dc.SetFont(wxFont(wxFontInfo(wxSize(0, 14)).Family(wxFONTFAMILY_SWISS).Bold().FaceName(wxT("DejaVu Sans"))
                              .Encoding(wxFONTENCODING_CP1252)));
        dc.SetTextForeground(wxColour(128, 0, 128));
        wxCoord w, h, d;
        dc.GetTextExtent(wxT("Xp"), &w, &h, &d);
        dc.DrawText(wxT("W"), 60, 130 - h + d);
        dc.DrawText(wxT("p"), 69, 130 - h + d);
    });
    EXPECT_EQ(DifferentPixels(played, expected), 0);

    // Spot checks that do not depend on the toolkit agreeing with itself.
    EXPECT_EQ(Pixel(played, 70, 50), wxColour(0, 0, 255));      // inside the rectangle (35, 25)
    EXPECT_EQ(Pixel(played, 200, 150), wxColour(255, 200, 0));  // inside the triangle
    EXPECT_EQ(Pixel(played, 330, 145), wxColour(255, 255, 255)); // the hole of the odd-even ring
    EXPECT_EQ(Pixel(played, 285, 105), wxColour(255, 200, 0));  // the ring itself
    EXPECT_EQ(Pixel(played, 305, 225), wxColour(255, 0, 0));    // bitmap top-left: red, upright
    EXPECT_EQ(Pixel(played, 305, 255), wxColour(0, 0, 0));      // bottom-left: black
}

TEST(WmfDcTest, NullBrushRectangleLeavesNoMarkAndRedPenDrawsRed)
{
    WmfBuilder b;
    b.WindowExt(100, 100).Pen(0, 3, 255, 0, 0).Select(0).Brush(1, 0, 0, 0).Select(1).Rectangle(10, 10, 90, 90);
    b.MoveTo(0, 50).LineTo(100, 50);
    wxImage img = Render(b.Bytes(), 100, 100);
    EXPECT_EQ(Pixel(img, 10, 30), wxColour(255, 255, 255)); // no outline either
    EXPECT_EQ(Pixel(img, 50, 30), wxColour(255, 255, 255));
    EXPECT_EQ(Pixel(img, 50, 50), wxColour(255, 0, 0));
}

TEST(WmfDcTest, NegativeHeightBitmapIsDrawnAsStored)
{
    const std::vector<std::uint32_t> px = {0xFF0000, 0x0000FF}; // 1 x 2: red above blue
    for (bool bottomUp : {true, false}) {
        WmfBuilder b;
        b.WindowExt(10, 20).Dib(0, 0, 10, 20, 1, 2, px, bottomUp);
        wxImage img = Render(b.Bytes(), 10, 20);
        EXPECT_EQ(Pixel(img, 5, 2), wxColour(255, 0, 0)) << bottomUp;
        EXPECT_EQ(Pixel(img, 5, 17), wxColour(0, 0, 255)) << bottomUp;
    }
}

TEST(WmfDcTest, PageBackgroundRendersItsFrameAndLogo)
{
    wxString source;
    ASSERT_TRUE(wxGetEnv(wxT("BV_SOURCE_DIR"), &source)) << "run through ctest";
    wxString wmf = source + wxT("/router/manager/resources/assets/protocol.wmf");
    ASSERT_TRUE(wxFileName::FileExists(wmf));
    std::string bytes;
    {
        FILE* f = fopen(wmf.fn_str(), "rb");
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0)
            bytes.append(buf, n);
        fclose(f);
    }
    // 1050 x 1485 pixels: half a pixel per 0.1 mm.
    wxImage img = Render(bytes, 1050, 1485);
    wxString out = wxFileName::GetTempDir() + wxT("/protocol_wmf.png");
    img.SaveFile(out, wxBITMAP_TYPE_PNG);
    std::printf("rendered to %s\n", static_cast<const char*>(out.utf8_str()));

    EXPECT_EQ(Pixel(img, 525, 145), wxColour(31, 78, 154));   // brand rule at y 290
    EXPECT_EQ(Pixel(img, 107, 102), wxColour(31, 78, 154));   // logo ring (290 - 75, 205)
    EXPECT_EQ(Pixel(img, 80, 700), wxColour(225, 233, 245));  // band at the table's left edge
    EXPECT_EQ(Pixel(img, 525, 800), wxColour(255, 255, 255)); // the table area stays white
    wxColour frame = Pixel(img, 60, 700);                      // page frame at x 120
    EXPECT_LT(frame.Red(), 200);
}
