/*
 * Exports the call log as cp1252 CSV through an atomic file writer. The exported rows can
 * optionally be flagged inside one SQLite write transaction, so the flags become permanent only
 * after the file has taken its place. ExportLineWriter formats each row straight from the query
 * columns into a byte buffer and caches repeated texts, and WriteCallLogExport drains that buffer
 * into the file in pieces of 256 KiB. The target is first checked against the database's own
 * files. Every outcome is reported in CallExportResult, which CallExportMessage turns into a user
 * message.
 */
#include "calllog/store/callexport.h"
#include "calllog/store/calltypes.h"
#include "config/bvtext.h"
#include "config/civil_time.h"
#include "config/cp1252.h"
#include "core/safe_save.h"

#include <algorithm>
#include <cstdlib>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/filename.h>
#include <wx/log.h>

namespace bv {
namespace {

// Column order of the export queries; AppendRow and the export loop read columns by these indices,
// so the SELECT texts must list them in this order.
enum ExportColumn
{
    kColId,
    kColSerial,
    kColType,
    kColStart,
    kColDuration,
    kColProvider,
    kColTariff,
    kColIntNum,
    kColExtNum,
    kColCost,
    kColSavings
};

const std::uint32_t kSecondsPerDay = 86400;
// Device times before 1971 show noon for the morning hours (DeviceTimeFromSeconds).
const std::uint32_t kFirstPlainTime = 365 * kSecondsPerDay;

// Writes n in decimal, left-padded with zeros to minDigits; e.g. n=7 with minDigits=2 gives 07,
// and n=0 still yields one digit because of the do-while.
void AppendNumber(std::string& out, unsigned long long n, int minDigits)
{
    char digits[24];
    int len = 0;
    do {
        digits[len++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    for (int i = len; i < minDigits; ++i)
        out += '0';
    while (len > 0)
        out += digits[--len];
}

void AppendSigned(std::string& out, long long n, int minDigits)
{
    if (n < 0) {
        out += '-';
        // Negating in unsigned arithmetic keeps the most negative value from overflowing.
        AppendNumber(out, 0ULL - static_cast<unsigned long long>(n), minDigits);
    } else {
        AppendNumber(out, static_cast<unsigned long long>(n), minDigits);
    }
}

// A field's bytes in the form CsvPlainField or CsvQuotedField gives them.
void AppendField(std::string& out, const std::string& value, bool quoted)
{
    // quoted forces quotes; otherwise quotes are added only for a separator, quote or line break,
    // and each quote inside is doubled.
    if (!quoted && value.find_first_of(";\"\r\n") == std::string::npos) {
        out += value;
        return;
    }
    out += '"';
    for (char c : value) {
        out += c;
        if (c == '"')
            out += '"';
    }
    out += '"';
}

// Texts of one day, one minute or one time of day, made once per export.
template <class Text>
class TextCache
{
public:
    explicit TextCache(std::size_t size) : m_size(size) {}
    template <class Make>
    const Text& Get(std::size_t key, Make make)
    {
        // The vectors are sized on first use, so a cache that is never queried allocates nothing;
        // key must be below the size given at construction.
        if (m_text.empty()) {
            m_text.resize(m_size);
            m_made.assign(m_size, 0);
        }
        // m_made marks the filled slots, since an empty text can be a valid result of make.
        if (!m_made[key]) {
            m_text[key] = make();
            m_made[key] = 1;
        }
        return m_text[key];
    }

private:
    std::size_t m_size;
    std::vector<Text> m_text;
    std::vector<char> m_made;
};

// Writes the lines of the export as cp1252 bytes straight from the query's
// columns: the values that repeat (type texts, dates, times of day, the
// decimal point) are converted once, numbers are formatted in place, and
// only a text outside ASCII goes through the general conversion.
class ExportLineWriter
{
public:
    explicit ExportLineWriter(const wxString& decimalPoint)
        : m_point(ToCp1252(decimalPoint))
        , m_dates((0xFFFFFFFFu / kSecondsPerDay) + 1)
        , m_times(kSecondsPerDay)
        , m_minutes(kSecondsPerDay / 60)
    {
        // The extra entry at kCallTypeCount holds the field for an unknown type: CallTypeText(-1)
        // is empty, so the field is just two quotes.
        for (int t = 0; t <= kCallTypeCount; ++t) {
            std::string text;
            AppendField(text, ToCp1252(CallTypeText(t < kCallTypeCount ? t : -1)), true);
            m_typeFields.push_back(text);
        }
        // A date form that uses no time fields depends only on the day, so it can be cached per
        // day; likewise a time form without date fields depends only on the second of the day.
        m_dateByDay = !(CivilTime::PictureUses(wxT("%x")) & CivilTime::kUsesTime);
        m_timeByDaySecond = !(CivilTime::PictureUses(wxT("%X")) & CivilTime::kUsesDate);
        m_out.reserve(kFlushSize + 1024);
    }

    void AppendRow(const DbStatement& st)
    {
        std::string& out = m_out;
        Text(st, kColSerial, false);
        out += ';';
        // The type is read as int, and any value outside 0 to kCallTypeCount-1 takes the
        // unknown-type field.
        const long long type = static_cast<int>(st.ColumnInt64(kColType));
        out += m_typeFields[type >= 0 && type < kCallTypeCount ? static_cast<std::size_t>(type) : kCallTypeCount];
        out += ';';
        const std::uint32_t start = static_cast<std::uint32_t>(st.ColumnInt64(kColStart));
        out += Date(start);
        out += ';';
        out += Time(start);
        out += ';';
        // A negative duration is written as 00:00:00, as FormatCallDuration gives it.
        std::int64_t duration = st.ColumnInt64(kColDuration);
        if (duration < 0)
            duration = 0;
        AppendNumber(out, static_cast<unsigned long long>(duration / 3600), 2);
        out += ':';
        AppendNumber(out, static_cast<unsigned long long>(duration / 60 % 60), 2);
        out += ':';
        AppendNumber(out, static_cast<unsigned long long>(duration % 60), 2);
        out += ';';
        Text(st, kColProvider, true);
        out += ";\"";
        // The tariff is always quoted, as CsvQuotedField of its %d text gives it; a number never
        // contains a quote to double.
        AppendSigned(out, static_cast<int>(st.ColumnInt64(kColTariff)), 1);
        out += "\";";
        Text(st, kColIntNum, true);
        out += ';';
        Text(st, kColExtNum, true);
        out += ";EURO;";
        Amount(st.ColumnInt64(kColCost));
        out += ';';
        Amount(st.ColumnInt64(kColSavings));
        out += "\r\n";
    }

    void AppendLine(const wxString& line)
    {
        m_out += ToCp1252(line);
        m_out += "\r\n";
    }

    static constexpr std::size_t kFlushSize = 1 << 18;
    std::string& Buffer() { return m_out; }

private:
    // A text column as cp1252 (as ToCp1252(wxString::FromUTF8(...)) gives it).
    void Text(const DbStatement& st, int column, bool quoted)
    {
        // A null pointer is taken as an empty text.
        int bytes = 0;
        const char* p = st.ColumnUtf8(column, &bytes);
        m_field.assign(p ? p : "", static_cast<std::size_t>(bytes));
        // ASCII bytes are the same in UTF-8 and cp1252 and are used as they are; any byte of 0x80
        // or more sends the whole field through the wxString conversion.
        for (char c : m_field)
            if (static_cast<unsigned char>(c) >= 0x80) {
                m_field = ToCp1252(wxString::FromUTF8(p, static_cast<std::size_t>(bytes)));
                break;
            }
        AppendField(m_out, m_field, quoted);
    }

    void Amount(std::int64_t thousandths)
    {
        // Rounds up as FormatCallAmount does; e.g. 1234 thousandths gives 124 cents, written 1
        // then the point then 24.
        const std::int64_t cents = CallAmountCents(thousandths, true);
        const unsigned long long abs = cents < 0 ? 0ULL - static_cast<unsigned long long>(cents) : cents;
        if (cents < 0)
            m_out += '-';
        AppendNumber(m_out, abs / 100, 1);
        m_out += m_point;
        AppendNumber(m_out, abs % 100, 2);
    }

    static std::string PlainField(const wxString& text)
    {
        std::string field;
        AppendField(field, ToCp1252(text), false);
        return field;
    }

    const std::string& Date(std::uint32_t start)
    {
        // When the date form uses time fields, each row is formatted anew into m_scratch; the
        // returned reference then stays valid only until the next Date or Time call.
        if (!m_dateByDay)
            return m_scratch = PlainField(FormatCallDate(start));
        return m_dates.Get(start / kSecondsPerDay, [start] { return PlainField(FormatCallDate(start)); });
    }

    const std::string& Time(std::uint32_t start)
    {
        // The minute cache is bypassed for starts before 1971 and whenever the time form uses date
        // fields.
        if (!m_timeByDaySecond || start < kFirstPlainTime)
            return m_scratch = PlainField(FormatCallTime(start));
        // One text per minute of the day, the seconds put in: formatting
        // every second of a day would cost more than a large export itself.
        const std::uint32_t second = start % kSecondsPerDay;
        // e.g. second 3723 of a day: minute key 62, minuteStart three seconds earlier, and the
        // digits 0 and 3 are written into a copy of the cached text.
        const std::uint32_t minuteStart = start - second % 60;
        const Minute& m = m_minutes.Get(second / 60, [minuteStart] { return MakeMinute(minuteStart); });
        // A minute whose second digits could not be located falls back to the per-second cache.
        if (m.secondsAt == std::string::npos)
            return m_times.Get(second, [start] { return PlainField(FormatCallTime(start)); });
        m_scratch = m.text;
        m_scratch[m.secondsAt] = static_cast<char>('0' + second % 60 / 10);
        m_scratch[m.secondsAt + 1] = static_cast<char>('0' + second % 10);
        return m_scratch;
    }

    // The time of day at second 0 of a minute, and where its two second
    // digits are (npos when the locale's form shows the seconds otherwise:
    // then every second is formatted).
    struct Minute
    {
        std::string text;
        std::size_t secondsAt = std::string::npos;
    };
    // Formats second 0 and second 37 of the minute and compares them; the seconds are located only
    // when both texts have the same length and differ in exactly two adjacent places that read 00
    // and 37.
    static Minute MakeMinute(std::uint32_t minuteStart)
    {
        Minute m;
        m.text = PlainField(FormatCallTime(minuteStart));
        const std::string other = PlainField(FormatCallTime(minuteStart + 37));
        if (other.size() != m.text.size())
            return m;
        std::size_t at = std::string::npos, differ = 0;
        for (std::size_t i = 0; i < other.size(); ++i)
            if (other[i] != m.text[i]) {
                at = differ == 0 ? i : at;
                ++differ;
            }
        if (differ == 2 && at + 1 < other.size() && m.text.compare(at, 2, "00") == 0
            && other.compare(at, 2, "37") == 0)
            m.secondsAt = at;
        return m;
    }

    std::string m_point;
    std::vector<std::string> m_typeFields; // 0..7, then the one for an unknown type
    bool m_dateByDay = false;
    bool m_timeByDaySecond = false;
    TextCache<std::string> m_dates;
    TextCache<std::string> m_times;
    TextCache<Minute> m_minutes;
    // m_field and m_scratch are reused from row to row, so no field needs a new allocation.
    std::string m_field;
    std::string m_scratch;
    std::string m_out;
};

} // namespace

// e.g. a;b is quoted, while 12 goes out as it is.
wxString CsvPlainField(const wxString& value)
{
    if (value.find_first_of(wxT(";\"\r\n")) == wxString::npos)
        return value;
    return CsvQuotedField(value);
}

wxString CsvQuotedField(const wxString& value)
{
    wxString escaped(value);
    escaped.Replace(wxT("\""), wxT("\"\""));
    return wxT("\"") + escaped + wxT("\"");
}

wxString CallExportHeader()
{
    return BV_TR("Seriennummer;Art;Datum;Zeit;Dauer;Anbieter;Tarifnr.;Lokale Nummer;Entfernte Nummer;"
                 "Währung;Kosten;Ersparnis");
}

// Builds one export line from a CallRow through wxString. The serial, date, time, duration and
// amounts are quoted only when needed; the type, provider, tariff and both numbers are always
// quoted.
wxString CallExportLine(const CallRow& row, const wxString& decimalPoint)
{
    const std::uint32_t start = static_cast<std::uint32_t>(row.start);
    const wxString sep(wxT(";"));
    return CsvPlainField(row.serial) + sep
         + CsvQuotedField(CallTypeText(row.type)) + sep
         + CsvPlainField(FormatCallDate(start)) + sep
         + CsvPlainField(FormatCallTime(start)) + sep
         + CsvPlainField(FormatCallDuration(row.duration)) + sep
         + CsvQuotedField(row.provider) + sep
         + CsvQuotedField(wxString::Format(wxT("%d"), row.tariff)) + sep
         + CsvQuotedField(row.intNum) + sep
         + CsvQuotedField(row.extNum) + sep
         + wxT("EURO") + sep
         + CsvPlainField(FormatCallAmount(row.cost, true, decimalPoint)) + sep
         + CsvPlainField(FormatCallAmount(row.savings, true, decimalPoint));
}

// These overloads only fill the marked ids, and for the second one the decimal point, into
// CallExportOptions; every other option keeps its default.
CallExportResult WriteCallLogExport(const DbHandle& db, const wxString& path, const SortHistory& order,
                                    const std::vector<std::int64_t>& markedIds)
{
    CallExportOptions options;
    options.markedIds = markedIds;
    return WriteCallLogExport(db, path, order, options);
}

CallExportResult WriteCallLogExport(const DbHandle& db, const wxString& path, const SortHistory& order,
                                    const std::vector<std::int64_t>& markedIds, const wxString& decimalPoint)
{
    CallExportOptions options;
    options.markedIds = markedIds;
    options.decimalPoint = decimalPoint;
    return WriteCallLogExport(db, path, order, options);
}

CallExportResult WriteCallLogExport(const DbHandle& db, const wxString& path, const SortHistory& order,
                                    const CallExportOptions& options)
{
    using Outcome = CallExportResult::Outcome;
    CallExportResult result;
    // Every failure goes through fail, which also resets rowsWritten to zero, so a failed export
    // never reports rows.
    const auto fail = [&result](Outcome outcome, const wxString& reason) {
        result.outcome = outcome;
        result.reason = reason;
        result.rowsWritten = 0;
        return result;
    };
    // Writing over the database, its journal, WAL, shared-memory or spool file would overwrite the
    // store itself, so such a target is refused before anything is opened.
    const wxString storeFile = StoreFileNamedBy(db, path);
    if (!storeFile.empty()) {
        wxLogMessage(wxT("Export to %s refused: it is the call log's file %s"), path, storeFile);
        return fail(Outcome::TargetIsStore, storeFile);
    }
    AtomicFileWriter file;
    {
        // wxLogNull keeps the toolkit from showing its own error box; the reason goes into the
        // result instead.
        wxLogNull quiet;
        wxString reason;
        if (!file.Open(path, &reason))
            return fail(Outcome::NotCreated, reason);
    }
    result.created = true;
    // The write lock from the query to the COMMIT of the flags: nothing
    // stored meanwhile can be flagged without being in the file.
    if (!db.IsOpen())
        return fail(Outcome::ReadFailed, wxT("the call log is not open"));
    // Without flagging there is nothing to commit, so no transaction is opened and rollback does
    // nothing.
    const bool transaction = options.flag;
    if (transaction && !db.Execute(wxT("BEGIN IMMEDIATE"))) {
        // Another writer holding the store beyond the busy time, or the file
        // itself failing.
        const int code = sqlite3_errcode(db.Raw()) & 0xFF;
        return fail(code == SQLITE_BUSY || code == SQLITE_LOCKED ? Outcome::StoreBusy : Outcome::ReadFailed,
                    db.ErrorText());
    }
    const auto rollback = [&db, transaction] {
        if (transaction)
            db.ExecuteQuiet(wxT("ROLLBACK"));
    };

    const std::vector<std::int64_t>& marked = options.markedIds;
    const bool markedOnly = !marked.empty();
    std::int64_t total = static_cast<std::int64_t>(marked.size());
    // total feeds the progress ticker: the number of marked ids, or a count of the rows the chosen
    // query covers.
    if (!markedOnly)
        total = options.unexportedOnly ? CountUnexportedCalls(db) : CountCalls(db);
    ProgressTicker ticker(options.progress, total);

    ExportLineWriter lines(options.decimalPoint.empty() ? MoneyDecimalPoint() : options.decimalPoint);
    std::string& buffer = lines.Buffer();
    lines.AppendLine(CallExportHeader());
    std::vector<std::int64_t> written; // for flagging the unexported rows that were written
    bool readFailed = false;
    wxString readError;
    if (ticker.Ask()) {
        ProgressCheckScope check(db, ticker, options.progress);
        DbStatement st = db.Prepare(BV_U8(options.unexportedOnly ? kSelectUnexportedRows : kSelectExportRows)
                                        + order.OrderBy(),
                                    wxT("prot4"));
        // A statement that failed to prepare is a read failure.
        if (!st.IsValid()) {
            readFailed = true;
            readError = db.ErrorText();
        }
        while (!ticker.Stopped() && st.Step()) {
            const std::int64_t id = st.ColumnInt64(kColId);
            // The marked ids must be sorted for binary_search.
            if (markedOnly && !std::binary_search(marked.begin(), marked.end(), id))
                continue;
            lines.AppendRow(st);
            ++result.rowsWritten;
            // The written ids are collected only in unexported-only mode, since the flag then
            // covers exactly those rows.
            if (options.unexportedOnly && options.flag)
                written.push_back(id);
            // The buffer is handed to the file once it reaches kFlushSize, which keeps memory
            // bounded on large logs.
            if (buffer.size() >= ExportLineWriter::kFlushSize) {
                file.Write(buffer.data(), buffer.size());
                buffer.clear();
            }
            ticker.Step();
        }
        // A step that failed (a damaged page, an I/O error) ends the loop as
        // the end of the rows would: the file would lack the rest.
        if (!readFailed && !ticker.Stopped() && st.Failed()) {
            readFailed = true;
            readError = st.ErrorText();
        }
    }
    // A cancel discards both the temporary file and the transaction, so neither the target nor any
    // flag changes.
    if (ticker.Stopped()) {
        rollback();
        file.Abort();
        result.cancelled = true;
        return fail(Outcome::Cancelled, wxString());
    }
    if (readFailed) {
        rollback();
        file.Abort();
        wxLogMessage(wxT("Export to %s failed: the call log could not be read (%s)"), path, readError);
        return fail(Outcome::ReadFailed, readError);
    }
    // Writes the rest of the buffer, possibly just the header, before flagging.
    file.Write(buffer.data(), buffer.size());

    // The flags go into the transaction before the file takes its place, and
    // are committed after: a failure in between leaves them unset.
    bool flagsSet = true;
    if (options.flag) {
        if (options.unexportedOnly) {
            // The collected ids arrive in the export's sort order and are put in id order, as the
            // marked ids already are.
            std::sort(written.begin(), written.end());
            flagsSet = MarkExported(db, written, true);
        } else {
            flagsSet = markedOnly ? MarkExported(db, marked, true) : MarkAllExported(db);
        }
    }
    // The error text is taken now, before Commit or ROLLBACK can replace the database's last
    // error.
    const wxString flagError = flagsSet ? wxString() : db.ErrorText();
    wxString reason;
    // Commit puts the file in place; if it fails, the rollback undoes the flags set above.
    if (!file.Commit(&reason)) {
        // Rows that did not reach the disk are not flagged as exported.
        rollback();
        wxLogMessage(wxT("Writing %s failed: %s"), path, reason);
        return fail(Outcome::WriteFailed, reason);
    }
    result.outcome = Outcome::Written;
    // Without flagging, the written file alone is the result.
    if (!options.flag)
        return result;
    if (!flagsSet) {
        rollback();
        result.outcome = Outcome::FlagFailed;
        result.reason = flagError;
        return result;
    }
    // The file is already in place here; a failed COMMIT leaves it written with every row
    // unflagged, reported as FlagFailed.
    if (!db.Execute(wxT("COMMIT"))) {
        result.outcome = Outcome::FlagFailed;
        result.reason = db.ErrorText();
        rollback();
        return result;
    }
    result.flagged = true;
    return result;
}

namespace {

// The file a path names after following symbolic links (also to a file that
// does not exist yet), its directory made absolute and free of links.
std::string ResolvedPath(std::string path)
{
    path = FollowLinks(path);
    // Splits the path into directory and name: no slash means the current directory, and a slash
    // at the start alone means the root; e.g. /tmp/x.csv gives /tmp and x.csv.
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/")
                                                                                      : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    char* real = ::realpath(dir.c_str(), nullptr);
    // When the directory cannot be resolved, e.g. because it does not exist, the link-followed
    // path is compared as it stands.
    if (!real)
        return path;
    std::string resolved(real);
    std::free(real);
    // Avoids a double slash for a file in the root, so directory / gives /name.
    return (resolved == "/" ? std::string() : resolved) + "/" + name;
}

} // namespace

wxString StoreFileNamedBy(const DbHandle& db, const wxString& path)
{
    // Returns the candidate file that path names, or an empty text when none does or when either
    // path is empty.
    const wxString database = db.FilePath();
    if (database.empty() || path.empty())
        return wxString();
    const wxFileName dbName(database);
    // The database, its SQLite side files and the spool file in its directory are all candidates.
    const wxString candidates[] = {
        database,
        database + wxT("-journal"),
        database + wxT("-wal"),
        database + wxT("-shm"),
        wxFileName(dbName.GetPath(), wxT("protocol.spool")).GetFullPath(),
    };
    const std::string target(path.fn_str());
    struct stat targetStat;
    const bool targetExists = ::stat(target.c_str(), &targetStat) == 0;
    const std::string resolvedTarget = ResolvedPath(target);
    for (const wxString& candidate : candidates) {
        const std::string file(candidate.fn_str());
        struct stat st;
        // The same device and inode catch hard links and any other spelling of an existing file;
        // the resolved path comparison covers a target that does not exist yet.
        if (targetExists && ::stat(file.c_str(), &st) == 0 && st.st_dev == targetStat.st_dev
            && st.st_ino == targetStat.st_ino)
            return candidate;
        if (resolvedTarget == ResolvedPath(file))
            return candidate;
    }
    return wxString();
}

wxString CallExportMessage(const CallExportResult& result, const wxString& path, bool flagsWanted)
{
    using Outcome = CallExportResult::Outcome;
    // Written and Cancelled need no message; FlagFailed needs one only when the caller wanted
    // flags.
    switch (result.outcome) {
    case Outcome::Written:
    case Outcome::Cancelled:
        return wxString();
    case Outcome::TargetIsStore:
        return wxString::Format(BV_TR("Die Datei %s gehört zum Gesprächsprotokoll selbst (%s) und kann nicht "
                                      "das Ziel des Exports sein. Bitte wählen Sie einen anderen Dateinamen."),
                                path, result.reason);
    case Outcome::NotCreated:
        return wxString::Format(BV_TR("Die Datei %s konnte nicht angelegt werden: %s"), path, result.reason)
               + wxT("\n") + BV_TR("Bitte wählen Sie einen anderen Ordner oder Dateinamen.");
    case Outcome::StoreBusy:
        return wxString::Format(BV_TR("Das Gesprächsprotokoll ist gerade gesperrt (%s)."), result.reason)
               + wxT("\n") + BV_TR("Es wurde keine Datei geschrieben und kein Eintrag als exportiert markiert. "
                                  "Bitte versuchen Sie es in einem Augenblick noch einmal.");
    case Outcome::ReadFailed:
        return wxString::Format(BV_TR("Das Gesprächsprotokoll konnte nicht vollständig gelesen werden (%s)."),
                                result.reason)
               + wxT("\n") + BV_TR("Es wurde keine Datei geschrieben und kein Eintrag als exportiert markiert. "
                                  "Ist die Datenbank „protocol.db“ beschädigt, stellen Sie sie aus einer "
                                  "Sicherung wieder her.");
    case Outcome::WriteFailed:
        return wxString::Format(BV_TR("Die Datei %s konnte nicht geschrieben werden: %s"), path, result.reason)
               + wxT("\n") + BV_TR("Es wurde kein Eintrag als exportiert markiert.");
    case Outcome::FlagFailed:
        if (!flagsWanted)
            return wxString();
        return wxString::Format(BV_TR("Die Datei %s wurde geschrieben, aber die Einträge konnten nicht als "
                                      "exportiert markiert werden (%s). Sie gelten weiter als nicht exportiert."),
                                path, result.reason);
    }
    // Reached only for a value outside the enumeration.
    return wxString();
}

} // namespace bv
