#pragma once
// Thin reference-counted wrappers around one SQLite connection and one
// compiled statement. Neither is shared between threads: every user of the
// call log opens its own connection.
//
// Reference counting: a new handle or statement starts with a count of 1.
// Copying shares it and increments the count; Release() (or the destructor)
// drops one reference, and the last one closes the connection or finalises
// the statement. A released object is empty: no connection, no statement.
//
// Failures are reported as ordinary log messages:
//   Execute / Run:  "'%s' returned %d (%s)"        (statement, code, message)
//   Prepare:        "%s: COMPILE returned %d (%s)" (caller's label, ...)
//   finalising:     "FINALIZE returned %d (%s)"
// With no connection, Execute returns false and Prepare yields a statement
// without a machine, which never yields a row; the library is not called.
#include <cstdint>
#include <wx/string.h>

struct sqlite3;
struct sqlite3_stmt;

namespace bv {

class DbStatement;

class DbHandle
{
public:
    DbHandle() = default;
    // Takes ownership of an open connection (may be null), count 1.
    explicit DbHandle(sqlite3* db);
    DbHandle(const DbHandle& other);
    DbHandle& operator=(const DbHandle& other);
    DbHandle(DbHandle&& other) noexcept;
    DbHandle& operator=(DbHandle&& other) noexcept;
    ~DbHandle() { Release(); }

    // Drops this reference; at zero the connection is closed.
    void Release();

    bool IsOpen() const { return m_shared && m_shared->db; }
    sqlite3* Raw() const { return m_shared ? m_shared->db : nullptr; }
    int RefCount() const { return m_shared ? m_shared->refs : 0; }

    // Runs one statement without result rows. Reports and returns false on
    // failure.
    bool Execute(const wxString& sql) const;
    // The same without a report (schema statements that may fail harmlessly).
    bool ExecuteQuiet(const wxString& sql) const;
    // Compiles one statement; the label names the caller in a failure report.
    DbStatement Prepare(const wxString& sql, const wxString& label) const;

    // Calls check about every `instructions` steps of the library's machine
    // while a statement runs (a long sort before the first row, say); when it
    // returns false the statement stops with SQLITE_INTERRUPT, which is not
    // reported as a failure. An empty check removes it.
    void SetProgressCheck(int instructions, bool (*check)(void* context), void* context) const;
    // True while this connection's progress check runs (on this thread). The
    // library forbids using the connection from there: a check that keeps a
    // window alive must not let it read from this connection meanwhile.
    // Statements and Execute on it are refused then ("... refused inside the
    // progress check of its connection"), so that such a read fails cleanly
    // instead of corrupting the running statement.
    bool InProgressCheck() const;

    // The library's message for the last call on this connection that
    // failed ("database is locked", ...).
    wxString ErrorText() const;
    // The file of the main database, empty without a connection.
    wxString FilePath() const;

    // Rows changed by the last statement on this connection.
    int Changes() const;
    std::int64_t LastInsertId() const;

private:
    struct Shared
    {
        sqlite3* db;
        int refs;
        bool (*check)(void*) = nullptr;
        void* checkContext = nullptr;
    };
    static int OnProgress(void* shared);
    Shared* m_shared = nullptr;
};

class DbStatement
{
public:
    DbStatement() = default;
    DbStatement(const DbStatement& other);
    DbStatement& operator=(const DbStatement& other);
    DbStatement(DbStatement&& other) noexcept;
    DbStatement& operator=(DbStatement&& other) noexcept;
    ~DbStatement() { Release(); }

    // Drops this reference; at zero the statement is finalised.
    void Release();

    // True when the statement compiled.
    bool IsValid() const { return m_shared && m_shared->stmt; }
    int RefCount() const { return m_shared ? m_shared->refs : 0; }

    // Advances to the next row; true only when there is one. A failing step
    // is reported like Execute.
    bool Step();
    // Steps a statement without result rows to its end (reports a failure
    // like Execute unless report is false), then resets it so it can run
    // again with new values.
    bool Run(bool report = true);
    // Rewinds the statement; bound values stay.
    void Reset();
    // True when the statement did not compile, or its last step failed
    // (a damaged file, an I/O error, a lock; not an interruption asked for
    // by a progress check): a query that stopped early for such a reason
    // must not be taken for one that came to its end.
    bool Failed() const;
    // The library's text for the code of the last failed step; empty when
    // the last step did not fail.
    wxString ErrorText() const;

    // Values for the ?-parameters, numbered from 1. Texts are stored exactly
    // as given; nothing needs quoting.
    bool Bind(int index, std::int64_t value);
    bool Bind(int index, const wxString& text);

    // Columns of the current row.
    int ColumnCount() const;
    wxString ColumnName(int i) const;
    // Index of a result column by name, -1 when there is none.
    int ColumnIndex(const wxString& name) const;
    bool IsNull(int i) const;
    // The library's storage class of the value (SQLITE_INTEGER, SQLITE_FLOAT,
    // SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL).
    int ColumnKind(int i) const;
    // The value as text; a missing value is an empty text (see IsNull).
    wxString Column(int i) const;
    std::int64_t ColumnInt64(int i) const;
    int ColumnInt(int i) const { return static_cast<int>(ColumnInt64(i)); }
    // The value's UTF-8 bytes as the library holds them (valid until the next
    // step), without a copy; *bytes gets their count. Null for a missing value.
    const char* ColumnUtf8(int i, int* bytes) const;

private:
    friend class DbHandle;
    DbStatement(sqlite3_stmt* stmt, const wxString& sql);
    bool ReportStep(int rc, bool report = true);

    struct Shared
    {
        sqlite3_stmt* stmt;
        int refs;
        wxString sql;
        bool failureReported; // the last step's failure is already in the log
        int lastCode;         // result of the last step (0 before the first)
    };
    Shared* m_shared = nullptr;
};

} // namespace bv
