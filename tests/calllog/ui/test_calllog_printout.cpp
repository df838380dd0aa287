// Printing the call log: pages rendered into bitmaps through the printout's
// own print-loop calls (never the printer): page count, rows per page,
// running numbers, shading, carried and grand totals, marked rows, and the
// page's print question. Pictures of the first and last page of a run are
// written to $BV_SHOT_DIR when it is set.
#include "calllog/store/calllogquery.h"
#include "calllog/store/calltypes.h"
#include "calllog_page_fixture.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/image.h>

using namespace bv;
using bvtest::CallLogPageTest;

namespace {

// A4 at 100 pixels per inch: 827 x 1169; one page unit is 0.0394 pixels.
const int kWidth = 827;
const int kHeight = 1169;

struct Rendered
{
    CallLogPrintout::PageSummary summary;
    wxImage image;
};

// Runs the printout's print loop for pages from..to into bitmaps, the way
// the printer framework calls it.
std::vector<Rendered> RunPrint(CallLogPrintout& p, int from, int to)
{
    std::vector<Rendered> pages;
    wxBitmap bmp(kWidth, kHeight, 24);
    wxMemoryDC dc(bmp);
    p.SetDC(&dc);
    p.SetPageSizePixels(kWidth, kHeight);
    p.SetPPIScreen(100, 100);
    p.SetPPIPrinter(100, 100);
    p.OnPreparePrinting();
    p.OnBeginPrinting();
    EXPECT_TRUE(p.OnBeginDocument(from, to));
    for (int n = from; n <= to && p.HasPage(n); ++n) {
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.SetUserScale(1, 1);
        dc.Clear();
        EXPECT_TRUE(p.OnPrintPage(n));
        dc.SelectObject(wxNullBitmap);
        pages.push_back(Rendered{p.LastPage(), bmp.ConvertToImage()});
        dc.SelectObject(bmp);
    }
    p.OnEndDocument();
    p.OnEndPrinting();
    p.SetDC(nullptr);
    return pages;
}

// The colour at a point given in page units.
wxColour At(const wxImage& img, int x, int y)
{
    int px = static_cast<int>(static_cast<double>(x) * kWidth / CallLogPrintout::kPageWidth);
    int py = static_cast<int>(static_cast<double>(y) * kHeight / CallLogPrintout::kPageHeight);
    return wxColour(img.GetRed(px, py), img.GetGreen(px, py), img.GetBlue(px, py));
}

// Inside row band i (0-based) of a page, left of every text (in the gap
// before the right-aligned numbers of column "Nr.").
wxColour RowGround(const wxImage& img, int i)
{
    return At(img, 2050, 5400 + 500 * i + 60);
}

int DarkPixelsIn(const wxImage& img, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; y += 10)
        for (int x = x0; x < x1; x += 10) {
            wxColour c = At(img, x, y);
            n += c.Red() < 100 ? 1 : 0;
        }
    return n;
}

void SaveShot(const wxImage& img, const char* name)
{
    wxString dir;
    if (wxGetEnv(wxT("BV_SHOT_DIR"), &dir) && !dir.empty())
        img.SaveFile(wxFileName(dir, wxString::FromUTF8(name)).GetFullPath(), wxBITMAP_TYPE_PNG);
}

const wxColour kGrey(224, 224, 224);

class CallLogPrintTest : public CallLogPageTest
{
protected:
    std::int64_t CostCents(int first, int last) const
    {
        std::int64_t sum = 0;
        for (int i = first; i <= last; ++i)
            sum += CallAmountCents(10 * i + 5, true);
        return sum;
    }
    std::int64_t SavingsCents(int first, int last) const
    {
        std::int64_t sum = 0;
        for (int i = first; i <= last; ++i)
            sum += CallAmountCents(3 * i, false);
        return sum;
    }
};

} // namespace

// 44 rows: one page ending in the grand total.
TEST_F(CallLogPrintTest, FortyFourRowsGiveOnePage)
{
    Insert(44);
    CallLogPrintout p(db, {}, SortHistory::Parse(wxT("START ASC")), wxT("Start"));
    p.SetBackgroundFile(wxString()); // no background: the bands are checked pixel by pixel
    ASSERT_EQ(p.GetPageCount(), 1);
    std::vector<Rendered> pages = RunPrint(p, 1, 1);
    ASSERT_EQ(pages.size(), 1u);
    const CallLogPrintout::PageSummary& s = pages[0].summary;
    ASSERT_EQ(s.numbers.size(), 44u);
    EXPECT_EQ(s.numbers.front(), 1);
    EXPECT_EQ(s.numbers.back(), 44);
    EXPECT_EQ(s.footText, wxString::FromUTF8("G E S A M T S U M M E"));
    EXPECT_EQ(s.footCharges, FormatCents(CostCents(0, 43), MoneyDecimalPoint()));
    EXPECT_EQ(s.footSavings, FormatCents(SavingsCents(0, 43), MoneyDecimalPoint()));
    EXPECT_EQ(s.footTop, 5400 + 44 * 500);
    EXPECT_FALSE(p.HasPage(2));

    const wxImage& img = pages[0].image;
    EXPECT_EQ(At(img, 2050, 3150), kGrey);       // header bar
    EXPECT_EQ(At(img, 2050, 4550), *wxBLACK);     // title bar
    EXPECT_EQ(RowGround(img, 0), *wxWHITE);       // row 1
    EXPECT_EQ(RowGround(img, 1), kGrey);          // row 2
    EXPECT_EQ(RowGround(img, 43), kGrey);         // row 44
    EXPECT_EQ(At(img, 2050, s.footTop + 60), *wxBLACK); // foot bar
    EXPECT_EQ(At(img, 2050, s.footTop + 560), *wxWHITE); // nothing below it
    // Every row has text in its "Typ" and "Entfernte Nr." cells.
    for (int i = 0; i < 44; ++i) {
        EXPECT_GT(DarkPixelsIn(img, 3200, 5400 + 500 * i, 3900, 5900 + 500 * i), 0) << i;
        EXPECT_GT(DarkPixelsIn(img, 12800, 5400 + 500 * i, 15000, 5900 + 500 * i), 0) << i;
    }
}

// 45 and 46 rows: two pages; the first carries its 44 rows' sum forward,
// the second starts at 00045 (unshaded; 00046 shaded) and ends in the
// grand total. The background is drawn under the table.
TEST_F(CallLogPrintTest, FortyFiveRowsGiveTwoPages)
{
    Insert(45);
    CallLogPrintout p(db, {}, SortHistory::Parse(wxT("START ASC")), wxT("Start"));
    ASSERT_EQ(p.GetPageCount(), 2);
    std::vector<Rendered> pages = RunPrint(p, 1, 2);
    ASSERT_EQ(pages.size(), 2u);
    const wxString point = MoneyDecimalPoint();
    EXPECT_EQ(pages[0].summary.footText, wxString::FromUTF8("Ü B E R T R A G"));
    EXPECT_EQ(pages[0].summary.footCharges, FormatCents(CostCents(0, 43), point));
    EXPECT_EQ(pages[0].summary.footSavings, FormatCents(SavingsCents(0, 43), point));
    ASSERT_EQ(pages[1].summary.numbers, std::vector<std::int64_t>{45});
    EXPECT_EQ(pages[1].summary.footText, wxString::FromUTF8("G E S A M T S U M M E"));
    EXPECT_EQ(pages[1].summary.footCharges, FormatCents(CostCents(0, 44), point));
    EXPECT_EQ(pages[1].summary.footSavings, FormatCents(SavingsCents(0, 44), point));
    EXPECT_EQ(pages[1].summary.footTop, 5900);
    EXPECT_EQ(RowGround(pages[1].image, 0), *wxWHITE);
    SaveShot(pages[0].image, "calllog_print_first.png");
    SaveShot(pages[1].image, "calllog_print_last.png");

    Insert(1, 45);
    CallLogPrintout q(db, {}, SortHistory::Parse(wxT("START ASC")), wxT("Start"));
    q.SetBackgroundFile(wxString());
    pages = RunPrint(q, 2, 2);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].summary.numbers, (std::vector<std::int64_t>{45, 46}));
    EXPECT_EQ(pages[0].summary.shaded, (std::vector<bool>{false, true}));
    EXPECT_EQ(RowGround(pages[0].image, 0), *wxWHITE);
    EXPECT_EQ(RowGround(pages[0].image, 1), kGrey);
    // Only page 2 printed in this run: its foot bar sums page 2 alone.
    EXPECT_EQ(pages[0].summary.footCharges, FormatCents(CostCents(44, 45), point));
}

// Marked rows: the count and the running numbers take only those rows, in
// the sort order.
TEST_F(CallLogPrintTest, MarkedRowsAreNumberedAmongThemselves)
{
    std::vector<std::int64_t> ids = Insert(100);
    std::vector<std::int64_t> marked;
    for (int i = 0; i < 100; i += 2)
        marked.push_back(ids[static_cast<std::size_t>(i)]); // 50 rows: two pages
    CallLogPrintout p(db, marked, SortHistory::Parse(wxT("START DESC")), wxT("Start"));
    p.SetBackgroundFile(wxString());
    ASSERT_EQ(p.GetPageCount(), 2);
    std::vector<CallLogPrintout::PrintedRow> rows = p.PageRows(2);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows.front().number, 45);
    EXPECT_EQ(rows.front().call.id, ids[10]); // newest first: 98, 96, ..., the 45th is call 10
    EXPECT_EQ(rows.back().call.id, ids[0]);
    std::vector<Rendered> pages = RunPrint(p, 1, 2);
    std::int64_t cost = 0;
    for (int i = 0; i < 100; i += 2)
        cost += CallAmountCents(10 * i + 5, true);
    EXPECT_EQ(pages[1].summary.footCharges, FormatCents(cost, MoneyDecimalPoint()));
}

// The provider cell: prefix and tariff in parentheses, empty without prefix.
TEST_F(CallLogPrintTest, ProviderCell)
{
    CallRecordRow a = bvtest::MakeCall(1800000000, 5, "1", "2");
    a.provider = wxT("01070");
    a.tariff = 3;
    CallRecordRow b = bvtest::MakeCall(1800000100, 5, "1", "2");
    b.provider = wxString();
    ASSERT_EQ(CallLogDatabase::InsertBatch(db, {a, b}).inserted, 2);
    CallLogPrintout p(db, {}, SortHistory::Parse(wxT("START ASC")), wxT("Start"));
    std::vector<CallLogPrintout::PrintedRow> rows = p.PageRows(1);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(CallLogPrintout::CellText(5, rows[0]), wxT("01070 (03)"));
    EXPECT_EQ(CallLogPrintout::CellText(5, rows[1]), wxString());
    EXPECT_EQ(CallLogPrintout::CellText(0, rows[1]), wxT("00002"));
    EXPECT_EQ(CallLogPrintout::CellText(1, rows[0]), CallTypeShortCode(a.type));
}

// The page's print button: the question when some rows are marked, the
// printout's rows, order and sort title.
TEST_F(CallLogPrintTest, PageHandsTheRightRowsToThePrinter)
{
    std::vector<std::int64_t> ids = Insert(6);
    MakePage();
    ClickColumn(5); // "Gebühren", descending: call 5 first
    std::vector<std::vector<std::int64_t>> printedIds;
    std::vector<wxString> titles;
    ui.onPrint = [&](CallLogPrintout& p) {
        std::vector<std::int64_t> got;
        for (int n = 1; n <= p.GetPageCount(); ++n)
            for (const auto& r : p.PageRows(n))
                got.push_back(r.call.id);
        printedIds.push_back(got);
        titles.push_back(p.GetSortTitle());
    };
    Press(CallLogPage::kIdPrint); // nothing marked: everything, no question
    EXPECT_TRUE(ui.questions.empty());
    Mark({0, 3});
    ui.answers = {wxYES, wxNO};
    Press(CallLogPage::kIdPrint);
    Press(CallLogPage::kIdPrint);
    ASSERT_EQ(ui.questions.size(), 2u);
    EXPECT_EQ(ui.questions[0], wxString::FromUTF8("Nur die markierten Einträge drucken?"));
    EXPECT_EQ(ui.buttons[0], static_cast<long>(wxYES_NO));
    ASSERT_EQ(printedIds.size(), 3u);
    EXPECT_EQ(printedIds[0], (std::vector<std::int64_t>{ids[5], ids[4], ids[3], ids[2], ids[1], ids[0]}));
    EXPECT_EQ(printedIds[1], (std::vector<std::int64_t>{ids[5], ids[2]}));
    EXPECT_EQ(printedIds[2], printedIds[0]);
    EXPECT_EQ(titles[0], wxString::FromUTF8("Gebühren"));

    // The store emptied by another connection: no pages, the printer is not called.
    ASSERT_TRUE(DeleteAllCalls(db));
    page->GetList()->SetItemState(-1, 0, wxLIST_STATE_SELECTED);
    Press(CallLogPage::kIdPrint);
    EXPECT_EQ(ui.printed, 3);
}
