#pragma once
// Grid layouts whose columns line up. SpanGridSizer lays its own items into
// rows of N cells; AlignedGroupSizer does the same for the items of several
// titled groups (static-box sizers), so the columns of all groups align.
//
// An item occupies as many cells as the GridSpan attached as its user data
// says (1 without one); a full row starts a new one. Every column is as wide
// as its widest single-cell item (a spanning item that needs more spreads the
// excess over its columns); every row is as high as its tallest item (the
// toolkit's entry fields are much taller than its check boxes, so one common
// row height would waste a third of a page). Width beyond the minimum goes to
// the growable columns.
#include <vector>
#include <wx/object.h>
#include <wx/sizer.h>

namespace bv {

class GridSpan : public wxObject
{
public:
    explicit GridSpan(int span = 1) : span(span) {}
    int GetSpan() const { return span; }

private:
    int span;
};

class SpanGridSizer : public wxSizer
{
public:
    SpanGridSizer(int cols, int vgap = 0, int hgap = 0);

    void AddGrowableCol(int col);
    int GetCols() const { return cols; }

    wxSize CalcMin() override;
    void RepositionChildren(const wxSize& minSize) override;

protected:
    // One run of items that starts on a new row, with its frame (if any).
    struct Group
    {
        wxSizerItemList* items = nullptr;
        wxSizerItem* owner = nullptr;        // the group's item in this sizer
        wxStaticBoxSizer* box = nullptr;     // its static box, or none
    };
    virtual std::vector<Group> Groups();

    // Extra size of a group around its rows: frame borders and item border.
    struct Frame
    {
        int left = 0, top = 0, right = 0, bottom = 0;
    };
    static Frame FrameOf(const Group& group);

    struct Layout
    {
        std::vector<int> colWidths;
        std::vector<std::vector<int>> rowHeights;  // per group, per row
        int Rows(std::size_t group) const { return static_cast<int>(rowHeights[group].size()); }
        int GridHeight(std::size_t group, int vgap) const;
    };
    Layout Measure(const std::vector<Group>& groups);
    void Spread(std::vector<int>& widths, const std::vector<int>& columns, int amount) const;

    int cols;
    int vgap;
    int hgap;
    std::vector<int> growable;
};

class AlignedGroupSizer : public SpanGridSizer
{
public:
    using SpanGridSizer::SpanGridSizer;

protected:
    std::vector<Group> Groups() override;
};

} // namespace bv
