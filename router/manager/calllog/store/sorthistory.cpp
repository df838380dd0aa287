/*
 * Maps the nine list columns to fixed SQL expression texts and keeps a sort history of (column,
 * direction) entries, most recent first. Parse and Push only accept columns that pass SortColumnOf
 * or a range check. ToString and OrderBy write entries back only through SortExpression and
 * SortDirectionText, so stored text reaches SQL only as these fixed pieces.
 */
#include "calllog/store/sorthistory.h"

#include <algorithm>
#include <wx/tokenzr.h>

namespace bv {
namespace {

const wchar_t* const kExpressions[kCallLogColumnCount] = {
    L"TYPE", L"START", L"DURATION", L"INTNUM", L"EXTNUM", L"COST", L"SAVINGS", L"PROVIDER", L"SERIAL",
};

} // namespace

wxString SortExpression(int column)
{
    if (column < 0 || column >= kCallLogColumnCount)
        return wxString();
    return wxString(kExpressions[column]);
}

int SortColumnOf(const wxString& expression)
{
    for (int i = 0; i < kCallLogColumnCount; ++i)
        if (expression == kExpressions[i])
            return i;
    return -1;
}

wxString SortDirectionText(int direction)
{
    return direction == 0 ? wxString(wxT(" ASC")) : wxString(wxT(" DESC"));
}

SortHistory SortHistory::Default(int column, int direction)
{
    SortHistory h;
    // An out-of-range column falls back to 1 (START), and any nonzero direction becomes 1.
    if (column < 0 || column >= kCallLogColumnCount)
        column = 1;
    h.m_entries.push_back(Entry{column, direction == 0 ? 0 : 1});
    return h;
}

SortHistory SortHistory::Parse(const wxString& text)
{
    SortHistory h;
    // wxTOKEN_STRTOK skips empty tokens, so ",,START DESC," yields a single piece.
    wxStringTokenizer tok(text, wxT(","), wxTOKEN_STRTOK);
    while (tok.HasMoreTokens()) {
        wxString piece = tok.GetNextToken();
        piece.Trim(true).Trim(false);
        int blank = piece.Find(' ');
        if (blank == wxNOT_FOUND)
            continue;
        // Example: in "COST ASC" the blank is at 4, so the column is "COST" (5) and the direction
        // text " ASC" keeps its leading blank. "COST  ASC" with two blanks leaves "  ASC", which
        // matches neither text, and the piece is dropped.
        int column = SortColumnOf(piece.Left(blank));
        wxString dir = piece.Mid(blank);
        int direction = dir == wxT(" ASC") ? 0 : dir == wxT(" DESC") ? 1 : -1;
        if (column < 0 || direction < 0)
            continue;
        // The first occurrence of a column wins; later ones are ignored.
        bool seen = std::any_of(h.m_entries.begin(), h.m_entries.end(),
                                [column](const Entry& e) { return e.column == column; });
        if (!seen)
            h.m_entries.push_back(Entry{column, direction});
    }
    return h;
}

void SortHistory::Push(int column, int direction)
{
    if (column < 0 || column >= kCallLogColumnCount)
        return;
    // Example: "START DESC,COST ASC" followed by Push(5, 1) gives "COST DESC,START DESC".
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [column](const Entry& e) { return e.column == column; }),
                    m_entries.end());
    m_entries.insert(m_entries.begin(), Entry{column, direction == 0 ? 0 : 1});
}

wxString SortHistory::ToString() const
{
    wxString out;
    for (const Entry& e : m_entries) {
        if (!out.empty())
            out += wxT(",");
        out += SortExpression(e.column) + SortDirectionText(e.direction);
    }
    return out;
}

wxString SortHistory::OrderBy(int defaultColumn, int defaultDirection) const
{
    // Example: an empty history with the defaults (1, 1) gives "START DESC,ID ASC".
    wxString text = m_entries.empty() ? Default(defaultColumn, defaultDirection).ToString() : ToString();
    return text + wxT(",ID ASC");
}

} // namespace bv
