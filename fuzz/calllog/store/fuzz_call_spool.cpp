// The call-record spool ("protocol.spool") as the replay reads it. The first
// byte picks the input:
//   even  the rest is the file as it stands on disk;
//   odd   the rest builds a file: up to eight records of fuzzed rows, then
//         up to four kinds of damage at fuzzed places (a changed byte,
//         inserted bytes, the file cut short).
// Checks: any file is read in bounded time without a fault, no more rows
// than it can hold; the rows read write back to a spool that reads the same
// rows without damage; and of a built file every record that no damage
// touched is read back, in order and unchanged.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "calllog/store/callspool.h"

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

bool Same(const bv::CallRecordRow& a, const bv::CallRecordRow& b)
{
    return a.sequence == b.sequence && a.type == b.type && a.exported == b.exported && a.tariff == b.tariff &&
           a.cost == b.cost && a.savings == b.savings && a.start == b.start && a.duration == b.duration &&
           a.serial == b.serial && a.extNum == b.extNum && a.intNum == b.intNum && a.provider == b.provider;
}

// Smallest record: frame (12), eight numbers (64), four text lengths (16).
constexpr std::size_t kMinRecord = 92;

void CheckReadBack(const std::string& bytes, const bv::SpoolContents& c)
{
    if (c.foreign) {
        Check(c.rows.empty() && c.damaged == 0);
        return;
    }
    Check(c.damagedBytes <= bytes.size());
    Check(c.rows.size() * kMinRecord <= bytes.size());
    Check((c.damaged == 0) == (c.damagedBytes == 0));
    std::string again = bv::SpoolHeader();
    for (const bv::CallRecordRow& row : c.rows)
        again += bv::EncodeSpoolRecord(row);
    const bv::SpoolContents d = bv::DecodeSpool(again);
    Check(!d.foreign && d.damaged == 0 && d.rows.size() == c.rows.size());
    for (std::size_t i = 0; i < d.rows.size(); ++i)
        Check(Same(d.rows[i], c.rows[i]));
}

// A text as rows hold them: any characters of Unicode (the device's texts
// come from CP1252), NUL included, but no surrogate halves, which no UTF-8
// text can carry (the toolkit's FromUTF8 lets their encoded form through).
wxString Text(FuzzedDataProvider& in)
{
    wxString text;
    const int length = in.ConsumeIntegralInRange(0, 12);
    for (int i = 0; i < length; ++i) {
        std::uint32_t c = in.ConsumeIntegralInRange<std::uint32_t>(0, 0x10FFFF - 0x800);
        if (c >= 0xD800)
            c += 0x800;
        text += wxUniChar(c);
    }
    return text;
}

struct Damage
{
    enum Kind { Change, Insert, Cut } kind;
    std::size_t at;
    std::string bytes;
};

void Built(FuzzedDataProvider& in)
{
    std::string file = bv::SpoolHeader();
    std::vector<bv::CallRecordRow> rows;
    std::vector<std::size_t> begin, end;
    const int count = in.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < count; ++i) {
        bv::CallRecordRow r;
        r.sequence = in.ConsumeIntegral<std::int32_t>();
        r.type = in.ConsumeIntegral<int>();
        r.exported = in.ConsumeBool();
        r.tariff = in.ConsumeIntegral<int>();
        r.cost = in.ConsumeIntegral<std::int64_t>();
        r.savings = in.ConsumeIntegral<std::int64_t>();
        r.start = in.ConsumeIntegral<std::int64_t>();
        r.duration = in.ConsumeIntegral<std::int64_t>();
        r.serial = Text(in);
        r.extNum = Text(in);
        r.intNum = Text(in);
        r.provider = Text(in);
        rows.push_back(r);
        begin.push_back(file.size());
        file += bv::EncodeSpoolRecord(r);
        end.push_back(file.size());
    }
    std::vector<Damage> damage;
    const int kinds = in.ConsumeIntegralInRange(0, 4);
    for (int i = 0; i < kinds; ++i) {
        Damage d;
        d.kind = static_cast<Damage::Kind>(in.ConsumeIntegralInRange(0, 2));
        d.at = in.ConsumeIntegralInRange<std::size_t>(0, file.size());
        if (d.kind == Damage::Change) {
            if (d.at == file.size())
                continue;
            d.bytes = std::string(1, char(in.ConsumeIntegralInRange(1, 255)));
        } else if (d.kind == Damage::Insert) {
            d.bytes = in.ConsumeRandomLengthString(200);
        }
        damage.push_back(d);
    }
    // Which records stay whole: a change inside one, an insert strictly
    // inside one, and a cut before its end spoil it. Damage to the header
    // makes the whole file unreadable (or foreign), which is checked above.
    std::vector<bool> whole(rows.size(), true);
    bool header = false;
    for (const Damage& d : damage) {
        const std::size_t at = d.at;
        if (at < 8)
            header = true;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if ((d.kind == Damage::Change && at >= begin[i] && at < end[i]) ||
                (d.kind == Damage::Insert && at > begin[i] && at < end[i]) ||
                (d.kind == Damage::Cut && at < end[i]))
                whole[i] = false;
        }
    }
    // Applied from the back, so the offsets above stay true.
    std::stable_sort(damage.begin(), damage.end(), [](const Damage& a, const Damage& b) { return a.at > b.at; });
    for (const Damage& d : damage) {
        if (d.at > file.size() || (d.kind == Damage::Change && d.at == file.size()))
            continue; // behind an earlier cut: gone with it
        if (d.kind == Damage::Change)
            file[d.at] = char(file[d.at] ^ d.bytes[0]);
        else if (d.kind == Damage::Insert)
            file.insert(d.at, d.bytes);
        else
            file.resize(d.at);
    }
    const bv::SpoolContents c = bv::DecodeSpool(file);
    CheckReadBack(file, c);
    if (header)
        return;
    Check(!c.foreign);
    std::size_t next = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!whole[i])
            continue;
        while (next < c.rows.size() && !Same(c.rows[next], rows[i]))
            ++next;
        Check(next < c.rows.size());
        ++next;
    }
    if (damage.empty())
        Check(c.rows.size() == rows.size() && c.damaged == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    if (data[0] % 2 == 0) {
        const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
        CheckReadBack(bytes, bv::DecodeSpool(bytes));
    } else {
        FuzzedDataProvider in(data + 1, size - 1);
        Built(in);
    }
    return 0;
}
