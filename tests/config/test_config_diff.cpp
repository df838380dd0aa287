// The comparison of two configurations by meaning: each change made through
// the record's setters is found once, on its page, with the values as the
// page shows them, and nothing else; bytes that differ without another
// meaning get their own line per block; the device clock, statistics and
// trace text are not differences. The check before sending compares exactly
// what a send transfers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>

#include "config/config_diff.h"
#include "config/device_config.h"
#include "config/euro_money.h"
#include "config/dialplan_store.h"

using bv::ConfigDifference;
using bv::DeviceConfig;
using bv::DiffPage;
using bv::DialPlanStore;

using bvtest::Euro;

namespace {

// Converts a wxString to UTF-8 so that gtest compares plain bytes and page texts with umlauts,
// such as "Einheit für", match the literals in this source.
std::string U8(const wxString& s) { return std::string(s.utf8_str()); }

// Renders each difference as "page-key | item | before | after" plus a newline; an empty list
// gives "". The output serves as a failure message and, in several tests, as the exact expected
// text, so its format is part of what is checked.
std::string Describe(const std::vector<ConfigDifference>& diffs)
{
    std::string text;
    for (const ConfigDifference& d : diffs)
        text += std::string(bv::GetDiffPageKey(d.page)) + " | " + U8(d.item) + " | " + U8(d.before) + " | " +
                U8(d.after) + "\n";
    return text;
}

// Writes raw header bytes at an offset, bypassing the setters. This is how the tests reach
// running-state fields and values that no setter would produce.
void PutBytes(DeviceConfig& c, std::size_t off, std::initializer_list<std::uint8_t> bytes)
{
    const std::vector<std::uint8_t> v(bytes);
    c.WriteHeaderBytes(off, v.data(), v.size());
}

// Builds one provider record: prefix and name as counted strings (a length byte followed by the
// characters), the number as one byte, and the flags as two bytes, low byte first. For example,
// Provider(12, "01012", "Alpha", 2) stores 5 at prov::prefix followed by '0','1','0','1','2', then
// 2 at prov::flags and 0 after it. The flags value is what the pages show as the tariff, "Tarif
// 02".
bv::DeviceConfig::ProviderRecord Provider(unsigned number, const std::string& prefix, const std::string& name,
                                          unsigned flags)
{
    bv::DeviceConfig::ProviderRecord r{};
    r[bv::prov::prefix] = std::uint8_t(prefix.size());
    std::copy(prefix.begin(), prefix.end(), r.begin() + bv::prov::prefix + 1);
    r[bv::prov::name] = std::uint8_t(name.size());
    std::copy(name.begin(), name.end(), r.begin() + bv::prov::name + 1);
    r[bv::prov::number] = std::uint8_t(number);
    r[bv::prov::flags] = std::uint8_t(flags);
    r[bv::prov::flags + 1] = std::uint8_t(flags >> 8);
    return r;
}

// A telephone system with an MSN, an extension with a diversion, speed dials
// and two tariffs of one provider, made the same way on both sides.
void Base(DeviceConfig& c)
{
    // Reset comes before ApplyDefaults so that both sides of a comparison start from the same
    // bytes. 1026 is the type the pbx variable uses in the device-type test; it has a dial plan
    // store.
    c.Reset();
    c.ApplyDefaults(1026);
    // The list must hold exactly these two records in this order. A lookup finds records by their
    // order, and the order test below depends on it.
    c.ClearProviders();
    const auto p1 = Provider(12, "01012", "Alpha", 2), p2 = Provider(12, "01012", "Alpha Nacht", 3);
    c.AddProviders(p1.data(), 1);
    c.AddProviders(p2.data(), 1);
    // Selects tariff 02 of provider 12, which the page shows as "02 - Alpha".
    c.SetProviderTariff(12, 2);
    // The price is in thousandths of a euro: 60 reads as "0,06 EUR" and 125 as "0,125 EUR".
    c.SetChargeUnitPrice(60);
    DialPlanStore& s = c.GetDialPlanStore();
    // MSN 4711 is assigned to extension 21, extension 22 diverts always to 0301234, and speed dial
    // 1 is set. These are the "before" values the cases below expect.
    s.AddMsn("4711");
    s.AssignToMsn("4711", "21");
    s.SetDiversion("22", "0301234", DialPlanStore::kDivertAlways);
    s.SetSpeedDial(1, "0891");
}

// One setter change with the page and item it must produce. A null before or after means that
// value's text is not checked, as for the display mode, a carried header byte or the announcement
// language.
struct Case
{
    const char* what;
    std::function<void(DeviceConfig&)> change;
    DiffPage page;
    const char* item;
    const char* before;
    const char* after;
};

} // namespace

TEST(ConfigDiff, EachChangeThroughASetterIsFoundOnceOnItsPage)
{
    // Every change is applied to the second side only. Item texts are the German labels exactly as
    // the page shows them.
    const std::vector<Case> cases = {
        {"max attempts", [](DeviceConfig& c) { c.SetMaxAttempts(5); }, DiffPage::RouterSettings,
         "Wiederholungen pro Anbieter", "3", "5"},
        {"router flag", [](DeviceConfig& c) { c.SetRouterFlag(true, bv::rflag::announceProvider); },
         DiffPage::RouterSettings, "Anbieter bei Anwahl ansagen", "NEIN", "JA"},
        {"command prefix", [](DeviceConfig& c) { c.SetCommandPrefix(wxT("998")); }, DiffPage::RouterSettings,
         "Kommando-Einleitung (999)", "999", "998"},
        {"display mode", [](DeviceConfig& c) { c.SetDisplayMode(c.GetDisplayMode() == 1 ? 2 : 1); }, DiffPage::RouterSettings,
         "Anzeigefunktion (Anbieter etc.)", nullptr, nullptr},
        {"charge price", [](DeviceConfig& c) { c.SetChargeUnitPrice(70); }, DiffPage::Charges, "Euro je Puls",
         "0,06 EUR", "0,07 EUR"},
        {"area code", [](DeviceConfig& c) { c.SetAreaCode(wxT("089")); }, DiffPage::Numbers, "Eingestellte Vorwahl",
         "", "089"},
        {"tariff choice", [](DeviceConfig& c) { c.SetProviderTariff(12, 3); }, DiffPage::Providers,
         "Anbieter 12 (01012): Tarif", "02 - Alpha", "03 - Alpha Nacht"},
        {"provider name",
         [](DeviceConfig& c) {
             // Rebuilds the list with the same numbers, prefixes and tariffs; only the name of
             // tariff 03 differs, so exactly one line must result.
             c.ClearProviders();
             const auto p1 = Provider(12, "01012", "Alpha", 2), p2 = Provider(12, "01012", "Beta Nacht", 3);
             c.AddProviders(p1.data(), 1);
             c.AddProviders(p2.data(), 1);
         },
         DiffPage::Providers, "Anbieter 12 (01012), Tarif 03: Name", "Alpha Nacht", "Beta Nacht"},
        {"new provider",
         [](DeviceConfig& c) {
             // Appends a third record after Base's two, so the before side reads "(nicht
             // vorhanden)".
             const auto p = Provider(40, "01040", "Gamma", 2);
             c.AddProviders(p.data(), 1);
         },
         DiffPage::Providers, "Anbieter 40 (01040), Tarif 02", "(nicht vorhanden)", "01040 / Gamma"},
        {"word table", [](DeviceConfig& c) { c.SetWord(7, 42); }, DiffPage::DeviceInfo, "Wort 7 der Worttabelle",
         "65535", "42"},
        {"os version", [](DeviceConfig& c) { c.SetWord(bv::kOsVersionWord, 512); }, DiffPage::DeviceInfo,
         "Betriebssystem-Versionsnummer", "65535", "512"},
        {"carried header byte", [](DeviceConfig& c) { PutBytes(c, bv::hdr::byte11, {0x5A}); }, DiffPage::DeviceInfo,
         "Weitere Bytes (Kopfblock)", nullptr, "0x011=5A"},
        {"speed dial", [](DeviceConfig& c) { c.GetDialPlanStore().SetSpeedDial(7, "0301"); }, DiffPage::SpeedDials,
         "07", "", "0301"},
        {"blocked number", [](DeviceConfig& c) { c.GetDialPlanStore().SetBlockedNumber(19, "0900"); },
         DiffPage::BlockedNumbers, "19", "", "0900"},
        {"new extension", [](DeviceConfig& c) { c.GetDialPlanStore().AddEntry("31", DialPlanStore::kExtension, 2); },
         DiffPage::Extensions, "Durchwahl 31", "(nicht vorhanden)", "Analog 2"},
        {"extension port", [](DeviceConfig& c) { c.GetDialPlanStore().AddEntry("21", DialPlanStore::kOperator, 3); },
         DiffPage::Extensions, "Durchwahl 21", "Analog 1", "Analog 1, Analog 3 [ZENTRALE]"},
        {"extension flag",
         [](DeviceConfig& c) {
             DialPlanStore& s = c.GetDialPlanStore();
             // XOR flips bit 21 whatever its default; Base leaves it set, so the line reads "JA"
             // before and "NEIN" after.
             s.SetExtensionFlags("22", s.GetExtensionFlags("22") ^ (1u << 21));
         },
         DiffPage::Extensions, "Durchwahl 22: ANKLOPFEN", "JA", "NEIN"},
        {"permission",
         [](DeviceConfig& c) {
             DialPlanStore& s = c.GetDialPlanStore();
             // Bits 16 and 17 (mask 0x30000) hold the permission. Clearing them and setting
             // 0x10000 turns Base's "INTERNATIONAL" into "NUR ORT".
             s.SetExtensionFlags("23", (s.GetExtensionFlags("23") & ~0x30000u) | 0x10000u);
         },
         DiffPage::Extensions, "Durchwahl 23: BERECHTIGUNG", "INTERNATIONAL", "NUR ORT"},
        {"emergency number",
         [](DeviceConfig& c) { c.GetDialPlanStore().SetTextAttribute("24", DialPlanStore::kAttrEmergency, "110"); },
         DiffPage::Extensions, "Durchwahl 24: NOTRUF", "", "110"},
        {"diversion",
         [](DeviceConfig& c) { c.GetDialPlanStore().SetDiversion("22", "089", DialPlanStore::kDivertAlways); },
         DiffPage::Extensions, "Durchwahl 22: UML. IMMER", "0301234", "089"},
        {"feature code", [](DeviceConfig& c) { c.GetDialPlanStore().RemoveEntry("*70", 11, 0); },
         DiffPage::Extensions, "Rufnummernplan *70", "Kennziffer 11", "(nicht vorhanden)"},
        {"new msn", [](DeviceConfig& c) { c.GetDialPlanStore().AssignToMsn("4712", "22"); }, DiffPage::PbxSettings,
         "MSN 4712", "(nicht vorhanden)", "22"},
        {"msn assignment", [](DeviceConfig& c) { c.GetDialPlanStore().AssignToMsn("4711", "23"); },
         DiffPage::PbxSettings, "MSN 4711: Zugeordnete Teiln.", "21", "21, 23"},
        {"msn busy", [](DeviceConfig& c) { c.GetDialPlanStore().SetMsnBusy("4711", 1); }, DiffPage::PbxSettings,
         "MSN 4711: Besetzt melden", "NEIN", "JA"},
        {"pbx flag",
         [](DeviceConfig& c) {
             DialPlanStore& s = c.GetDialPlanStore();
             // XOR 0x4 flips the waiting-music bit, which Base leaves on.
             s.SetPbxFlags(s.GetPbxFlags() ^ 0x4);
         },
         DiffPage::PbxSettings, "WARTEMUSIK", "JA", "NEIN"},
        {"main number", [](DeviceConfig& c) { c.GetDialPlanStore().SetMainNumber("0301234"); },
         DiffPage::PbxSettings, "Stamm-Nummer (ohne Durchwahl)", "", "0301234"},
        {"pulse unit", [](DeviceConfig& c) { c.GetDialPlanStore().SetChargeUnit(120); }, DiffPage::PbxSettings,
         "Einheit für einen Gebührenpuls (z.B. 0,06)", "0,06 EUR", "0,12 EUR"},
        {"announcement", [](DeviceConfig& c) { c.SetAnnouncementLanguage(2); }, DiffPage::PbxSettings,
         "Ansagen-Sprache", nullptr, "Englisch"},
        // The PIN is reported as changed, never with its digits.
        {"pin", [](DeviceConfig& c) { c.GetDialPlanStore().SetPin("8642"); }, DiffPage::PbxSettings, "PIN eingeben",
         "****", "geändert"},
    };
    // Each case builds two fresh, identical configs so that the change is the only difference.
    // Unfolding gives read-only data such as the word table and the providers a line per item
    // instead of one summary line per block.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        DeviceConfig a, b;
        Base(a);
        Base(b);
        k.change(b);
        bv::DiffOptions unfolded;
        unfolded.unfold = true;
        // Exactly one line proves both halves of the claim: the change is found, and nothing else
        // is reported.
        const auto diffs = bv::CompareConfigs(a, b, Euro(), unfolded);
        ASSERT_EQ(diffs.size(), 1u) << Describe(diffs);
        EXPECT_EQ(diffs[0].page, k.page) << Describe(diffs);
        EXPECT_EQ(U8(diffs[0].item), k.item);
        if (k.before) {
            EXPECT_EQ(U8(diffs[0].before), k.before);
        }
        if (k.after) {
            EXPECT_EQ(U8(diffs[0].after), k.after);
        }
        // Runs for every case, so no line of any change may contain the PIN digits set by the pin
        // case.
        EXPECT_EQ(Describe(diffs).find("8642"), std::string::npos);
        // Backwards the same line with the values swapped (the PIN's line
        // only says that it changed).
        const auto back = bv::CompareConfigs(b, a, Euro(), unfolded);
        ASSERT_EQ(back.size(), 1u) << Describe(back);
        EXPECT_EQ(back[0].item, diffs[0].item);
        if (std::string(k.what) != "pin") {
            EXPECT_EQ(back[0].before, diffs[0].after);
            EXPECT_EQ(back[0].after, diffs[0].before);
        }
    }
}

TEST(ConfigDiff, RunningStateIsNoDifferenceAndOtherBytesGetALineOfTheirBlock)
{
    DeviceConfig a, b;
    Base(a);
    Base(b);
    // The device's clock, its statistics and the trace change with every read.
    PutBytes(b, bv::hdr::deviceClock, {1, 2, 3, 4});
    PutBytes(b, bv::hdr::totalCharges, {9, 9, 9, 0});
    PutBytes(b, bv::hdr::lastCallProvider, {12, 0});
    PutBytes(b, bv::hdr::lastAttemptProvider, {12, 0});
    b.SetTraceBytes("trace line\n");
    // Both the full comparison and the send check ignore these fields, so the result must be empty
    // text.
    for (bv::DiffScope scope : {bv::DiffScope::All, bv::DiffScope::Send})
        EXPECT_EQ(Describe(bv::CompareConfigs(a, b, Euro(), {scope, true})), "");
    // An empty list formats to an empty string, with no group headings.
    EXPECT_EQ(bv::FormatDifferences({}, true), wxString());

    // The same numbers stored in the other order: the same meaning, but the
    // device would get other bytes.
    a.GetDialPlanStore().SetSpeedDial(10, "111");
    a.GetDialPlanStore().SetSpeedDial(11, "222");
    b.GetDialPlanStore().SetSpeedDial(11, "222");
    b.GetDialPlanStore().SetSpeedDial(10, "111");
    ASSERT_NE(std::string(reinterpret_cast<const char*>(a.GetMainBlock()), bv::kMainSize),
              std::string(reinterpret_cast<const char*>(b.GetMainBlock()), bv::kMainSize));
    // Bytes behind a counted string's end are not part of its text, but sent.
    PutBytes(b, bv::hdr::areaCode + 10, {'x'});
    const std::string lines = Describe(bv::CompareConfigs(a, b, Euro(), {bv::DiffScope::Send}));
    // Position 0 means the main-block line comes first, under pbx-settings; together with the
    // header line, the newline count of 2 allows no other line.
    EXPECT_EQ(lines.find("pbx-settings | Weitere Bytes (Hauptblock) | 0x"), 0u) << lines;
    EXPECT_NE(lines.find("device-info | Weitere Bytes (Kopfblock) | 0x17E=00 | 0x17E=78\n"), std::string::npos) << lines;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2) << lines;
}

// Values that read the same on their page but are other bytes: each is a
// "Weitere Bytes" line of its block, so "nothing to transfer" always means
// that the device gets the same bytes.
TEST(ConfigDiff, SameTextOtherBytesIsADifference)
{
    // A raw header change that no page text distinguishes, with the expected "offset=value" texts
    // of the bytes line.
    struct BytesCase
    {
        const char* what;
        std::function<void(DeviceConfig&)> change;
        const char* before;
        const char* after;
    };
    // Each value either has no text of its own or reads like another value. The bytes line names
    // only the bytes that differ: for the programming MSN, 0x033 and 0x034 change from 'X' (58) to
    // 'A' and 'B', while the length byte and the '7' stay the same and are not listed.
    const std::vector<BytesCase> cases = {
        {"routing profile 2 for Normal", [](DeviceConfig& c) { PutBytes(c, bv::hdr::routingProfile, {2, 0}); },
         "0x004=03", "0x004=02"},
        {"a display mode without a name", [](DeviceConfig& c) { PutBytes(c, bv::hdr::displayMode, {6}); }, "0x003=05",
         "0x003=06"},
        {"lcr active as 2", [](DeviceConfig& c) { PutBytes(c, bv::hdr::lcrActive, {2}); }, "0x002=01", "0x002=02"},
        {"a feature bit no text names", [](DeviceConfig& c) { PutBytes(c, bv::hdr::featureFlags, {0x05}); },
         "0x010=04", "0x010=05"},
        {"the hidden part of the programming MSN",
         [](DeviceConfig& c) { PutBytes(c, bv::hdr::programmingMsn, {3, 'A', 'B', '7'}); },
         "0x033=58 0x034=58", "0x033=41 0x034=42"},
        {"a router flag no page shows", [](DeviceConfig& c) { c.SetRouterFlag(true, 0x0100); }, "0x173=00",
         "0x173=01"},
    };
    for (const BytesCase& k : cases) {
        SCOPED_TRACE(k.what);
        DeviceConfig a, b;
        Base(a);
        Base(b);
        // Known starting bytes on both sides fix the before texts, for example display mode 5 as
        // "0x003=05".
        for (DeviceConfig* c : {&a, &b}) {
            PutBytes(*c, bv::hdr::programmingMsn, {3, 'X', 'X', '7'});
            PutBytes(*c, bv::hdr::displayMode, {5});
        }
        k.change(b);
        // Both scopes must give the same single line, because these bytes are sent.
        for (bv::DiffScope scope : {bv::DiffScope::All, bv::DiffScope::Send}) {
            const auto diffs = bv::CompareConfigs(a, b, Euro(), {scope});
            ASSERT_EQ(diffs.size(), 1u) << Describe(diffs);
            EXPECT_EQ(U8(diffs[0].item), "Weitere Bytes (Kopfblock)");
            EXPECT_EQ(U8(diffs[0].before), k.before);
            EXPECT_EQ(U8(diffs[0].after), k.after);
        }
    }
}

// Every byte a send transfers counts, and only the running state does not:
// one byte changed anywhere in the header or the main block gives at least
// one line of the check before sending.
TEST(ConfigDiff, EveryTransferredByteIsSeenByTheCheckBeforeSending)
{
    // Marks the header bytes that are running state. Only these may change without the send check
    // reporting anything. The span from lastCallProvider up to deviceType covers everything
    // between the two offsets.
    std::array<bool, bv::kHeaderSize> running{};
    auto mark = [&running](std::size_t off, std::size_t n) { std::fill_n(running.begin() + off, n, true); };
    mark(bv::hdr::deviceClock, 4);
    mark(bv::hdr::lastCallProvider, bv::hdr::deviceType - bv::hdr::lastCallProvider);
    mark(bv::hdr::lastAttemptProvider, 2);
    DeviceConfig a;
    Base(a);
    // For every header byte, flipping its lowest and then its highest bit covers both ends of the
    // byte. The send result must be empty exactly when the byte is marked as running state.
    for (std::size_t off = 0; off < bv::kHeaderSize; ++off) {
        for (std::uint8_t bit : {0x01, 0x80}) {
            DeviceConfig b;
            Base(b);
            const std::uint8_t v = std::uint8_t(a.GetHeaderBlock()[off] ^ bit);
            b.WriteHeaderBytes(off, &v, 1);
            EXPECT_EQ(bv::CompareConfigs(a, b, Euro(), {bv::DiffScope::Send}).empty(), running[off])
                << "header byte " << off << " bit " << int(bit);
        }
    }
    // Samples the main block every 97 bytes, flipping bit 4; every sampled change must give at
    // least one line.
    for (std::size_t off = 0; off < bv::kMainSize; off += 97) {
        DeviceConfig b;
        Base(b);
        const std::uint8_t v = std::uint8_t(a.GetMainBlock()[off] ^ 0x10);
        b.WriteMainBytes(off, &v, 1);
        EXPECT_FALSE(bv::CompareConfigs(a, b, Euro(), {bv::DiffScope::Send}).empty()) << "main byte " << off;
    }
}

// What a send never transfers (provider list, word table, OS version) is
// not in the check before sending; the full comparison lists it after the
// settings, one line per block unless unfolded.
TEST(ConfigDiff, ReadOnlyDataIsLeftOutOfTheSendAndFoldedAfterTheSettings)
{
    DeviceConfig a, b;
    Base(a);
    Base(b);
    // Changes three kinds of read-only data plus one setting, so the send, folded and unfolded
    // views can be told apart.
    b.SetWord(7, 42);
    b.SetWord(bv::kOsVersionWord, 512);
    const auto p = Provider(40, "01040", "Gamma", 2);
    b.AddProviders(p.data(), 1);
    b.SetMaxAttempts(5);

    const auto send = bv::CompareConfigs(a, b, Euro(), {bv::DiffScope::Send});
    // The send check leaves out the word table and the providers, so only the setting remains.
    EXPECT_EQ(Describe(send), "router-settings | Wiederholungen pro Anbieter | 3 | 5\n");

    // Default options fold each read-only block into one line that counts its differences. Word
    // 120 is the OS version word, which is why the heading says "mit BS-Version".
    const auto folded = bv::CompareConfigs(a, b, Euro());
    EXPECT_EQ(Describe(folded), "router-settings | Wiederholungen pro Anbieter | 3 | 5\n"
                                "device-info | Worttabelle: 2 Unterschiede (mit BS-Version) | "
                                "7=65535 120=65535 | 7=42 120=512\n"
                                "providers | Anbieter-Liste: 1 Unterschiede | Einträge: 2 | Einträge: 3\n");
    ASSERT_EQ(folded.size(), 3u);
    // Settings come before read-only data, which is the order FormatDifferences groups them in.
    EXPECT_EQ(folded[0].kind, bv::DiffKind::Setting);
    EXPECT_EQ(folded[1].kind, bv::DiffKind::ReadOnly);
    // Groups appear under the page's tree label, and read-only groups get the "(nur gelesen)"
    // suffix; for this device type, device-info is labelled "Least Cost Router".
    EXPECT_EQ(U8(bv::FormatDifferences(folded, true)),
              "Konfiguration\n  Wiederholungen pro Anbieter: 3 -> 5\n"
              "Least Cost Router (nur gelesen)\n"
              "  Worttabelle: 2 Unterschiede (mit BS-Version): 7=65535 120=65535 -> 7=42 120=512\n"
              "Anbieter-Einstellungen (nur gelesen)\n"
              "  Anbieter-Liste: 1 Unterschiede: Einträge: 2 -> Einträge: 3\n");

    bv::DiffOptions unfolded;
    unfolded.unfold = true;
    // Unfolded, each word and the new provider record get their own line, with the same texts as
    // in the setter test.
    EXPECT_EQ(Describe(bv::CompareConfigs(a, b, Euro(), unfolded)),
              "router-settings | Wiederholungen pro Anbieter | 3 | 5\n"
              "device-info | Wort 7 der Worttabelle | 65535 | 42\n"
              "device-info | Betriebssystem-Versionsnummer | 65535 | 512\n"
              "providers | Anbieter 40 (01040), Tarif 02 | (nicht vorhanden) | 01040 / Gamma\n");

    // The order of the provider records decides which one a lookup finds: a
    // read-back in another order is a difference of the full comparison.
    DeviceConfig swapped;
    // The same two records in reverse order give equal pages and nothing to send, yet the full
    // comparison must report a bytes line for the list, because the order decides which record a
    // lookup finds.
    Base(swapped);
    swapped.ClearProviders();
    const auto p1 = Provider(12, "01012", "Alpha", 2), p2 = Provider(12, "01012", "Alpha Nacht", 3);
    swapped.AddProviders(p2.data(), 1);
    swapped.AddProviders(p1.data(), 1);
    EXPECT_TRUE(bv::CompareConfigs(a, swapped, Euro(), {bv::DiffScope::Send}).empty());
    const auto order = bv::CompareConfigs(a, swapped, Euro(), unfolded);
    ASSERT_EQ(order.size(), 1u) << Describe(order);
    EXPECT_EQ(U8(order[0].item), "Weitere Bytes (Anbieter-Liste)");
    EXPECT_FALSE(bv::CompareConfigs(a, swapped, Euro()).empty());
}

TEST(ConfigDiff, AmountsReadAsOnTheirPage)
{
    DeviceConfig a, b;
    Base(a);
    Base(b);
    // 125 and 65 both need a third decimal: they read as "0,125 EUR" and "0,065 EUR", while 60
    // keeps two, "0,06 EUR".
    b.SetChargeUnitPrice(125);
    b.GetDialPlanStore().SetChargeUnit(65);
    const std::string lines = Describe(bv::CompareConfigs(a, b, Euro()));
    EXPECT_NE(lines.find("charges | Euro je Puls | 0,06 EUR | 0,125 EUR\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("| Einheit für einen Gebührenpuls (z.B. 0,06) | 0,06 EUR | 0,065 EUR\n"), std::string::npos)
        << lines;
}

// A store that fails its check would read as an empty plan: it is compared
// as bytes, never as numbers that are "not present".
TEST(ConfigDiff, DamagedStoreIsComparedAsBytesOnly)
{
    DeviceConfig a, b;
    Base(a);
    Base(b);
    // 64 bytes of 0xEE at the start of the main block make the store fail its check. Read as
    // numbers, the plan would look empty and yield many "not present" lines; instead a single
    // bytes line must appear.
    std::vector<std::uint8_t> junk(64, 0xEE);
    b.WriteMainBytes(0, junk.data(), junk.size());
    ASSERT_FALSE(b.GetDialPlanStore().CheckInvariants());
    const auto diffs = bv::CompareConfigs(a, b, Euro());
    ASSERT_EQ(diffs.size(), 1u) << Describe(diffs);
    EXPECT_EQ(U8(diffs[0].item), "Weitere Bytes (Hauptblock)");
}

TEST(ConfigDiff, DifferentDeviceTypesSaySoFirstAndCompareWhatTheyShare)
{
    // No Reset is called here; ApplyDefaults alone sets each type's defaults.
    DeviceConfig pbx, router;
    pbx.ApplyDefaults(1026);
    router.ApplyDefaults(257);
    pbx.SetMaxAttempts(7);
    // Clearing the flag on the PBX side gives "NEIN" against the router's default "JA", and the
    // line must land on router-settings.
    pbx.SetRouterFlag(false, bv::rflag::deactivateBus);  // on the router's page for the router
    pbx.GetDialPlanStore().SetSpeedDial(0, "0301");
    const auto diffs = bv::CompareConfigs(pbx, router, Euro());
    // The device-type line must be first; at least one shared-setting line follows it.
    ASSERT_GE(diffs.size(), 2u) << Describe(diffs);
    EXPECT_EQ(diffs[0].page, DiffPage::DeviceInfo);
    EXPECT_EQ(U8(diffs[0].item), "Gerätetyp");
    // The before text is the type name followed by its number in parentheses.
    EXPECT_EQ(U8(diffs[0].before), U8(pbx.GetDeviceTypeName()) + " (1026)");
    const std::string all = Describe(diffs);
    EXPECT_NE(all.find("Wiederholungen pro Anbieter | 7 | 3"), std::string::npos) << all;
    EXPECT_NE(all.find("router-settings | ISDN-Bus wenn möglich deaktivieren (Standard: Aus). | NEIN | JA"),
              std::string::npos)
        << all;
    // The dial plan exists on one side only: not compared.
    EXPECT_EQ(all.find("speed-dials"), std::string::npos) << all;

    // Grouped by page in tree order, under the page's tree label.
    const std::string text = U8(bv::FormatDifferences(diffs, true));
    // rfind with position 0 is a starts-with check: the device-info group comes first in tree
    // order.
    EXPECT_EQ(text.rfind("Least Cost Router\n  Gerätetyp: ", 0), 0u) << text;
    EXPECT_NE(text.find("Konfiguration\n  Wiederholungen pro Anbieter: 7 -> 3\n"), std::string::npos) << text;
}

// For type 257 the main block is not read as a dial plan, so any change in it is a bytes line.
// Offset 100 prints as 0x064, and the device-info page is labelled "Information" when IsPbx is
// false.
TEST(ConfigDiff, RouterTypesCompareTheirMainBlockAsBytes)
{
    DeviceConfig a, b;
    a.ApplyDefaults(257);
    b.ApplyDefaults(257);
    // Two configs built from the same defaults must not differ at all.
    EXPECT_TRUE(bv::CompareConfigs(a, b, Euro()).empty());
    const std::uint8_t byte = 0x33;
    b.WriteMainBytes(100, &byte, 1);
    const auto diffs = bv::CompareConfigs(a, b, Euro());
    ASSERT_EQ(diffs.size(), 1u) << Describe(diffs);
    EXPECT_EQ(U8(diffs[0].item), "Weitere Bytes (Hauptblock)");
    EXPECT_EQ(U8(diffs[0].after), "0x064=33");
    EXPECT_EQ(U8(bv::GetDiffPageLabel(diffs[0].page, b.IsPbx())), "Information");
}
