#pragma once
// Sort order of the call log: the nine list columns, and the sort history (a
// comma-separated list such as "START DESC,COST ASC", most recent first, each
// column at most once) that becomes the ORDER BY clause of every call-log
// query. A history is only ever built from the nine known column expressions
// and the direction texts " ASC" / " DESC": whatever the settings store holds,
// nothing else reaches SQL.
#include <vector>
#include <wx/string.h>

namespace bv {

constexpr int kCallLogColumnCount = 9;

// Column index 0..8 of the list: TYPE, START, DURATION, INTNUM, EXTNUM, COST,
// SAVINGS, PROVIDER, SERIAL. Empty text outside that range.
wxString SortExpression(int column);
// Column index of an expression ("COST" -> 5), -1 when unknown.
int SortColumnOf(const wxString& expression);
// " ASC" for direction 0, " DESC" otherwise.
wxString SortDirectionText(int direction);

class SortHistory
{
public:
    struct Entry
    {
        int column;    // 0..8
        int direction; // 0 ascending, 1 descending
        bool operator==(const Entry& o) const { return column == o.column && direction == o.direction; }
    };

    SortHistory() = default;

    // The single entry "<expression of column><direction text>", the value a
    // fresh settings store stands for.
    static SortHistory Default(int column, int direction);
    // Reads a stored history. Pieces that are not exactly a known expression
    // followed by " ASC" or " DESC" (surrounding blanks allowed) are dropped,
    // and so is a later repetition of a column.
    static SortHistory Parse(const wxString& text);

    // The sort on column k with the given direction: k comes first, followed
    // by the old entries except those of column k.
    void Push(int column, int direction);

    const std::vector<Entry>& Entries() const { return m_entries; }
    bool IsEmpty() const { return m_entries.empty(); }

    // "START DESC,COST ASC": the text kept in the settings store.
    wxString ToString() const;
    // The ORDER BY clause for a query: the history (or, when it is empty,
    // the given default column and direction), followed by ",ID ASC" so that
    // rows that tie on every column still come in one fixed order (paging a
    // large list by position needs that).
    wxString OrderBy(int defaultColumn = 1, int defaultDirection = 1) const;

private:
    std::vector<Entry> m_entries;
};

} // namespace bv
