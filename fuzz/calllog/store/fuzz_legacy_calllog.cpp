// Fuzzes the parser of the legacy call-log file "protocol.dat": any bytes,
// any record count, any text length.
#include "calllog/store/legacyimport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    bv::LegacyParseResult r = bv::ParseLegacyCallLog(data, size);
    if (r.rows.size() > r.announced)
        __builtin_trap();
    return 0;
}
