#pragma once
// "Gesprächsprotokoll": the whole call-log store as a list with one row per
// call, sortable by every column (earlier sort choices act as tie-breakers:
// the sort history), with resizable columns whose widths are kept in the
// settings, and buttons to delete, print and export the marked or all rows.
//
// A call log can hold hundreds of thousands of rows, so the list is virtual:
// the page keeps only the IDs in list order and the list reads the rows it
// shows from the store. The list is filled once, when the page is built;
// sorting reorders those rows and deleting removes them, but rows the store
// gains later appear only on a new page.
#include "calllog/store/dbhandle.h"
#include "calllog/store/sorthistory.h"
#include "calllog/store/workprogress.h"
#include "pages/base/config_page.h"

#include <cstdint>
#include <vector>

class wxListCtrl;
class wxListEvent;
class wxImageList;

namespace bv {

class CallLogList;

// Title of list column 0..8 ("Typ" ... "BV-Nr."), translated.
wxString CallLogColumnTitle(int column);

// The image on the header of a list column, -1 when none.
int HeaderImage(const wxListCtrl* list, int column);

// The image list of the call-log list: 0 ascending marker, 1 descending
// marker, 2..9 the icons of call types 0..7. The caller owns it.
wxImageList* CreateCallLogImageList();

class CallLogPage : public ConfigPage
{
public:
    enum
    {
        kIdDelete = 1100,
        kIdPrint = 1101,
        kIdExport = 1102,
        kIdList = 1104,
    };
    static constexpr int kImageAscending = 0;
    static constexpr int kImageDescending = 1;
    static constexpr int kFirstTypeImage = 2;

    CallLogPage(wxWindow* parent, DeviceConfig* config);
    ~CallLogPage() override;

    // The list control and the rows' IDs in list order.
    wxListCtrl* GetList() const;
    const std::vector<std::int64_t>& GetRowIds() const;
    // IDs of the marked rows, ascending.
    std::vector<std::int64_t> GetMarkedIds() const;
    int GetSortColumn() const { return m_sortColumn; }
    int GetSortDirection() const { return m_sortDirection; }
    const DbHandle& GetStore() const { return m_store; }

    // The actions of the buttons and the column header (the event handlers
    // call these).
    void SortBy(int column);
    void DeleteEntries();
    void PrintEntries();
    void ExportEntries();

    // The order of the page's queries: the stored history, or the current
    // column and direction when none is stored.
    SortHistory CurrentOrder() const;

private:
    void OnDelete(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);
    void OnExport(wxCommandEvent& event);
    void OnColumnClick(wxListEvent& event);
    void OnColumnEndDrag(wxListEvent& event);

    // Which rows an action takes: all when no row or every row is marked,
    // otherwise the answer to the question (Yes the marked rows, No all;
    // Cancel, offered as a button only when withCancel, nothing). A question
    // closed with Escape or the close box counts as Cancel in both forms.
    enum class Scope
    {
        All,
        Marked,
        Cancelled
    };
    Scope AskScope(const wxString& question, bool withCancel);
    bool AllOrNoneMarked() const;

    void ShowSortMarker();
    // Column widths: stored ones, or fitted to titles and the first calls.
    void SizeColumns();
    // The IDs of all rows in the order of history (in memory when the store
    // allows, otherwise through SQL); false when progress stopped it.
    bool LoadOrder(const SortHistory& history, WorkProgress* progress, std::int64_t rows,
                   std::vector<std::int64_t>* ids);

    CallLogList* m_list = nullptr;
    int m_sortColumn = 1;
    int m_sortDirection = 1;
    DbHandle m_store;
    // The history whose order the list's rows are in.
    SortHistory m_listOrder;

    wxDECLARE_EVENT_TABLE();
};

} // namespace bv
