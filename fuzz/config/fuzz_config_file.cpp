// Configuration files: Load, the report and the store walks over whatever a
// file holds. A file that loads must save back byte for byte; one that does
// not load still has its blocks put into a record so that the report and
// the store see damaged header and main blocks.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <wx/log.h>

#include "config/device_config.h"
#include "config/dialplan_store.h"
#include "config/report.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    wxLogNull quiet;
    bv::DeviceConfig c;
    if (c.LoadFrom(data, size)) {
        // A loaded file saves back as read when its trace length had the
        // shortest form, and in any case saves to a file that loads the same.
        std::string again = c.SaveToBuffer();
        if (again.size() == size && again.compare(0, size, reinterpret_cast<const char*>(data), size) != 0)
            std::abort();
        bv::DeviceConfig d;
        if (!d.LoadFrom(reinterpret_cast<const std::uint8_t*>(again.data()), again.size()) ||
            d.SaveToBuffer() != again)
            std::abort();
    } else {
        c.WriteHeaderBytes(0, data, size);
        if (size > bv::kHeaderSize)
            c.WriteMainBytes(0, data + bv::kHeaderSize, size - bv::kHeaderSize);
    }
    bv::MoneyConventions money;
    std::vector<std::string> lines = bv::BuildReportLines(c, money, nullptr);
    for (const std::string& l : lines)
        if (l.size() < 80 || l.front() != '*' || l.back() != '*')
            std::abort();
    const bv::DialPlanStore& s = c.GetDialPlanStore();
    std::vector<std::string> numbers;
    s.ListInternalNumbers(numbers);
    s.ListOtherNumbers(numbers);
    s.ListMsns(numbers);
    for (const std::string& m : numbers)
        s.ListAssigned(m, numbers);
    s.CheckInvariants();
    return 0;
}
