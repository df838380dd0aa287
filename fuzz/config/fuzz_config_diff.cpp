// The comparison of two configurations (the compare dialog, `bvtool diff`
// and the check before sending) over arbitrary files. The first byte picks
// the pair:
//   0  two fuzzed files: a 16-bit length of the first, the first, the second
//   1  one fuzzed file against a sample made here (the next byte picks the
//      device type: 257, 1025 or 1026)
//   2  one fuzzed file against itself with a few bytes changed (a 16-bit
//      offset and a byte each, from the end of the input)
// A file that does not load still has its blocks put into a record, as in
// fuzz_config_file. Checks: a record equals itself in both scopes, "no
// differences" holds both ways round and folded or not, every line names an item and (but for
// a folded summary) shows two different values, a line for two device types comes first, then settings
// before read-only data and each in the order of the pages, and equal bytes
// give no differences.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <wx/log.h>

#include "config/config_diff.h"
#include "config/device_config.h"

namespace {

void Put(bv::DeviceConfig& c, const std::uint8_t* data, std::size_t size)
{
    if (c.LoadFrom(data, size))
        return;
    c.WriteHeaderBytes(0, data, size);
    if (size > bv::kHeaderSize)
        c.WriteMainBytes(0, data + bv::kHeaderSize, size - bv::kHeaderSize);
}

const bv::MoneyConventions& Euro()
{
    static const bv::MoneyConventions m = [] {
        bv::MoneyConventions e;
        e.currencySymbol = wxString::FromUTF8("\xe2\x82\xac");
        e.monDecimalPoint = wxT(",");
        e.decimalPoint = wxT(",");
        e.fracDigits = 2;
        e.separatedBySpace = true;
        return e;
    }();
    return m;
}

std::vector<bv::ConfigDifference> Compare(const bv::DeviceConfig& a, const bv::DeviceConfig& b, bv::DiffScope scope,
                                          bool unfold)
{
    bv::DiffOptions o;
    o.scope = scope;
    o.unfold = unfold;
    return bv::CompareConfigs(a, b, Euro(), o);
}

// Two device types: the first line says so, then the pages in order. A
// folded read-only block is one line that counts its differences and shows
// the sizes of both lists, which may be equal.
void CheckLines(const std::vector<bv::ConfigDifference>& diffs, bool isPbx, bool twoTypes, bool unfold)
{
    if (twoTypes && (diffs.empty() || diffs.front().page != bv::DiffPage::DeviceInfo))
        std::abort();
    bool readOnlySeen = false;
    int lastPage = -1;
    for (std::size_t i = twoTypes ? 1 : 0; i < diffs.size(); ++i) {
        const bv::ConfigDifference& d = diffs[i];
        if (d.item.empty() || (d.before == d.after && (unfold || d.kind == bv::DiffKind::Setting)))
            std::abort();
        if (d.kind == bv::DiffKind::ReadOnly && !readOnlySeen) {
            readOnlySeen = true;
            lastPage = -1;
        }
        if (d.kind == bv::DiffKind::Setting && readOnlySeen)
            std::abort();
        if (static_cast<int>(d.page) < lastPage)
            std::abort();
        lastPage = static_cast<int>(d.page);
        if (bv::GetDiffGroupLabel(d, isPbx).empty())
            std::abort();
    }
    if (diffs.empty() != bv::FormatDifferences(diffs, isPbx).empty())
        std::abort();
}

void CheckPair(const bv::DeviceConfig& a, const bv::DeviceConfig& b)
{
    const bool sameBytes = a.SaveToBuffer() == b.SaveToBuffer();
    const bool twoTypes = a.GetDeviceType() != b.GetDeviceType();
    const std::vector<bv::ConfigDifference> ab = Compare(a, b, bv::DiffScope::All, false);
    const std::vector<bv::ConfigDifference> ba = Compare(b, a, bv::DiffScope::All, false);
    if (ab.empty() != ba.empty() || (sameBytes && !ab.empty()))
        std::abort();
    CheckLines(ab, a.IsPbx(), twoTypes, false);
    CheckLines(ba, b.IsPbx(), twoTypes, false);
    const std::vector<bv::ConfigDifference> unfolded = Compare(a, b, bv::DiffScope::All, true);
    if (unfolded.empty() != ab.empty())
        std::abort();
    CheckLines(unfolded, a.IsPbx(), twoTypes, true);
    const std::vector<bv::ConfigDifference> send = Compare(a, b, bv::DiffScope::Send, false);
    if (sameBytes && !send.empty())
        std::abort();
    CheckLines(send, a.IsPbx(), twoTypes, false);
}

void CheckSelf(const bv::DeviceConfig& a)
{
    if (!Compare(a, a, bv::DiffScope::All, true).empty() || !Compare(a, a, bv::DiffScope::Send, false).empty())
        std::abort();
}

const bv::DeviceConfig& Sample(unsigned type)
{
    static bv::DeviceConfig samples[3];
    static bool made = false;
    if (!made) {
        const unsigned types[] = {257, 1025, 1026};
        for (int i = 0; i < 3; ++i)
            samples[i].ApplyDefaults(types[i]);
        made = true;
    }
    return samples[type == 257 ? 0 : type == 1025 ? 1 : 2];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    wxLogNull quiet;
    const std::uint8_t mode = data[0] % 3;
    ++data;
    --size;
    bv::DeviceConfig a;
    if (mode == 0) {
        if (size < 2)
            return 0;
        std::size_t first = std::size_t(data[0]) | std::size_t(data[1]) << 8;
        data += 2;
        size -= 2;
        if (first > size)
            first = size;
        bv::DeviceConfig b;
        Put(a, data, first);
        Put(b, data + first, size - first);
        CheckSelf(a);
        CheckPair(a, b);
    } else if (mode == 1) {
        if (size < 1)
            return 0;
        const unsigned types[] = {257, 1025, 1026};
        const unsigned type = types[data[0] % 3];
        Put(a, data + 1, size - 1);
        CheckSelf(a);
        CheckPair(a, Sample(type));
    } else {
        // Up to eight changes of three bytes each at the end of the input.
        std::size_t edits = size >= 1 ? data[size - 1] % 9 : 0;
        if (size < 1 + 3 * edits)
            return 0;
        const std::uint8_t* e = data + size - 1 - 3 * edits;
        Put(a, data, size - 1 - 3 * edits);
        std::string bytes = a.SaveToBuffer();
        for (std::size_t i = 0; i < edits && !bytes.empty(); ++i)
            bytes[(std::size_t(e[3 * i]) | std::size_t(e[3 * i + 1]) << 8) % bytes.size()] = char(e[3 * i + 2]);
        bv::DeviceConfig b;
        Put(b, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        CheckSelf(a);
        CheckPair(a, b);
    }
    return 0;
}
