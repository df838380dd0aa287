/*
 * Sorts call IDs in memory instead of through an SQL ORDER BY. It returns NotPossible wherever its
 * result could differ from SQL's, and Cancelled when progress stops. ReadKeys scans the ID and
 * every sort expression of all rows, in ID order, into one KeyColumn per column, turning each
 * value into a 64-bit key whose unsigned order is the value's order. StableSortBy orders a
 * permutation of scan positions by one column with a radix sort, then settles texts whose
 * eight-byte prefixes tie by full comparison. SortAllCalls applies this per history entry;
 * StableSortCalls re-sorts an existing ID list, mapping IDs to scan positions through IdPositions.
 */
#include "calllog/store/callsort.h"

#include "config/bvtext.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>
#include <sqlite3.h>
#include <string>

namespace bv {
namespace {

bool IsTextColumn(int column)
{
    return column == 3 || column == 4 || column == 7 || column == 8; // INTNUM EXTNUM PROVIDER SERIAL
}

// One sort column of every row, in the order of the scan (ID order).
struct KeyColumn
{
    int column = 0;
    bool text = false;
    // anyNull lets StableSortBy skip the NULL partition when no row is NULL; null, key and end are
    // indexed by scan position, as KeyScan::ids is.
    bool anyNull = false;
    std::vector<std::uint8_t> null;
    // Numbers: the value with its sign bit flipped, so that unsigned order is
    // signed order. Texts: the first eight bytes, big-endian, zero-padded.
    std::vector<std::uint64_t> key;
    std::string bytes;              // texts: all texts one after the other
    // Row r's text is bytes from end[r-1], or 0 for the first row, up to end[r]. The offsets are
    // 32-bit, which is why ReadKeys caps the total text bytes.
    std::vector<std::uint32_t> end; // texts: end of each row's text in bytes
};

struct KeyScan
{
    std::vector<std::int64_t> ids; // ascending
    std::vector<KeyColumn> keys;
};

// Example: "AB" gives 0x4142000000000000. Texts that agree in their first eight bytes get the same
// key, and StableSortBy settles those ties.
std::uint64_t TextPrefix(const unsigned char* p, std::size_t n)
{
    std::uint64_t k = 0;
    for (std::size_t i = 0; i < 8; ++i)
        k = (k << 8) | (i < n ? p[i] : 0u);
    return k;
}

// Texts are compared as UTF-8 bytes, so the scan is only used when the store itself holds UTF-8.
bool StoreIsUtf8(const DbHandle& db)
{
    DbStatement st = db.Prepare(wxT("PRAGMA encoding"), wxT("prot5"));
    return st.Step() && st.Column(0) == wxT("UTF-8");
}

// Reads ID and the given columns of every row in ID order.
MemorySort ReadKeys(const DbHandle& db, const std::vector<int>& columns, KeyScan* scan, WorkProgress* progress,
                    std::int64_t total)
{
    if (!db.IsOpen() || columns.empty())
        return MemorySort::NotPossible;
    wxString sql = wxT("SELECT ID");
    bool anyText = false;
    scan->keys.assign(columns.size(), KeyColumn());
    for (std::size_t j = 0; j < columns.size(); ++j) {
        sql += wxT(",") + SortExpression(columns[j]);
        scan->keys[j].column = columns[j];
        scan->keys[j].text = IsTextColumn(columns[j]);
        anyText = anyText || scan->keys[j].text;
    }
    if (anyText && !StoreIsUtf8(db))
        return MemorySort::NotPossible;
    sql += wxT(" FROM PROTOCOL ORDER BY ID");

    // total only sizes the reservations; 0 or less reserves nothing, and the vectors grow as
    // needed.
    if (total > 0) {
        scan->ids.reserve(static_cast<std::size_t>(total));
        for (KeyColumn& k : scan->keys) {
            k.key.reserve(static_cast<std::size_t>(total));
            k.null.reserve(static_cast<std::size_t>(total));
            if (k.text)
                k.end.reserve(static_cast<std::size_t>(total));
        }
    }
    ProgressTicker ticker(progress, total, 65536);
    DbStatement st = db.Prepare(sql, wxT("prot5"));
    if (!st.IsValid())
        return MemorySort::NotPossible;
    // Positions and text offsets are kept as 32-bit values. A scan with more rows, or a column
    // with more text bytes, than fits is refused.
    const std::size_t kMaxRows = std::numeric_limits<std::uint32_t>::max();
    while (st.Step()) {
        if (scan->ids.size() >= kMaxRows)
            return MemorySort::NotPossible;
        scan->ids.push_back(st.ColumnInt64(0));
        for (std::size_t j = 0; j < scan->keys.size(); ++j) {
            KeyColumn& k = scan->keys[j];
            const int c = static_cast<int>(j) + 1;
            const int kind = st.ColumnKind(c);
            if (kind == SQLITE_NULL) {
                k.anyNull = true;
                k.null.push_back(1);
                k.key.push_back(0);
            } else if (!k.text && kind == SQLITE_INTEGER) {
                k.null.push_back(0);
                // Example: -1 becomes 0x7FFFFFFFFFFFFFFF and 0 becomes 0x8000000000000000, so
                // negative numbers come first in unsigned order.
                k.key.push_back(static_cast<std::uint64_t>(st.ColumnInt64(c)) ^ (std::uint64_t(1) << 63));
            } else if (k.text && kind == SQLITE_TEXT) {
                int n = 0;
                const char* p = st.ColumnUtf8(c, &n);
                if (k.bytes.size() + static_cast<std::size_t>(n) > kMaxRows)
                    return MemorySort::NotPossible;
                k.null.push_back(0);
                k.key.push_back(TextPrefix(reinterpret_cast<const unsigned char*>(p), static_cast<std::size_t>(n)));
                k.bytes.append(p, static_cast<std::size_t>(n));
            } else {
                return MemorySort::NotPossible; // SQL orders these differently
            }
            // A NULL text adds no bytes but still gets an end, keeping one end per row; its length
            // is then 0.
            if (k.text)
                k.end.push_back(static_cast<std::uint32_t>(k.bytes.size()));
        }
        if (!ticker.Step())
            return MemorySort::Cancelled;
    }
    // This last check catches a stop that came after the final row's step.
    return ticker.Ask() ? MemorySort::Sorted : MemorySort::Cancelled;
}

// Three-way comparison of the texts of rows a and b: bytes, then length.
int CompareTexts(const KeyColumn& k, std::uint32_t a, std::uint32_t b)
{
    // Example: with end = {3, 5}, row 1 is bytes 3 to 4, of length 2. A text that is a prefix of
    // the other sorts first.
    const std::uint32_t a0 = a == 0 ? 0 : k.end[a - 1], b0 = b == 0 ? 0 : k.end[b - 1];
    const std::uint32_t an = k.end[a] - a0, bn = k.end[b] - b0;
    const int c = std::memcmp(k.bytes.data() + a0, k.bytes.data() + b0, std::min(an, bn));
    if (c != 0)
        return c;
    return an < bn ? -1 : an > bn ? 1 : 0;
}

std::uint32_t TextLength(const KeyColumn& k, std::uint32_t row)
{
    return k.end[row] - (row == 0 ? 0 : k.end[row - 1]);
}

// Sorts the rows perm[from, to) stably by key (complemented when
// descending), eight bits per pass, skipping the bytes all keys share.
void RadixSort(std::vector<std::uint32_t>& perm, std::size_t from, std::size_t to,
               const std::vector<std::uint64_t>& key, std::uint64_t flip, std::vector<std::uint32_t>& scratch)
{
    if (to - from < 2)
        return;
    // differ gets a bit wherever any key differs from the first, so byte positions equal in all
    // keys need no pass. flip is the same for every key and does not change differ. Example: keys
    // differing only in their lowest byte take one pass instead of eight.
    std::uint64_t differ = 0;
    const std::uint64_t first = key[perm[from]];
    for (std::size_t i = from; i < to; ++i)
        differ |= key[perm[i]] ^ first;
    scratch.resize(perm.size());
    for (int shift = 0; shift < 64; shift += 8) {
        if (((differ >> shift) & 0xFF) == 0)
            continue;
        // count is shifted by one, so that after the prefix sum count[b] is the start of bucket b
        // within from..to.
        std::size_t count[257] = {};
        for (std::size_t i = from; i < to; ++i)
            ++count[(((key[perm[i]] ^ flip) >> shift) & 0xFF) + 1];
        for (int b = 0; b < 256; ++b)
            count[b + 1] += count[b];
        // Rows enter their buckets in their present order. This keeps each pass stable and makes
        // the passes from low byte to high a full sort.
        for (std::size_t i = from; i < to; ++i) {
            const std::uint32_t row = perm[i];
            scratch[from + count[((key[row] ^ flip) >> shift) & 0xFF]++] = row;
        }
        std::copy(scratch.begin() + static_cast<std::ptrdiff_t>(from),
                  scratch.begin() + static_cast<std::ptrdiff_t>(to),
                  perm.begin() + static_cast<std::ptrdiff_t>(from));
    }
}

// Sorts perm stably by one key column, NULL before every value when
// ascending (and so after every value when descending), as SQL does.
void StableSortBy(std::vector<std::uint32_t>& perm, const KeyColumn& k, int direction,
                  std::vector<std::uint32_t>& scratch)
{
    const bool descending = direction != 0;
    std::size_t from = 0, to = perm.size();
    // NULL rows are moved as one block by stable_partition and kept out of the radix sort; among
    // themselves they keep their present order.
    if (k.anyNull) {
        const auto isNull = [&k](std::uint32_t row) { return k.null[row] != 0; };
        if (descending) {
            to = static_cast<std::size_t>(
                std::stable_partition(perm.begin(), perm.end(), [&](std::uint32_t r) { return !isNull(r); })
                - perm.begin());
        } else {
            from = static_cast<std::size_t>(std::stable_partition(perm.begin(), perm.end(), isNull) - perm.begin());
        }
    }
    // Complementing every key reverses unsigned order, giving descending order while equal keys
    // keep their order.
    const std::uint64_t flip = descending ? ~std::uint64_t(0) : 0;
    RadixSort(perm, from, to, k.key, flip, scratch);
    if (!k.text)
        return;
    // Texts that share their first eight bytes: the rest decides.
    for (std::size_t i = from; i < to;) {
        std::size_t j = i + 1;
        // A group of equal keys needs the full comparison only when some text is longer than eight
        // bytes or the lengths differ. Equal keys with equal lengths of at most eight bytes are
        // equal texts.
        bool needed = TextLength(k, perm[i]) > 8;
        while (j < to && k.key[perm[j]] == k.key[perm[i]]) {
            needed = needed || TextLength(k, perm[j]) != TextLength(k, perm[i]) || TextLength(k, perm[j]) > 8;
            ++j;
        }
        if (j - i > 1 && needed) {
            std::stable_sort(perm.begin() + static_cast<std::ptrdiff_t>(i), perm.begin() + static_cast<std::ptrdiff_t>(j),
                             [&k, descending](std::uint32_t a, std::uint32_t b) {
                                 // Descending swaps the arguments rather than negating, so equal
                                 // texts compare as not less and stable_sort keeps them in present
                                 // order.
                                 return descending ? CompareTexts(k, b, a) < 0 : CompareTexts(k, a, b) < 0;
                             });
        }
        i = j;
    }
}

} // namespace

MemorySort SortAllCalls(const DbHandle& db, const SortHistory& order, std::vector<std::int64_t>* ids,
                        WorkProgress* progress, std::int64_t total)
{
    // An empty order falls back to the default history.
    const SortHistory history = order.IsEmpty() ? SortHistory::Default(1, 1) : order;
    std::vector<int> columns;
    for (const SortHistory::Entry& e : history.Entries())
        columns.push_back(e.column);
    KeyScan scan;
    const MemorySort read = ReadKeys(db, columns, &scan, progress, total);
    if (read != MemorySort::Sorted)
        return read;
    // ID order is the last tie-break; each entry from the last to the first
    // then sorts stably.
    std::vector<std::uint32_t> perm(scan.ids.size());
    std::iota(perm.begin(), perm.end(), 0u);
    std::vector<std::uint32_t> scratch;
    // Example: for entries (date, number), the rows are sorted by number first and then stably by
    // date. The result is date order, with number breaking ties and then ID.
    for (std::size_t j = history.Entries().size(); j-- > 0;) {
        StableSortBy(perm, scan.keys[j], history.Entries()[j].direction, scratch);
        scan.keys[j] = KeyColumn(); // its memory is not needed any more
    }
    scratch = std::vector<std::uint32_t>();
    ids->resize(perm.size());
    for (std::size_t i = 0; i < perm.size(); ++i)
        (*ids)[i] = scan.ids[perm[i]];
    return MemorySort::Sorted;
}

MemorySort StableSortCalls(const DbHandle& db, std::vector<std::int64_t>* ids, int column, int direction,
                           WorkProgress* progress)
{
    // ReadKeys reads every row of the store even when ids holds only some of them; the list's size
    // serves only as the progress total.
    if (column < 0 || column >= kCallLogColumnCount)
        return MemorySort::NotPossible;
    KeyScan scan;
    const MemorySort read =
        ReadKeys(db, std::vector<int>{column}, &scan, progress, static_cast<std::int64_t>(ids->size()));
    if (read != MemorySort::Sorted)
        return read;

    // Where each row of the list is in the scan.
    const std::vector<std::int64_t>& held = scan.ids;
    std::vector<std::int64_t> sorted;
    std::vector<std::uint32_t> perm;
    perm.reserve(ids->size());
    sorted.reserve(ids->size());
    {
        const IdPositions positions(held);
        // ids is walked in its present order, so after the stable sort, rows with equal keys keep
        // their list order. Rows the store holds but the list lacks are left out.
        for (std::int64_t id : *ids) {
            const std::size_t i = positions.Find(id);
            if (i == IdPositions::kMissing)
                sorted.push_back(id); // the store lost it: first, in present order
            else
                perm.push_back(static_cast<std::uint32_t>(i));
        }
    }
    std::vector<std::uint32_t> scratch;
    StableSortBy(perm, scan.keys[0], direction, scratch);
    for (std::uint32_t i : perm)
        sorted.push_back(held[i]);
    ids->swap(sorted);
    return MemorySort::Sorted;
}

IdPositions::IdPositions(const std::vector<std::int64_t>& ids)
{
    if (ids.empty())
        return;
    const auto [low, high] = std::minmax_element(ids.begin(), ids.end());
    m_low = *low;
    m_high = *high;
    const std::uint64_t span = static_cast<std::uint64_t>(m_high) - static_cast<std::uint64_t>(m_low) + 1;
    // A dense table is used when the ID range is at most twice the count plus 4096; otherwise
    // sorted (ID, position) pairs are searched by halves. Example: IDs {10, 12, 11} span 3 and
    // give the table {1, 3, 2}, holding position plus 1 so that 0 means absent; Find(12) gives 2.
    if (span <= 2 * static_cast<std::uint64_t>(ids.size()) + 4096) {
        m_table.assign(static_cast<std::size_t>(span), 0);
        for (std::size_t i = 0; i < ids.size(); ++i)
            m_table[static_cast<std::size_t>(ids[i] - m_low)] = static_cast<std::uint32_t>(i + 1);
        return;
    }
    m_sorted.reserve(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
        m_sorted.emplace_back(ids[i], static_cast<std::uint32_t>(i));
    std::sort(m_sorted.begin(), m_sorted.end());
}

std::size_t IdPositions::Find(std::int64_t id) const
{
    if (id < m_low || id > m_high)
        return kMissing;
    if (!m_table.empty()) {
        const std::uint32_t at = m_table[static_cast<std::size_t>(id - m_low)];
        return at == 0 ? kMissing : at - 1;
    }
    // The pair with position 0 is the smallest pair for id, so lower_bound lands on id's entry if
    // there is one.
    const auto it = std::lower_bound(m_sorted.begin(), m_sorted.end(), std::make_pair(id, std::uint32_t(0)));
    return it != m_sorted.end() && it->first == id ? it->second : kMissing;
}

// True only when next equals current, or the default history when current is empty, with next's
// first entry pushed onto it. An empty next never counts.
bool IsStableResort(const SortHistory& current, const SortHistory& next)
{
    if (next.IsEmpty())
        return false;
    SortHistory expected = current.IsEmpty() ? SortHistory::Default(1, 1) : current;
    const SortHistory::Entry& first = next.Entries().front();
    expected.Push(first.column, first.direction);
    return expected.Entries() == next.Entries();
}

} // namespace bv
