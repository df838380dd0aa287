// The configuration printout: lines and pages, the font search and the
// drawing, rendered into bitmaps of several printer resolutions (never
// through a real printer, which would wait for a print system).
#include "app/dialogs/config_printout.h"
#include "app/test_document_support.h"
#include "config/bvtext.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/utils.h>

using namespace bv;
using namespace bvtest;

namespace {

// A report-like text of n lines of 88 columns; with blank lines between
// the lines when spaced is true.
wxString Report(int n, bool spaced = false)
{
    wxString text;
    for (int i = 1; i <= n; ++i) {
        wxString line = wxString::Format(wxT("%03d "), i) + wxString::FromUTF8("Gebühreneinstellungen Anbieter ");
        while (line.length() < 88)
            line += wxT('=');
        text += line + wxT("\n");
        // Two extra newlines put two blank lines after every report line; the splitter must drop
        // them, which the blank-line test relies on.
        if (spaced)
            text += wxT("\n\n");
    }
    return text;
}

// Bounding box of the dark pixels of a rendered page; every field stays -1 when the page has no
// ink.
struct Ink
{
    int top = -1, bottom = -1, left = -1, right = -1;
};

Ink InkOf(const wxBitmap& bitmap)
{
    // Only the red channel is tested, and below 128 counts as ink. Rows are scanned top down, so
    // the first hit gives top and the last gives bottom.
    const wxImage image = bitmap.ConvertToImage();
    Ink ink;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) < 128) {
                if (ink.top < 0)
                    ink.top = y;
                ink.bottom = y;
                // left starts at -1, so the first hit must be taken as is before min applies;
                // right needs no such case because max(-1, x) is always x.
                ink.left = ink.left < 0 ? x : std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
    return ink;
}

bool SamePixels(const wxBitmap& a, const wxBitmap& b)
{
    const wxImage ia = a.ConvertToImage(), ib = b.ConvertToImage();
    // The size check comes first and short-circuits, so std::equal never reads past the smaller
    // buffer; only the three RGB bytes per pixel are compared.
    return ia.GetSize() == ib.GetSize() &&
           std::equal(ia.GetData(), ia.GetData() + ia.GetWidth() * ia.GetHeight() * 3, ib.GetData());
}

TEST(ConfigPrintout, ReportIsSplitAtNewlinesWithoutBlankLines)
{
    // Lines holding only a newline vanish, but whitespace-only lines and trailing spaces are kept,
    // and no empty line follows a final newline.
    struct Case
    {
        const char* text;
        std::vector<const char*> lines;
    } cases[] = {
        {"", {}},
        {"\n\n\n", {}},
        {"eins\nzwei\n", {"eins", "zwei"}},
        {"eins\n\n\nzwei", {"eins", "zwei"}},
        {"\n\neins\n", {"eins"}},
        {"  \neins  \n", {"  ", "eins  "}},
    };
    for (const Case& c : cases) {
        const wxArrayString lines = SplitReportLines(BV_U8(c.text));
        ASSERT_EQ(lines.size(), c.lines.size()) << c.text;
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i], BV_U8(c.lines[i])) << c.text;
    }
}

TEST(ConfigPrintout, SeventyLinesAPage)
{
    struct Case
    {
        int lines, pages;
    } cases[] = {{0, 0}, {1, 1}, {70, 1}, {71, 2}, {140, 2}, {141, 3}};
    for (const Case& c : cases) {
        ConfigPrintout printout(SplitReportLines(Report(c.lines)));
        int minPage = -1, maxPage = -1, from = -1, to = -1;
        printout.GetPageInfo(&minPage, &maxPage, &from, &to);
        EXPECT_EQ(minPage, 1) << c.lines;
        EXPECT_EQ(maxPage, c.pages) << c.lines;
        EXPECT_EQ(from, 1) << c.lines;
        EXPECT_EQ(to, c.pages) << c.lines;
        for (int page = 1; page <= c.pages; ++page)
            EXPECT_TRUE(printout.HasPage(page)) << c.lines << " page " << page;
        EXPECT_FALSE(printout.HasPage(c.pages + 1)) << c.lines;
        // Page numbers start at 1, so page 0 never exists.
        EXPECT_FALSE(printout.HasPage(0));
        EXPECT_FALSE(printout.OnPrintPage(c.pages + 1)) << "no page beyond the last";
    }
    // 141 lines with 282 blank lines still make three pages, because the blank lines are dropped
    // before paging.
    EXPECT_EQ(ConfigPrintout(SplitReportLines(Report(141, true))).GetPageCount(), 3);
}

TEST(ConfigPrintout, PagesHoldSeventyLinesInsideTheMarginsAtEveryResolution)
{
    // A4 at 100, 150 and 300 dots per inch.
    const wxSize sizes[] = {{827, 1169}, {1240, 1754}, {2480, 3508}};
    for (const wxSize& size : sizes) {
        SCOPED_TRACE(size.GetWidth());
        ConfigPrintout printout(SplitReportLines(Report(141)));
        // Area units are hundredths of a millimetre on A4 (21000 by 29700); a 20 mm left margin is
        // 2000, and the width is 21000 - 2000 - 1500.
        const wxRect area = printout.GetTextArea();
        // The default page setup: 20 mm left, 15 mm on the other sides.
        EXPECT_EQ(area, wxRect(2000, 1500, 21000 - 3500, 29700 - 3000));
        const wxBitmap first = RenderPage(printout, 1, size.GetWidth(), size.GetHeight());
        const int fontSize = printout.GetFontSize();
        const wxCoord lineHeight = printout.GetLineHeight();
        EXPECT_GT(fontSize, 0);
        EXPECT_LE(fontSize, 300);
        EXPECT_LT(ConfigPrintout::kLinesPerPage * lineHeight, area.GetHeight());
        RecordProperty("fontSize", fontSize);

        // The ink stays inside the margins (a pixel of rounding allowed)
        // and fills the text area: 88 columns most of its width, seventy
        // lines most of its height.
        const double px = double(size.GetWidth()) / ConfigPrintout::kPageWidth;
        const double py = double(size.GetHeight()) / ConfigPrintout::kPageHeight;
        const Ink full = InkOf(first);
        ASSERT_GE(full.top, 0);
        EXPECT_GE(full.top, int(area.GetTop() * py) - 1);
        // The first ink must lie within 1/70 of the page height below the top margin, about one
        // line of the seventy.
        EXPECT_LT(full.top, int(area.GetTop() * py) + size.GetHeight() / 70);
        EXPECT_GE(full.left, int(area.GetLeft() * px) - 1);
        EXPECT_LT(full.left, int(area.GetLeft() * px) + size.GetWidth() / 50);
        EXPECT_LE(full.right, int(area.GetRight() * px) + 1);
        EXPECT_GT(full.right, int(area.GetRight() * px) - size.GetWidth() / 10);
        EXPECT_LE(full.bottom, int(area.GetBottom() * py) + 1);
        // The ink must span more than 80% of the text area's height in pixels.
        EXPECT_GT(full.bottom - full.top, int(area.GetHeight() * py * 0.8));

        // Page 3 holds the single last line, at the top margin.
        const Ink last = InkOf(RenderPage(printout, 3, size.GetWidth(), size.GetHeight()));
        ASSERT_GE(last.top, 0);
        EXPECT_LT(last.bottom, (area.GetTop() + lineHeight) * py + 1);
    }
}

// The margins are those of the page setup given.
TEST(ConfigPrintout, MarginsFollowThePageSetup)
{
    wxPageSetupDialogData setup;
    setup.SetMarginTopLeft(wxPoint(30, 40));
    setup.SetMarginBottomRight(wxPoint(10, 20));
    ConfigPrintout printout(SplitReportLines(Report(70)), setup);
    // The page-setup margins are in millimetres: left 30, top 40, right 10, bottom 20, so the
    // area's right edge is 20000 and its bottom is 27700.
    EXPECT_EQ(printout.GetTextArea(), wxRect(3000, 4000, 21000 - 4000, 29700 - 6000));
    const Ink ink = InkOf(RenderPage(printout, 1, 1240, 1754));
    const double px = 1240.0 / ConfigPrintout::kPageWidth, py = 1754.0 / ConfigPrintout::kPageHeight;
    EXPECT_GE(ink.left, int(3000 * px) - 1);
    EXPECT_GE(ink.top, int(4000 * py) - 1);
    EXPECT_LE(ink.right, int(20000 * px) + 1);
    EXPECT_LE(ink.bottom, int((29700 - 2000) * py) + 1);
    // The text must also start close to the left margin, within 20 pixels at this resolution.
    EXPECT_LT(ink.left, int(3000 * px) + 20);
}

TEST(ConfigPrintout, BlankLinesOfTheReportLeaveNoGapsOnThePage)
{
    ConfigPrintout dense(SplitReportLines(Report(141)));
    ConfigPrintout spaced(SplitReportLines(Report(141, true)));
    // Equal line lists show the blank lines were dropped; the pixel comparison then shows that no
    // spacing survives into the drawing.
    ASSERT_EQ(spaced.GetLines(), dense.GetLines());
    for (int page = 1; page <= 3; ++page)
        EXPECT_TRUE(SamePixels(RenderPage(dense, page), RenderPage(spaced, page))) << page;

    // For looking at: BV_PRINTOUT_PNG=<file> keeps the first page.
    wxString png;
    // The environment variable is optional; without it nothing is written.
    if (wxGetEnv(wxT("BV_PRINTOUT_PNG"), &png))
        RenderPage(dense, 1, 1240, 1754).SaveFile(png, wxBITMAP_TYPE_PNG);
}

} // namespace
