#include "calllog/store/calllogdb.h"
#include "core/program_dir.h"
#include "calllog/store/callspool.h"
#include "calllog/store/legacyimport.h"
#include "config/bvtext.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <thread>
#include <sqlite3.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/thread.h>

namespace bv {

const char* const CallLogDatabase::kCreateTable =
    "CREATE TABLE PROTOCOL(ID INTEGER PRIMARY KEY, SEQUENCE INTEGER, TYPE INTEGER, EXPORTED BOOLEAN, "
    "TARIF INTEGER, COST INTEGER, SAVINGS INTEGER, START TIMESTAMP, DURATION INTEGER, SERIAL VARCHAR(10), "
    "EXTNUM VARCHAR(20), INTNUM VARCHAR(20), PROVIDER VARCHAR(10))";
const char* const CallLogDatabase::kCreateIndex =
    "CREATE UNIQUE INDEX PROTOCOL_IDX1 ON PROTOCOL (START, DURATION, INTNUM, EXTNUM)";
const char* const CallLogDatabase::kInsert =
    "INSERT INTO PROTOCOL (SEQUENCE, TYPE, EXPORTED, TARIF, COST, SAVINGS, START, DURATION, SERIAL, "
    "EXTNUM, INTNUM, PROVIDER) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)";

namespace {

// A writer waiting for another connection's lock gives up after this.
int g_busyTimeoutMs = 5000;

std::mutex g_knownMutex;
std::set<wxString>& KnownDatabases()
{
    static std::set<wxString> known;
    return known;
}

bool IsKnownDatabase(const wxString& path)
{
    std::lock_guard<std::mutex> lock(g_knownMutex);
    return KnownDatabases().count(path) > 0;
}

void NoteKnownDatabase(const wxString& path)
{
    std::lock_guard<std::mutex> lock(g_knownMutex);
    KnownDatabases().insert(path);
}

void ForgetKnownDatabase(const wxString& path)
{
    std::lock_guard<std::mutex> lock(g_knownMutex);
    KnownDatabases().erase(path);
}

wxString& DirectoryOverride()
{
    static wxString dir;
    return dir;
}

// How long a writer waits for another process's hold on the spool: that one
// waits at most twice the busy time (BEGIN, COMMIT) while it holds it.
int SpoolLockTimeoutMs()
{
    return 2 * g_busyTimeoutMs + 10000;
}

void BindRow(DbStatement& insert, const CallRecordRow& r)
{
    insert.Bind(1, static_cast<std::int64_t>(r.sequence));
    insert.Bind(2, static_cast<std::int64_t>(r.type));
    insert.Bind(3, static_cast<std::int64_t>(r.exported ? 1 : 0));
    insert.Bind(4, static_cast<std::int64_t>(r.tariff));
    insert.Bind(5, r.cost);
    insert.Bind(6, r.savings);
    insert.Bind(7, r.start);
    insert.Bind(8, r.duration);
    insert.Bind(9, r.serial);
    insert.Bind(10, r.extNum);
    insert.Bind(11, r.intNum);
    insert.Bind(12, r.provider);
}

// The spooled rows, inside the caller's transaction. A row the unique index
// refuses is already in the store. Any other failure is reported and ends
// the replay with false: the transaction must then not commit, or that row
// would be lost with the spool.
bool InsertSpooled(const DbHandle& db, const std::vector<CallRecordRow>& rows, int* present)
{
    if (rows.empty())
        return true;
    DbStatement insert = db.Prepare(BV_U8(CallLogDatabase::kInsert), wxT("insert"));
    if (!insert.IsValid())
        return false;
    for (const CallRecordRow& r : rows) {
        BindRow(insert, r);
        if (insert.Run(false))
            continue;
        int rc = sqlite3_extended_errcode(db.Raw());
        if ((rc & 0xFF) == SQLITE_CONSTRAINT) {
            ++*present;
            continue;
        }
        wxLogMessage(wxT("'%s' returned %d (%s)"), BV_U8(CallLogDatabase::kInsert), rc,
                     wxString::FromUTF8(sqlite3_errmsg(db.Raw())));
        return false;
    }
    return true;
}

bool IsBusy(const DbHandle& db)
{
    return db.IsOpen() && (sqlite3_errcode(db.Raw()) & 0xFF) == SQLITE_BUSY;
}

// Stores the records of the spool (when there is one) and the batch in one
// transaction; a batch that cannot be stored goes to the spool. lockWaitMs
// < 0: the spool lock waits SpoolLockTimeoutMs, the store its busy time.
InsertResult StoreWithSpool(const std::vector<CallRecordRow>& rows, SpoolReplayResult* replay, int lockWaitMs = -1)
{
    const int spoolWaitMs = lockWaitMs >= 0 ? lockWaitMs : SpoolLockTimeoutMs();
    InsertResult result;
    CallSpool spool(CallLogDatabase::SpoolPath());
    const wxString& spoolPath = spool.Path();
    SpoolContents spooled;
    wxString error;
    bool replaying = false;
    // Without a spool no lock is needed: one that appears meanwhile is taken
    // over by the next write.
    if (spool.Exists()) {
        if (spool.Lock(false, spoolWaitMs, &error) && spool.Read(&spooled, &error)) {
            if (spooled.foreign) {
                wxLogMessage(wxT("%s is not a call-record spool of a known version; the file is left unchanged"),
                             spoolPath);
            } else {
                replaying = true;
                if (spooled.damaged > 0)
                    wxLogMessage(wxT("skipped %d damaged records (%lu bytes) in %s"), spooled.damaged,
                                 static_cast<unsigned long>(spooled.damagedBytes), spoolPath);
            }
        } else if (!error.empty()) {
            wxLogMessage(wxT("spooled call records not taken over: %s"), error);
            replay->busy = !spool.Locked() && spool.Exists();
        }
        if (rows.empty() && !replaying)
            return result;
    }

    bool committed = false;
    int present = 0;
    std::vector<CallRecordRow> refused; // rows of the batch that failed for another reason than the index
    {
        DbHandle db = CallLogDatabase::Open();
        if (lockWaitMs >= 0 && db.IsOpen())
            sqlite3_busy_timeout(db.Raw(), lockWaitMs);
        // The write lock is taken at the start: when another writer holds the
        // store, the batch fails after one busy wait instead of one per row.
        if (db.IsOpen() && db.Execute(wxT("BEGIN IMMEDIATE"))) {
            if (!replaying || InsertSpooled(db, spooled.rows, &present)) {
                if (!rows.empty())
                    result = CallLogDatabase::InsertBatch(db, rows, true, &refused);
                committed = db.Execute(wxT("COMMIT"));
            }
            if (!committed) {
                replay->busy = IsBusy(db);
                db.ExecuteQuiet(wxT("ROLLBACK"));
            }
        } else {
            replay->busy = IsBusy(db);
        }
    }

    if (replaying) {
        replay->damaged = spooled.damaged;
        if (committed) {
            replay->stored = static_cast<int>(spooled.rows.size());
            replay->present = present;
            // The bytes of damaged records are kept aside before the spool
            // goes: what they held may still be made out by hand. Should
            // that fail, the spool stays (its good records, stored now, will
            // count as present next time).
            wxString keptIn;
            bool keep = false;
            if (!spooled.damagedData.empty()) {
                if (KeepDamagedBytes(spoolPath, spooled.damagedData, std::time(nullptr), &keptIn, &error)) {
                    wxLogMessage(wxT("damaged bytes of %s kept in %s"), spoolPath, keptIn);
                } else {
                    wxLogMessage(wxT("damaged bytes of %s cannot be kept aside (%s); the spool is left in place"),
                                 spoolPath, error);
                    keep = true;
                    replay->kept = true;
                }
            }
            if (!keep && !spool.Remove(&error))
                wxLogMessage(wxT("%s"), error);
            if (!spooled.rows.empty())
                wxLogMessage(wxT("stored %lu spooled call records from %s (%d already present)"),
                             static_cast<unsigned long>(spooled.rows.size()), spoolPath, present);
        } else {
            replay->kept = true;
            if (!spooled.rows.empty())
                wxLogMessage(wxT("%lu spooled call records kept in %s"),
                             static_cast<unsigned long>(spooled.rows.size()), spoolPath);
        }
    }
    if (rows.empty() || (committed && refused.empty()))
        return result;

    // The whole batch, or after a COMMIT the rows that failed on their own
    // (a full disk in the middle of the batch).
    const std::vector<CallRecordRow>& lost = committed ? refused : rows;
    wxLogMessage(wxT("%lu call records not stored"), static_cast<unsigned long>(lost.size()));
    if (!committed) {
        result.inserted = 0;
        result.failed = static_cast<int>(rows.size());
    }
    if (spool.Lock(true, SpoolLockTimeoutMs(), &error) && spool.Append(lost, &error)) {
        result.spooled = static_cast<int>(lost.size());
        wxLogMessage(wxT("spooled %lu call records to %s"), static_cast<unsigned long>(lost.size()), spoolPath);
    } else {
        wxLogMessage(wxT("%lu call records lost: %s"), static_cast<unsigned long>(lost.size()), error);
    }
    return result;
}

const char kSqlite3Magic[] = "SQLite format 3";            // followed by NUL: 16 bytes
const char kSqlite2Magic[] = "** This file contains an SQLite 2"; // "...2.1 database **"

} // namespace

DbFileKind ProbeDatabaseFile(const wxString& path)
{
    if (wxFileName::DirExists(path))
        return DbFileKind::NotFile;
    if (!wxFileName::FileExists(path))
        return DbFileKind::Missing;
    wxFile f;
    {
        wxLogNull quiet;
        if (!f.Open(path, wxFile::read))
            return DbFileKind::NotFile;
    }
    char head[48] = {};
    ssize_t n = f.Read(head, sizeof head);
    if (n == 0)
        return DbFileKind::Empty;
    if (n >= 16 && std::memcmp(head, kSqlite3Magic, 16) == 0)
        return DbFileKind::Sqlite3;
    std::size_t len2 = std::strlen(kSqlite2Magic);
    if (n >= static_cast<ssize_t>(len2) && std::memcmp(head, kSqlite2Magic, len2) == 0)
        return DbFileKind::Sqlite2;
    return DbFileKind::NotDatabase;
}

void CallLogDatabase::SetDirectory(const wxString& directory)
{
    DirectoryOverride() = directory;
}

wxString CallLogDatabase::Directory()
{
    if (!DirectoryOverride().empty())
        return DirectoryOverride();
    return DataDirectory();
}

wxString CallLogDatabase::DatabasePath()
{
    return wxFileName(Directory(), wxT("protocol.db")).GetFullPath();
}

wxString CallLogDatabase::SpoolPath()
{
    return wxFileName(Directory(), wxT("protocol.spool")).GetFullPath();
}

wxString CallLogDatabase::LegacyPath()
{
    wxFileName fn(Directory(), wxT("protocol.dat"));
    fn.AppendDir(wxT("data"));
    return fn.GetFullPath();
}

DbHandle CallLogDatabase::Open(const wxString& directory)
{
    wxString saved = DirectoryOverride();
    SetDirectory(directory);
    DbHandle db = Open();
    SetDirectory(saved);
    return db;
}

DbHandle CallLogDatabase::Open()
{
    const wxString path = DatabasePath();
    const wxString legacy = LegacyPath();

    // Opening and closing the file to look at it would drop the file locks
    // that other connections of this process hold on it (POSIX locks belong
    // to the process and end with any close of the file): a write
    // transaction of another connection would lose its lock and could be
    // overrun. A file this process has opened as a database is not probed
    // again.
    const bool known = IsKnownDatabase(path);
    DbFileKind kind = known ? DbFileKind::Sqlite3 : ProbeDatabaseFile(path);
    bool importLegacy = kind == DbFileKind::Missing && wxFileName::FileExists(legacy);
    if (kind == DbFileKind::Sqlite2) {
        wxLogMessage(wxT("%s is an SQLite 2 database, which this program cannot read; the file is left unchanged"),
                     path);
        return DbHandle(nullptr);
    }
    if (kind == DbFileKind::NotDatabase) {
        wxLogMessage(wxT("%s is not an SQLite 3 database; the file is left unchanged"), path);
        return DbHandle(nullptr);
    }

    sqlite3* raw = nullptr;
    // A connection is only ever used by the thread that opened it, so the
    // library need not lock it on every call (a column read of a large sort
    // or export is otherwise mostly mutex traffic).
    int rc = sqlite3_open_v2(path.utf8_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(raw, g_busyTimeoutMs);
        // The sorts of a large log (every ORDER BY of the page, the printout
        // and the export) share their work with a second thread.
        sqlite3_exec(raw, "PRAGMA threads = 2", nullptr, nullptr, nullptr);
        // Reading the schema makes the library look at the file now, so that a
        // damaged file fails here and not in the middle of a caller's work.
        rc = sqlite3_exec(raw, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK && rc != SQLITE_BUSY && known) {
        // Replaced since (by another program, or a test): look at it again.
        sqlite3_close_v2(raw);
        ForgetKnownDatabase(path);
        return Open();
    }
    if (rc != SQLITE_OK) {
        wxLogMessage(wxT("SQLite error %s"),
                     raw ? wxString::FromUTF8(sqlite3_errmsg(raw)) : wxString::FromUTF8(sqlite3_errstr(rc)));
        sqlite3_close_v2(raw);
        return DbHandle(nullptr);
    }

    DbHandle db(raw);
    NoteKnownDatabase(path);
    // Both fail harmlessly when the table and index exist already.
    db.ExecuteQuiet(BV_U8(kCreateTable));
    db.ExecuteQuiet(BV_U8(kCreateIndex));
    if (importLegacy)
        ImportLegacyFile(db, legacy);
    return db;
}

void CallLogDatabase::SetBusyTimeout(int milliseconds)
{
    g_busyTimeoutMs = milliseconds;
}

InsertResult CallLogDatabase::InsertCallRecords(const std::vector<CallRecordRow>& rows)
{
    if (rows.empty())
        return InsertResult();
    SpoolReplayResult replay;
    return StoreWithSpool(rows, &replay);
}

namespace {

// The worker of a store that the window waits for. A thread of the toolkit's
// own, not a std::thread: the toolkit keeps a record (log state, buffered
// messages) for every thread that logs and frees it only when one of its own
// threads ends, so each std::thread that logged left some 2 KiB behind.
class StoreWorker : public wxThread
{
public:
    explicit StoreWorker(std::function<void()> work) : wxThread(wxTHREAD_JOINABLE), m_work(std::move(work)) {}

protected:
    ExitCode Entry() override
    {
        m_work();
        return nullptr;
    }

private:
    std::function<void()> m_work;
};

} // namespace

InsertResult CallLogDatabase::InsertCallRecords(const std::vector<CallRecordRow>& rows,
                                                const std::function<void()>& wait)
{
    if (rows.empty())
        return InsertResult();
    if (!wait)
        return InsertCallRecords(rows);
    InsertResult result;
    std::mutex mutex;
    std::condition_variable cond;
    bool done = false;
    StoreWorker worker([&] {
        InsertResult r = InsertCallRecords(rows);
        std::lock_guard<std::mutex> lock(mutex);
        result = r;
        done = true;
        cond.notify_one();
    });
    if (worker.Run() != wxTHREAD_NO_ERROR)
        return InsertCallRecords(rows); // no thread to be had: store while the window waits
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            if (cond.wait_for(lock, std::chrono::milliseconds(20), [&] { return done; }))
                break;
        }
        wait();
    }
    worker.Wait();
    // What the worker logged waits for the main thread's log target.
    if (wxThread::IsMain())
        wxLog::FlushActive();
    return result;
}

SpoolReplayResult CallLogDatabase::StoreSpooledRecords()
{
    SpoolReplayResult replay;
    if (wxFileName::Exists(SpoolPath()))
        StoreWithSpool({}, &replay);
    return replay;
}

SpoolReplayResult CallLogDatabase::StoreSpooledRecords(int lockWaitMs)
{
    SpoolReplayResult replay;
    if (wxFileName::Exists(SpoolPath()))
        StoreWithSpool({}, &replay, lockWaitMs < 0 ? 0 : lockWaitMs);
    return replay;
}

InsertResult CallLogDatabase::InsertBatch(const DbHandle& db, const std::vector<CallRecordRow>& rows, bool report,
                                          std::vector<CallRecordRow>* refused)
{
    InsertResult result;
    if (!db.IsOpen() || rows.empty())
        return result;
    DbStatement insert = db.Prepare(BV_U8(CallLogDatabase::kInsert), wxT("insert"));
    if (!insert.IsValid()) {
        result.failed = static_cast<int>(rows.size());
        if (refused)
            refused->insert(refused->end(), rows.begin(), rows.end());
        return result;
    }
    // A device sends every call it still holds with each read: most of them
    // are stored already. Those are counted in one line for the batch; any
    // other failure is a real one and is reported on its own.
    int present = 0;
    for (const CallRecordRow& r : rows) {
        BindRow(insert, r);
        if (insert.Run(false)) {
            ++result.inserted;
            continue;
        }
        ++result.failed;
        const int rc = sqlite3_extended_errcode(db.Raw());
        if (rc == SQLITE_CONSTRAINT_UNIQUE) {
            ++present;
            continue;
        }
        if (report)
            wxLogMessage(wxT("'%s' returned %d (%s)"), BV_U8(CallLogDatabase::kInsert), rc,
                         wxString::FromUTF8(sqlite3_errmsg(db.Raw())));
        if (refused && (rc & 0xFF) != SQLITE_CONSTRAINT)
            refused->push_back(r);
    }
    if (report && present > 0)
        wxLogMessage(wxT("%s"), wxString::Format(BV_TR("%d Gesprächsdaten bereits vorhanden"), present));
    return result;
}

} // namespace bv
