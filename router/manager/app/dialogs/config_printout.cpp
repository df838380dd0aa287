/*
 * Splits a report into lines and prints them as pages, scaling each device context so that a page
 * measures 21000 x 29700 logical units. OnPrintPage sets that scale, finds the widest line and
 * asks ChoosePrintFont for a size, which tries sizes through MeasureAt and Fits. It then draws its
 * slice of 70 lines down from the text area's top-left corner, one measured line height apart.
 * GetTextArea turns the margins, kept in millimetres, into logical units. m_fontSize and
 * m_lineHeight are worked out again for every page drawn.
 */
#include "app/dialogs/config_printout.h"

#include "config/bvtext.h"

#include <wx/dc.h>
#include <wx/font.h>
#include <wx/tokenzr.h>

#include <algorithm>

namespace bv {

wxArrayString SplitReportLines(const wxString& report)
{
    // An empty report gives no lines, so GetPageCount is 0 and HasPage(1) is false.
    return wxStringTokenize(report, wxT("\n"), wxTOKEN_STRTOK);
}

namespace {

// Whether 70 lines of this height and `columns` characters of this width
// fit into the area.
bool Fits(wxCoord height, wxCoord width, const wxSize& area, int columns)
{
    // The product is taken in long long so that a large column count cannot overflow int.
    return height > 0 && ConfigPrintout::kLinesPerPage * height < area.GetHeight() &&
           static_cast<long long>(columns) * width <= area.GetWidth();
}

wxSize MeasureAt(wxDC& dc, int size)
{
    // With a fixed-pitch family every glyph has the same width, so the extent of one "*" gives the
    // size of a character cell.
    dc.SetFont(wxFont(size, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxEmptyString));
    wxCoord width = 0, height = 0;
    dc.GetTextExtent(wxT("*"), &width, &height);
    return wxSize(width, height);
}

} // namespace

wxPageSetupDialogData DefaultPageSetup()
{
    wxPageSetupDialogData setup;
    setup.SetPaperId(wxPAPER_A4);
    setup.SetMarginTopLeft(wxPoint(20, 15));
    setup.SetMarginBottomRight(wxPoint(15, 15));
    return setup;
}

int ChoosePrintFont(wxDC& dc, const wxSize& area, int columns, wxCoord* lineHeight)
{
    // The first loop tries at most 11 sizes: 300, 290, and so on down to 200.
    int size = 300;
    wxSize cell = MeasureAt(dc, size);
    while (!Fits(cell.y, cell.x, area, columns) && size > 200) {
        size -= 10;
        cell = MeasureAt(dc, size);
    }
    // A traced case: the cell at 200 is 600 high and the area is 26700 high. byHeight is 26700 /
    // (70 * 600) = 0.636, so the size becomes 127, and the loop below then steps down from there.
    // A cell height of 0 never fits, and the size then stays at 200 with a line height of 0.
    if (!Fits(cell.y, cell.x, area, columns) && cell.y > 0) {
        // This device measures fonts larger than the area allows even at
        // 200: shrink in proportion, then step down until it fits.
        const double byHeight = double(area.GetHeight()) / (double(ConfigPrintout::kLinesPerPage) * cell.y);
        // A zero cell width says nothing about the width, so the height ratio is used alone.
        const double byWidth = cell.x > 0 ? double(area.GetWidth()) / (double(columns) * cell.x) : byHeight;
        // The floor of 1 keeps the size positive even when the ratio truncates to 0.
        size = std::max(1, static_cast<int>(size * std::min(byHeight, byWidth)));
        cell = MeasureAt(dc, size);
        while (!Fits(cell.y, cell.x, area, columns) && size > 1)
            cell = MeasureAt(dc, --size);
    }
    if (lineHeight)
        *lineHeight = cell.y;
    return size;
}

ConfigPrintout::ConfigPrintout(const wxArrayString& lines, const wxPageSetupDialogData& pageSetup)
    : wxPrintout(BV_TR("Konfigurationsdruck"))
    , m_lines(lines)
    , m_marginTopLeft(pageSetup.GetMarginTopLeft())
    , m_marginBottomRight(pageSetup.GetMarginBottomRight())
{
    // Both corners at zero means the page setup carried no margins at all.
    if (m_marginTopLeft == wxPoint(0, 0) && m_marginBottomRight == wxPoint(0, 0)) {
        const wxPageSetupDialogData fallback = DefaultPageSetup();
        m_marginTopLeft = fallback.GetMarginTopLeft();
        m_marginBottomRight = fallback.GetMarginBottomRight();
    }
}

// With the default margins of 20/15/15/15 mm, left is 2000, top 1500, right 1500 and bottom 1500.
// That gives a rect at (2000, 1500) of 17500 x 26700. The std::min on the origin keeps the rect on
// the page when the minimum size wins.
wxRect ConfigPrintout::GetTextArea() const
{
    // Millimetres to hundredths; never less than a tenth of the page.
    const int left = std::max(0, m_marginTopLeft.x) * 100, top = std::max(0, m_marginTopLeft.y) * 100;
    const int right = std::max(0, m_marginBottomRight.x) * 100, bottom = std::max(0, m_marginBottomRight.y) * 100;
    const int width = std::max(kPageWidth / 10, kPageWidth - left - right);
    const int height = std::max(kPageHeight / 10, kPageHeight - top - bottom);
    return wxRect(std::min(left, kPageWidth - width), std::min(top, kPageHeight - height), width, height);
}

int ConfigPrintout::GetPageCount() const
{
    // Rounds up: 141 lines give (141 + 69) / 70 = 3 pages.
    return (static_cast<int>(m_lines.size()) + kLinesPerPage - 1) / kLinesPerPage;
}

bool ConfigPrintout::HasPage(int page)
{
    // page is checked to be at least 1 before page - 1 is cast, so the cast never wraps.
    return page >= 1 && static_cast<size_t>(page - 1) * kLinesPerPage < m_lines.size();
}

void ConfigPrintout::GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo)
{
    *minPage = 1;
    *maxPage = GetPageCount();
    *selPageFrom = 1;
    *selPageTo = GetPageCount();
}

bool ConfigPrintout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (!dc || !HasPage(page))
        return false;

    wxCoord width = 0, height = 0;
    dc->GetSize(&width, &height);
    if (width <= 0 || height <= 0)
        return false;
    // A device 4960 pixels wide gets an x scale of 4960 / 21000, so all drawing below is in
    // hundredths of a millimetre.
    dc->SetUserScale(static_cast<double>(width) / kPageWidth, static_cast<double>(height) / kPageHeight);

    // One font for every page: the widest line of the report (at least the
    // report's 80 columns) fits between the margins.
    int columns = 80;
    // The column count comes from all lines, not this page's, so every page gets the same font
    // size.
    for (const wxString& line : m_lines)
        columns = std::max(columns, static_cast<int>(line.length()));
    const wxRect area = GetTextArea();
    m_fontSize = ChoosePrintFont(*dc, area.GetSize(), columns, &m_lineHeight);
    dc->SetTextForeground(*wxBLACK);
    dc->SetBackgroundMode(wxTRANSPARENT);

    // For page 3 of 141 lines, first is 140 and end is min(141, 210) = 141, so one line is drawn.
    const size_t first = static_cast<size_t>(page - 1) * kLinesPerPage;
    const size_t end = std::min(m_lines.size(), first + kLinesPerPage);
    wxCoord y = area.GetTop();
    for (size_t i = first; i < end; ++i, y += m_lineHeight)
        dc->DrawText(m_lines[i], area.GetLeft(), y);
    return true;
}

} // namespace bv
