/*
 * Lays out the call log for printing in fixed page units of kPageWidth by kPageHeight over a
 * background picture. The constructor counts the rows, either the marked IDs or the whole store,
 * and derives the page count. Prepare and StartRows open a sorted cursor, and ReadRows pulls rows
 * from it page by page while keeping every printed row's ID, so PageRows can read a page seen
 * before again by ID. DrawPage draws header, column titles, the page's rows and a foot bar, and
 * adds each row's amounts to running totals that OnBeginDocument clears. The foot sums therefore
 * cover all pages drawn since the document began.
 */
#include "calllog/ui/calllogprintout.h"

#include "core/program_dir.h"
#include "calllog/store/calltypes.h"
#include "calllog/store/readbatch.h"
#include "calllog/ui/wmfdc.h"
#include "config/bvtext.h"

#include <algorithm>
#include <wx/datetime.h>
#include <wx/dc.h>
#include <wx/font.h>

namespace bv {
namespace {

enum Align
{
    kLeft,
    kRight
};

struct Column
{
    const char* title;
    int left;
    int width;
    Align align;
};

// Left-aligned texts start at left, right-aligned ones end at left + width, and kColumnGap is
// split around each column as clip room. For example "Nr." ends at 3000 and may be drawn within
// 1900..3100.
const Column kColumns[10] = {
    {BV_TRN("Nr."), 2000, 1000, kRight},          {BV_TRN("Typ"), 3200, 700, kLeft},
    {BV_TRN("Datum"), 4100, 1500, kLeft},         {BV_TRN("Start"), 5800, 1400, kLeft},
    {BV_TRN("Dauer"), 7400, 1100, kRight},        {BV_TRN("Anbieter"), 8700, 1600, kLeft},
    {BV_TRN("Lokale Nr."), 10500, 2100, kLeft},   {BV_TRN("Entfernte Nr."), 12800, 2600, kLeft},
    {BV_TRN("Gebühren"), 15600, 1700, kRight},    {BV_TRN("Ersparnis"), 17500, 1700, kRight},
};
const int kColumnGap = 200;

// The shaded and black bars span 2000..19500, while the header items are laid out within
// 2100..19400, 100 units inside each end.
const int kBarLeft = 2000;
const int kBarWidth = 17500;
const int kHeaderTop = 3100;
const int kHeaderHeight = 700;
const int kTitleTop = 4500;
const int kTitleHeight = 900;
const int kTitleTextTop = 4700; // titles are centred in 4700 .. 5200
const int kTitleTextHeight = 500;
// The first row starts directly below the title bar (4500 + 900).
const int kFirstRowTop = 5400;
const int kRowHeight = 500;
const int kHeaderFirstX = 2100;
const int kHeaderLastEnd = 19400;

const wxColour kShade(224, 224, 224);

wxCoord TextWidth(wxDC& dc, const wxString& text)
{
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(text, &w, &h);
    return w;
}

// Top of a text centred vertically in the band top .. top + height.
wxCoord CentredTop(wxDC& dc, const wxString& text, int top, int height)
{
    wxCoord w = 0, h = 0;
    // Measuring "X" for an empty text gives it the height of a normal line.
    dc.GetTextExtent(text.empty() ? wxString(wxT("X")) : text, &w, &h);
    return top + (height - h) / 2;
}

// A cell text in column c of the band top .. top + height, clipped to the
// column and its gap so that an overlong text cannot run into its neighbour.
void DrawCell(wxDC& dc, int c, const wxString& text, int top, int height)
{
    if (text.empty())
        return;
    const Column& col = kColumns[c];
    wxCoord y = CentredTop(dc, text, top, height);
    // Right-aligned example: Dauer has left 7400 and width 1100, so a text 600 wide starts at 7900
    // and ends at 8500.
    wxCoord x = col.align == kLeft ? col.left : col.left + col.width - TextWidth(dc, text);
    dc.SetClippingRegion(col.left - kColumnGap / 2, top, col.width + kColumnGap, height);
    dc.DrawText(text, x, y);
    dc.DestroyClippingRegion();
}

void FillBand(wxDC& dc, const wxColour& colour, int x, int y, int width, int height)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(x, y, width, height);
}

wxString RowCellText(int c, const CallLogPrintout::PrintedRow& r, const wxString& point)
{
    const CallRow& call = r.call;
    // The start time is narrowed to 32 bits for the date and time formatters.
    const std::uint32_t start = static_cast<std::uint32_t>(call.start);
    switch (c) {
    // The running number is padded to five digits: 7 gives "00007", and larger numbers grow wider.
    case 0: return wxString::Format(wxT("%05lld"), static_cast<long long>(r.number));
    case 1: return CallTypeShortCode(call.type);
    case 2: return FormatCallDate(start);
    case 3: return FormatCallTime(start);
    case 4: return FormatCallDuration(call.duration);
    case 5:
        // The provider name is followed by the tariff in two digits (tariff 3 gives " (03)");
        // without a provider the cell stays empty.
        return call.provider.empty() ? wxString()
                                     : call.provider + wxString::Format(wxT(" (%02d)"), call.tariff);
    case 6: return call.intNum;
    case 7: return call.extNum;
    case 8: return FormatCallAmount(call.cost, true, point);
    case 9: return FormatCallAmount(call.savings, false, point);
    }
    return wxString();
}

} // namespace

// The font of the given size (as passed to the font constructor), sans-serif,
// upright. Devices measure points differently (a screen-like context at 96
// dots per inch, a printer at its own resolution), so the size is corrected
// until a line of text is about 1.35 page units high per point of size:
// 240 gives lines of about 3.2 mm, 200 about 2.7 mm, inside their 700- and
// 500-unit bars and narrow enough for the widest cells ("00:00:00").
wxFont MakePrintFont(wxDC& dc, int size, bool bold)
{
    const wxFontWeight weight = bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL;
    const double target = size * 1.35;
    int used = size;
    // Each of up to three passes rescales by target over the measured height. Size 240 aims at
    // 324; if "Xg" measures 270, the next size is 240 * 324 / 270 = 288. The loop stops within
    // 307.8..340.2 or on a zero height, and the last size is returned even if it is still off.
    for (int attempt = 0; attempt < 3; ++attempt) {
        dc.SetFont(wxFont(used, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, weight));
        wxCoord w = 0, h = 0;
        dc.GetTextExtent(wxT("Xg"), &w, &h);
        if (h <= 0 || (h > target * 0.95 && h < target * 1.05))
            break;
        used = std::max(1, static_cast<int>(used * target / h));
    }
    return wxFont(used, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, weight);
}

// X and y are scaled separately, so the fixed layout stretches to the device's shape. A device
// that reports no size gives false, and the page keeps only its background.
bool ScaleToPage(wxDC& dc, int pageWidth, int pageHeight)
{
    wxCoord width = 0, height = 0;
    dc.GetSize(&width, &height);
    if (width <= 0 || height <= 0)
        return false;
    dc.SetMapMode(wxMM_TEXT);
    dc.SetUserScale(static_cast<double>(width) / pageWidth, static_cast<double>(height) / pageHeight);
    return true;
}

// The three fonts of a page: header labels, header values and titles, rows
// and foot bar.
struct PrintFonts
{
    wxFont label, title, row;
};

CallLogPrintout::CallLogPrintout(const DbHandle& store, const std::vector<std::int64_t>& markedIds,
                                 const SortHistory& order, const wxString& sortTitle)
    : wxPrintout(BV_TR("Gesprächsprotokoll"))
    , m_store(store)
    , m_marked(markedIds)
    , m_order(order)
    , m_sortTitle(sortTitle)
    , m_background(ProgramFile(wxT("protocol.wmf")))
{
    // The marked IDs are sorted so that ReadRows can test membership with binary_search.
    std::sort(m_marked.begin(), m_marked.end());
    m_rowCount = m_marked.empty() ? CountCalls(m_store) : static_cast<std::int64_t>(m_marked.size());
    // Rounds up, so one row beyond a full page adds a page; zero rows give zero pages.
    m_pageCount = static_cast<int>((m_rowCount + kRowsPerPage - 1) / kRowsPerPage);
}

CallLogPrintout::~CallLogPrintout() = default;

wxString CallLogPrintout::CellText(int column, const PrintedRow& row)
{
    return RowCellText(column, row, MoneyDecimalPoint());
}

bool CallLogPrintout::Prepare(WorkProgress* progress)
{
    // Does nothing when a cursor is already open or all rows are read; otherwise false from
    // StartRows means progress stopped the query.
    return m_cursor || m_rowsComplete || StartRows(progress);
}

bool CallLogPrintout::StartRows(WorkProgress* progress)
{
    m_ids.clear();
    m_cursor.reset(new CallCursor(m_store, kSelectPrintRows, wxT("prot2"), m_order));
    // The sort runs before the first row comes; progress may stop it.
    ProgressTicker ticker(progress, m_rowCount);
    {
        ProgressCheckScope check(m_store, ticker, progress);
        // Ask runs first, so a stop before the query means Next is never called. The row Next
        // fetches is left pending for ReadRows.
        m_pending = ticker.Ask() && m_cursor->Next();
    }
    if (ticker.Stopped()) {
        m_cursor.reset();
        m_pending = false;
        return false;
    }
    // An empty result marks the rows complete at once, so later pages find nothing to read.
    if (!m_pending) {
        m_cursor.reset();
        m_rowsComplete = true;
    }
    return true;
}

void CallLogPrintout::ReadRows(std::size_t count, std::size_t keepFrom, std::vector<PrintedRow>* rows)
{
    // When Prepare was skipped, the query starts here without progress.
    if (!m_cursor && !m_rowsComplete && !StartRows(nullptr))
        return;
    // Reads until m_ids holds count IDs, and turns only positions past keepFrom into rows. A page
    // reached after a skipped one thus reads and numbers the skipped rows but draws none of them.
    // Unmarked rows are passed over without a number.
    while (m_cursor && m_ids.size() < count) {
        // A pending row is the one StartRows already fetched; it is used before the cursor moves
        // on.
        if (!m_pending && !m_cursor->Next()) {
            m_cursor.reset();
            m_rowsComplete = true;
            break;
        }
        m_pending = false;
        const std::int64_t id = m_cursor->Id();
        if (!m_marked.empty() && !std::binary_search(m_marked.begin(), m_marked.end(), id))
            continue;
        m_ids.push_back(id);
        if (m_ids.size() > keepFrom)
            rows->push_back(PrintedRow{static_cast<std::int64_t>(m_ids.size()), m_cursor->Row()});
    }
}

std::vector<CallLogPrintout::PrintedRow> CallLogPrintout::PageRows(int page)
{
    std::vector<PrintedRow> rows;
    if (page < 1 || page > m_pageCount)
        return rows;
    const std::size_t first = static_cast<std::size_t>(page - 1) * kRowsPerPage;
    // A page past the IDs known so far, with the query still open: the rows are read forward from
    // the cursor.
    if (first >= m_ids.size() && !m_rowsComplete) {
        // Pages come in order when printed: the next rows of the query.
        ReadRows(first + kRowsPerPage, first, &rows);
        return rows;
    }
    // A finished query can hold fewer rows than were counted, for example when marked rows are
    // gone, so the last pages may come back empty.
    if (first >= m_ids.size())
        return rows;
    // A page seen before (a preview going back): its rows by ID. A row
    // deleted since is left out, and the running numbers stay those of the
    // rows' places in the printout.
    const std::size_t count = std::min<std::size_t>(kRowsPerPage, m_ids.size() - first);
    std::vector<CallRow> calls;
    {
        ReadBatch batch(m_store);
        calls = FetchCallsByIds(m_store, m_ids.data() + first, count);
    }
    std::size_t c = 0;
    // Walks the fetched calls in step with m_ids and skips an ID that has no call. With IDs 10,
    // 11, 12 and 11 deleted, rows first+1 and first+3 are returned.
    for (std::size_t i = 0; i < count && c < calls.size(); ++i) {
        if (calls[c].id != m_ids[first + i])
            continue;
        rows.push_back(PrintedRow{static_cast<std::int64_t>(first + i + 1), calls[c]});
        ++c;
    }
    return rows;
}

bool CallLogPrintout::OnBeginDocument(int startPage, int endPage)
{
    // The sums restart at zero for each print or preview run.
    ResetTotals();
    return wxPrintout::OnBeginDocument(startPage, endPage);
}

void CallLogPrintout::OnEndDocument()
{
    // The query holds the store's read lock; the pages read so far stay
    // known by ID.
    m_cursor.reset();
    m_pending = false;
    wxPrintout::OnEndDocument();
}

void CallLogPrintout::ResetTotals()
{
    m_totalCharges = 0;
    m_totalSavings = 0;
}

bool CallLogPrintout::HasPage(int page)
{
    return page >= 1 && page <= m_pageCount;
}

// All pages 1..m_pageCount are offered and preselected.
void CallLogPrintout::GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo)
{
    *minPage = 1;
    *maxPage = m_pageCount;
    *selPageFrom = 1;
    *selPageTo = m_pageCount;
}

bool CallLogPrintout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (!dc || !HasPage(page))
        return false;
    DrawPage(*dc, page);
    return true;
}

// Lays out six "label: value" pairs between 2100 and 19400. Widths are measured with fixed samples
// such as "000" for page numbers, so the positions do not change from page to page. The free space
// is shared among five gaps, each taking free / gapsLeft: a free space of 1003 gives 200, 200,
// 201, 201, 201.
void CallLogPrintout::DrawHeader(wxDC& dc, int page)
{
    FillBand(dc, kShade, kBarLeft, kHeaderTop, kBarWidth, kHeaderHeight);
    dc.SetTextForeground(*wxBLACK);
    // The page count always has at least three digits: 7 gives "007".
    const wxString pageCount = wxString::Format(wxT("%03d"), m_pageCount);
    struct Item
    {
        wxString label;
        wxString value;
        wxString measured; // the value the width is measured with
    };
    const wxDateTime now = wxDateTime::Now();
    const Item items[6] = {
        {BV_TR("Datum"), now.Format(wxT("%x")), wxString()},
        {BV_TR("Zeit"), now.Format(wxT("%X")), wxString()},
        {BV_TR("Seite"), wxString::Format(wxT("%03d"), page), wxT("000")},
        {BV_TR("von"), pageCount, wxT("000")},
        {BV_TR("Währ."), wxT("EURO"), wxT("EURO")},
        {BV_TR("Sort. nach"), m_sortTitle, wxString()},
    };
    dc.SetFont(m_fonts->label);
    wxCoord widths[6];
    wxCoord used = 0;
    for (int i = 0; i < 6; ++i) {
        const wxString& v = items[i].measured.empty() ? items[i].value : items[i].measured;
        widths[i] = TextWidth(dc, items[i].label + wxT(": ") + v);
        used += widths[i];
    }
    wxCoord free = kHeaderLastEnd - kHeaderFirstX - used;
    wxCoord x = kHeaderFirstX;
    for (int i = 0; i < 6; ++i) {
        const wxString label = items[i].label + wxT(": ");
        dc.SetFont(m_fonts->label);
        const wxCoord labelWidth = TextWidth(dc, label);
        dc.DrawText(label, x, CentredTop(dc, label, kHeaderTop, kHeaderHeight));
        dc.SetFont(m_fonts->title);
        dc.DrawText(items[i].value, x + labelWidth, CentredTop(dc, items[i].value, kHeaderTop, kHeaderHeight));
        x += widths[i];
        const int gapsLeft = 5 - i;
        if (gapsLeft > 0) {
            const wxCoord gap = free / gapsLeft;
            free -= gap;
            x += gap;
        }
    }
}

void CallLogPrintout::DrawTitles(wxDC& dc)
{
    // White titles on a black bar, each clipped to its column like the row cells.
    FillBand(dc, *wxBLACK, kBarLeft, kTitleTop, kBarWidth, kTitleHeight);
    dc.SetTextForeground(*wxWHITE);
    dc.SetFont(m_fonts->title);
    for (int c = 0; c < 10; ++c)
        DrawCell(dc, c, BV_TR(kColumns[c].title), kTitleTextTop, kTitleTextHeight);
}

void CallLogPrintout::DrawPage(wxDC& dc, int page)
{
    // m_last is rebuilt for each page drawn.
    m_last = PageSummary();
    m_last.page = page;

    // The background fills the whole printable page at the device's own scale.
    dc.SetUserScale(1.0, 1.0);
    PlayMetafile(dc, m_background);

    if (!ScaleToPage(dc, kPageWidth, kPageHeight))
        return;
    dc.SetLogicalFunction(wxCOPY);
    dc.SetBackgroundMode(wxTRANSPARENT);
    dc.SetPen(*wxTRANSPARENT_PEN);

    // The fonts are made for this device context on every page, and m_fonts points at them only
    // until the end of this call.
    PrintFonts fonts{MakePrintFont(dc, 240, true), MakePrintFont(dc, 240, false), MakePrintFont(dc, 200, false)};
    m_fonts = &fonts;
    DrawHeader(dc, page);
    DrawTitles(dc);

    const wxString point = MoneyDecimalPoint();
    int y = kFirstRowTop;
    for (const PrintedRow& r : PageRows(page)) {
        // Shading follows the running number, not the place on the page, so a page read again
        // keeps each row's shade even where deleted rows left gaps.
        const bool shaded = r.number % 2 == 0;
        if (shaded)
            FillBand(dc, kShade, kBarLeft, y, kBarWidth, kRowHeight);
        dc.SetTextForeground(*wxBLACK);
        dc.SetFont(m_fonts->row);
        for (int c = 0; c < 10; ++c)
            DrawCell(dc, c, RowCellText(c, r, point), y, kRowHeight);
        // The totals run across all pages drawn since OnBeginDocument. The foot shows them as the
        // carry-over on every page but the last and as the grand total on the last.
        m_totalCharges += CallAmountCents(r.call.cost, true);
        m_totalSavings += CallAmountCents(r.call.savings, false);
        m_last.numbers.push_back(r.number);
        m_last.shaded.push_back(shaded);
        y += kRowHeight;
    }

    // The foot bar sits directly below the last row drawn, so on a short page it moves up.
    FillBand(dc, *wxBLACK, kBarLeft, y, kBarWidth, kRowHeight);
    dc.SetTextForeground(*wxWHITE);
    dc.SetFont(m_fonts->row);
    m_last.footTop = y;
    m_last.footText = page == m_pageCount ? BV_TR("G E S A M T S U M M E") : BV_TR("Ü B E R T R A G");
    m_last.footCharges = FormatCents(m_totalCharges, point);
    m_last.footSavings = FormatCents(m_totalSavings, point);
    // The foot text starts at the left edge of column 7 without clipping; the sums go into columns
    // 8 and 9.
    dc.DrawText(m_last.footText, kColumns[7].left, CentredTop(dc, m_last.footText, y, kRowHeight));
    DrawCell(dc, 8, m_last.footCharges, y, kRowHeight);
    DrawCell(dc, 9, m_last.footSavings, y, kRowHeight);
    m_fonts = nullptr;
}

} // namespace bv
