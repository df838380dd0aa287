/*
 * Measures and places a column grid in two passes. Groups() yields either the sizer's own items
 * or, for AlignedGroupSizer, the items of each child sizer. Measure() places each group's shown
 * items into rows, derives column widths shared by all groups and row heights per group. CalcMin()
 * adds gaps, item borders and static-box borders, and RepositionChildren() gives surplus width to
 * growable columns and sets each item's bounds. Both passes recompute everything, so an item's
 * cell is found again by the same PlaceCells walk.
 */
#include "pages/base/grid_sizers.h"

#include <algorithm>
#include <numeric>
#include <wx/statbox.h>

namespace bv {

namespace {

// A missing or foreign user data counts as 1, and the span is clamped to 1..cols: GridSpan(5) in a
// 3-column grid takes one full row, and a 0 or negative span takes one cell.
int SpanOf(const wxSizerItem* item, int cols)
{
    const GridSpan* span = dynamic_cast<const GridSpan*>(item->GetUserData());
    const int n = span ? span->GetSpan() : 1;
    return std::max(1, std::min(n, cols));
}

struct Cell
{
    wxSizerItem* item;
    int row;
    int col;
    int span;
    wxSize min;
};

// Lays the shown items of one group into rows of cols cells.
std::vector<Cell> PlaceCells(wxSizerItemList& items, int cols, int& rows)
{
    std::vector<Cell> cells;
    int row = 0;
    int col = 0;
    for (wxSizerItem* item : items) {
        if (!item->IsShown())
            continue;
        const int span = SpanOf(item, cols);
        // An item that does not fit the rest of the row starts the next one. With cols 3, two
        // items of span 2 land at (0,0) and (1,0), leaving column 2 of row 0 empty.
        if (col + span > cols) {
            ++row;
            col = 0;
        }
        cells.push_back(Cell{item, row, col, span, item->CalcMin()});
        col += span;
    }
    rows = cells.empty() ? 0 : row + 1;
    return cells;
}

// Positions an item inside its cell: expanding items fill it, the others keep
// their minimum size and follow their alignment flags.
void SetItemBounds(wxSizerItem* item, int x, int y, int w, int h)
{
    const int flag = item->GetFlag();
    wxSize size = item->GetMinSizeWithBorder();
    wxPoint pos(x, y);
    if (flag & wxEXPAND) {
        size = wxSize(w, h);
    } else {
        // A non-expanding item is shrunk to a smaller cell, and the leftover space is split by
        // alignment; a 40-wide item centred in a 100-wide cell moves right by 30.
        size.x = std::min(size.x, w);
        size.y = std::min(size.y, h);
        if (flag & wxALIGN_CENTER_HORIZONTAL)
            pos.x += (w - size.x) / 2;
        else if (flag & wxALIGN_RIGHT)
            pos.x += w - size.x;
        if (flag & wxALIGN_CENTER_VERTICAL)
            pos.y += (h - size.y) / 2;
        else if (flag & wxALIGN_BOTTOM)
            pos.y += h - size.y;
    }
    item->SetDimension(pos, size);
}

// Where a static box's child windows start, in the coordinates those
// children are placed in.
wxPoint ChildOrigin(wxStaticBox* box, int insetLeft, int insetTop)
{
#if defined(__WXGTK20__)
    (void)box;
    (void)insetLeft;
    (void)insetTop;
    // On GTK the box's children are placed relative to its content area, so the grid starts at the
    // box's own origin.
    return wxPoint(0, 0);
#else
    return box->GetPosition() + wxPoint(insetLeft, insetTop);
#endif
}

} // namespace

SpanGridSizer::SpanGridSizer(int cols, int vgap, int hgap)
    : cols(std::max(1, cols)), vgap(vgap), hgap(hgap)
{
}

void SpanGridSizer::AddGrowableCol(int col)
{
    // Out-of-range and duplicate columns are ignored; growable keeps insertion order, which is the
    // order in which Spread hands out width.
    if (col >= 0 && col < cols && std::find(growable.begin(), growable.end(), col) == growable.end())
        growable.push_back(col);
}

std::vector<SpanGridSizer::Group> SpanGridSizer::Groups()
{
    Group own;
    own.items = &m_children;
    return {own};
}

std::vector<SpanGridSizer::Group> AlignedGroupSizer::Groups()
{
    std::vector<Group> groups;
    for (wxSizerItem* item : m_children) {
        // Only shown child sizers become groups; windows or spacers added directly to an
        // AlignedGroupSizer are never positioned by it.
        if (!item->IsShown() || !item->GetSizer())
            continue;
        Group g;
        g.items = &item->GetSizer()->GetChildren();
        g.owner = item;
        g.box = dynamic_cast<wxStaticBoxSizer*>(item->GetSizer());
        groups.push_back(g);
    }
    return groups;
}

SpanGridSizer::Frame SpanGridSizer::FrameOf(const Group& group)
{
    Frame f;
    if (group.owner) {
        const int border = group.owner->GetBorder();
        const int flag = group.owner->GetFlag();
        f.left = (flag & wxLEFT) ? border : 0;
        f.right = (flag & wxRIGHT) ? border : 0;
        f.top = (flag & wxTOP) ? border : 0;
        f.bottom = (flag & wxBOTTOM) ? border : 0;
    }
    if (group.box) {
        int top = 0, other = 0;
        // A static box adds its own top border and one common border for the other three sides, as
        // the toolkit reports them.
        group.box->GetStaticBox()->GetBordersForSizer(&top, &other);
        f.left += other;
        f.right += other;
        f.top += top;
        f.bottom += other;
    }
    return f;
}

void SpanGridSizer::Spread(std::vector<int>& widths, const std::vector<int>& columns, int amount) const
{
    int left = static_cast<int>(columns.size());
    for (int c : columns) {
        // Each column gets what remains divided by the columns still to serve, so the total added
        // is exactly amount; 10 over 3 columns gives 3, 3 and 4.
        const int share = amount / left--;
        widths[c] += share;
        amount -= share;
    }
}

SpanGridSizer::Layout SpanGridSizer::Measure(const std::vector<Group>& groups)
{
    Layout layout;
    layout.colWidths.assign(cols, 0);
    std::vector<Cell> spanning;
    for (const Group& g : groups) {
        int rows = 0;
        const std::vector<Cell> cells = PlaceCells(*g.items, cols, rows);
        std::vector<int> heights(rows, 0);
        for (const Cell& c : cells) {
            // Row heights are kept per group, while column widths are shared by every group, which
            // lines up the columns of all groups.
            heights[c.row] = std::max(heights[c.row], c.min.y);
            if (c.span == 1)
                layout.colWidths[c.col] = std::max(layout.colWidths[c.col], c.min.x);
            else
                spanning.push_back(c);
        }
        layout.rowHeights.push_back(heights);
    }
    // Spanning cells come after all single-cell widths are known and only add what is lacking. A
    // 150-wide item over two 60-wide columns with hgap 5 has 125, so 25 is spread as 12 and 13.
    for (const Cell& c : spanning) {
        int have = hgap * (c.span - 1);
        std::vector<int> columns;
        for (int i = c.col; i < c.col + c.span; ++i) {
            have += layout.colWidths[i];
            columns.push_back(i);
        }
        if (c.min.x > have)
            Spread(layout.colWidths, columns, c.min.x - have);
    }
    return layout;
}

int SpanGridSizer::Layout::GridHeight(std::size_t group, int vgap) const
{
    const std::vector<int>& heights = rowHeights[group];
    if (heights.empty())
        return 0;
    // Gaps lie only between rows: three rows of 20 with vgap 4 give 68.
    return std::accumulate(heights.begin(), heights.end(), 0) + vgap * (static_cast<int>(heights.size()) - 1);
}

wxSize SpanGridSizer::CalcMin()
{
    const std::vector<Group> groups = Groups();
    const Layout layout = Measure(groups);
    int totalRows = 0;
    for (std::size_t g = 0; g < groups.size(); ++g)
        totalRows += layout.Rows(g);
    // An empty grid with at most one group and no static box reports 10x10; empty framed groups go
    // on to get their borders and title width.
    if (totalRows == 0 && groups.size() <= 1 && (groups.empty() || !groups[0].box))
        return wxSize(10, 10);

    const int gridWidth = std::accumulate(layout.colWidths.begin(), layout.colWidths.end(), 0) + hgap * (cols - 1);
    int width = gridWidth;
    // Rows are separated by the row gap, also from one group to the next.
    int height = 0;
    for (std::size_t g = 0; g < groups.size(); ++g)
        height += layout.GridHeight(g, vgap);
    height += vgap * (static_cast<int>(groups.size()) - 1);
    for (const Group& g : groups) {
        const Frame f = FrameOf(g);
        width = std::max(width, gridWidth + f.left + f.right);
        if (g.box) {
            // The frame's title must fit as well. (Its best size is no help:
            // the toolkit counts the children at their current places.)
            wxStaticBox* box = g.box->GetStaticBox();
            // The label's text width plus a fixed 20 pixels and the group's side borders.
            width = std::max(width, box->GetTextExtent(box->GetLabelText()).x + 20 + f.left + f.right);
        }
        height += f.top + f.bottom;
    }
    return wxSize(width, height);
}

void SpanGridSizer::RepositionChildren(const wxSize& minSize)
{
    const std::vector<Group> groups = Groups();
    const Layout layout = Measure(groups);
    std::vector<int> widths = layout.colWidths;
    // Surplus is the width beyond what CalcMin reported; it goes only to growable columns, and
    // with none the grid keeps its minimum width at the left.
    const int surplus = m_size.x - minSize.x;
    if (surplus > 0 && !growable.empty())
        Spread(widths, growable, surplus);

    // colX holds each column's left edge with hgap included after every column, so a cell's width
    // is colX[end] - colX[start] - hgap.
    std::vector<int> colX(cols + 1, 0);
    for (int c = 0; c < cols; ++c)
        colX[c + 1] = colX[c] + widths[c] + hgap;

    int y = m_position.y;
    for (std::size_t gi = 0; gi < groups.size(); ++gi) {
        const Group& g = groups[gi];
        const Frame f = FrameOf(g);
        const int gridHeight = layout.GridHeight(gi, vgap);
        std::vector<int> rowY(1, 0);
        for (int h : layout.rowHeights[gi])
            rowY.push_back(rowY.back() + h + vgap);

        // The group's outer rectangle (inside its own sizer border).
        int borderLeft = 0, borderTop = 0, borderRight = 0, borderBottom = 0;
        if (g.owner) {
            // The owner's border alone, without the box, gives the outer rectangle; f minus that
            // border is the box's own inset.
            const Frame outer = FrameOf(Group{g.items, g.owner, nullptr});
            borderLeft = outer.left;
            borderTop = outer.top;
            borderRight = outer.right;
            borderBottom = outer.bottom;
        }
        const wxRect rect(m_position.x + borderLeft, y + borderTop,
                          std::max(0, m_size.x - borderLeft - borderRight),
                          gridHeight + (f.top - borderTop) + (f.bottom - borderBottom));

        // The grid's area inside the frame. A static box that holds its
        // controls as children places them relative to its content area on
        // GTK (as the toolkit's own static-box sizer does).
        const int insetLeft = f.left - borderLeft;
        const int insetTop = f.top - borderTop;
        const int innerWidth = rect.width - insetLeft - (f.right - borderRight);
        const int innerHeight = rect.height - insetTop - (f.bottom - borderBottom);
        wxPoint origin = rect.GetPosition() + wxPoint(insetLeft, insetTop);
        if (g.box) {
            wxStaticBox* box = g.box->GetStaticBox();
            box->SetSize(rect);
            // Only controls that are children of the box need coordinates relative to it.
            if (!box->GetChildren().empty())
                origin = ChildOrigin(box, insetLeft, insetTop);
        }
        const int innerRight = origin.x + innerWidth;
        const int innerBottom = origin.y + innerHeight;

        int rowsUnused = 0;
        for (const Cell& c : PlaceCells(*g.items, cols, rowsUnused)) {
            const int x = origin.x + colX[c.col];
            const int cy = origin.y + rowY[c.row];
            // Cells are clipped to the inner area, so when the sizer is smaller than its minimum
            // no item extends past the frame; negative sizes become 0.
            const int w = std::max(0, std::min(colX[c.col + c.span] - colX[c.col] - hgap, innerRight - x));
            const int h = std::max(0, std::min(layout.rowHeights[gi][c.row], innerBottom - cy));
            SetItemBounds(c.item, x, cy, w, h);
        }
        // The next group starts below this one's outer border plus one row gap, matching the vgap
        // that CalcMin adds between groups.
        y = rect.GetBottom() + 1 + borderBottom + vgap;
    }
}

} // namespace bv
