#pragma once
// Ordering call-log rows in memory, as the sort history's ORDER BY would.
//
// The ORDER BY of a history ("COST DESC,START ASC" followed by ",ID ASC") is
// the same order as starting from the rows in ID order and sorting them
// stably by each entry, from the last entry to the first. And a column click
// only puts a new first entry in front of the old history (dropping the old
// entry of that column, which cannot split rows that tie on the new first
// key anyway), so the new order is the old order sorted stably by the
// clicked column alone. Both need only the ID and the key columns of every
// row, read in one pass over the table in ID order, and a stable sort: a
// radix sort over integer keys and over the first eight bytes of a text,
// with a comparison sort for the texts that share those bytes.
//
// SQL orders NULL before every value and compares texts byte by byte (the
// store's texts are UTF-8, compared like memcmp, a shorter text before a
// longer one it begins). When a column holds something this sort would
// order differently (a real number or text in a number column, a blob, a
// store in another text encoding), it answers NotPossible and the caller
// asks SQL instead.
#include "calllog/store/dbhandle.h"
#include "calllog/store/sorthistory.h"
#include "calllog/store/workprogress.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace bv {

enum class MemorySort
{
    Sorted,
    NotPossible, // the values or the store need SQL; nothing changed
    Cancelled,   // progress stopped it; nothing changed
};

// All rows' IDs in the order of the history's ORDER BY clause.
MemorySort SortAllCalls(const DbHandle& db, const SortHistory& order, std::vector<std::int64_t>* ids,
                        WorkProgress* progress = nullptr, std::int64_t total = 0);

// Sorts ids (rows in their present order) stably by one column (0..8) in
// one direction (0 ascending, 1 descending). An ID the store does not hold
// (any more) comes first, the rows keeping their present order.
MemorySort StableSortCalls(const DbHandle& db, std::vector<std::int64_t>* ids, int column, int direction,
                           WorkProgress* progress = nullptr);

// Where each of a list of distinct IDs stands in it: a table by ID when the
// IDs are dense enough (row IDs normally count up without many gaps),
// otherwise the IDs sorted and searched by halves.
class IdPositions
{
public:
    static constexpr std::size_t kMissing = static_cast<std::size_t>(-1);

    explicit IdPositions(const std::vector<std::int64_t>& ids);
    // The position of id in the list, kMissing when it is not there.
    std::size_t Find(std::int64_t id) const;

private:
    std::int64_t m_low = 0;
    std::int64_t m_high = -1;
    std::vector<std::uint32_t> m_table; // dense: position + 1 by id - low, 0 for none
    std::vector<std::pair<std::int64_t, std::uint32_t>> m_sorted; // otherwise: (id, position) by id
};

// Whether a list in the order `current` comes into the order `next` by a
// stable sort on next's first column alone: next is current with that
// column pushed to the front.
bool IsStableResort(const SortHistory& current, const SortHistory& next);

} // namespace bv
