// Column and row measures of the span grid and the aligned group layout.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/statbox.h>

#include "pages/base/grid_sizers.h"
#include "pages/page_test_util.h"

using namespace bv;

namespace {

class GridSizerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxT("grid"), wxDefaultPosition, wxSize(600, 400));
        panel = new wxPanel(frame);
        frame->Show();
        bvtest::Pump(50);
    }
    void TearDown() override
    {
        frame->Destroy();
        bvtest::Pump(30);
    }
    // A plain window whose minimum size is all the sizer sees of it.
    wxWindow* Box(wxWindow* parent, int w, int h)
    {
        wxWindow* win = new wxWindow(parent, wxID_ANY);
        win->SetMinSize(wxSize(w, h));
        return win;
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
};

TEST_F(GridSizerTest, EmptySizerIsTenByTen)
{
    // With no items, both sizers report 10 by 10, whatever the column count.
    SpanGridSizer grid(3);
    EXPECT_EQ(wxSize(10, 10), grid.CalcMin());
    AlignedGroupSizer groups(3);
    EXPECT_EQ(wxSize(10, 10), groups.CalcMin());
}

TEST_F(GridSizerTest, ColumnsRowsSpansAndGrowth)
{
    // Three columns, 2 pixels between rows and 4 between columns.
    SpanGridSizer* grid = new SpanGridSizer(3, 2, 4);
    wxWindow* a = Box(panel, 30, 10);
    wxWindow* b = Box(panel, 50, 20);
    wxWindow* c = Box(panel, 40, 10);
    wxWindow* d = Box(panel, 200, 15);
    wxWindow* e = Box(panel, 20, 10);
    grid->Add(a);
    grid->Add(b);
    grid->Add(c, 0, wxALIGN_CENTER_VERTICAL);
    // d spans two columns.
    grid->Add(d, 0, wxEXPAND, 0, new GridSpan(2));
    grid->Add(e, 0, wxEXPAND);
    // Columns 30, 50, 40; the spanning item needs 200 over 30 + 4 + 50 and
    // spreads the excess of 116 as 58 + 58. Rows are 20 and 15 high.
    EXPECT_EQ(wxSize(88 + 4 + 108 + 4 + 40, 20 + 2 + 15), grid->CalcMin());

    // Column 2 takes all surplus width: 300 − 244 = 56 more, making it 96 wide.
    grid->AddGrowableCol(2);
    panel->SetSizer(grid);
    grid->SetDimension(wxPoint(0, 0), wxSize(300, 60));
    EXPECT_EQ(wxPoint(0, 0), a->GetPosition());
    // b starts after column 0's 88 pixels and the 4-pixel gap.
    EXPECT_EQ(wxPoint(92, 0), b->GetPosition());
    EXPECT_EQ(wxPoint(204, 5), c->GetPosition());  // centred in the 20-pixel row
    // d starts the second row at 20 + 2 = 22 and fills its span: 88 + 4 + 108 = 200.
    EXPECT_EQ(wxRect(0, 22, 200, 15), d->GetRect());
    EXPECT_EQ(wxRect(204, 22, 96, 15), e->GetRect());  // the growable column took the surplus
}

TEST_F(GridSizerTest, ExcessIsSharedByIntegerDivisionAndAFullRowWraps)
{
    // No gaps in this grid.
    SpanGridSizer* grid = new SpanGridSizer(3);
    grid->Add(Box(panel, 10, 10));
    grid->Add(Box(panel, 10, 10));
    grid->Add(Box(panel, 10, 10));
    // The span needs 40, which is 10 more than three columns of 10. 10 / 3 gives 3 to each column
    // and the last one takes the remainder, so the columns are 13, 13 and 14.
    grid->Add(Box(panel, 40, 10), 0, 0, 0, new GridSpan(3));  // excess 10: 3, 3, 4
    wxWindow* tooWide = Box(panel, 10, 10);
    grid->Add(Box(panel, 10, 10), 0, 0, 0, new GridSpan(2));
    // After the first span of 2, one column is left in the row. This span of 2 therefore starts
    // the fourth row, at y 30.
    grid->Add(tooWide, 0, 0, 0, new GridSpan(2));  // does not fit: next row
    // Four rows of 10 high, and columns totalling 40 wide.
    EXPECT_EQ(wxSize(40, 40), grid->CalcMin());
    panel->SetSizer(grid);
    grid->SetDimension(wxPoint(0, 0), grid->CalcMin());
    EXPECT_EQ(wxPoint(0, 30), tooWide->GetPosition());
}

TEST_F(GridSizerTest, GroupsShareTheirColumns)
{
    AlignedGroupSizer* groups = new AlignedGroupSizer(2);
    // Column 1, the fields, takes the growth in every group.
    groups->AddGrowableCol(1);
    wxStaticBoxSizer* first = new wxStaticBoxSizer(wxHORIZONTAL, panel, wxT("Eins"));
    wxStaticBoxSizer* second = new wxStaticBoxSizer(wxHORIZONTAL, panel, wxT("Zwei"));
    // The labels are 40 and 120 wide. The shared first column takes the wider one.
    wxWindow* shortLabel = Box(first->GetStaticBox(), 40, 20);
    wxWindow* firstField = Box(first->GetStaticBox(), 60, 20);
    wxWindow* longLabel = Box(second->GetStaticBox(), 120, 20);
    wxWindow* secondField = Box(second->GetStaticBox(), 30, 20);
    first->Add(shortLabel);
    first->Add(firstField, 0, wxEXPAND);
    second->Add(longLabel);
    second->Add(secondField, 0, wxEXPAND);
    groups->Add(first, 0, wxEXPAND | wxBOTTOM, 2);
    groups->Add(second, 0, wxEXPAND | wxTOP, 2);

    int top = 0, other = 0;
    first->GetStaticBox()->GetBordersForSizer(&top, &other);
    // Width is the widest label, plus the widest field (60), plus a box's two side borders. Height
    // is two rows of 20, plus each box's top and bottom borders, plus the two 2-pixel borders
    // between the boxes.
    const wxSize min = groups->CalcMin();
    EXPECT_EQ(120 + 60 + 2 * other, min.x);
    EXPECT_EQ(2 * 20 + 2 * (top + other) + 4, min.y);

    panel->SetSizer(groups);
    groups->SetDimension(wxPoint(0, 0), wxSize(400, min.y));
    // Both fields start after the widest label and share the growth.
    EXPECT_EQ(firstField->GetScreenPosition().x, secondField->GetScreenPosition().x);
    EXPECT_EQ(firstField->GetSize().x, secondField->GetSize().x);
    // At 400 wide, the field gets what the side borders and the 120-pixel label leave.
    EXPECT_EQ(400 - 2 * other - 120, firstField->GetSize().x);
    EXPECT_EQ(400, first->GetStaticBox()->GetSize().x);
    EXPECT_EQ(top + 20 + other, first->GetStaticBox()->GetSize().y);
    // GetBottom is the last pixel, so +1 is the first pixel below. The two 2-pixel borders add 4.
    EXPECT_EQ(first->GetStaticBox()->GetRect().GetBottom() + 1 + 4, second->GetStaticBox()->GetPosition().y);
}

} // namespace
