#pragma once
// The call-log export: a semicolon-separated file for other programs, in
// Windows-1252 with CR LF line ends. A header line, then one line per call:
//
//   SERIAL;"type text";date;time;duration;"PROVIDER";"TARIF";"INTNUM";"EXTNUM";EURO;cost;savings
//
// date and time in the locale's representation ("%x", "%X"), the duration as
// "%H:%M:%S", both amounts with their cents rounded up. A value that holds a
// double quote has it doubled inside its quotes, and a plain value that holds
// a semicolon, a double quote or a line break is put in quotes as well, so
// that every CSV reader gets the fields back; ordinary values are written as
// they are.
//
// When the rows are to be flagged EXPORTED = 1, the export holds the store's
// write lock (BEGIN IMMEDIATE) from before its query until the flags are
// committed: the rows flagged are exactly the rows read, and a call another
// connection stores meanwhile (the device transfer, a scheduled backup)
// waits for the COMMIT and stays unexported. Flagged are the marked rows (in
// batches), the rows written when only the unexported ones were asked for,
// or every row of the table at once when the whole log was exported.
//
// The file is written beside the target under a temporary name and renamed
// over it only when complete: an export that fails (its query stops on a
// damaged file or an I/O error, the file cannot be written) or is cancelled
// leaves the old file (or none) and flags nothing. The flags are set before
// the file is renamed into place and committed after it, so that a failure
// between the two leaves the rows unexported (exported again next time)
// rather than flagged and in no file.
//
// The target can never be the store itself: a path that names the database,
// its journal or the spool (the same file, also through a link, or the path
// such a file would have) is refused before anything is written.
#include "calllog/store/calllogquery.h"
#include "calllog/store/dbhandle.h"
#include "calllog/store/sorthistory.h"
#include "calllog/store/workprogress.h"

#include <cstdint>
#include <vector>
#include <wx/string.h>

namespace bv {

struct CallExportResult
{
    // What went wrong; Written when the file is in place.
    enum class Outcome
    {
        Written,       // the file is in place (see flagged)
        Cancelled,     // stopped through the progress: no file, no flag
        TargetIsStore, // the path names a file of the store: refused, nothing written
        NotCreated,    // the file could not be created: nothing flagged
        StoreBusy,     // the store's write lock could not be had: no file, no flag
        ReadFailed,    // the query failed (damaged store, I/O error): no file, no flag
        WriteFailed,   // the file could not be written completely: no file, no flag
        FlagFailed,    // the file is in place, but the flags could not be committed
    };
    Outcome outcome = Outcome::NotCreated;
    bool created = false;         // false: the file could not be created; nothing flagged
    std::int64_t rowsWritten = 0; // rows in the file (0 when there is none)
    bool flagged = false;         // the EXPORTED update succeeded
    bool cancelled = false;       // stopped through the progress: no file, no flag
    wxString reason;              // the system's or the store's text for a failure
};

struct CallExportOptions
{
    // Sorted ascending: only these rows; empty: every row.
    std::vector<std::int64_t> markedIds;
    // Only the rows not flagged as exported yet.
    bool unexportedOnly = false;
    // Flag the exported rows (the marked ones, those written when only the
    // unexported rows were asked for, otherwise the whole table).
    bool flag = true;
    // The money decimal point; empty: MoneyDecimalPoint().
    wxString decimalPoint;
    // Told about the rows written; may stop the export. May be null.
    WorkProgress* progress = nullptr;
};

CallExportResult WriteCallLogExport(const DbHandle& db, const wxString& path, const SortHistory& order,
                                    const CallExportOptions& options);

// Writes the export to path (replacing the file). markedIds, sorted
// ascending, limits the export to those rows; empty means every row.
// decimalPoint is the money decimal point (MoneyDecimalPoint() by default).
CallExportResult WriteCallLogExport(const DbHandle& db, const wxString& path, const SortHistory& order,
                                    const std::vector<std::int64_t>& markedIds, const wxString& decimalPoint);
CallExportResult WriteCallLogExport(const DbHandle& db, const wxString& path, const SortHistory& order,
                                    const std::vector<std::int64_t>& markedIds);

// Which file of the store db uses a path names: the database, its journal
// ("-journal", "-wal", "-shm") or the spool "protocol.spool" beside it, as
// the same file (device and inode, also through symbolic links) or as the
// path such a file would have. Empty when none.
wxString StoreFileNamedBy(const DbHandle& db, const wxString& path);

// The user's text for a failed or refused export (German, translated), with
// the cause and what to do; empty for a written and flagged file, or one
// written without flags when none were asked for.
wxString CallExportMessage(const CallExportResult& result, const wxString& path, bool flagsWanted);

// The header line (translated), without its line end.
wxString CallExportHeader();
// One call's line, without its line end.
wxString CallExportLine(const CallRow& row, const wxString& decimalPoint);

// A plain field: as it is, or quoted when it holds ; " CR or LF.
wxString CsvPlainField(const wxString& value);
// A quoted field: in double quotes, an embedded quote doubled.
wxString CsvQuotedField(const wxString& value);

} // namespace bv
