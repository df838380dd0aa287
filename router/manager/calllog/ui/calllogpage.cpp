/*
 * Builds the call-log page: a row of buttons, a virtual list fed with row IDs from the store, and
 * the actions that sort, delete, print and export. The constructor opens the store and reads the
 * sort column and direction from the settings. It loads every ID in the order of the current sort
 * history, hands them to the list and records that history in m_listOrder. SortBy compares
 * m_listOrder with the new history to choose between a stable in-memory resort of the list's own
 * order and a full reload through LoadOrder, and puts header and settings back when the work
 * stops. Delete, print and export settle their rows with AskScope first, then run behind a
 * progress object from GetCallLogUi.
 */
#include "calllog/ui/calllogpage.h"

#include "core/settings.h"
#include "calllog/store/callexport.h"
#include "calllog/store/calllogdb.h"
#include "calllog/ui/calllogprintout.h"
#include "calllog/store/calllogquery.h"
#include "calllog/store/callsort.h"
#include "calllog/ui/calllogui.h"
#include "calllog/ui/calllogview.h"
#include "config/bvtext.h"
#include "config/resource.h"

#include <wx/button.h>
#include <wx/imaglist.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/mstream.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/wupdlock.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace bv {
namespace {

// Gives the memory of a large sort back to the system: the allocator keeps
// freed blocks below its (growing) mapping threshold for reuse, which a
// page that sorts a million rows now and then does not need.
void ReturnFreedMemory()
{
#ifdef __GLIBC__
    // A pad of 0 asks glibc to keep no extra slack at the top of the heap and give back as much as
    // it can.
    malloc_trim(0);
#endif
}

// Indexed by list column. The texts stay untranslated here; CallLogColumnTitle passes them through
// BV_TR each time a title is shown.
const char* const kColumnTitles[kCallLogColumnCount] = {
    BV_TRN("Typ"),      BV_TRN("Start"),     BV_TRN("Dauer"),    BV_TRN("Lokale Nr."), BV_TRN("Entfernte Nr."),
    BV_TRN("Gebühren"), BV_TRN("Ersparnis"), BV_TRN("Anbieter"), BV_TRN("BV-Nr."),
};

// A missing resource is logged and gives an invalid image, which AddStrip turns into blank cells.
// The PNG handler is registered on first use, since the stream constructor below needs it to read
// the data.
wxImage LoadImage(const char* name)
{
    Resource r = FindResource(name);
    if (!r) {
        wxLogMessage(wxT("Picture %s is missing"), BV_U8(name));
        return wxImage();
    }
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxMemoryInputStream in(r.data, r.size);
    return wxImage(in, wxBITMAP_TYPE_PNG);
}

// Cuts a strip of 16 x 16 cells into the list; a missing picture gives blank
// cells so that the image numbers stay in step.
void AddStrip(wxImageList* list, const char* name, int cells)
{
    wxImage strip = LoadImage(name);
    // Cell i is taken only when the strip reaches its right edge. A 40-pixel-wide strip yields
    // cells 0 (0..15) and 1 (16..31); cell 2 needs 48 pixels and becomes blank.
    for (int i = 0; i < cells; ++i) {
        wxImage cell;
        if (strip.IsOk() && strip.GetWidth() >= 16 * (i + 1) && strip.GetHeight() >= 16)
            cell = strip.GetSubImage(wxRect(16 * i, 0, 16, 16));
        else {
            // A placeholder whose alpha channel is set to 0 everywhere, so it takes an image
            // number but draws nothing.
            cell.Create(16, 16);
            cell.InitAlpha();
            std::fill(cell.GetAlpha(), cell.GetAlpha() + 16 * 16, 0);
        }
        list->Add(wxBitmap(cell));
    }
}

// Puts image (-1: none) on the header of a column.
void SetHeaderImage(wxListCtrl* list, int column, int image)
{
    // Only the image field is in the mask, so SetColumn changes the header picture and leaves the
    // column's text and width alone.
    wxListItem item;
    item.SetMask(wxLIST_MASK_IMAGE);
    item.SetImage(image);
    list->SetColumn(column, item);
}

// "Alle Beträge in EUR" in a sunken frame, as wide as the text plus 6
// pixels. The toolkit draws no border around a static text of its own, so the
// text sits on a sunken panel.
wxWindow* CurrencyNote(wxWindow* parent)
{
    wxPanel* frame = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN);
    wxStaticText* text = new wxStaticText(frame, wxID_ANY, BV_TR("Alle Beträge in EUR"), wxDefaultPosition,
                                          wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(text, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT | wxTOP | wxBOTTOM, 3);
    frame->SetSizerAndFit(sizer);
    return frame;
}

} // namespace

// Only the image field is read. A failed GetColumn, for example on a column index the list does
// not have, gives -1, the same as a header with no picture.
int HeaderImage(const wxListCtrl* list, int column)
{
    wxListItem item;
    item.SetMask(wxLIST_MASK_IMAGE);
    return list->GetColumn(column, item) ? item.GetImage() : -1;
}

// An index outside 0..kCallLogColumnCount-1 gives an empty string instead of reading past
// kColumnTitles.
wxString CallLogColumnTitle(int column)
{
    if (column < 0 || column >= kCallLogColumnCount)
        return wxString();
    return BV_TR(kColumnTitles[column]);
}

// The order of the two strips fixes the image numbers: the two sort markers come first
// (kImageAscending 0, kImageDescending 1), then the eight type icons from kFirstTypeImage 2 on.
wxImageList* CreateCallLogImageList()
{
    wxImageList* images = new wxImageList(16, 16, true);
    AddStrip(images, "calllog_sort.png", 2);
    AddStrip(images, "calllog_types.png", 8);
    return images;
}

wxBEGIN_EVENT_TABLE(CallLogPage, ConfigPage)
    EVT_BUTTON(CallLogPage::kIdDelete, CallLogPage::OnDelete)
    EVT_BUTTON(CallLogPage::kIdPrint, CallLogPage::OnPrint)
    EVT_BUTTON(CallLogPage::kIdExport, CallLogPage::OnExport)
    EVT_LIST_COL_CLICK(CallLogPage::kIdList, CallLogPage::OnColumnClick)
    EVT_LIST_COL_END_DRAG(CallLogPage::kIdList, CallLogPage::OnColumnEndDrag)
wxEND_EVENT_TABLE()

CallLogPage::CallLogPage(wxWindow* parent, DeviceConfig* config) : ConfigPage(parent, config)
{
    wxBoxSizer* page = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdDelete, BV_TR("&Löschen")), 0, wxALL, 3);
    buttons->Add(new wxButton(this, kIdPrint, BV_TR("&Drucken")), 0, wxALL, 3);
    buttons->Add(new wxButton(this, kIdExport, BV_TR("&Exportieren")), 0, wxALL, 3);
    buttons->Add(CurrencyNote(this), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    page->Add(buttons, 0);

    // The store is opened before the list is built, because the list is handed m_store and reads
    // the rows it shows through it.
    m_store = CallLogDatabase::Open();
    m_list = new CallLogList(this, kIdList, m_store);
    m_list->AssignImageList(CreateCallLogImageList(), wxIMAGE_LIST_SMALL);
    for (int c = 0; c < kCallLogColumnCount; ++c)
        m_list->AppendColumn(CallLogColumnTitle(c), wxLIST_FORMAT_LEFT, settings::kColumnWidthDefault);
    page->Add(m_list, 1, wxEXPAND | wxALL, 3);

    // A stored column outside the list's range falls back to column 1. Any stored direction other
    // than 0 counts as 1, so ShowSortMarker always gets one of the two marker images.
    m_sortColumn = static_cast<int>(settings::Read(settings::SortColumn));
    if (m_sortColumn < 0 || m_sortColumn >= kCallLogColumnCount)
        m_sortColumn = 1;
    m_sortDirection = settings::Read(settings::SortDirection) == 0 ? 0 : 1;
    ShowSortMarker();

    // The first fill follows the whole sort history, not the column alone. It runs with no
    // progress object and 0 rows, and the result of LoadOrder is not checked.
    m_listOrder = CurrentOrder();
    std::vector<std::int64_t> ids;
    LoadOrder(m_listOrder, nullptr, 0, &ids);
    m_list->SetRowIds(std::move(ids));
    // Sorting the whole store leaves large freed buffers behind; they are trimmed once the IDs
    // have moved into the list.
    ReturnFreedMemory();
    // Sized after the rows are in, because fitted widths measure the first 40 rows shown.
    SizeColumns();

    SetSizer(page);
    Layout();
}

void CallLogPage::SizeColumns()
{
    // A width the user chose (stored when a column was dragged) wins; the
    // others fit their title and the first screenful of calls.
    const long firstScreen = 40;
    for (int c = 0; c < kCallLogColumnCount; ++c) {
        // -1 marks a width never stored. A stored 120 is kept; a missing value or one like 20000
        // is replaced by a width fitted to the title and the first 40 rows.
        long width = settings::ReadInt(settings::ColumnWidthKey(c), -1);
        // A negative value would ask the list to size the column itself.
        if (width < 0 || width > 10000)
            width = m_list->FittingColumnWidth(c, CallLogColumnTitle(c), firstScreen);
        m_list->SetColumnWidth(c, static_cast<int>(width));
    }
}

CallLogPage::~CallLogPage()
{
    m_store.Release();
}

wxListCtrl* CallLogPage::GetList() const
{
    return m_list;
}

const std::vector<std::int64_t>& CallLogPage::GetRowIds() const
{
    return m_list->RowIds();
}

std::vector<std::int64_t> CallLogPage::GetMarkedIds() const
{
    return m_list->MarkedIds();
}

SortHistory CallLogPage::CurrentOrder() const
{
    SortHistory stored = SortHistory::Parse(settings::Read(settings::SortHistory));
    // With nothing usable stored, the order is a history built from the current column and
    // direction alone.
    return stored.IsEmpty() ? SortHistory::Default(m_sortColumn, m_sortDirection) : stored;
}

void CallLogPage::ShowSortMarker()
{
    SetHeaderImage(m_list, m_sortColumn, m_sortDirection == 0 ? kImageAscending : kImageDescending);
}

void CallLogPage::SortBy(int column)
{
    if (column < 0 || column >= kCallLogColumnCount)
        return;
    // A click on the sorted column flips the direction; a click on another column moves the marker
    // and keeps the direction. Column, direction and history string are saved first so that a
    // stopped sort can put all three back.
    const int oldColumn = m_sortColumn;
    const int oldDirection = m_sortDirection;
    const wxString oldHistory = settings::Read(settings::SortHistory);
    if (column == m_sortColumn) {
        m_sortDirection = 1 - m_sortDirection;
    } else {
        // The old column's marker has to be cleared here, since ShowSortMarker only sets the
        // marker on the current column.
        SetHeaderImage(m_list, m_sortColumn, -1);
        m_sortColumn = column;
    }
    ShowSortMarker();
    settings::Write(settings::SortColumn, m_sortColumn);
    settings::Write(settings::SortDirection, m_sortDirection);

    // The history with the new key is written before the sort runs and is written back to
    // oldHistory if the sort does not finish.
    SortHistory history = SortHistory::Parse(settings::Read(settings::SortHistory));
    history.Push(m_sortColumn, m_sortDirection);
    settings::Write(settings::SortHistory, history.ToString());

    wxBusyCursor busy;
    const std::int64_t rows = m_list->GetItemCount();
    std::unique_ptr<WorkProgress> progress =
        GetCallLogUi().MakeProgress(this, BV_TR("Einträge werden sortiert..."), rows, false);
    // A click on one column is a stable sort of the present order by that
    // column; anything else (a history changed behind the list's back, or
    // one the list was not built with) orders every row afresh.
    bool sorted = false;
    std::vector<std::int64_t> order;
    bool stable = IsStableResort(m_listOrder, history);
    if (stable) {
        order = m_list->RowIds();
        // Sorted or Cancelled keeps the stable path, so a cancel does not fall through to a
        // reload. Any other result, such as NotPossible, sets stable to false, and the full reload
        // below runs instead.
        const MemorySort result = StableSortCalls(m_store, &order, m_sortColumn, m_sortDirection, progress.get());
        sorted = result == MemorySort::Sorted;
        stable = sorted || result == MemorySort::Cancelled;
    }
    if (!stable)
        sorted = LoadOrder(history, progress.get(), rows, &order);
    // The progress dialog closes before the list is touched or the settings are restored.
    progress.reset();
    if (!sorted) {
        // The list keeps its rows and order; so do the header and settings.
        SetHeaderImage(m_list, m_sortColumn, -1);
        m_sortColumn = oldColumn;
        m_sortDirection = oldDirection;
        ShowSortMarker();
        settings::Write(settings::SortColumn, m_sortColumn);
        settings::Write(settings::SortDirection, m_sortDirection);
        settings::Write(settings::SortHistory, oldHistory);
        return;
    }
    // m_listOrder moves to the new history only on success, so the next click is compared against
    // the order the list really has.
    m_listOrder = history;
    if (stable)
        m_list->SetOrder(std::move(order));
    else
        m_list->Reorder(order);
    // Assigning an empty vector frees the buffer itself, which clear() would keep, before the
    // memory is trimmed.
    order = std::vector<std::int64_t>();
    ReturnFreedMemory();
}

bool CallLogPage::LoadOrder(const SortHistory& history, WorkProgress* progress, std::int64_t rows,
                            std::vector<std::int64_t>* ids)
{
    // The in-memory sort is tried first. Only NotPossible sends the work to the SQL query; a
    // cancel in memory is final and does not fall back.
    const MemorySort result = SortAllCalls(m_store, history, ids, progress, rows);
    if (result != MemorySort::NotPossible)
        return result == MemorySort::Sorted;
    // FetchOrderedIds reports a stop through cancelled; its IDs are stored in *ids either way.
    bool cancelled = false;
    *ids = FetchOrderedIds(m_store, history, progress, rows, &cancelled);
    return !cancelled;
}

bool CallLogPage::AllOrNoneMarked() const
{
    // With 10 rows, 0 or 10 marked counts as all; 3 marked makes the caller ask.
    const int marked = m_list->GetSelectedItemCount();
    return marked == 0 || marked == m_list->GetItemCount();
}

CallLogPage::Scope CallLogPage::AskScope(const wxString& question, bool withCancel)
{
    if (AllOrNoneMarked())
        return Scope::All;
    switch (GetCallLogUi().Ask(this, question, withCancel ? wxYES_NO | wxCANCEL : wxYES_NO)) {
    case wxYES: return Scope::Marked;
    case wxNO: return Scope::All;
    default: return Scope::Cancelled;
    }
}

void CallLogPage::DeleteEntries()
{
    Scope scope = Scope::All;
    // An empty list, or no or every row marked, leads to the single question of deleting
    // everything, so scope stays All and any answer other than Yes ends here. Only a partial mark
    // goes through AskScope, where Cancel is possible.
    if (m_list->GetItemCount() == 0 || AllOrNoneMarked()) {
        if (GetCallLogUi().Ask(this, BV_TR("Wirklich alle Einträge löschen?"), wxYES_NO) != wxYES)
            return;
    } else {
        scope = AskScope(BV_TR("Nur die markierten Einträge löschen?"), true);
    }
    if (scope == Scope::Cancelled)
        return;

    wxBusyCursor busy;
    const bool marked = scope == Scope::Marked;
    bool deleted = false;
    if (marked) {
        // The marked IDs are taken once, so the progress total and the rows passed to DeleteCalls
        // are the same set.
        const std::vector<std::int64_t> ids = m_list->MarkedIds();
        std::unique_ptr<WorkProgress> progress = GetCallLogUi().MakeProgress(
            this, BV_TR("Einträge werden gelöscht..."), static_cast<std::int64_t>(ids.size()), true);
        deleted = DeleteCalls(m_store, ids, progress.get());
    } else {
        deleted = DeleteAllCalls(m_store);
    }
    if (!deleted) {
        // The store is unchanged (cancelled, or the log says why); so is the
        // list.
        m_store.ExecuteQuiet(wxT("ROLLBACK"));
        return;
    }
    // The list drops the same rows the store lost: the marked ones, or every row.
    if (marked)
        m_list->RemoveMarkedRows();
    else
        m_list->RemoveAllRows();
}

void CallLogPage::PrintEntries()
{
    // An empty list prints nothing, whatever the store holds.
    if (m_list->GetItemCount() == 0)
        return;
    const Scope scope = AskScope(BV_TR("Nur die markierten Einträge drucken?"), false);
    if (scope == Scope::Cancelled)
        return;
    // An empty vector stands for all rows; the printout counts the whole store in that case.
    std::vector<std::int64_t> marked;
    if (scope == Scope::Marked)
        marked = m_list->MarkedIds();
    CallLogPrintout printout(m_store, marked, CurrentOrder(), CallLogColumnTitle(m_sortColumn));
    // The store may have lost its rows since the list was built: no pages,
    // nothing to print.
    if (printout.GetPageCount() == 0)
        return;
    {
        // Prepare runs the query and its sort behind a cancellable progress dialog before any
        // print window opens. The block closes the dialog and the busy cursor before Print runs.
        wxBusyCursor busy;
        std::unique_ptr<WorkProgress> progress =
            GetCallLogUi().MakeProgress(this, BV_TR("Der Druck wird vorbereitet..."), printout.RowCount(), true);
        if (!printout.Prepare(progress.get()))
            return;
    }
    GetCallLogUi().Print(this, printout);
}

void CallLogPage::ExportEntries()
{
    if (m_list->GetItemCount() == 0)
        return;
    const Scope scope = AskScope(BV_TR("Nur die markierten Einträge exportieren?"), false);
    if (scope == Scope::Cancelled)
        return; // neither the selector nor any flag
    std::vector<std::int64_t> marked;
    if (scope == Scope::Marked)
        marked = m_list->MarkedIds();
    // An empty path, the chooser cancelled, ends the export with nothing written.
    const wxString path = GetCallLogUi().ChooseExportFile(this);
    if (path.empty())
        return;
    wxBusyCursor busy;
    CallExportOptions options;
    options.markedIds = marked;
    // The progress total is the number of marked rows, for example 3 of 500, or the list's row
    // count when none are marked.
    const std::int64_t rows = marked.empty() ? m_list->GetItemCount() : static_cast<std::int64_t>(marked.size());
    std::unique_ptr<WorkProgress> progress =
        GetCallLogUi().MakeProgress(this, BV_TR("Einträge werden exportiert..."), rows, true);
    options.progress = progress.get();
    const CallExportResult result = WriteCallLogExport(m_store, path, CurrentOrder(), options);
    progress.reset();
    // A failure says why, and that nothing was flagged; a cancel needs no word.
    const wxString message = CallExportMessage(result, path, options.flag);
    if (!message.empty())
        GetCallLogUi().ShowError(this, message);
}

void CallLogPage::OnDelete(wxCommandEvent&)
{
    DeleteEntries();
}

void CallLogPage::OnPrint(wxCommandEvent&)
{
    PrintEntries();
}

void CallLogPage::OnExport(wxCommandEvent&)
{
    ExportEntries();
}

void CallLogPage::OnColumnClick(wxListEvent& event)
{
    SortBy(event.GetColumn());
}

// A column outside the list's range is ignored. The width reported by the drag event wins when it
// is positive, otherwise the list's current width is taken. SizeColumns reads the stored value
// when the next page is built.
void CallLogPage::OnColumnEndDrag(wxListEvent& event)
{
    const int column = event.GetColumn();
    if (column < 0 || column >= kCallLogColumnCount)
        return;
    int width = m_list->GetColumnWidth(column);
    if (event.GetItem().GetWidth() > 0)
        width = event.GetItem().GetWidth();
    settings::WriteInt(settings::ColumnWidthKey(column), width);
}

} // namespace bv
