// The metafile player on a recording surface: every record's effect, the
// object table and pools, and damaged input.
#include "calllog/store/wmfplayer.h"
#include "calllog_test_util.h"
#include "wmf_builder.h"

#include <random>

using namespace bv;
using bvtest::LogCapture;
using bvtest::WmfBuilder;

namespace {

// Writes one line per call; text metrics: height 10, descent 2.
class RecordingCanvas : public WmfCanvas
{
public:
    // One formatted line per canvas call, in call order; tests compare the whole list.
    std::vector<std::string> calls;
    // A copy of each image's RGB pixels, w × h × 3 bytes.
    std::vector<std::vector<unsigned char>> images;
    // Device size reported by Begin: a window extent of 2100 × 2970 on 4200 × 5940 gives the scale
    // 2 2.
    int width = 4200, height = 5940;
    WmfRop rop = WmfRop::Copy;
    bool solid = true; // the surface starts with a solid brush, like a device context

    // Every playback starts with this call, even for empty input.
    void Begin(int* w, int* h) override
    {
        *w = width;
        *h = height;
        Add("begin");
    }
    void SetUserScale(double x, double y) override { Add("scale %g %g", x, y); }
    void SetBackgroundTransparent(bool t) override { Add("bg %s", t ? "transparent" : "solid"); }
    WmfRop GetLogicalFunction() const override { return rop; }
    void SetLogicalFunction(WmfRop r) override
    {
        rop = r;
        Add("rop %d", static_cast<int>(r));
    }
    void SetPen(const WmfPen& p) override
    {
        Add("pen %d %d %d,%d,%d", static_cast<int>(p.style), p.width, p.colour.red, p.colour.green, p.colour.blue);
    }
    void SetInitialPen() override { Add("initial pen"); }
    // An Unset style leaves the solid flag as it was; IsBrushSolid answers from that flag.
    void SetBrush(const WmfBrush& b) override
    {
        if (b.style != WmfBrushStyle::Unset)
            solid = b.style == WmfBrushStyle::Solid;
        Add("brush %d %d,%d,%d", static_cast<int>(b.style), b.colour.red, b.colour.green, b.colour.blue);
    }
    bool IsBrushSolid() const override { return solid; }
    void SetFont(const WmfFont& f) override
    {
        Add("font %d %d fam%d it%d w%d ul%d cs%d %s", f.width, f.height, static_cast<int>(f.family), f.italic,
            static_cast<int>(f.weight), f.underlined, static_cast<int>(f.charset),
            (const char*)f.face.utf8_str());
    }
    void SetTextForeground(const WmfColour& c) override { Add("textfg %d,%d,%d", c.red, c.green, c.blue); }
    void DrawLine(int x1, int y1, int x2, int y2) override { Add("line %d %d %d %d", x1, y1, x2, y2); }
    void DrawLines(const std::vector<WmfPoint>& pts) override { Add("lines%s", Pts(pts).c_str()); }
    void FillPolygon(const std::vector<WmfPoint>& pts, WmfFillRule r) override
    {
        Add("fill %d%s", static_cast<int>(r), Pts(pts).c_str());
    }
    void DrawPolyPolygon(const std::vector<int>& counts, const std::vector<WmfPoint>& pts, WmfFillRule r) override
    {
        std::string c;
        for (int n : counts)
            c += " " + std::to_string(n);
        Add("polypolygon %d%s /%s", static_cast<int>(r), c.c_str(), Pts(pts).c_str());
    }
    void DrawRectangle(int x, int y, int w, int h) override { Add("rect %d %d %d %d", x, y, w, h); }
    // Fixed metrics: text drawn at baseline y appears at y − (10 − 2), so 50 becomes 42.
    void MeasureText(const wxString&, int* h, int* d) override
    {
        *h = 10;
        *d = 2;
    }
    void DrawText(const wxString& t, int x, int y) override { Add("text '%s' %d %d", (const char*)t.utf8_str(), x, y); }
    // rgb must hold w × h × 3 bytes, since that many are copied.
    void DrawImage(const unsigned char* rgb, int w, int h, int x, int y, int dw, int dh) override
    {
        images.emplace_back(rgb, rgb + w * h * 3);
        Add("image %dx%d at %d %d size %d %d", w, h, x, y, dw, dh);
    }

private:
    static std::string Pts(const std::vector<WmfPoint>& pts)
    {
        std::string s;
        for (const WmfPoint& p : pts)
            s += " " + std::to_string(p.x) + "," + std::to_string(p.y);
        return s;
    }
    // Formats into a 512-byte buffer; snprintf cuts off any longer line.
    template <class... A>
    void Add(const char* fmt, A... args)
    {
        if constexpr (sizeof...(A) == 0) {
            calls.push_back(fmt); // no arguments: the text itself, not a format
        } else {
            char buf[512];
            std::snprintf(buf, sizeof buf, fmt, args...);
            calls.push_back(buf);
        }
    }
};

// A caller's canvas lets a test set the device size or inspect images; without one a local canvas
// is used, and the recorded calls are returned either way.
std::vector<std::string> Play(const std::string& bytes, RecordingCanvas* canvas = nullptr)
{
    RecordingCanvas own;
    RecordingCanvas& c = canvas ? *canvas : own;
    PlayWmf(c, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return c.calls;
}

using Calls = std::vector<std::string>;

} // namespace

TEST(WmfPlayerTest, PlaceableAndPlainFilesDrawTheSame)
{
    WmfBuilder b;
    b.WindowExt(2100, 2970).Pen(0, 3, 255, 0, 0).Select(0).MoveTo(10, 20).LineTo(30, 40).LineTo(-5, 7);
    // Scale 2 2 comes from 4200 / 2100 and 5940 / 2970; each LineTo starts at the previous point,
    // so the second line starts at 30 40.
    Calls expected = {"begin", "scale 2 2", "pen 0 3 255,0,0", "line 10 20 30 40", "line 30 40 -5 7"};
    EXPECT_EQ(Play(b.Bytes(false)), expected);
    EXPECT_EQ(Play(b.Bytes(true)), expected);
}

TEST(WmfPlayerTest, WindowExtentStretchesOverTheDevice)
{
    RecordingCanvas c;
    c.width = 4200;
    c.height = 2970;
    WmfBuilder b;
    b.WindowExt(2100, 2970).WindowExt(0, 100).WindowExt(-4200, 2970);
    // 2100 × 2970 on 4200 × 2970 gives 2 1; of the zero-width and negative-width extents, only one
    // scale line follows, 1 1.
    EXPECT_EQ(Play(b.Bytes(), &c), (Calls{"begin", "scale 2 1", "scale 1 1"}));
}

TEST(WmfPlayerTest, SimpleStateRecords)
{
    WmfBuilder b;
    // Values 1 and 2 set a transparent and a solid background; 7 logs nothing.
    b.Rec(0x0102, {1}).Rec(0x0102, {2}).Rec(0x0102, {7});
    // Mix values 1–16 give rop 0–15; 0 and 17 after them log nothing.
    for (int mix = 1; mix <= 16; ++mix)
        b.Rec(0x0104, {WmfBuilder::W(mix)});
    b.Rec(0x0104, {0}).Rec(0x0104, {17});
    // The low byte of the first word is red (0x12 = 18), its high byte green (0x34 = 52), and the
    // next word blue (0x56 = 86).
    b.Rec(0x0209, {0x3412, 0x56});
    // Ignored records.
    b.Rec(0x0103, {8}).Rec(0x0107, {3}).Rec(0x012E, {24}).Rec(0x020B, {5, 5}).Rec(0x0626, {15, 2, 0});
    Calls expected = {"begin", "bg transparent", "bg solid"};
    for (int r = 0; r < 16; ++r)
        expected.push_back("rop " + std::to_string(r));
    expected.push_back("textfg 18,52,86");
    EXPECT_EQ(Play(b.Bytes()), expected);
}

TEST(WmfPlayerTest, UnknownRecordsAreLoggedAndSkipped)
{
    LogCapture log;
    WmfBuilder b;
    // Unknown records are logged with their function number in decimal (0x0201 = 513, 0x0940 =
    // 2368) and skipped by their size; the LineTo then draws from 0,0.
    b.Rec(0x0201, {1, 2}).Rec(0x0940, {1, 2, 3, 4, 5, 6, 7, 8, 9}).LineTo(1, 1);
    EXPECT_EQ(Play(b.Bytes()), (Calls{"begin", "line 0 0 1 1"}));
    ASSERT_EQ(log.messages.size(), 2u);
    EXPECT_EQ(log.messages[0], wxT("Unknown func 513"));
    EXPECT_EQ(log.messages[1], wxT("Unknown func 2368"));
}

TEST(WmfPlayerTest, PensBrushesAndFontsFromTheirRecords)
{
    WmfBuilder b;
    // Each pen takes the next object number, so Select(style) picks the pen just made. Styles 0–6
    // come out as 0, 1, 2, 3, 3, 4, 0.
    for (int style = 0; style <= 6; ++style)
        b.Pen(style, 2, 1, 2, 3).Select(style);
    // Brush style 0 comes out as 1 with its colour, style 1 as 2 with a colour of 0,0,0; numbers 7
    // and 8 follow the seven pens.
    b.Brush(0, 10, 20, 30).Select(7).Brush(1, 0, 0, 0).Select(8);
    // A height of −24 comes out as 24; weights 700 and 1000 log w2, 400 logs w1 and 300 logs w0.
    b.Font(-24, 700, 1, 0x22, 0, "Arial", 9, 1).Select(9);
    b.Font(12, 300, 0, 0x12, 2, "Times").Select(10);
    b.Font(12, 400, 0, 0x72, 5, "").Select(11);
    b.Font(12, 1000, 0, 0x42, 1, "X").Select(12);
    Calls expected = {"begin", "pen 0 2 1,2,3", "pen 1 2 1,2,3", "pen 2 2 1,2,3", "pen 3 2 1,2,3",
                      "pen 3 2 1,2,3", "pen 4 2 1,2,3", "pen 0 2 1,2,3",
                      "brush 1 10,20,30", "brush 2 0,0,0",
                      "font 9 24 fam2 it1 w2 ul1 cs0 Arial",
                      "font 0 12 fam1 it0 w0 ul0 cs2 Times",
                      "font 0 12 fam0 it0 w1 ul0 cs1 ",
                      "font 0 12 fam4 it0 w2 ul0 cs1 X"};
    EXPECT_EQ(Play(b.Bytes()), expected);
}

TEST(WmfPlayerTest, UnknownBrushStyleStillTakesItsNumber)
{
    LogCapture log;
    WmfBuilder b;
    // Style 2 is logged as unknown but still takes number 0, so the pen gets number 1 and
    // Select(1) sets the pen.
    b.Brush(2, 1, 1, 1).Pen(0, 1, 255, 0, 0).Select(1);
    EXPECT_EQ(Play(b.Bytes()), (Calls{"begin", "pen 0 1 255,0,0"}));
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0], wxT("Hm, unknown brush style 2"));
}

TEST(WmfPlayerTest, DeletedNumberAndPoolSlotAreReused)
{
    LogCapture log;
    WmfBuilder b;
    // Three brushes; deleting number 1 frees it and its slot (which keeps the
    // green brush); a hatched brush then takes number 1 and that slot, so
    // selecting 1 shows the brush the slot still holds.
    b.Brush(0, 255, 0, 0).Brush(0, 0, 255, 0).Brush(0, 0, 0, 255).Delete(1).Brush(3, 9, 9, 9).Select(1);
    // A pen after that gets number 3.
    b.Pen(0, 1, 7, 7, 7).Select(3);
    // Deleted entries select nothing.
    b.Delete(0).Select(0).Select(63).Select(64).Select(65535).Delete(65535);
    // After Delete(0), Select(0) draws nothing, and the numbers 63, 64 and 65535, which hold
    // nothing, add no calls either.
    EXPECT_EQ(Play(b.Bytes()), (Calls{"begin", "brush 1 0,255,0", "pen 0 1 7,7,7"}));
}

TEST(WmfPlayerTest, FullPoolsAndTableKeepNumbersInStep)
{
    WmfBuilder b;
    for (int i = 0; i < 9; ++i) // the ninth pen finds no slot but takes number 8
        b.Pen(0, i, 0, 0, 0);
    // The brush takes number 9; Select(9) sets it, Select(8) finds the ninth pen without a slot
    // and does nothing, and Select(7) sets the pen of width 7.
    b.Brush(0, 1, 2, 3).Select(9).Select(8).Select(7);
    for (int i = 0; i < 60; ++i) // beyond the 64 numbers
        b.Font(10, 400, 0, 0, 0, "F");
    b.Select(63).Select(64);
    Calls calls = Play(b.Bytes());
    Calls expected = {"begin", "brush 1 1,2,3", "pen 0 7 0,0,0"};
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(Calls(calls.begin(), calls.begin() + 3), expected);
    EXPECT_EQ(calls.size(), 3u); // fonts beyond slot 8 and number 63 are not created
}

TEST(WmfPlayerTest, RectangleAndPatBltOnlyWithASolidBrush)
{
    RecordingCanvas c;
    WmfBuilder b;
    // Brush style 1 is not solid, so neither the rectangle nor the PatBlt draws anything.
    b.Brush(1, 0, 0, 0).Select(0).Rectangle(1, 2, 30, 40).Rec(0x061D, {0x0021, 0x00F0, 5, 6, 7, 8});
    // Corners are put in order and the size is right minus left: both (1,2,30,40) and (30,40,1,2)
    // log rect 1 2 29 38.
    b.Brush(0, 9, 9, 9).Select(1).Rectangle(1, 2, 30, 40).Rectangle(30, 40, 1, 2);
    // The mix value 7 is rop 6; the PatBlt then sets rop 12, draws with its four words in reverse
    // order (5,6,7,8 becomes x 8, y 7, w 6, h 5), and sets rop 6 again.
    b.Rec(0x0104, {7}).Rec(0x061D, {0x0021, 0x00F0, 5, 6, 7, 8});
    EXPECT_EQ(Play(b.Bytes(), &c), (Calls{"begin", "brush 2 0,0,0", "brush 1 9,9,9", "rect 1 2 29 38",
                                          "rect 1 2 29 38", "rop 6", "rop 12", "rect 8 7 6 5", "rop 6"}));
}

TEST(WmfPlayerTest, PolygonsFillRuleAndOutline)
{
    WmfBuilder b;
    // Before any pen: the surface's own pen draws the outline.
    b.Poly(0x0324, {0, 0, 10, 0, 10, 10});
    // The first polygon fills with rule 1; the value 1 then gives rule 0 and 2 gives rule 1. Each
    // outline is closed back to its first point; once a pen is selected it is set again before the
    // outline.
    b.Rec(0x0106, {1}).Pen(0, 2, 1, 1, 1).Select(0).Poly(0x0324, {1, 1, 5, 1, 5, 5});
    b.Rec(0x0106, {2}).Poly(0x0325, {0, 0, 3, 4, 6, 0});
    // Two polygons of 3 and 4 points, then their 7 points in one run; the polyline before this is
    // drawn open and not filled.
    b.Rec(0x0538, {2, 3, 4, 0, 0, 9, 0, 9, 9, 20, 20, 30, 20, 30, 30, 20, 30});
    Calls expected = {"begin",
                      "fill 1 0,0 10,0 10,10", "initial pen", "lines 0,0 10,0 10,10 0,0",
                      "pen 0 2 1,1,1",
                      "fill 0 1,1 5,1 5,5", "pen 0 2 1,1,1", "lines 1,1 5,1 5,5 1,1",
                      "lines 0,0 3,4 6,0",
                      "polypolygon 1 3 4 / 0,0 9,0 9,9 20,20 30,20 30,30 20,30"};
    EXPECT_EQ(Play(b.Bytes()), expected);
}

TEST(WmfPlayerTest, OverlongCountsDrawOnlyWhatTheRecordHolds)
{
    WmfBuilder b;
    // Five words after the count hold 2 whole points; the odd word is dropped.
    b.Rec(0x0324, {1000, 1, 2, 3, 4, 5});                 // polygon: 2 whole points
    b.Rec(0x0325, {65535});                               // polyline: no points
    // The first polygon's 2 points fit; the second claims 500 and is left out, so the log shows
    // one count.
    b.Rec(0x0538, {2, 2, 500, 1, 1, 2, 2, 3, 3});         // second polygon does not fit
    // 40000 counts with only 2 words after them draw nothing.
    b.Rec(0x0538, {40000, 1, 2});                         // more counts than words
    Calls expected = {"begin", "fill 1 1,2 3,4", "initial pen", "lines 1,2 3,4 1,2",
                      "polypolygon 1 2 / 1,1 2,2"};
    EXPECT_EQ(Play(b.Bytes()), expected);
}

TEST(WmfPlayerTest, TextOnItsBaselineWithAndWithoutAdvances)
{
    WmfBuilder b;
    // The baseline sits at y − 8 (height 10, descent 2), so 50 becomes 42; with advances each
    // character moves on by its own: 100, 107, 115.
    b.Text(100, 50, "Abc");                                // no advances: one piece
    b.Text(100, 50, "Abc", {7, 8, 9});                     // advances: char by char
    b.Text(200, 60, "Hi", {5, 6}, true);                   // with the skipped rectangle
    // The bytes E4 80 are read as cp1252 and come out as "ä€".
    b.Text(10, 20, std::string("\xE4\x80", 2));            // cp1252 bytes
    b.Text(10, 20, "");                                    // nothing
    // Coordinates are read unsigned: 65535 stays as it is and 40000 − 8 = 39992.
    b.Text(65535, 40000, "u");                             // position is unsigned
    Calls expected = {"begin",
                      "text 'Abc' 100 42",
                      "text 'A' 100 42", "text 'b' 107 42", "text 'c' 115 42",
                      "text 'H' 200 52", "text 'i' 205 52",
                      "text '\xC3\xA4\xE2\x82\xAC' 10 12",
                      "text 'u' 65535 39992"};
    EXPECT_EQ(Play(b.Bytes()), expected);
}

TEST(WmfPlayerTest, BitmapsAreDrawnUpright)
{
    // 2 x 2 pixels: red, green / blue, white (top row first); width 2 pads rows.
    std::vector<std::uint32_t> px = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    // Top row first, three bytes per pixel: red, green, then blue, white.
    const std::vector<unsigned char> upright = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    for (bool bottomUp : {true, false}) {
        SCOPED_TRACE(bottomUp);
        RecordingCanvas c;
        WmfBuilder b;
        // Both row orders must give the same upright pixels.
        b.Dib(10, 20, 40, 30, 2, 2, px, bottomUp);
        EXPECT_EQ(Play(b.Bytes(), &c), (Calls{"begin", "image 2x2 at 10 20 size 40 30"}));
        ASSERT_EQ(c.images.size(), 1u);
        EXPECT_EQ(c.images[0], upright);
    }
}

TEST(WmfPlayerTest, BitmapsThatDoNotFitAreSkipped)
{
    LogCapture log;
    std::vector<std::uint32_t> px(4, 0x123456);
    WmfBuilder good;
    good.Dib(0, 0, 4, 4, 2, 2, px, true);
    std::string bytes = good.Bytes();
    // Claim a larger width than the pixels hold (biWidth sits 22 + 4 bytes into
    // the parameters; the record starts after the 18-byte header and 6 bytes).
    std::string wide = bytes;
    wide[18 + 6 + 22 + 4] = 100;
    // 8 bits per pixel.
    std::string eight = bytes;
    eight[18 + 6 + 22 + 14] = 8;
    EXPECT_EQ(Play(wide), (Calls{"begin"}));
    EXPECT_EQ(Play(eight), (Calls{"begin"}));
    // Each refused bitmap logs one line.
    EXPECT_EQ(log.messages.size(), 2u);
}

// Damaged files: every prefix of a file using every record, random byte
// flips, and hostile record sizes all end without reading outside the data
// (run under the address sanitizer in the test script).
TEST(WmfPlayerTest, DamagedFilesEnd)
{
    // Silences logging for the damaged-file rounds, which log many unknown records.
    wxLogNull quiet;
    WmfBuilder b;
    b.WindowExt(100, 100).Pen(0, 1, 1, 1, 1).Brush(0, 2, 2, 2).Font(10, 400, 0, 0x22, 0, "Arial");
    b.Select(0).Select(1).Select(2).Rec(0x0106, {1}).Poly(0x0324, {0, 0, 5, 5, 0, 5}).Poly(0x0325, {1, 1, 2, 2});
    b.Rec(0x0538, {1, 3, 0, 0, 5, 5, 0, 5}).Rectangle(1, 1, 9, 9).Rec(0x061D, {0, 0, 1, 1, 1, 1});
    b.Text(5, 5, "abc", {1, 2, 3}).Dib(0, 0, 4, 4, 2, 2, {1, 2, 3, 4}, true).Delete(1).Rec(0x0104, {7});
    const std::string file = b.Bytes(true);
    // Every prefix, from empty to the whole file, is played to its end.
    for (std::size_t n = 0; n <= file.size(); ++n)
        Play(file.substr(0, n));

    // A fixed seed makes the 2000 rounds the same on every run.
    std::mt19937 rng(12345);
    for (int round = 0; round < 2000; ++round) {
        std::string damaged = file;
        int flips = 1 + static_cast<int>(rng() % 8);
        for (int i = 0; i < flips; ++i)
            damaged[rng() % damaged.size()] = static_cast<char>(rng());
        Play(damaged);
    }

    // A record size below 3 words, a size beyond the file, a largest-record
    // field of 4 G words, and a record larger than the announced largest.
    WmfBuilder tiny;
    tiny.LineTo(1, 1);
    std::string zero = tiny.Bytes();
    // Byte 18 is the low byte of the first record's size; a size of 0 is below 3 words, so nothing
    // is drawn.
    zero[18] = 0;
    EXPECT_EQ(Play(zero), (Calls{"begin"}));
    std::string huge = tiny.Bytes();
    // Byte 21 is the high byte of the 32-bit size, which now reaches beyond the file.
    huge[18 + 3] = 0x7F;
    EXPECT_EQ(Play(huge), (Calls{"begin"}));
    std::string bigHeader = tiny.Bytes();
    // Bytes 12–15 are the largest-record field; 0xFFFFFFFF there does not stop the line from being
    // drawn.
    for (int i = 12; i < 16; ++i)
        bigHeader[static_cast<std::size_t>(i)] = '\xFF';
    EXPECT_EQ(Play(bigHeader), (Calls{"begin", "line 0 0 1 1"}));
    WmfBuilder two;
    two.Poly(0x0325, {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6}).LineTo(2, 2);
    std::string small = two.Bytes();
    small[12] = 2; // largest record: 2 words, buffer 4
    // The polyline is larger than the announced largest record and draws nothing, yet the next
    // record still plays.
    EXPECT_EQ(Play(small), (Calls{"begin", "line 0 0 2 2"}));
    // Empty input still calls Begin.
    EXPECT_EQ(Play(std::string()), (Calls{"begin"}));
}

TEST(WmfPlayerTest, MissingFileDrawsNothing)
{
    RecordingCanvas c;
    // A missing file returns false before the canvas is touched, not even with Begin.
    EXPECT_FALSE(PlayWmfFile(c, wxT("/nonexistent/protocol.wmf")));
    EXPECT_TRUE(c.calls.empty());
}
