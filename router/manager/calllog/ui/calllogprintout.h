#pragma once
// CallLogPrintout: the call log (or its marked rows) as a table on A4 pages.
// Every page shows the background picture "protocol.wmf", a grey header bar
// (date, time, page numbers, currency, sort column), a black column-title
// bar, 44 call rows with every second row shaded, and a black foot bar with
// the running totals: "Ü B E R T R A G" below every page but the last,
// "G E S A M T S U M M E" below the last.
//
// Pages are drawn in hundredths of a millimetre (21000 x 29700 logical
// units) whatever the resolution of the device. The totals belong to one
// print run: they start at 0 when the document begins and grow with every
// page printed, so a foot bar sums the pages printed so far in this run.
//
// The rows come in the order of the sort history. Pages are printed in
// order, so the print query runs once and each page takes the next 44 rows
// of it; the IDs of the rows read are kept, and a page shown again (a
// preview going back) reads its 44 rows by ID. The query, and with it the
// store's read lock, lives from the preparation (or the first page) to the
// end of the document.
#include "calllog/store/calllogquery.h"
#include "calllog/store/dbhandle.h"
#include "calllog/store/sorthistory.h"
#include "calllog/store/workprogress.h"

#include <cstdint>
#include <memory>
#include <vector>
#include <wx/print.h>

class wxDC;

namespace bv {
struct PrintFonts;
}

namespace bv {

// A Swiss font whose lines are about 1.35 logical units of dc high per unit
// of size, whatever the device's resolution and scale (measured, as point
// sizes are not scaled alike on every device).
wxFont MakePrintFont(wxDC& dc, int size, bool bold);
// Scales dc so that a page of pageWidth x pageHeight logical units fills
// its whole size; false for a device without a size.
bool ScaleToPage(wxDC& dc, int pageWidth, int pageHeight);

class CallLogPrintout : public wxPrintout
{
public:
    static constexpr int kRowsPerPage = 44;
    static constexpr int kPageWidth = 21000; // A4, hundredths of a millimetre
    static constexpr int kPageHeight = 29700;

    // markedIds (sorted ascending) limits the printout to those rows; empty
    // means every row. sortTitle is the (translated) title of the column the
    // list is sorted by.
    CallLogPrintout(const DbHandle& store, const std::vector<std::int64_t>& markedIds, const SortHistory& order,
                    const wxString& sortTitle);

    ~CallLogPrintout() override;
    bool OnBeginDocument(int startPage, int endPage) override;
    void OnEndDocument() override;
    bool HasPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) override;
    bool OnPrintPage(int page) override;

    int GetPageCount() const { return m_pageCount; }
    // The rows printed (the marked ones, or every row of the store).
    std::int64_t RowCount() const { return m_rowCount; }

    // Runs the print query up to its first row now (otherwise the first
    // page does it), telling progress; false when progress stopped it.
    bool Prepare(WorkProgress* progress);

    // One table row of a page: its running number and the call.
    struct PrintedRow
    {
        std::int64_t number;
        CallRow call;
    };
    // The rows page n shows, without drawing anything.
    std::vector<PrintedRow> PageRows(int page);

    // The text of table column 0..9 for a row (the money decimal point of
    // the locale).
    static wxString CellText(int column, const PrintedRow& row);
    const wxString& GetSortTitle() const { return m_sortTitle; }

    // Draws page n onto dc (as OnPrintPage does on the printout's own
    // context) and adds its rows to the totals.
    void DrawPage(wxDC& dc, int page);
    // Starts the totals again (what beginning a document does).
    void ResetTotals();

    // Running totals in cents: charges rounded up, savings truncated.
    std::int64_t TotalChargesCents() const { return m_totalCharges; }
    std::int64_t TotalSavingsCents() const { return m_totalSavings; }

    // The background file; by default "protocol.wmf" in the program directory.
    void SetBackgroundFile(const wxString& path) { m_background = path; }
    const wxString& GetBackgroundFile() const { return m_background; }

    // What the page drawn last showed.
    struct PageSummary
    {
        int page = 0;
        std::vector<std::int64_t> numbers; // running numbers of its rows
        std::vector<bool> shaded;          // per row: the band was filled grey
        wxString footText;
        wxString footCharges;
        wxString footSavings;
        int footTop = 0; // top of the foot bar in page units
    };
    const PageSummary& LastPage() const { return m_last; }

private:
    // Opens the print query; false when progress stopped it.
    bool StartRows(WorkProgress* progress);
    // Reads on until count rows are known, adding those from keepFrom on to
    // rows.
    void ReadRows(std::size_t count, std::size_t keepFrom, std::vector<PrintedRow>* rows);
    void DrawHeader(wxDC& dc, int page);
    void DrawTitles(wxDC& dc);

    DbHandle m_store;
    std::vector<std::int64_t> m_marked;
    SortHistory m_order;
    wxString m_sortTitle;
    wxString m_background;
    std::int64_t m_rowCount = 0;
    int m_pageCount = 0;
    std::unique_ptr<CallCursor> m_cursor; // the print query while it is read
    bool m_pending = false;               // the cursor's current row is not taken yet
    bool m_rowsComplete = false;          // the query was read to its end
    std::vector<std::int64_t> m_ids;      // the rows read so far, in print order
    std::int64_t m_totalCharges = 0;
    std::int64_t m_totalSavings = 0;
    PageSummary m_last;
    const PrintFonts* m_fonts = nullptr; // while a page is drawn
};

} // namespace bv
