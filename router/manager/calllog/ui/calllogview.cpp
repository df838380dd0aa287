#include "calllog/ui/calllogview.h"

#include "calllog/store/callsort.h"
#include "calllog/store/calltypes.h"
#include "calllog/store/readbatch.h"

#include <algorithm>

namespace bv {
namespace {

// Rows read at once around a row that is not cached, and the number of rows
// the cache keeps before it starts afresh.
const long kReadAhead = 64;
const std::size_t kCacheLimit = 4096;
// How soon rows that could not be read during a progress check are tried again.
const int kReadLaterMs = 50;

} // namespace

CallLogList::CallLogList(wxWindow* parent, wxWindowID id, const DbHandle& store)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL)
    , m_store(store)
    , m_decimalPoint(MoneyDecimalPoint())
{
    Bind(wxEVT_LIST_CACHE_HINT, &CallLogList::OnCacheHint, this);
    m_readLater.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (m_store.InProgressCheck())
            m_readLater.StartOnce(kReadLaterMs);
        else
            Refresh();
    }, m_readLater.GetId());
}

void CallLogList::SetRowIds(std::vector<std::int64_t> ids)
{
    SetItemState(-1, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_ids = std::move(ids);
    m_cache.clear();
    SetItemCount(static_cast<long>(m_ids.size()));
    Refresh();
}

std::int64_t CallLogList::RowId(long row) const
{
    return row >= 0 && static_cast<std::size_t>(row) < m_ids.size() ? m_ids[static_cast<std::size_t>(row)] : 0;
}

std::vector<long> CallLogList::MarkedRows() const
{
    std::vector<long> rows;
    rows.reserve(static_cast<std::size_t>(GetSelectedItemCount()));
    for (long i = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i != -1;
         i = GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(i);
    return rows;
}

std::vector<std::int64_t> CallLogList::MarkedIds() const
{
    std::vector<std::int64_t> ids;
    for (long row : MarkedRows())
        ids.push_back(RowId(row));
    std::sort(ids.begin(), ids.end());
    return ids;
}

void CallLogList::Mark(const std::vector<long>& rows)
{
    if (!rows.empty() && rows.size() == m_ids.size()) {
        SetItemState(-1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        return;
    }
    for (long row : rows)
        SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

void CallLogList::Reorder(const std::vector<std::int64_t>& order)
{
    // Per row of the list: whether the result has placed it yet.
    enum : char
    {
        kHeld,
        kPlaced
    };
    const IdPositions positions(m_ids);
    std::vector<char> state(m_ids.size(), kHeld);

    // Rows the result lacks (the store lost them) come first, in their
    // present order; then the rows of the result the list holds, each once,
    // in result order.
    std::vector<std::int64_t> sorted;
    sorted.reserve(m_ids.size());
    for (std::int64_t id : order) {
        const std::size_t i = positions.Find(id);
        if (i != IdPositions::kMissing)
            state[i] = kPlaced;
    }
    for (std::size_t i = 0; i < m_ids.size(); ++i)
        if (state[i] == kHeld)
            sorted.push_back(m_ids[i]);
    for (std::int64_t id : order) {
        const std::size_t i = positions.Find(id);
        if (i != IdPositions::kMissing && state[i] == kPlaced) {
            state[i] = kHeld;
            sorted.push_back(id);
        }
    }
    SetOrder(std::move(sorted));
}

void CallLogList::SetOrder(std::vector<std::int64_t> order)
{
    std::vector<std::int64_t> marked = MarkedIds();
    const std::int64_t focused = RowId(GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED));

    Freeze();
    if (!marked.empty() || focused != 0)
        SetItemState(-1, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_ids.swap(order);
    order = std::vector<std::int64_t>(); // the old order's memory goes now
    std::vector<long> rows;
    if (!marked.empty() || focused != 0) {
        for (std::size_t i = 0; i < m_ids.size(); ++i) {
            if (!marked.empty() && std::binary_search(marked.begin(), marked.end(), m_ids[i]))
                rows.push_back(static_cast<long>(i));
            if (focused != 0 && m_ids[i] == focused)
                SetItemState(static_cast<long>(i), wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
        }
    }
    Mark(rows);
    Thaw();
    Refresh();
}

void CallLogList::RemoveMarkedRows()
{
    std::vector<long> rows = MarkedRows();
    if (rows.empty())
        return;
    std::vector<std::int64_t> kept;
    kept.reserve(m_ids.size() - rows.size());
    std::size_t r = 0;
    for (std::size_t i = 0; i < m_ids.size(); ++i) {
        if (r < rows.size() && static_cast<std::size_t>(rows[r]) == i) {
            m_cache.erase(m_ids[i]);
            ++r;
            continue;
        }
        kept.push_back(m_ids[i]);
    }
    Freeze();
    SetItemState(-1, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_ids.swap(kept);
    SetItemCount(static_cast<long>(m_ids.size()));
    Thaw();
    Refresh();
}

void CallLogList::RemoveAllRows()
{
    SetRowIds(std::vector<std::int64_t>());
}

void CallLogList::OnCacheHint(wxListEvent& event)
{
    Load(event.GetCacheFrom(), event.GetCacheTo());
}

void CallLogList::Load(long from, long to) const
{
    const long count = static_cast<long>(m_ids.size());
    from = std::max(0L, from);
    to = std::min(count - 1, to);
    if (from > to)
        return;
    if (m_store.InProgressCheck()) {
        // Painted from inside the store's progress check (a progress dialog
        // keeping itself alive during a long statement on this connection):
        // no statement may run now. The rows are read once that is over.
        if (!m_readLater.IsRunning())
            m_readLater.StartOnce(kReadLaterMs);
        return;
    }
    if (m_cache.size() + static_cast<std::size_t>(to - from + 1) > kCacheLimit)
        m_cache.clear();
    std::vector<std::int64_t> wanted;
    for (long i = from; i <= to; ++i) {
        const std::int64_t id = m_ids[static_cast<std::size_t>(i)];
        if (m_cache.find(id) == m_cache.end())
            wanted.push_back(id);
    }
    if (wanted.empty())
        return;
    for (std::int64_t id : wanted)
        m_cache[id] = CallRow(); // id 0: not in the store (replaced below when it is)
    ReadBatch batch(m_store);
    for (CallRow& row : FetchCallsByIds(m_store, wanted.data(), wanted.size()))
        m_cache[row.id] = std::move(row);
}

const CallRow* CallLogList::Row(long item) const
{
    const std::int64_t id = RowId(item);
    if (id == 0)
        return nullptr;
    auto it = m_cache.find(id);
    if (it == m_cache.end()) {
        Load(item, item + kReadAhead - 1);
        it = m_cache.find(id);
        if (it == m_cache.end())
            return nullptr;
    }
    return it->second.id == 0 ? nullptr : &it->second;
}

wxString CallLogList::CellText(const CallRow& call, int column, const wxString& decimalPoint)
{
    switch (column) {
    case 0: return CallTypeText(call.type);
    case 1: return FormatDeviceTime(static_cast<std::uint32_t>(call.start), "%c");
    case 2: return FormatCallDuration(call.duration);
    case 3: return call.intNum;
    case 4: return call.extNum;
    case 5: return FormatCallAmount(call.cost, true, decimalPoint);
    case 6: return FormatCallAmount(call.savings, false, decimalPoint);
    case 7: return call.provider;
    case 8: return call.serial;
    }
    return wxString();
}

int CallLogList::FittingColumnWidth(int column, const wxString& title, long rows) const
{
    // Room for the sort marker beside the title, the type icon beside the
    // first column's text, and the cell margins on both sides.
    const int margin = 16;
    const int icon = 16 + 4;
    int width = GetTextExtent(title).x + icon + margin;
    const long count = std::min(rows, static_cast<long>(GetItemCount()));
    for (long item = 0; item < count; ++item)
        width = std::max(width, GetTextExtent(OnGetItemText(item, column)).x + (column == 0 ? icon : 0) + margin);
    return width;
}

wxString CallLogList::OnGetItemText(long item, long column) const
{
    const CallRow* row = Row(item);
    return row ? CellText(*row, static_cast<int>(column), m_decimalPoint) : wxString();
}

int CallLogList::OnGetItemImage(long item) const
{
    return OnGetItemColumnImage(item, 0);
}

int CallLogList::OnGetItemColumnImage(long item, long column) const
{
    if (column != 0)
        return -1;
    const CallRow* row = Row(item);
    if (!row || row->type < 0 || row->type >= kCallTypeCount)
        return -1;
    return row->type + 2;
}

} // namespace bv
