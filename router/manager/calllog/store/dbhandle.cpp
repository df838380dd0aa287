/*
 * Wraps one SQLite connection and its compiled statements in handles that share one counted block,
 * so a copy never closes or finalises what another copy still uses. The usual order is Prepare,
 * Bind, then Step or Run, with Reset before a new run. A statement's block remembers its text and
 * its last step's code, so that Failed and ErrorText can answer after the step, and a failure is
 * logged once. The thread-local t_inCheck marks the connection whose progress check is running,
 * and every entry point that would step or compile on it refuses while that mark is set.
 */
#include "calllog/store/dbhandle.h"

#include <sqlite3.h>
#include <utility>
#include <wx/log.h>

namespace bv {
namespace {

// The library's text pointers may be null; that gives an empty text.
wxString Utf8(const char* s)
{
    return s ? wxString::FromUTF8(s) : wxString();
}

void ReportExecFailure(sqlite3* db, const wxString& sql, int rc)
{
    wxLogMessage(wxT("'%s' returned %d (%s)"), sql, rc, Utf8(sqlite3_errmsg(db)));
}

// The connection whose progress check runs on this thread now, if any.
thread_local sqlite3* t_inCheck = nullptr;

// A statement on the connection whose progress check is running: refused.
bool RefusedInCheck(sqlite3* db, const wxString& sql)
{
    // Only the connection whose check runs now is refused; other connections and a null connection
    // pass.
    if (!db || db != t_inCheck)
        return false;
    wxLogMessage(wxT("'%s' refused inside the progress check of its connection"), sql);
    return true;
}

} // namespace

// ---- DbHandle ---------------------------------------------------------------

DbHandle::DbHandle(sqlite3* db) : m_shared(new Shared{db, 1}) {}

// The copy shares the block and counts one more reference; an empty source stays empty.
DbHandle::DbHandle(const DbHandle& other) : m_shared(other.m_shared)
{
    if (m_shared)
        ++m_shared->refs;
}

// Copy and swap: the temporary takes a reference to other's block and, on leaving the scope, drops
// the one this handle held before.
DbHandle& DbHandle::operator=(const DbHandle& other)
{
    if (this != &other) {
        DbHandle copy(other);
        std::swap(m_shared, copy.m_shared);
    }
    return *this;
}

// The reference moves without counting; other is left empty.
DbHandle::DbHandle(DbHandle&& other) noexcept : m_shared(other.m_shared)
{
    other.m_shared = nullptr;
}

DbHandle& DbHandle::operator=(DbHandle&& other) noexcept
{
    if (this != &other) {
        Release();
        m_shared = other.m_shared;
        other.m_shared = nullptr;
    }
    return *this;
}

// m_shared is cleared first, so this object is empty afterwards whatever the count was. The block
// is freed with the last reference, even when it held no connection.
void DbHandle::Release()
{
    Shared* s = m_shared;
    m_shared = nullptr;
    if (s && --s->refs == 0) {
        if (s->db)
            sqlite3_close_v2(s->db);
        delete s;
    }
}

bool DbHandle::Execute(const wxString& sql) const
{
    if (!IsOpen() || RefusedInCheck(m_shared->db, sql))
        return false;
    int rc = sqlite3_exec(m_shared->db, sql.utf8_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        ReportExecFailure(m_shared->db, sql, rc);
        return false;
    }
    return true;
}

bool DbHandle::ExecuteQuiet(const wxString& sql) const
{
    if (!IsOpen() || RefusedInCheck(m_shared->db, sql))
        return false;
    return sqlite3_exec(m_shared->db, sql.utf8_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// On failure the statement still carries the text but no machine, so each later Step or Run
// returns false without calling the library; the label appears only in the log.
DbStatement DbHandle::Prepare(const wxString& sql, const wxString& label) const
{
    if (!IsOpen() || RefusedInCheck(m_shared->db, sql))
        return DbStatement(nullptr, sql);
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(m_shared->db, sql.utf8_str(), -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        wxLogMessage(wxT("%s: COMPILE returned %d (%s)"), label, rc, Utf8(sqlite3_errmsg(m_shared->db)));
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }
    return DbStatement(stmt, sql);
}

// Saving and restoring the previous mark lets a check on one connection run statements on another
// whose own check then runs. A nonzero return makes the library stop the statement with
// SQLITE_INTERRUPT.
int DbHandle::OnProgress(void* shared)
{
    const Shared* s = static_cast<const Shared*>(shared);
    if (!s->check)
        return 0;
    sqlite3* outer = t_inCheck;
    t_inCheck = s->db;
    const bool goOn = s->check(s->checkContext);
    t_inCheck = outer;
    return goOn ? 0 : 1;
}

bool DbHandle::InProgressCheck() const
{
    return IsOpen() && m_shared->db == t_inCheck;
}

// The shared block is the handler's context, so the check set through one copy holds for every
// copy; instructions count only when a check is given, and an empty check removes the handler.
void DbHandle::SetProgressCheck(int instructions, bool (*check)(void*), void* context) const
{
    if (!IsOpen())
        return;
    m_shared->check = check;
    m_shared->checkContext = context;
    sqlite3_progress_handler(m_shared->db, check ? instructions : 0, check ? &DbHandle::OnProgress : nullptr,
                             m_shared);
}

wxString DbHandle::ErrorText() const
{
    return IsOpen() ? Utf8(sqlite3_errmsg(m_shared->db)) : wxString();
}

// "main" names the main database, not an attached one.
wxString DbHandle::FilePath() const
{
    return IsOpen() ? Utf8(sqlite3_db_filename(m_shared->db, "main")) : wxString();
}

int DbHandle::Changes() const
{
    return IsOpen() ? sqlite3_changes(m_shared->db) : 0;
}

std::int64_t DbHandle::LastInsertId() const
{
    return IsOpen() ? sqlite3_last_insert_rowid(m_shared->db) : 0;
}

// ---- DbStatement ------------------------------------------------------------

DbStatement::DbStatement(sqlite3_stmt* stmt, const wxString& sql) : m_shared(new Shared{stmt, 1, sql, false, 0}) {}

DbStatement::DbStatement(const DbStatement& other) : m_shared(other.m_shared)
{
    if (m_shared)
        ++m_shared->refs;
}

DbStatement& DbStatement::operator=(const DbStatement& other)
{
    if (this != &other) {
        DbStatement copy(other);
        std::swap(m_shared, copy.m_shared);
    }
    return *this;
}

DbStatement::DbStatement(DbStatement&& other) noexcept : m_shared(other.m_shared)
{
    other.m_shared = nullptr;
}

DbStatement& DbStatement::operator=(DbStatement&& other) noexcept
{
    if (this != &other) {
        Release();
        m_shared = other.m_shared;
        other.m_shared = nullptr;
    }
    return *this;
}

// The connection is taken from the statement before finalising, since the statement is gone
// afterwards and its message is read from the connection.
void DbStatement::Release()
{
    Shared* s = m_shared;
    m_shared = nullptr;
    if (!s || --s->refs > 0)
        return;
    if (s->stmt) {
        sqlite3* db = sqlite3_db_handle(s->stmt);
        int rc = sqlite3_finalize(s->stmt);
        // finalize repeats the code of the last failed step; that failure has
        // been reported already.
        if (rc != SQLITE_OK && !s->failureReported)
            wxLogMessage(wxT("FINALIZE returned %d (%s)"), rc, Utf8(sqlite3_errmsg(db)));
    }
    delete s;
}

// SQLITE_INTERRUPT is not logged but still marks the failure as reported, so Release does not log
// it when finalising either.
bool DbStatement::ReportStep(int rc, bool report)
{
    m_shared->lastCode = rc;
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
        m_shared->failureReported = false;
        return true;
    }
    // An interruption is asked for by the caller's progress check.
    if (report && rc != SQLITE_INTERRUPT)
        ReportExecFailure(sqlite3_db_handle(m_shared->stmt), m_shared->sql, rc);
    m_shared->failureReported = true;
    return false;
}

// Both the end of the rows and a failure return false; Failed tells them apart.
bool DbStatement::Step()
{
    if (!IsValid() || RefusedInCheck(sqlite3_db_handle(m_shared->stmt), m_shared->sql))
        return false;
    int rc = sqlite3_step(m_shared->stmt);
    ReportStep(rc);
    return rc == SQLITE_ROW;
}

// Rows are stepped over and dropped; the reset afterwards keeps the bound values, so the next Run
// only needs the changed ones bound.
bool DbStatement::Run(bool report)
{
    if (!IsValid() || RefusedInCheck(sqlite3_db_handle(m_shared->stmt), m_shared->sql))
        return false;
    int rc;
    do
        rc = sqlite3_step(m_shared->stmt);
    while (rc == SQLITE_ROW);
    bool ok = ReportStep(rc, report);
    sqlite3_reset(m_shared->stmt);
    return ok;
}

void DbStatement::Reset()
{
    if (IsValid())
        sqlite3_reset(m_shared->stmt);
}

// Code 0 (no step yet) does not count as a failure, and neither does an interruption.
bool DbStatement::Failed() const
{
    if (!IsValid())
        return true;
    const int rc = m_shared->lastCode;
    return rc != 0 && rc != SQLITE_ROW && rc != SQLITE_DONE && rc != SQLITE_INTERRUPT;
}

// The text comes from the stored code, not from the connection, so a later call on the connection
// does not change it; an interruption gives the library's text for that code.
wxString DbStatement::ErrorText() const
{
    if (!IsValid())
        return wxString();
    const int rc = m_shared->lastCode;
    if (rc == 0 || rc == SQLITE_ROW || rc == SQLITE_DONE)
        return wxString();
    return Utf8(sqlite3_errstr(rc));
}

bool DbStatement::Bind(int index, std::int64_t value)
{
    return IsValid() && sqlite3_bind_int64(m_shared->stmt, index, value) == SQLITE_OK;
}

// SQLITE_TRANSIENT makes the library copy the bytes, since the UTF-8 buffer ends with this
// function; the length is given in bytes.
bool DbStatement::Bind(int index, const wxString& text)
{
    if (!IsValid())
        return false;
    wxScopedCharBuffer utf8 = text.utf8_str();
    return sqlite3_bind_text(m_shared->stmt, index, utf8.data(), static_cast<int>(utf8.length()),
                             SQLITE_TRANSIENT) == SQLITE_OK;
}

int DbStatement::ColumnCount() const
{
    return IsValid() ? sqlite3_column_count(m_shared->stmt) : 0;
}

wxString DbStatement::ColumnName(int i) const
{
    return IsValid() ? Utf8(sqlite3_column_name(m_shared->stmt, i)) : wxString();
}

// Names are compared ignoring case; the first match wins.
int DbStatement::ColumnIndex(const wxString& name) const
{
    int n = ColumnCount();
    for (int i = 0; i < n; ++i)
        if (ColumnName(i).IsSameAs(name, false))
            return i;
    return -1;
}

// A statement that did not compile reads every column as missing.
bool DbStatement::IsNull(int i) const
{
    return !IsValid() || sqlite3_column_type(m_shared->stmt, i) == SQLITE_NULL;
}

int DbStatement::ColumnKind(int i) const
{
    return IsValid() ? sqlite3_column_type(m_shared->stmt, i) : SQLITE_NULL;
}

// The text is fetched before its byte count, so the count is that of the UTF-8 form just produced.
wxString DbStatement::Column(int i) const
{
    if (!IsValid())
        return wxString();
    const unsigned char* text = sqlite3_column_text(m_shared->stmt, i);
    if (!text)
        return wxString();
    int bytes = sqlite3_column_bytes(m_shared->stmt, i);
    return wxString::FromUTF8(reinterpret_cast<const char*>(text), bytes);
}

// *bytes is set to 0 first, so it is 0 whenever null is returned.
const char* DbStatement::ColumnUtf8(int i, int* bytes) const
{
    *bytes = 0;
    if (!IsValid())
        return nullptr;
    const unsigned char* text = sqlite3_column_text(m_shared->stmt, i);
    if (text)
        *bytes = sqlite3_column_bytes(m_shared->stmt, i);
    return reinterpret_cast<const char*>(text);
}

std::int64_t DbStatement::ColumnInt64(int i) const
{
    return IsValid() ? sqlite3_column_int64(m_shared->stmt, i) : 0;
}

} // namespace bv
