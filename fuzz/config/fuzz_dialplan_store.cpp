// Dial-plan store operations over arbitrary main blocks. The first bytes are
// a script of operations, the rest overlays a type-1025 template (so that
// most runs start from a sound store and the overlay damages it). Checks:
// no access outside the block (address sanitizer), a refused change leaves
// the block byte-identical, and a sound store stays sound.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "config/device_config.h"
#include "config/dialplan_store.h"

namespace {

struct Script
{
    const std::uint8_t* p;
    std::size_t n;
    std::uint8_t Byte() { return n ? (--n, *p++) : 0; }
    std::string Text()
    {
        static const char kChars[] = "0123456789*#";
        std::string s(Byte() % 8, '0');
        for (char& c : s)
            c = kChars[Byte() % 12];
        return s;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    std::size_t scriptLen = std::min<std::size_t>(data[0], size - 1);
    Script sc{data + 1, scriptLen};
    const std::uint8_t* overlay = data + 1 + scriptLen;
    std::size_t overlaySize = size - 1 - scriptLen;

    bv::DeviceConfig c;
    c.ApplyDefaults(1025);
    // Overlay at an offset chosen by the overlay itself.
    if (overlaySize >= 2) {
        std::size_t at = (std::size_t(overlay[0]) | (std::size_t(overlay[1]) << 8)) % bv::kMainSize;
        c.WriteMainBytes(at, overlay + 2, overlaySize - 2);
    }
    bv::DialPlanStore& s = c.GetDialPlanStore();
    bool sound = s.CheckInvariants();
    std::vector<std::string> out;
    while (sc.n) {
        std::vector<std::uint8_t> before(c.GetMainBlock(), c.GetMainBlock() + bv::kMainSize);
        std::uint8_t op = sc.Byte();
        std::string a = sc.Text(), b = sc.Text();
        std::uint8_t x = sc.Byte();
        bool ok = true;
        switch (op % 16) {
        case 0: ok = s.AddEntry(a, x % 48, x % 7); break;
        case 1: ok = s.RemoveEntry(a, x % 48, x % 7); break;
        case 2: ok = s.AddMsn(a); break;
        case 3: ok = s.RemoveMsn(a); break;
        case 4: ok = s.AssignToMsn(a, b); break;
        case 5: ok = s.UnassignFromMsn(a, b); break;
        case 6: ok = s.SetExtensionFlags(a, x % 2 ? 0x066320C0u : 0x01000000u * x); break;
        case 7: ok = s.SetMsnBusy(a, x % 3); break;
        case 8: ok = s.SetTextAttribute(a, 1 + x % 2, b); break;
        case 9: ok = s.SetDiversion(a, b, x % 3); break;
        case 10: ok = s.SetSpeedDial(x % 100, a); break;
        case 11: ok = s.SetBlockedNumber(x % 20, a); break;
        case 12: ok = s.SetMainNumber(a); break;
        case 13: ok = s.SetPin(a + "0000"); break;
        case 14:
            s.ListInternalNumbers(out);
            s.ListOtherNumbers(out);
            s.ListMsns(out);
            s.ListAssigned(a, out);
            s.GetDiversion(a, x % 3);
            s.GetTextAttribute(a, 1 + x % 2);
            s.GetExtensionFlags(a);
            break;
        default: {
            // Damage one word while running.
            std::uint8_t w[2] = {sc.Byte(), sc.Byte()};
            c.WriteMainBytes((std::size_t(x) * 25) % (bv::kMainSize - 1), w, 2);
            sound = s.CheckInvariants();
            continue;
        }
        }
        if (!ok && std::memcmp(before.data(), c.GetMainBlock(), bv::kMainSize) != 0)
            std::abort();  // a refused change must leave every byte
        if (sound && !s.CheckInvariants())
            std::abort();  // a sound store stays sound
    }
    return 0;
}
