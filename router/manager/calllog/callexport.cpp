/*
 * Writes the call log as a semicolon-separated cp1252 file with CRLF line ends: a header, then one
 * line per call in the given sort order, optionally only the marked calls. ExportFile buffers the
 * encoded lines and records any short write. The rows are flagged as exported only after the file
 * has closed without error.
 */
#include "calllog/callexport.h"
#include "calllog/calltypes.h"
#include "config/bvtext.h"
#include "config/cp1252.h"

#include <algorithm>
#include <string>
#include <wx/ffile.h>
#include <wx/log.h>

namespace bv {
namespace {

// Collects the encoded lines and writes them in large pieces.
class ExportFile
{
public:
    bool Create(const wxString& path)
    {
        wxLogNull quiet;
        return m_file.Open(path, wxT("wb"));
    }

    void WriteLine(const wxString& line)
    {
        m_buffer += ToCp1252(line);
        m_buffer += "\r\n";
        // The buffer is written out once it reaches 64 KiB, so memory stays bounded on large logs.
        if (m_buffer.size() >= 1 << 16)
            Flush();
    }

    bool Close()
    {
        Flush();
        // m_failed is read before closing, so a failed write in any earlier flush makes the whole
        // export fail.
        bool ok = !m_failed;
        m_file.Close();
        return ok;
    }

private:
    void Flush()
    {
        if (!m_buffer.empty() && m_file.Write(m_buffer.data(), m_buffer.size()) != m_buffer.size())
            m_failed = true;
        m_buffer.clear();
    }

    wxFFile m_file;
    std::string m_buffer;
    bool m_failed = false;
};

} // namespace

wxString CsvPlainField(const wxString& value)
{
    // A value without a separator, quote or line break goes out unquoted; e.g. a;b becomes "a;b"
    // and x"y becomes "x""y".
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

CallExportResult WriteCallLogExport(const DbHandle& db, const wxString& path, const SortHistory& order,
                                    const std::vector<std::int64_t>& markedIds)
{
    // Uses the locale's monetary decimal point.
    return WriteCallLogExport(db, path, order, markedIds, MoneyDecimalPoint());
}

CallExportResult WriteCallLogExport(const DbHandle& db, const wxString& path, const SortHistory& order,
                                    const std::vector<std::int64_t>& markedIds, const wxString& decimalPoint)
{
    CallExportResult result;
    ExportFile file;
    if (!file.Create(path))
        return result;
    // created is set as soon as the file exists, so callers can tell a failed open from a later
    // failure.
    result.created = true;
    file.WriteLine(CallExportHeader());
    const bool markedOnly = !markedIds.empty();
    ForEachCall(db, kSelectExportRows, wxT("prot4"), order, [&](const CallRow& row) {
        // markedIds must be sorted for binary_search; an empty list means every row is exported.
        if (markedOnly && !std::binary_search(markedIds.begin(), markedIds.end(), row.id))
            return true;
        file.WriteLine(CallExportLine(row, decimalPoint));
        ++result.rowsWritten;
        return true;
    });
    if (!file.Close()) {
        // Rows that did not reach the disk are not flagged as exported.
        wxLogMessage(wxT("Writing %s failed"), path);
        return result;
    }
    // Flags only the marked ids when a selection was given, otherwise every call; the result
    // records whether flagging succeeded.
    result.flagged = markedOnly ? MarkExported(db, markedIds) : MarkAllExported(db);
    return result;
}

} // namespace bv
