#include "app/dialogs/config_printout.h"

#include "config/bvtext.h"

#include <wx/dc.h>
#include <wx/font.h>
#include <wx/tokenzr.h>

#include <algorithm>

namespace bv {

wxArrayString SplitReportLines(const wxString& report)
{
    return wxStringTokenize(report, wxT("\n"), wxTOKEN_STRTOK);
}

namespace {

wxCoord LineHeightAt(wxDC& dc, int size)
{
    dc.SetFont(wxFont(size, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxEmptyString));
    wxCoord width = 0, height = 0;
    dc.GetTextExtent(wxT("*"), &width, &height);
    return height;
}

bool Fits(wxCoord height)
{
    return height > 0 && ConfigPrintout::kLinesPerPage * height < ConfigPrintout::kPageHeight;
}

} // namespace

int ChoosePrintFont(wxDC& dc, wxCoord* lineHeight)
{
    int size = 300;
    wxCoord height = LineHeightAt(dc, size);
    while (!Fits(height) && size > 200) {
        size -= 10;
        height = LineHeightAt(dc, size);
    }
    if (!Fits(height) && height > 0) {
        // This device measures fonts larger than a page of 70 lines allows
        // even at 200: shrink in proportion, then step down until it fits.
        size = std::max(1, static_cast<int>(static_cast<long long>(size) * ConfigPrintout::kPageHeight /
                                            (static_cast<long long>(ConfigPrintout::kLinesPerPage) * height)));
        height = LineHeightAt(dc, size);
        while (!Fits(height) && size > 1)
            height = LineHeightAt(dc, --size);
    }
    if (lineHeight)
        *lineHeight = height;
    return size;
}

ConfigPrintout::ConfigPrintout(const wxArrayString& lines)
    : wxPrintout(BV_TR("Konfigurationsdruck"))
    , m_lines(lines)
{
}

int ConfigPrintout::GetPageCount() const
{
    return (static_cast<int>(m_lines.size()) + kLinesPerPage - 1) / kLinesPerPage;
}

bool ConfigPrintout::HasPage(int page)
{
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
    dc->SetUserScale(static_cast<double>(width) / kPageWidth, static_cast<double>(height) / kPageHeight);

    m_fontSize = ChoosePrintFont(*dc, &m_lineHeight);
    dc->SetTextForeground(*wxBLACK);
    dc->SetBackgroundMode(wxTRANSPARENT);

    const size_t first = static_cast<size_t>(page - 1) * kLinesPerPage;
    const size_t end = std::min(m_lines.size(), first + kLinesPerPage);
    wxCoord y = 0;
    for (size_t i = first; i < end; ++i, y += m_lineHeight)
        dc->DrawText(m_lines[i], 0, y);
    return true;
}

} // namespace bv
