#pragma once
// Reading and changing the call log for the call-log page, its printout and
// its export. A call log can hold hundreds of thousands of rows: a list shows
// it virtually from FetchOrderedIds (the IDs in sort order, one integer per
// row) and fetches the visible rows with FetchCallsByIds, or pages through it
// with FetchCallPage; CountCalls and SumCalls answer without reading rows
// into memory; ForEachCall streams a query row by row.
//
// The labels name the caller in failure reports: "prot1" count, "prot2"
// printout rows, "prot3" page rows, "prot4" export rows, "prot5" sort IDs.
#include "calllog/store/calllogdb.h"
#include "calllog/store/dbhandle.h"
#include "calllog/store/sorthistory.h"
#include "calllog/store/workprogress.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include <wx/string.h>

namespace bv {

// One row of PROTOCOL: the stored call record with its ID. Fields the query
// did not select stay at their defaults.
struct CallRow : CallRecordRow
{
    std::int64_t id = 0;
};

// The query texts; each is followed by SortHistory::OrderBy().
extern const char* const kSelectPageRows;       // "prot3"
extern const char* const kSelectPrintRows;      // "prot2"
extern const char* const kSelectExportRows;     // "prot4"
extern const char* const kSelectUnexportedRows; // "prot4", only the rows not flagged yet
extern const char* const kSelectSortedIds;      // "prot5"
// Flags every row as exported.
extern const char* const kMarkAllExported;

// "SELECT COUNT(*) FROM PROTOCOL"; 0 when the store is not open.
std::int64_t CountCalls(const DbHandle& db);
// The rows not flagged as exported yet.
std::int64_t CountUnexportedCalls(const DbHandle& db);

// The IDs of all rows in the order of the history. With progress (told
// about the rows read; total rows expected), the sort can be stopped: then
// *cancelled is set and the result is empty.
std::vector<std::int64_t> FetchOrderedIds(const DbHandle& db, const SortHistory& order,
                                          WorkProgress* progress = nullptr, std::int64_t total = 0,
                                          bool* cancelled = nullptr, const wxString& label = wxT("prot5"));

// While it lives, a statement of db that works long before its first row
// (a sort) asks ticker now and then and is interrupted once the work is to
// stop. Without a progress (null) it does nothing.
class ProgressCheckScope
{
public:
    ProgressCheckScope(const DbHandle& db, ProgressTicker& ticker, const WorkProgress* progress);
    ~ProgressCheckScope();
    ProgressCheckScope(const ProgressCheckScope&) = delete;
    ProgressCheckScope& operator=(const ProgressCheckScope&) = delete;

private:
    const DbHandle& m_db;
    bool m_active;
};

// The rows with the given IDs, in the order given; an ID that is not in the
// store is left out.
std::vector<CallRow> FetchCallsByIds(const DbHandle& db, const std::int64_t* ids, std::size_t count);
bool FetchCall(const DbHandle& db, std::int64_t id, CallRow* row);

// Rows offset .. offset + limit - 1 in the order of the history.
std::vector<CallRow> FetchCallPage(const DbHandle& db, const SortHistory& order, std::int64_t offset,
                                   std::int64_t limit);

// Runs select (one of the texts above) followed by the ORDER BY clause of the
// history, and calls visit for each row until it returns false. Returns the
// number of rows visited.
std::int64_t ForEachCall(const DbHandle& db, const char* select, const wxString& label,
                         const SortHistory& order, const std::function<bool(const CallRow&)>& visit);

// Steps through select (one of the texts above, ID its first column)
// followed by the ORDER BY clause of the history, one row at a time, for a
// caller that takes the rows in portions (a printout page by page). The
// statement, and with it the store's read lock, lives until Close or the
// cursor's end.
class CallCursor
{
public:
    CallCursor(const DbHandle& db, const char* select, const wxString& label, const SortHistory& order);
    ~CallCursor();
    CallCursor(const CallCursor&) = delete;
    CallCursor& operator=(const CallCursor&) = delete;

    // The next row; false at the end of the result or when the statement
    // failed or was stopped.
    bool Next();
    std::int64_t Id() const;
    CallRow Row() const;
    void Close();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Sums for the totals of a printout: charges with cents rounded up and
// savings with cents truncated, per row, in whole cents. ids null = all rows.
struct CallTotals
{
    std::int64_t rows = 0;
    std::int64_t costCents = 0;
    std::int64_t savingsCents = 0;
};
CallTotals SumCalls(const DbHandle& db, const std::vector<std::int64_t>* ids = nullptr);

// EXPORTED = 1 for the given rows (inside BEGIN...COMMIT, a few hundred rows
// per statement; or inside the transaction the caller holds) or for all rows.
bool MarkExported(const DbHandle& db, const std::vector<std::int64_t>& ids, bool inCallersTransaction = false);
bool MarkAllExported(const DbHandle& db);

// Deletes the given rows (inside BEGIN...COMMIT, as above) or all rows. When
// progress stops the delete, it is rolled back and false returned, with
// *cancelled set.
bool DeleteCalls(const DbHandle& db, const std::vector<std::int64_t>& ids, WorkProgress* progress = nullptr,
                 bool* cancelled = nullptr);
bool DeleteAllCalls(const DbHandle& db);

} // namespace bv
