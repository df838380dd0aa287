/*
 * Runs the SQL behind the call-log list, printout and export against the PROTOCOL table through
 * DbHandle. Rows are read through RowReader, which maps column names to positions once per
 * prepared statement, so one reader serves every query text whatever columns it selects. Changes
 * to given IDs go through RunForIds, which batches them into IN-lists under one transaction. The
 * long sort that FetchOrderedIds starts stays interruptible through a ProgressCheckScope that
 * lives for the whole life of its statement.
 */
#include "calllog/store/calllogquery.h"
#include "calllog/store/calltypes.h"
#include "config/bvtext.h"

#include <algorithm>

namespace bv {

const char* const kSelectPageRows =
    "SELECT ID,TYPE,START,DURATION,INTNUM,EXTNUM,COST,SAVINGS,PROVIDER,SERIAL FROM PROTOCOL ORDER BY ";
const char* const kSelectPrintRows =
    "SELECT ID,TYPE,START,DURATION,PROVIDER,TARIF,INTNUM,EXTNUM,COST,SAVINGS FROM PROTOCOL ORDER BY ";
// The export texts share one column list through the macro, so an export of all rows and an export
// of unexported rows read the same columns in the same order.
#define BV_SELECT_EXPORT_COLUMNS \
    "SELECT ID,SERIAL,TYPE,START,DURATION,PROVIDER,TARIF,INTNUM,EXTNUM,COST,SAVINGS FROM PROTOCOL "
const char* const kSelectExportRows = BV_SELECT_EXPORT_COLUMNS "ORDER BY ";
const char* const kSelectUnexportedRows = BV_SELECT_EXPORT_COLUMNS "WHERE EXPORTED IS NOT 1 ORDER BY ";
#undef BV_SELECT_EXPORT_COLUMNS
const char* const kSelectSortedIds = "SELECT ID FROM PROTOCOL ORDER BY ";
const char* const kMarkAllExported = "UPDATE PROTOCOL SET EXPORTED = 1";

namespace {

// Selects every column RowReader knows, so rows from FetchCallsByIds and FetchCallPage come back
// with all fields filled; the caller appends the WHERE or ORDER BY.
const char* const kSelectAllColumns =
    "SELECT ID,SEQUENCE,TYPE,EXPORTED,TARIF,COST,SAVINGS,START,DURATION,SERIAL,EXTNUM,INTNUM,PROVIDER "
    "FROM PROTOCOL";

// Fills a CallRow from whichever columns a statement selects.
class RowReader
{
public:
    // Each field's position is looked up once. A column the statement does not select gets a
    // negative index, which Int and Text then read as 0 or an empty string. The reader keeps a
    // reference to st, so it must not outlive the statement.
    explicit RowReader(const DbStatement& st) : m_st(st)
    {
        static const wchar_t* const names[kFields] = {
            L"ID", L"SEQUENCE", L"TYPE", L"EXPORTED", L"TARIF", L"COST", L"SAVINGS",
            L"START", L"DURATION", L"SERIAL", L"EXTNUM", L"INTNUM", L"PROVIDER",
        };
        for (int i = 0; i < kFields; ++i)
            m_index[i] = st.ColumnIndex(wxString(names[i]));
    }

    CallRow Read() const
    {
        // Field f here must be names[f] in the constructor; the two lists must agree in position.
        CallRow r;
        r.id = Int(0);
        r.sequence = static_cast<std::int32_t>(Int(1));
        r.type = static_cast<int>(Int(2));
        r.exported = Int(3) != 0;
        r.tariff = static_cast<int>(Int(4));
        r.cost = Int(5);
        r.savings = Int(6);
        r.start = Int(7);
        r.duration = Int(8);
        r.serial = Text(9);
        r.extNum = Text(10);
        r.intNum = Text(11);
        r.provider = Text(12);
        return r;
    }

private:
    static const int kFields = 13;
    std::int64_t Int(int f) const { return m_index[f] < 0 ? 0 : m_st.ColumnInt64(m_index[f]); }
    wxString Text(int f) const { return m_index[f] < 0 ? wxString() : m_st.Column(m_index[f]); }

    const DbStatement& m_st;
    int m_index[kFields];
};

// IDs per statement of RunForIds: well below the library's limit of bound
// values.
const std::size_t kIdsPerStatement = 500;

// Runs sql ("... WHERE ID IN " completed here with the list of ?-values) for
// every ID inside BEGIN...COMMIT, up to kIdsPerStatement IDs per statement.
// A stop through progress rolls everything back. With ownTransaction false
// the statements run inside the caller's transaction, which the caller ends.
bool RunForIds(const DbHandle& db, const char* sql, const std::vector<std::int64_t>& ids,
               WorkProgress* progress = nullptr, bool* cancelled = nullptr, bool ownTransaction = true)
{
    if (cancelled)
        *cancelled = false;
    if (!db.IsOpen())
        return false;
    const auto prepare = [&](std::size_t count) {
        wxString text = BV_U8(sql) + wxT("(?");
        for (std::size_t i = 1; i < count; ++i)
            text += wxT(",?");
        return db.Prepare(text + wxT(")"), BV_U8(sql));
    };
    // With ownTransaction false, ok starts true and no BEGIN or COMMIT is issued here.
    bool ok = !ownTransaction || db.Execute(wxT("BEGIN"));
    ProgressTicker ticker(progress, static_cast<std::int64_t>(ids.size()), kIdsPerStatement);
    DbStatement full;
    // Example: 1234 IDs run as 500, 500 and 234. The two full batches reuse one statement with 500
    // placeholders, and only the last batch gets its own statement with 234.
    for (std::size_t first = 0; ok && first < ids.size(); first += kIdsPerStatement) {
        const std::size_t count = std::min(kIdsPerStatement, ids.size() - first);
        DbStatement partial;
        if (count == kIdsPerStatement && !full.IsValid())
            full = prepare(count);
        DbStatement& st = count == kIdsPerStatement ? full : (partial = prepare(count));
        ok = st.IsValid();
        for (std::size_t i = 0; ok && i < count; ++i)
            ok = st.Bind(static_cast<int>(i + 1), ids[first + i]);
        // A failed bind or run ends the loop through ok, but the ticker still moves past the whole
        // batch.
        ok = ok && st.Run();
        for (std::size_t i = 0; i < count; ++i)
            ticker.Step();
        // A stop is only noticed between batches, so a batch already run is undone by the
        // ROLLBACK, not skipped.
        if (ticker.Stopped())
            break;
    }
    full.Release();
    // Only a transaction begun here is rolled back. Inside the caller's transaction, the changes
    // made so far remain for the caller to end.
    if (ticker.Stopped() || !ok) {
        if (ownTransaction)
            db.ExecuteQuiet(wxT("ROLLBACK"));
        if (cancelled)
            *cancelled = ticker.Stopped();
        return false;
    }
    // With empty ids no statement runs: BEGIN is followed straight by COMMIT, and the result is
    // true.
    return !ownTransaction || db.Execute(wxT("COMMIT"));
}

} // namespace

std::int64_t CountCalls(const DbHandle& db)
{
    DbStatement st = db.Prepare(wxT("SELECT COUNT(*) FROM PROTOCOL"), wxT("prot1"));
    return st.Step() ? st.ColumnInt64(0) : 0;
}

std::int64_t CountUnexportedCalls(const DbHandle& db)
{
    DbStatement st = db.Prepare(wxT("SELECT COUNT(*) FROM PROTOCOL WHERE EXPORTED IS NOT 1"), wxT("prot1"));
    return st.Step() ? st.ColumnInt64(0) : 0;
}

namespace {
bool AskTicker(void* ticker)
{
    return static_cast<ProgressTicker*>(ticker)->Ask();
}
} // namespace

ProgressCheckScope::ProgressCheckScope(const DbHandle& db, ProgressTicker& ticker, const WorkProgress* progress)
    : m_db(db), m_active(progress != nullptr)
{
    // 100000 is passed unchanged as the interval of the check. The ticker must outlive this scope,
    // since the store holds a pointer to it.
    if (m_active)
        m_db.SetProgressCheck(100000, &AskTicker, &ticker);
}

ProgressCheckScope::~ProgressCheckScope()
{
    if (m_active)
        m_db.SetProgressCheck(0, nullptr, nullptr);
}

std::vector<std::int64_t> FetchOrderedIds(const DbHandle& db, const SortHistory& order, WorkProgress* progress,
                                          std::int64_t total, bool* cancelled, const wxString& label)
{
    std::vector<std::int64_t> ids;
    ProgressTicker ticker(progress, total);
    if (total > 0)
        ids.reserve(static_cast<std::size_t>(total));
    {
        // st is declared after check, so st is destroyed first. The check therefore stays
        // installed for the statement's whole life, including the sort before the first row.
        ProgressCheckScope check(db, ticker, progress);
        DbStatement st = db.Prepare(BV_U8(kSelectSortedIds) + order.OrderBy(), label);
        while (st.Step()) {
            ids.push_back(st.ColumnInt64(0));
            if (!ticker.Step())
                break;
        }
    }
    // A stopped fetch returns no IDs at all rather than a partial list.
    if (cancelled)
        *cancelled = ticker.Stopped();
    if (ticker.Stopped())
        ids.clear();
    return ids;
}

std::vector<CallRow> FetchCallsByIds(const DbHandle& db, const std::int64_t* ids, std::size_t count)
{
    std::vector<CallRow> rows;
    if (count == 0)
        return rows;
    // One statement serves every ID, reset and rebound for each. A duplicate ID yields its row
    // twice.
    DbStatement st = db.Prepare(BV_U8(kSelectAllColumns) + wxT(" WHERE ID = ?1"), wxT("rows"));
    if (!st.IsValid())
        return rows;
    RowReader reader(st);
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        st.Reset();
        st.Bind(1, ids[i]);
        if (st.Step())
            rows.push_back(reader.Read());
    }
    return rows;
}

bool FetchCall(const DbHandle& db, std::int64_t id, CallRow* row)
{
    std::vector<CallRow> rows = FetchCallsByIds(db, &id, 1);
    if (rows.empty())
        return false;
    if (row)
        *row = rows.front();
    return true;
}

std::vector<CallRow> FetchCallPage(const DbHandle& db, const SortHistory& order, std::int64_t offset,
                                   std::int64_t limit)
{
    std::vector<CallRow> rows;
    DbStatement st = db.Prepare(BV_U8(kSelectAllColumns) + wxT(" ORDER BY ") + order.OrderBy()
                                    + wxT(" LIMIT ?1 OFFSET ?2"),
                                wxT("page"));
    // limit is checked only after prepare, and a negative offset counts as 0. Example: offset 200
    // and limit 50 give rows 200 to 249 of the sort.
    if (!st.IsValid() || limit <= 0)
        return rows;
    st.Bind(1, limit);
    st.Bind(2, offset < 0 ? 0 : offset);
    RowReader reader(st);
    while (st.Step())
        rows.push_back(reader.Read());
    return rows;
}

std::int64_t ForEachCall(const DbHandle& db, const char* select, const wxString& label,
                         const SortHistory& order, const std::function<bool(const CallRow&)>& visit)
{
    DbStatement st = db.Prepare(BV_U8(select) + order.OrderBy(), label);
    if (!st.IsValid())
        return 0;
    RowReader reader(st);
    std::int64_t n = 0;
    while (st.Step()) {
        // n also counts the row whose visit returned false: a visit that stops on the third row
        // makes this return 3.
        ++n;
        if (!visit(reader.Read()))
            break;
    }
    return n;
}

struct CallCursor::Impl
{
    // st must stay declared before reader, because members are built in declaration order and
    // reader keeps a reference to st.
    DbStatement st;
    RowReader reader;
    explicit Impl(DbStatement statement) : st(std::move(statement)), reader(st) {}
};

CallCursor::CallCursor(const DbHandle& db, const char* select, const wxString& label, const SortHistory& order)
    : m_impl(new Impl(db.Prepare(BV_U8(select) + order.OrderBy(), label)))
{
}

CallCursor::~CallCursor() = default;

bool CallCursor::Next()
{
    // At the end of the result or on failure, the statement is freed at once. Id and Row then give
    // 0 and a default CallRow.
    if (m_impl && m_impl->st.Step())
        return true;
    Close();
    return false;
}

std::int64_t CallCursor::Id() const
{
    // The ID is taken from column 0, so the select text must list ID first.
    return m_impl ? m_impl->st.ColumnInt64(0) : 0;
}

CallRow CallCursor::Row() const
{
    return m_impl ? m_impl->reader.Read() : CallRow();
}

void CallCursor::Close()
{
    m_impl.reset();
}

CallTotals SumCalls(const DbHandle& db, const std::vector<std::int64_t>* ids)
{
    CallTotals t;
    // With a list, the sums are built from each fetched row; IDs missing from the store add
    // nothing, not even to rows.
    if (ids) {
        for (const CallRow& r : FetchCallsByIds(db, ids->data(), ids->size())) {
            ++t.rows;
            t.costCents += CallAmountCents(r.cost, true);
            t.savingsCents += CallAmountCents(r.savings, false);
        }
        return t;
    }
    // The same rounding as CallAmountCents; integer division truncates
    // towards zero in SQL as in C++.
    DbStatement st = db.Prepare(wxT("SELECT COUNT(*), "
                                    "SUM(CASE WHEN COST < 0 THEN -((9 - COST) / 10) ELSE (COST + 9) / 10 END), "
                                    "SUM(SAVINGS / 10) FROM PROTOCOL"),
                                wxT("sum"));
    // Example of the SQL sums: COST 15 adds 2, COST -15 adds -2, and SAVINGS 19 adds 1. A failed
    // prepare or step leaves all three totals at 0.
    if (st.Step()) {
        t.rows = st.ColumnInt64(0);
        t.costCents = st.ColumnInt64(1);
        t.savingsCents = st.ColumnInt64(2);
    }
    return t;
}

bool MarkExported(const DbHandle& db, const std::vector<std::int64_t>& ids, bool inCallersTransaction)
{
    // The flag is passed inverted as ownTransaction, and no progress is passed, so this update
    // cannot be stopped.
    return RunForIds(db, "UPDATE PROTOCOL SET EXPORTED = 1 WHERE ID IN ", ids, nullptr, nullptr,
                     !inCallersTransaction);
}

bool MarkAllExported(const DbHandle& db)
{
    return db.Execute(BV_U8(kMarkAllExported));
}

bool DeleteCalls(const DbHandle& db, const std::vector<std::int64_t>& ids, WorkProgress* progress, bool* cancelled)
{
    return RunForIds(db, "DELETE FROM PROTOCOL WHERE ID IN ", ids, progress, cancelled);
}

bool DeleteAllCalls(const DbHandle& db)
{
    return db.Execute(wxT("DELETE FROM PROTOCOL"));
}

} // namespace bv
