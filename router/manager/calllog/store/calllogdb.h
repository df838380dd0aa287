#pragma once
// The call-log store: the SQLite database "protocol.db" in the data
// directory with the one table PROTOCOL and its unique index PROTOCOL_IDX1
// over the identity of a call (START, DURATION, INTNUM, EXTNUM).
//
// Columns: ID row key; SEQUENCE the device's record number; TYPE call type
// 0..7 (calltypes.h); EXPORTED 0 when inserted, 1 once written to an export;
// TARIF tariff number; COST and SAVINGS thousandths of a Euro; START seconds
// since 1970 in the device's local time; DURATION seconds; SERIAL the
// device's serial number; EXTNUM remote number; INTNUM local number;
// PROVIDER call-by-call prefix of the provider (empty when unknown).
//
// Every user opens its own connection (the call-log page for its lifetime,
// the device transfer once per batch) and keeps no statement open beyond one
// action or one BEGIN...COMMIT batch.
#include "calllog/store/dbhandle.h"

#include <cstdint>
#include <functional>
#include <vector>
#include <wx/string.h>

namespace bv {

// One call to be inserted. Texts are stored exactly as given (bound values,
// no quoting). START, DURATION, COST and SAVINGS come from unsigned 32-bit
// device fields and are stored as such (never negative).
struct CallRecordRow
{
    std::int32_t sequence = 0;
    int type = 0;
    bool exported = false;
    int tariff = 0;
    std::int64_t cost = 0;
    std::int64_t savings = 0;
    std::int64_t start = 0;
    std::int64_t duration = 0;
    wxString serial;
    wxString extNum;
    wxString intNum;
    wxString provider;
};

struct InsertResult
{
    int inserted = 0;
    int failed = 0; // each failure (for example a call already stored) is in the log
    int spooled = 0; // of the failed: kept in the spool for the next write
};

// What became of the spooled records at one write to the store.
struct SpoolReplayResult
{
    int stored = 0;  // records of the spool now in the store (including those already present)
    int present = 0; // of them: already in the store before
    int damaged = 0; // damaged records skipped (their bytes kept aside beside the spool)
    bool kept = false; // the spool could not be taken over (or its damage not kept aside) and stays
    // The spool or the store was locked by another writer (not a lasting
    // failure such as a full disk): trying again later may succeed.
    bool busy = false;
};

class CallLogDatabase
{
public:
    // Where the files are: by default the data directory (DataDirectory():
    // the program directory unless that is read-only). Tests and tools may
    // point the store elsewhere; an empty text restores the default.
    static void SetDirectory(const wxString& directory);
    static wxString Directory();
    static wxString DatabasePath();   // <dir>/protocol.db
    static wxString LegacyPath();     // <dir>/data/protocol.dat
    static wxString SpoolPath();      // <dir>/protocol.spool (callspool.h)

    // Opens the store, creating the table and index on first use and
    // importing the legacy file once when the database did not exist yet.
    // The handle has no connection when the file cannot be opened, and also
    // when "protocol.db" is not an SQLite 3 database (for example an SQLite 2
    // file): such a file is left untouched and the reason is logged.
    static DbHandle Open();
    static DbHandle Open(const wxString& directory);

    // How long a connection opened afterwards waits for another connection's
    // lock before a statement fails with "database is locked" (default 5 s).
    static void SetBusyTimeout(int milliseconds);

    // Batch insert for the device transfer. Opens the store, and when it
    // opened and the batch is not empty runs BEGIN (IMMEDIATE), one insert per row (a
    // failing row is reported and the batch goes on), COMMIT; then releases
    // the connection. Rows the device marks as empty (sequence number -1)
    // must be left out by the caller.
    //
    // Device protocol mapping of one 64-byte call record:
    //   sequence <- sequence number;  type <- kind code mapped to TYPE 0..7;
    //   exported <- false;  tariff <- tariff number;  cost, savings,
    //   start, duration <- the record's unsigned fields;  serial <- the
    //   configuration's serial number;  extNum, intNum <- remote and local
    //   number (cp1252 converted with bv::FromCp1252);  provider <- the
    //   call-by-call prefix of the provider found for the record's provider
    //   number, or empty.
    //
    // When the store cannot be opened or the transaction cannot start or
    // commit (the file locked by another writer beyond the busy timeout, a
    // full disk, a file the store refuses) nothing of the batch is stored,
    // every row counts as failed, and the log says how many records were not
    // stored. The rows then go to the spool "protocol.spool" ("spooled %lu
    // call records to %s"); only when the spool cannot be written either are
    // they lost, and the log says so ("%lu call records lost: ...").
    //
    // When a spool is there, its records are stored first, in the same
    // transaction as the batch (see StoreSpooledRecords).
    static InsertResult InsertCallRecords(const std::vector<CallRecordRow>& rows);
    // The same on a thread of its own, while the calling thread calls wait
    // about every 20 ms until the rows are stored (or spooled): a store held
    // by another writer (up to the busy time and the spool's lock time)
    // never stops the caller's event loop. The log lines of the work are
    // handed on to the caller's log target before this returns.
    static InsertResult InsertCallRecords(const std::vector<CallRecordRow>& rows, const std::function<void()>& wait);
    // Stores the records of the spool, when there is one, inside one
    // transaction; a record already in the store (the unique index refuses
    // it) counts as present, not as a failure. The spool is removed only
    // after the COMMIT succeeded ("stored %lu spooled call records from %s
    // (%d already present)"); otherwise it stays for the next write ("%lu
    // spooled call records kept in %s"). The spool stays locked (flock) from
    // reading to removal, so that a second process neither stores a record
    // twice nor appends to a file that is about to go. Run at start-up.
    static SpoolReplayResult StoreSpooledRecords();
    // The same, waiting at most lockWaitMs for the spool's lock and for each
    // lock of the store (instead of the busy time): for a caller that must
    // not be held up (the window at start-up), which tries again later when
    // the result says busy.
    static SpoolReplayResult StoreSpooledRecords(int lockWaitMs);
    // The inserts alone, on a connection the caller holds and inside the
    // caller's transaction; one compiled statement serves every row. With
    // report = false a failing row is skipped without a log message. Rows
    // that fail for another reason than the unique index (a full disk) are
    // added to *refused when it is given.
    static InsertResult InsertBatch(const DbHandle& db, const std::vector<CallRecordRow>& rows,
                                    bool report = true, std::vector<CallRecordRow>* refused = nullptr);

    // The statements of the schema and the insert, as run.
    static const char* const kCreateTable;
    static const char* const kCreateIndex;
    static const char* const kInsert;
};

// How the file "protocol.db" looks before it is opened.
enum class DbFileKind
{
    Missing,     // no such file: a new database will be created
    Empty,       // zero bytes: SQLite 3 makes it a database
    Sqlite3,     // "SQLite format 3" header
    Sqlite2,     // an SQLite 2 database: not readable by this program
    NotDatabase, // anything else (including a file too short to tell)
    NotFile,     // a directory or other non-regular file
};
DbFileKind ProbeDatabaseFile(const wxString& path);

} // namespace bv
