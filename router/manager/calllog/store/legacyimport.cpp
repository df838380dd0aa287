/*
 * Reads a call-log file of the older binary format into CallRecordRow values and inserts them into
 * the store in one transaction. ParseLegacyCallLog walks the bytes with Reader, which reads
 * little-endian numbers and length-prefixed Windows-1252 texts and turns short input into a
 * lasting failure instead of reading past the end. Each record's two amounts pass through
 * LegacyAmountToThousandths with their own currency field. ImportLegacyFile reads the whole file
 * into memory, then parses and inserts.
 */
#include "calllog/store/legacyimport.h"
#include "config/cp1252.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <wx/file.h>
#include <wx/log.h>

namespace bv {
namespace {

// Reads little-endian fields and remembers whether all of them were there.
class Reader
{
public:
    // The bytes are not copied; they must outlive the reader.
    Reader(const unsigned char* data, std::size_t size) : m_data(data), m_size(size) {}

    bool ok() const { return m_ok; }
    bool atEnd() const { return m_pos >= m_size; }

    std::uint32_t u32()
    {
        if (!Have(4))
            return 0;
        const unsigned char* p = m_data + m_pos;
        m_pos += 4;
        return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
               static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    }

    double f64()
    {
        if (!Have(8))
            return 0.0;
        std::uint64_t bits = 0;
        // Bytes are taken from the highest address down, so the first byte becomes the lowest 8
        // bits; the 64 bits are then copied into the double unchanged.
        for (int i = 7; i >= 0; --i)
            bits = bits << 8 | m_data[m_pos + i];
        m_pos += 8;
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }

    wxString text()
    {
        // A length running past the data fails the reader without moving it.
        std::uint32_t n = u32();
        if (!m_ok || !Have(n))
            return wxString();
        const char* p = reinterpret_cast<const char*>(m_data + m_pos);
        m_pos += n;
        return FromCp1252(p, n);
    }

private:
    // Comparing the remaining bytes with n avoids the overflow m_pos + n could reach. Once false,
    // m_ok stays false and every later read yields 0 or an empty text, so one check per record is
    // enough.
    bool Have(std::size_t n)
    {
        if (m_ok && m_size - m_pos >= n)
            return true;
        m_ok = false;
        return false;
    }

    const unsigned char* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

const double kMarkPerEuro = 1.95583;

} // namespace

// Currency 1 is divided by kMarkPerEuro first; the result is cut, not rounded, to thousandths
// (1.23456 in currency 0 gives 1234). NaN gives 0, and anything outside the int32 minimum to the
// uint32 maximum, infinities included, lands on that bound.
std::int64_t LegacyAmountToThousandths(double amount, std::uint32_t currency)
{
    if (currency == 1)
        amount /= kMarkPerEuro;
    double t = std::trunc(amount * 1000.0);
    if (std::isnan(t))
        return 0;
    const double lo = std::numeric_limits<std::int32_t>::min();
    const double hi = std::numeric_limits<std::uint32_t>::max();
    if (t < lo)
        return static_cast<std::int64_t>(lo);
    if (t > hi)
        return static_cast<std::int64_t>(hi);
    return static_cast<std::int64_t>(t);
}

LegacyParseResult ParseLegacyCallLog(const unsigned char* data, std::size_t size)
{
    LegacyParseResult result;
    Reader in(data, size);
    result.announced = in.u32();
    if (!in.ok())
        return result;
    // Ends after the announced count or at the end of the data; a record cut short leaves the
    // reader failed, is not added and stops the loop, so only whole records are kept.
    for (std::uint32_t i = 0; i < result.announced && !in.atEnd(); ++i) {
        CallRecordRow r;
        // The first four fields of each record are read and dropped, like the field after each
        // currency.
        for (int k = 0; k < 4; ++k)
            in.u32();
        r.type = static_cast<int>(in.u32());
        r.exported = in.u32() != 0;
        r.sequence = static_cast<std::int32_t>(in.u32());
        r.tariff = static_cast<int>(in.u32());
        std::uint32_t costCurrency = in.u32();
        in.u32();
        double cost = in.f64();
        std::uint32_t savingsCurrency = in.u32();
        in.u32();
        double savings = in.f64();
        r.start = in.u32();
        r.duration = in.u32();
        r.serial = in.text();
        r.extNum = in.text();
        r.intNum = in.text();
        r.provider = in.text();
        if (!in.ok())
            break;
        r.cost = LegacyAmountToThousandths(cost, costCurrency);
        r.savings = LegacyAmountToThousandths(savings, savingsCurrency);
        result.rows.push_back(r);
    }
    return result;
}

// Returns -1 when the file cannot be opened or read in full, otherwise InsertBatch's inserted
// count; wxLogNull keeps wxFile's own messages out of the log during the read.
int ImportLegacyFile(const DbHandle& db, const wxString& path)
{
    std::vector<unsigned char> bytes;
    {
        wxLogNull quiet;
        wxFile f;
        if (!f.Open(path, wxFile::read))
            return -1;
        wxFileOffset len = f.Length();
        if (len < 0)
            return -1;
        bytes.resize(static_cast<std::size_t>(len));
        if (len > 0 && f.Read(bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            return -1;
    }
    LegacyParseResult parsed = ParseLegacyCallLog(bytes.data(), bytes.size());
    if (!parsed.complete())
        wxLogMessage(wxT("%s: %lu of %lu records are incomplete and were skipped"), path,
                     static_cast<unsigned long>(parsed.announced - parsed.rows.size()),
                     static_cast<unsigned long>(parsed.announced));
    // BEGIN and COMMIT put every parsed row into one transaction instead of one per row.
    db.Execute(wxT("BEGIN"));
    InsertResult r = CallLogDatabase::InsertBatch(db, parsed.rows, false);
    db.Execute(wxT("COMMIT"));
    return r.inserted;
}

} // namespace bv
