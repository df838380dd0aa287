// Item and record reassembly: arbitrary device messages into the protocol of
// a telephone-system read (serial messages and ISDN item frames). Nothing is
// read outside a message, a block or a record.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <wx/log.h>

#include "com/link/call_record.h"
#include "com/link/protocol.h"

namespace {

struct Host : bv::ProtocolHost
{
    void SendPayload(const std::uint8_t*, std::size_t) override {}
    void Finish() override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    wxLogNull quiet;  // damaged input is logged; keep the run fast
    const bool isdn = data[0] & 1;
    const bool pbx = data[0] & 2;
    Host host;
    bv::DeviceProtocol p(host, isdn ? bv::LinkVariant::Isdn : bv::LinkVariant::Serial);
    bv::DeviceConfig cfg;
    if (pbx) {
        const std::uint8_t type[2] = {0x01, 0x04};  // 1025
        cfg.WriteHeaderBytes(bv::hdr::deviceType, type, 2);
    }
    p.PrepareTransfer(&cfg, bv::DeviceProtocol::Mode::Read);
    // Messages: a length byte pair, then that many bytes.
    std::size_t pos = 1;
    while (pos + 2 <= size) {
        std::size_t n = static_cast<std::size_t>(data[pos]) << 8 | data[pos + 1];
        pos += 2;
        n = std::min(n, size - pos);
        std::vector<std::uint8_t> m;
        if (!isdn)
            m = {0x07, 0x88, 0x2A, 0x00, 0x00, 0x00, static_cast<std::uint8_t>(n)};
        m.insert(m.end(), data + pos, data + pos + n);
        p.OnPayload(m.data(), m.size());
        pos += n;
    }
    const auto rows = bv::MakeCallRows(p.CallRecords(), &cfg);
    for (const auto& r : rows)
        if (r.intNum.length() > 9 || r.extNum.length() > 29)
            std::abort();
    if (p.MainBlockBytesReceived() > bv::kMainSize)
        std::abort();
    (void)cfg.GetTraceText();
    return 0;
}
