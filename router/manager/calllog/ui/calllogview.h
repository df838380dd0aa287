#pragma once
// CallLogList: the virtual report list of the call-log page. It holds the
// rows' IDs in list order and reads the rows it shows from the store, a
// screenful at a time, so that a log of a million calls opens and scrolls
// like a short one.
#include "calllog/store/calllogquery.h"
#include "calllog/store/dbhandle.h"

#include <cstdint>
#include <unordered_map>
#include <vector>
#include <wx/listctrl.h>
#include <wx/timer.h>

namespace bv {

class CallLogList : public wxListCtrl
{
public:
    CallLogList(wxWindow* parent, wxWindowID id, const DbHandle& store);

    // Shows these rows (IDs in list order); nothing is marked afterwards.
    void SetRowIds(std::vector<std::int64_t> ids);
    const std::vector<std::int64_t>& RowIds() const { return m_ids; }
    // The ID of a row ("item data"), 0 outside the list.
    std::int64_t RowId(long row) const;

    // Positions of the marked rows, ascending.
    std::vector<long> MarkedRows() const;
    std::vector<std::int64_t> MarkedIds() const; // ascending

    // Puts the same rows in a new order (IDs in list order; a row of the list
    // missing from order comes first, IDs the list does not hold are
    // ignored). Marks and the focused row follow their rows.
    void Reorder(const std::vector<std::int64_t>& order);
    // The same with order known to hold exactly the list's rows.
    void SetOrder(std::vector<std::int64_t> order);
    // Takes the marked rows out of the list.
    void RemoveMarkedRows();
    // Takes every row out of the list.
    void RemoveAllRows();

    // The width a column needs for its title (with the sort marker) and the
    // cells of the first rows (a screenful), in the list's font.
    int FittingColumnWidth(int column, const wxString& title, long rows) const;

    // The cell texts of a call as the list shows them.
    static wxString CellText(const CallRow& call, int column, const wxString& decimalPoint);

protected:
    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemImage(long item) const override;
    int OnGetItemColumnImage(long item, long column) const override;

private:
    void OnCacheHint(wxListEvent& event);
    // The row at a position, read from the store when it is not cached; null
    // when the store no longer has it.
    const CallRow* Row(long item) const;
    void Load(long from, long to) const;
    void Mark(const std::vector<long>& rows);

    DbHandle m_store;
    // Repaints the rows that could not be read while the store's progress
    // check ran.
    mutable wxTimer m_readLater;
    wxString m_decimalPoint;
    std::vector<std::int64_t> m_ids;
    // Rows read from the store by ID; a row the store does not have is kept
    // with id 0 so that it is asked for only once.
    mutable std::unordered_map<std::int64_t, CallRow> m_cache;
};

} // namespace bv
