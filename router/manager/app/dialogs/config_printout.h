#pragma once
// ConfigPrintout: the configuration report on A4 pages, 70 lines a page in a
// fixed-pitch font, inside the margins of the page setup. Every page is
// drawn in hundredths of a millimetre (21000 x 29700 logical units),
// whatever the resolution of the device.
#include <wx/arrstr.h>
#include <wx/cmndata.h>
#include <wx/print.h>

class wxDC;

namespace bv {

// The report text cut into printout lines: split at every newline, and runs
// of newlines count as one, so blank lines are dropped.
wxArrayString SplitReportLines(const wxString& report);

// The page setup a printout keeps when none is given: A4 with margins of
// 20 mm on the left (for binding) and 15 mm on the other sides.
wxPageSetupDialogData DefaultPageSetup();

// Picks the font size for a page on dc, whose user scale is already set:
// from 300 down to 200 in steps of 10, the first size at which 70 lines of
// the fixed-pitch font fit into area's height and `columns` characters into
// its width (logical units). Should even 200 not fit on this device (its
// fonts may be measured at another resolution), the search goes on
// downwards until the lines fit, so no line ever falls off the page. The
// chosen font is left set on dc; its line height goes to lineHeight.
int ChoosePrintFont(wxDC& dc, const wxSize& area, int columns, wxCoord* lineHeight);

class ConfigPrintout : public wxPrintout
{
public:
    static constexpr int kLinesPerPage = 70;
    static constexpr int kPageWidth = 21000;  // A4, hundredths of a millimetre
    static constexpr int kPageHeight = 29700;

    // The margins of pageSetup (millimetres) frame the text; a page setup
    // without margins gets those of DefaultPageSetup().
    explicit ConfigPrintout(const wxArrayString& lines, const wxPageSetupDialogData& pageSetup = DefaultPageSetup());

    bool HasPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) override;
    bool OnPrintPage(int page) override;

    const wxArrayString& GetLines() const { return m_lines; }
    int GetPageCount() const;
    // Where the text goes on a page, in logical units (the paper less the
    // margins).
    wxRect GetTextArea() const;
    // Font size and line height used for the last page drawn (0 before).
    int GetFontSize() const { return m_fontSize; }
    wxCoord GetLineHeight() const { return m_lineHeight; }

private:
    wxArrayString m_lines;
    wxPoint m_marginTopLeft, m_marginBottomRight;  // millimetres
    int m_fontSize = 0;
    wxCoord m_lineHeight = 0;
};

} // namespace bv
