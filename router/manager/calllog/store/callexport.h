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
// After the file is written, the exported rows are flagged EXPORTED = 1: the
// marked rows in batches inside BEGIN...COMMIT, or every row of the table at
// once when the whole log was exported.
//
// The file is written beside the target under a temporary name and renamed
// over it only when complete: an export that fails or is cancelled leaves
// the old file (or none) and flags nothing.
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
    bool created = false;         // false: the file could not be created; nothing flagged
    std::int64_t rowsWritten = 0;
    bool flagged = false;         // the EXPORTED update succeeded
    bool cancelled = false;       // stopped through the progress: no file, no flag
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

// The header line (translated), without its line end.
wxString CallExportHeader();
// One call's line, without its line end.
wxString CallExportLine(const CallRow& row, const wxString& decimalPoint);

// A plain field: as it is, or quoted when it holds ; " CR or LF.
wxString CsvPlainField(const wxString& value);
// A quoted field: in double quotes, an embedded quote doubled.
wxString CsvQuotedField(const wxString& value);

} // namespace bv
