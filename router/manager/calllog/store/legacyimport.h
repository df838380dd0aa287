#pragma once
// One-time import of the older flat call-log file "data/protocol.dat" into a
// new store. Little-endian throughout: a u32 record count N, then N records
// of four unused u32, TYPE, EXPORTED, SEQUENCE, TARIF, the currency of the
// charges (1 = Deutsche Mark, otherwise Euro), an unused u32, the charges as
// f64, the currency of the savings, an unused u32, the savings as f64, START,
// DURATION, and the texts SERIAL, EXTNUM, INTNUM, PROVIDER, each a u32 byte
// count followed by that many cp1252 bytes.
//
// Amounts in Deutsche Mark are divided by 1.95583; all amounts are turned into
// thousandths and truncated towards zero. Only complete records are imported:
// a file that ends inside a record, or announces more records than it holds,
// yields the records before that point and a log line with the number skipped.
#include "calllog/store/calllogdb.h"

#include <cstddef>
#include <vector>

namespace bv {

struct LegacyParseResult
{
    std::uint32_t announced = 0; // the record count in the file
    std::vector<CallRecordRow> rows; // the complete records, in file order
    bool complete() const { return rows.size() == announced; }
};

// Parses the bytes of a legacy file. Never reads past the buffer; returns at
// the first incomplete record.
LegacyParseResult ParseLegacyCallLog(const unsigned char* data, std::size_t size);

// Amount in currency units to thousandths of a Euro (truncated towards zero;
// values beyond the 32-bit range are clamped, a non-number gives 0).
std::int64_t LegacyAmountToThousandths(double amount, std::uint32_t currency);

// Reads the file, then inside BEGIN...COMMIT inserts every complete record.
// A failing insert (a duplicate call) is skipped silently. Returns the number
// of rows inserted; -1 when the file cannot be read.
int ImportLegacyFile(const DbHandle& db, const wxString& path);

} // namespace bv
