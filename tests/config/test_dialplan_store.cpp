/*
 * Tests DialPlanStore, a view over a device's main configuration block read as 16-bit
 * little-endian words. The block holds a control area, a pool of four-word nodes and a string
 * heap, whose bases come from a per-type Geometry. Most tests build the store over a private
 * zeroed block through EmptyStore, or reach it through bv::DeviceConfig after ApplyDefaults. Each
 * mutation is checked for its return value, for leaving the bytes and the modified flag untouched
 * when refused, and against storetest::CheckStore and CheckInvariants. The last test drives
 * thousands of random operations against a plain Model and compares every visible list and
 * attribute.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "config/device_config.h"
#include "config/dialplan_store.h"
#include "store_checker.h"

using bv::DialPlanStore;
using Strings = std::vector<std::string>;

namespace {

// Type 1025 has a geometry, so the pointer is dereferenced without a null check; every EmptyStore
// shares this reference.
const DialPlanStore::Geometry& Geo() { return *DialPlanStore::GeometryFor(1025); }

// An empty, well-formed store in its own block.
struct EmptyStore
{
    // Members initialise in declaration order, so block and modified are constructed before store
    // takes their addresses; moving store above them would hand it pointers into objects not yet
    // built.
    std::vector<std::uint8_t> block = std::vector<std::uint8_t>(bv::kMainSize, 0);
    bool modified = false;
    DialPlanStore store{block.data(), block.size(), Geo(), &modified};
    EmptyStore()
    {
        // 0xFFFF is the value an empty list head reads as elsewhere in these tests; the remaining
        // values are passed as they stand.
        DialPlanStore::Template t{{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, 0xFFFF, 1, 4, {0xFFFF, 0, 0, 0}, {0}};
        EXPECT_TRUE(store.InitFromTemplate(t));
        // Cleared after initialisation so each test's modified checks see only its own changes.
        modified = false;
    }
};

// These helpers copy a listing into a fresh vector so results compare directly with
// brace-initialised expectations.
Strings Internal(const DialPlanStore& s)
{
    Strings v;
    s.ListInternalNumbers(v);
    return v;
}

Strings Other(const DialPlanStore& s)
{
    Strings v;
    s.ListOtherNumbers(v);
    return v;
}

Strings Msns(const DialPlanStore& s)
{
    Strings v;
    s.ListMsns(v);
    return v;
}

Strings Assigned(const DialPlanStore& s, const std::string& msn)
{
    Strings v;
    s.ListAssigned(msn, v);
    return v;
}

// Comparing with an empty string makes gtest print CheckStore's complaint when it fails.
#define EXPECT_STORE_OK(s) EXPECT_EQ(storetest::CheckStore(s), std::string())

} // namespace

TEST(DialPlanGeometry, FillsTheMainBlockExactly)
{
    // The 1025 geometry covers the whole main block word for word; 1026 has its own size, and
    // types 1027 and 257 have no geometry at all.
    EXPECT_EQ(Geo().TotalWords() * 2, bv::kMainSize);
    EXPECT_EQ(DialPlanStore::GeometryFor(1026)->TotalWords(), 3217u);
    EXPECT_EQ(DialPlanStore::GeometryFor(1027), nullptr);
    EXPECT_EQ(DialPlanStore::GeometryFor(257), nullptr);
    EmptyStore e;
    // The three bases come from the geometry: control words from 137, the node pool from 145 and
    // the heap from 1681.
    EXPECT_EQ(e.store.ControlBase(), 137u);
    EXPECT_EQ(e.store.PoolBase(), 145u);
    EXPECT_EQ(e.store.HeapBase(), 1681u);
}

TEST(DialPlanTemplates, Type1025)
{
    bv::DeviceConfig c;
    c.ApplyDefaults(1025);
    DialPlanStore& s = c.GetDialPlanStore();
    EXPECT_STORE_OK(s);
    std::string why;
    EXPECT_TRUE(s.CheckInvariants(&why)) << why;
    EXPECT_EQ(s.GetPbxFlags(), 1u << 17);
    EXPECT_EQ(s.GetChargeUnit(), 60u);
    EXPECT_EQ(s.Word(3), 2);
    EXPECT_EQ(s.GetPin(), "3952");
    EXPECT_EQ(s.GetMainNumber(), "");

    Strings internal = {"21", "22", "23", "24", "29"};
    for (int n = 40; n <= 59; ++n)
        internal.push_back(std::to_string(n));
    EXPECT_EQ(Internal(s), internal);
    Strings other = Other(s);
    ASSERT_EQ(other.size(), 42u);  // "0" and 41 feature codes
    // '#' and '*' sort before the digits.
    EXPECT_EQ(other.front(), "#21");
    // '#' (0x23) and '*' (0x2A) come before '0' (0x30) in byte order, so the feature codes lead
    // the list and the plain "0" ends it.
    EXPECT_EQ(other.back(), "0");
    EXPECT_TRUE(std::is_sorted(other.begin(), other.end()));
    // HasEntry names one plan entry by number, kind and port; a number may carry several entries.
    EXPECT_TRUE(s.HasEntry("0", 1, 1));
    EXPECT_TRUE(s.HasEntry("29", 4, 0));
    EXPECT_TRUE(s.HasEntry("24", 2, 4));
    EXPECT_TRUE(s.HasEntry("45", 2, 5));
    EXPECT_TRUE(s.HasEntry("57", 2, 6));
    EXPECT_TRUE(s.HasEntry("*8083433569", 39, 0));
    EXPECT_TRUE(s.HasEntry("*21", 42, 0));
    EXPECT_TRUE(s.HasEntry("#21", 42, 0));
    // The out parameters receive the kind and port of the matching entry; numbers with '*' and '#'
    // live in the other-number list.
    int kind = 0, port = -1;
    ASSERT_TRUE(s.FindOtherNumber("*89*4711*0815*2342#", &kind, &port));
    EXPECT_EQ(kind, 47);
    EXPECT_EQ(port, 0);
    // Flags differ per extension, and the empty number yields a value distinct from the 0x066320C0
    // reported for numbers without a flags attribute.
    EXPECT_EQ(s.GetExtensionFlags("55"), 0x0663A0C0u);
    EXPECT_EQ(s.GetExtensionFlags("45"), 0x066320C0u);
    EXPECT_EQ(s.GetExtensionFlags(""), 0x066020C0u);
    EXPECT_TRUE(Msns(s).empty());
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(s.GetSpeedDial(i), "");
    // Applying defaults must not mark the record modified.
    EXPECT_FALSE(c.IsModified());
}

TEST(DialPlanTemplates, Type1026HasNoDataPortExtensions)
{
    bv::DeviceConfig c;
    c.ApplyDefaults(1026);
    DialPlanStore& s = c.GetDialPlanStore();
    EXPECT_STORE_OK(s);
    Strings internal = {"21", "22", "23", "24", "29"};
    for (int n = 40; n <= 49; ++n)
        internal.push_back(std::to_string(n));
    EXPECT_EQ(Internal(s), internal);
    EXPECT_EQ(Other(s).size(), 42u);
    // 1026 lacks the extensions from 50 up, yet extension 45 keeps the same flags as under 1025.
    EXPECT_FALSE(s.HasEntry("50", 2, 6));
    EXPECT_EQ(s.GetExtensionFlags("45"), 0x066320C0u);
    // The template does not depend on what the block held before.
    bv::DeviceConfig d;
    // Every byte is 0xA5 first; identical bytes afterwards mean the template writes every byte of
    // the block.
    std::vector<std::uint8_t> junk(bv::kMainSize, 0xA5);
    d.WriteMainBytes(0, junk.data(), junk.size());
    d.ApplyDefaults(1026);
    EXPECT_EQ(std::vector<std::uint8_t>(d.GetMainBlock(), d.GetMainBlock() + bv::kMainSize),
              std::vector<std::uint8_t>(c.GetMainBlock(), c.GetMainBlock() + bv::kMainSize));
}

TEST(DialPlanStrings, SharedSlotsCountAndCompact)
{
    // Two slots holding the same number share one heap string, whose node counts its holders.
    EmptyStore e;
    DialPlanStore& s = e.store;
    ASSERT_TRUE(s.SetSpeedDial(1, "0301234"));
    ASSERT_TRUE(s.SetSpeedDial(2, "0891111"));
    ASSERT_TRUE(s.SetBlockedNumber(0, "0301234"));
    // Heap word 0 stays reserved; each seven-character number takes four words, matching one
    // length byte plus seven characters rounded up to whole words.
    const std::uint16_t used = s.HeapUsed();
    EXPECT_EQ(used, 1 + 4 + 4);  // one copy of each
    // Slot words hold node offsets: the main number at 16, blocked numbers at 17..36 and speed
    // dials at 37..136, ending just before the control base; node word +2 is the reference count.
    std::uint16_t node = s.Word(17);
    EXPECT_EQ(s.Word(s.PoolBase() + node + 2), 2);  // count 2
    EXPECT_STORE_OK(s);

    // Dropping one holder only lowers the count; the string stays for blocked slot 0, so heap use
    // is unchanged.
    ASSERT_TRUE(s.SetSpeedDial(1, ""));
    EXPECT_EQ(s.GetBlockedNumber(0), "0301234");
    EXPECT_EQ(s.HeapUsed(), used);
    ASSERT_TRUE(s.SetBlockedNumber(0, ""));
    // With the last holder gone its four words are freed and the heap compacts.
    EXPECT_EQ(s.HeapUsed(), used - 4);
    // The later string moved down to word 1.
    std::uint16_t other = s.Word(37 + 2);
    // Node word +1 holds the heap offset, which was 5 before: word 0 is reserved and the first
    // string took words 1..4.
    EXPECT_EQ(s.Word(s.PoolBase() + other + 1), 1);
    EXPECT_EQ(s.GetSpeedDial(2), "0891111");
    EXPECT_STORE_OK(s);
    // Out-of-range slots.
    EXPECT_FALSE(s.SetSpeedDial(100, "1"));
    EXPECT_FALSE(s.SetBlockedNumber(-1, "1"));
    EXPECT_EQ(s.GetSpeedDial(100), "");
}

TEST(DialPlanStrings, FullHeapRefusesAndLeavesTheBlockAlone)
{
    EmptyStore e;
    DialPlanStore& s = e.store;
    // Fill the heap with distinct 40-character numbers (21 words each).
    int i = 0;
    // Each distinct 40-character number costs 21 words; the loop stops before one more would cut
    // into the last four words.
    while (s.HeapUsed() + 21 < Geo().heapWords - 4) {
        char num[48];
        // Zero-padded to 40 digits, so each i gives a different number and no heap string is
        // shared.
        std::snprintf(num, sizeof num, "%040d", i);
        ASSERT_TRUE(s.AddEntry(num, 11, 0)) << i;
        ++i;
    }
    // Bring the heap to exactly 4 words from full.
    std::string filler(2 * (Geo().heapWords - 4 - s.HeapUsed()) - 2, '7');
    ASSERT_TRUE(s.SetSpeedDial(0, filler));
    ASSERT_EQ(s.HeapUsed(), Geo().heapWords - 4);
    // Snapshot after the fill; each refused call below needs a new string and must leave every
    // byte and the modified flag as they were.
    std::vector<std::uint8_t> before = e.block;
    e.modified = false;
    EXPECT_FALSE(s.SetSpeedDial(1, "1234567"));
    EXPECT_FALSE(s.AddEntry("1234567", 2, 1));
    EXPECT_FALSE(s.SetDiversion(std::string(40, '0'), "1234567", 0));
    EXPECT_EQ(e.block, before);
    EXPECT_FALSE(e.modified);
    // Six characters would need the last word as well; five fit.
    EXPECT_FALSE(s.SetSpeedDial(1, "123456"));
    EXPECT_TRUE(s.SetSpeedDial(1, "12345"));
    EXPECT_STORE_OK(s);
}

TEST(DialPlanStrings, FullPoolRefusesAndLeavesTheBlockAlone)
{
    EmptyStore e;
    DialPlanStore& s = e.store;
    // Entries on one short number use one node each.
    int i = 0;
    // Every entry puts a new (kind, port) code on the same one-character number, so each costs one
    // node and no new string; i / 256 and i % 256 keep codes distinct, e.g. i = 259 gives kind 12,
    // port 3.
    while (s.HighWater() < Geo().poolWords) {
        ASSERT_TRUE(s.AddEntry("5", 11 + i / 256, i % 256));
        ++i;
    }
    // Each call below needs at least one new node, so all must be refused with the block
    // unchanged.
    std::vector<std::uint8_t> before = e.block;
    EXPECT_FALSE(s.AddEntry("5", 20, 0));
    EXPECT_FALSE(s.AddMsn("77"));
    EXPECT_FALSE(s.AssignToMsn("5", "5"));
    EXPECT_FALSE(s.SetExtensionFlags("5", 1));
    EXPECT_FALSE(s.SetDiversion("5", "5", 2));
    EXPECT_FALSE(s.SetSpeedDial(3, "99"));
    EXPECT_EQ(e.block, before);
    // Freeing one node makes room again, through the free list.
    ASSERT_TRUE(s.RemoveEntry("5", 11, 3));
    EXPECT_TRUE(s.AddEntry("5", 20, 0));
    EXPECT_STORE_OK(s);
}

// The room the pages report is the room the store really has: at every fill
// level the longest new number it names fits, one digit more does not, and
// with no node left nothing new fits.
TEST(DialPlanRoom, NamesExactlyWhatStillFits)
{
    EmptyStore e;
    DialPlanStore& s = e.store;
    // An empty store reports the whole heap free and one node per four pool words.
    const DialPlanStore::Room empty = s.GetRoom();
    EXPECT_EQ(Geo().heapWords, empty.heapWords);
    EXPECT_EQ(Geo().poolWords / 4u, empty.nodes);
    EXPECT_EQ(255u, empty.LongestNewString());  // a length byte's worth
    EXPECT_LT(empty.PercentUsed(), 1u);

    // Fill the heap in steps of 40-character numbers, checking each level.
    auto fitsExactly = [&](int slot) {
        // fitsExactly probes the limit the Room names: one character more must be refused without
        // touching the block, the named length must fit, and clearing the slot restores the fill
        // level.
        const DialPlanStore::Room room = s.GetRoom();
        const unsigned longest = room.LongestNewString();
        if (longest == 0)
            return;
        // At 255 the limit comes from the length byte rather than free room, so no longer string
        // is tried.
        if (longest < 255) {
            std::vector<std::uint8_t> before = e.block;
            EXPECT_FALSE(s.SetSpeedDial(slot, std::string(longest + 1, '3'))) << longest;
            EXPECT_EQ(e.block, before);
        }
        ASSERT_TRUE(s.SetSpeedDial(slot, std::string(longest, '3'))) << longest;
        ASSERT_TRUE(s.SetSpeedDial(slot, std::string()));
    };
    // Each step adds one 21-word number and probes the limit at the new fill level.
    for (int i = 0; s.HeapUsed() + 21 < Geo().heapWords; ++i) {
        char num[48];
        std::snprintf(num, sizeof num, "%040d", i);
        ASSERT_TRUE(s.AddEntry(num, 11, 0)) << i;
        fitsExactly(0);
        EXPECT_STORE_OK(s);
    }
    // The last words one by one.
    for (int slot = 1; s.GetRoom().LongestNewString() > 0 && slot < 100; ++slot) {
        // Short speed dials in slots 1..99 take up the last words, and the limit is probed before
        // each one.
        fitsExactly(0);
        ASSERT_TRUE(s.SetSpeedDial(slot, std::to_string(slot)));
    }
    // Once no string fits, the store reports 100 percent and refuses even a one-character speed
    // dial.
    const DialPlanStore::Room full = s.GetRoom();
    EXPECT_EQ(0u, full.LongestNewString());
    EXPECT_EQ(100u, full.PercentUsed());
    EXPECT_FALSE(s.SetSpeedDial(99, "7"));

    // Nodes run out before the heap: nothing new fits either.
    EmptyStore p;
    // This is the same node-only fill as the pool test: the heap keeps room, but with no free node
    // LongestNewString is 0 and use reads 100 percent.
    for (int i = 0; p.store.HighWater() < Geo().poolWords; ++i)
        ASSERT_TRUE(p.store.AddEntry("5", 11 + i / 256, i % 256));
    EXPECT_EQ(0u, p.store.GetRoom().nodesFree);
    EXPECT_EQ(0u, p.store.GetRoom().LongestNewString());
    EXPECT_EQ(100u, p.store.GetRoom().PercentUsed());
    // A freed node counts again, through the free list.
    ASSERT_TRUE(p.store.RemoveEntry("5", 11, 3));
    // The single freed node admits a string of whatever length the heap now allows.
    EXPECT_EQ(1u, p.store.GetRoom().nodesFree);
    EXPECT_TRUE(p.store.SetSpeedDial(0, std::string(p.store.GetRoom().LongestNewString(), '1')));

    // A view without a block has no room at all.
    EXPECT_EQ(0u, DialPlanStore().GetRoom().LongestNewString());
}

TEST(DialPlanPlan, EntriesRepeatOnlyWithOtherCodes)
{
    // Kinds 2 and 3 list as internal numbers and kind 11 as an other number, so "21" appears once
    // in each list.
    EmptyStore e;
    DialPlanStore& s = e.store;
    ASSERT_TRUE(s.AddEntry("21", 2, 1));
    // An exact duplicate with the same number, kind and port is accepted but changes no byte.
    std::vector<std::uint8_t> once = e.block;
    ASSERT_TRUE(s.AddEntry("21", 2, 1));
    EXPECT_EQ(e.block, once);
    ASSERT_TRUE(s.AddEntry("21", 2, 2));
    ASSERT_TRUE(s.AddEntry("21", 11, 0));
    ASSERT_TRUE(s.AddEntry("20", 3, 1));
    EXPECT_EQ(Internal(s), (Strings{"20", "21"}));
    EXPECT_EQ(Other(s), (Strings{"21"}));
    int kind = 0, port = 0;
    ASSERT_TRUE(s.FindInternalNumber("21", &kind, &port));
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(port, 2);  // the last entry, added after the first
    // Outputs are preset so a failed lookup can be seen to leave them untouched.
    kind = port = -7;
    EXPECT_FALSE(s.FindInternalNumber("99", &kind, &port));
    EXPECT_EQ(kind, -7);
    // With port 2 gone, the earlier entry answers the lookup again.
    ASSERT_TRUE(s.RemoveEntry("21", 2, 2));
    ASSERT_TRUE(s.FindInternalNumber("21", &kind, &port));
    EXPECT_EQ(port, 1);
    EXPECT_TRUE(s.RemoveEntry("21", 2, 9));  // not there: nothing to do
    EXPECT_FALSE(s.AddEntry("", 2, 1));
    EXPECT_STORE_OK(s);
}

TEST(DialPlanMsn, AssignmentsNewestFirstAndRemoval)
{
    EmptyStore e;
    DialPlanStore& s = e.store;
    ASSERT_TRUE(s.AddMsn("5551"));
    // Assigning to an unknown MSN creates it, so 5550 is listed without any AddMsn call.
    ASSERT_TRUE(s.AssignToMsn("5550", "21"));
    ASSERT_TRUE(s.AssignToMsn("5550", "22"));
    // Assigning 21 again neither duplicates it nor moves it to the front, so the order stays 22,
    // 21.
    ASSERT_TRUE(s.AssignToMsn("5550", "21"));
    EXPECT_EQ(Msns(s), (Strings{"5550", "5551"}));
    EXPECT_EQ(Assigned(s, "5550"), (Strings{"22", "21"}));
    ASSERT_TRUE(s.UnassignFromMsn("5550", "22"));
    ASSERT_TRUE(s.UnassignFromMsn("5550", "21"));
    EXPECT_EQ(Msns(s), (Strings{"5550", "5551"}));  // stays without assignments
    ASSERT_TRUE(s.AssignToMsn("5551", "23"));
    ASSERT_TRUE(s.SetMsnBusy("5551", 1));
    EXPECT_EQ(s.GetMsnBusy("5551"), 1u);
    // Removing the MSN also drops its assignments.
    ASSERT_TRUE(s.RemoveMsn("5551"));
    EXPECT_EQ(Msns(s), (Strings{"5550"}));
    EXPECT_TRUE(Assigned(s, "5551").empty());
    // The busy attribute is separate from the MSN list.
    EXPECT_EQ(s.GetMsnBusy("5551"), 1u);
    ASSERT_TRUE(s.SetMsnBusy("5551", 0));
    EXPECT_EQ(s.GetMsnBusy("5551"), 0u);
    // Busy back at 0 removed that attribute, so once the last MSN goes the heap is back to its
    // empty size of one word.
    ASSERT_TRUE(s.RemoveMsn("5550"));
    EXPECT_EQ(s.HeapUsed(), 1);
    EXPECT_STORE_OK(s);
}

TEST(DialPlanAttributes, DefaultsRemoveTheAttribute)
{
    EmptyStore e;
    DialPlanStore& s = e.store;
    ASSERT_TRUE(s.AddEntry("21", 2, 1));
    // These marks are taken after the entry exists, so later growth is measured against the
    // attributes alone.
    const std::uint16_t hw = s.HighWater();
    const std::uint16_t used = s.HeapUsed();
    // There is no flags attribute yet, so the default value is reported.
    EXPECT_EQ(s.GetExtensionFlags("21"), 0x066320C0u);
    ASSERT_TRUE(s.SetExtensionFlags("21", 0x08000000));
    EXPECT_EQ(s.GetExtensionFlags("21"), 0x08000000u);
    ASSERT_TRUE(s.SetTextAttribute("21", 1, "112"));
    ASSERT_TRUE(s.SetTextAttribute("21", 2, "5550"));
    EXPECT_EQ(s.GetTextAttribute("21", 1), "112");
    EXPECT_EQ(s.GetTextAttribute("21", 2), "5550");
    ASSERT_TRUE(s.SetTextAttribute("21", 1, "110"));  // replaces and frees "112"
    EXPECT_EQ(s.GetTextAttribute("21", 1), "110");
    EXPECT_STORE_OK(s);
    // Writing the default value deletes the flags attribute rather than storing it.
    ASSERT_TRUE(s.SetExtensionFlags("21", 0x066320C0));
    EXPECT_EQ(s.GetExtensionFlags("21"), 0x066320C0u);
    // Empty text deletes each text attribute; with all of them gone, heap use returns to its
    // earlier level and the attribute list head reads empty.
    ASSERT_TRUE(s.SetTextAttribute("21", 1, ""));
    ASSERT_TRUE(s.SetTextAttribute("21", 2, ""));
    EXPECT_EQ(s.HeapUsed(), used);
    EXPECT_EQ(s.ListHeadValue(DialPlanStore::kAttributeList), 0xFFFF);
    // Parent, three children and three strings ("112", "5550", "110") went
    // to the free list.
    EXPECT_EQ(s.HighWater(), hw + 7 * 4);
    // The high-water mark stayed at hw + 28 after all seven nodes were freed, because freed nodes
    // go to the free list instead of lowering it; the new flags attribute takes one node from that
    // list.
    ASSERT_TRUE(s.SetExtensionFlags("21", 1));
    EXPECT_EQ(s.HighWater(), hw + 7 * 4);
    EXPECT_FALSE(s.SetTextAttribute("21", 0, "x"));  // not a text key
    EXPECT_STORE_OK(s);
}

TEST(DialPlanDiversions, ThreeServiceCodesPerTarget)
{
    EmptyStore e;
    DialPlanStore& s = e.store;
    // A number with no diversion reads as empty for every type.
    EXPECT_EQ(s.GetDiversion("21", 0), "");
    ASSERT_TRUE(s.SetDiversion("21", "0301234", 1));
    EXPECT_EQ(s.GetDiversion("21", 1), "0301234");
    EXPECT_EQ(s.GetDiversion("21", 0), "");
    // The diversion target is the only string, so it heads the string list.
    std::uint16_t target = s.ListHeadValue(DialPlanStore::kStringList);
    EXPECT_EQ(s.Word(s.PoolBase() + target + 2), 3);  // held by three children
    // Replacing the type 1 target frees the old string; type 2 adds a second target.
    ASSERT_TRUE(s.SetDiversion("21", "0309999", 1));
    ASSERT_TRUE(s.SetDiversion("21", "0", 2));
    EXPECT_EQ(s.GetDiversion("21", 1), "0309999");
    EXPECT_STORE_OK(s);
    // Clearing both types frees every node and string: the heap is back to one word and the
    // diversion list head reads empty.
    ASSERT_TRUE(s.SetDiversion("21", "", 1));
    ASSERT_TRUE(s.SetDiversion("21", "", 2));
    EXPECT_EQ(s.HeapUsed(), 1);
    EXPECT_EQ(s.ListHeadValue(DialPlanStore::kDiversionList), 0xFFFF);
    // Only types 0, 1 and 2 exist, so type 3 is refused.
    EXPECT_FALSE(s.SetDiversion("21", "1", 3));
    EXPECT_STORE_OK(s);
}

TEST(DialPlanPin, FourCharactersSignExtended)
{
    EmptyStore e;
    DialPlanStore& s = e.store;
    // The store sign-extends each PIN byte into a word, so the third character 0xE4 lands in word
    // 14 as 0xFFE4, and the getter returns the original byte.
    ASSERT_TRUE(s.SetPin("12\xE4" "4"));
    EXPECT_EQ(s.Word(14), 0xFFE4);
    EXPECT_EQ(s.GetPin(), "12\xE4" "4");
    // Only exactly four characters are accepted.
    EXPECT_FALSE(s.SetPin("123"));
    EXPECT_FALSE(s.SetPin("12345"));
    // The 32-bit flags split across two words: the low half in word 0, the high half in word 1.
    ASSERT_TRUE(s.SetPbxFlags(0x00220001));
    EXPECT_EQ(s.Word(0), 1);
    EXPECT_EQ(s.Word(1), 0x22);
    EXPECT_EQ(s.GetPbxFlags(), 0x00220001u);
}

TEST(DialPlanDamaged, ZeroBlockOfAResetRecordNeverLoops)
{
    bv::DeviceConfig c;
    std::uint8_t type[2] = {0x01, 0x04};  // 1025 without a main block
    // Only the type header is written, so the main block stays all zeros, as after a reset.
    c.WriteHeaderBytes(bv::hdr::deviceType, type, 2);
    c.SetModified(false);
    DialPlanStore& s = c.GetDialPlanStore();
    // The store attaches to the block but finds it unusable. Reads give empty results or defaults,
    // and every write is refused without changing a byte or marking the record.
    EXPECT_TRUE(s.HasBlock());
    EXPECT_FALSE(s.IsUsable());
    EXPECT_TRUE(Internal(s).empty());
    EXPECT_TRUE(Other(s).empty());
    EXPECT_TRUE(Msns(s).empty());
    EXPECT_EQ(s.GetSpeedDial(5), "");
    EXPECT_EQ(s.GetDiversion("21", 0), "");
    EXPECT_EQ(s.GetExtensionFlags("21"), 0x066320C0u);
    EXPECT_FALSE(s.AddEntry("21", 2, 1));
    EXPECT_FALSE(s.SetSpeedDial(0, "1"));
    EXPECT_FALSE(s.SetPbxFlags(1));
    EXPECT_FALSE(c.IsModified());
    for (std::size_t i = 0; i < bv::kMainSize; ++i)
        ASSERT_EQ(c.GetMainBlock()[i], 0);
}

TEST(DialPlanDamaged, CyclesBadIndicesAndHeapOffsets)
{
    // A good block with a non-empty MSN list and a used speed-dial slot, so each damage below hits
    // live data.
    bv::DeviceConfig base;
    base.ApplyDefaults(1025);
    base.GetDialPlanStore().AssignToMsn("5550", "21");
    base.GetDialPlanStore().SetSpeedDial(0, "0301234");
    const std::uint8_t* good = base.GetMainBlock();
    // Reads word i of the good block, low byte first.
    auto word = [&](std::size_t i) { return std::uint16_t(good[2 * i] | (good[2 * i + 1] << 8)); };

    struct Damage { const char* what; std::size_t word; std::uint16_t value; };
    // Control words as the damages use them: 137 heads the string list, 138 the plan and 139 the
    // MSN list, while 143 holds heap use and 144 the high-water mark.
    const std::uint16_t planHead = word(138);
    const std::uint16_t strHead = word(137);
    const std::uint16_t msnHead = word(139);
    // Each damage overwrites one word. For example, node word 0 links to the next node, so writing
    // the plan head's own offset there makes the plan loop.
    const Damage damages[] = {
        {"plan cycles to itself", 145u + planHead, planHead},
        {"plan head not a node", 138, 3},
        {"plan head past the pool", 138, 1536},
        {"string offset past the heap", 145u + strHead + 1, 1535},
        {"string length past the heap", 1681u + word(145u + strHead + 1), 0x30FF},
        {"heap use beyond the heap", 143, 1537},
        {"slot names a non-string node", 37, planHead},
        {"MSN child list cycles", 145u + msnHead + 2, msnHead},
        {"high-water mark not a node boundary", 144, 7},
    };
    for (const Damage& d : damages) {
        bv::DeviceConfig c;
        c.ApplyDefaults(1025);
        // ApplyDefaults sets the type; the good bytes then replace the whole template block.
        c.WriteMainBytes(0, good, bv::kMainSize);
        std::uint8_t b[2] = {std::uint8_t(d.value), std::uint8_t(d.value >> 8)};
        c.WriteMainBytes(2 * d.word, b, 2);
        // Cleared after the setup writes, so only the store's own writes could set it again.
        c.SetModified(false);
        // The store must detect each damage, answer reads with nothing, refuse writes and leave
        // every byte as it was.
        std::vector<std::uint8_t> before(c.GetMainBlock(), c.GetMainBlock() + bv::kMainSize);
        DialPlanStore& s = c.GetDialPlanStore();
        EXPECT_FALSE(s.IsUsable()) << d.what;
        EXPECT_FALSE(s.CheckInvariants()) << d.what;
        EXPECT_TRUE(Internal(s).empty()) << d.what;
        EXPECT_TRUE(Assigned(s, "5550").empty()) << d.what;
        EXPECT_EQ(s.GetSpeedDial(0), "") << d.what;
        EXPECT_FALSE(s.AddEntry("77", 2, 1)) << d.what;
        EXPECT_FALSE(s.RemoveMsn("5550")) << d.what;
        EXPECT_FALSE(s.SetSpeedDial(0, "")) << d.what;
        EXPECT_EQ(std::vector<std::uint8_t>(c.GetMainBlock(), c.GetMainBlock() + bv::kMainSize), before) << d.what;
        EXPECT_FALSE(c.IsModified()) << d.what;
    }
}

TEST(DialPlanModified, OnlyRealChangesMarkTheRecord)
{
    bv::DeviceConfig c;
    c.ApplyDefaults(1026);
    DialPlanStore& s = c.GetDialPlanStore();
    // Each call below asks for a state the store already has, so none may mark the record.
    s.AddEntry("21", 2, 1);            // exists
    s.SetExtensionFlags("21", 0x066320C0);  // already the default
    s.RemoveEntry("99", 2, 1);         // not there
    s.SetDiversion("21", "", 0);       // none set
    s.SetSpeedDial(3, "");             // already empty
    EXPECT_FALSE(c.IsModified());
    s.SetSpeedDial(3, "0891234");
    EXPECT_TRUE(c.IsModified());
    c.SetModified(false);
    // Writing the same speed dial again is not a change.
    s.SetSpeedDial(3, "0891234");
    EXPECT_FALSE(c.IsModified());
    s.SetChargeUnit(61);
    EXPECT_TRUE(c.IsModified());
}

TEST(DialPlanViews, AReferenceFollowsTheRecord)
{
    bv::DeviceConfig c;
    // Type 257 has no dial-plan geometry, so the view starts without a block.
    c.ApplyDefaults(257);
    DialPlanStore& s = c.GetDialPlanStore();
    EXPECT_FALSE(s.HasBlock());
    c.Reset();
    c.ApplyDefaults(1026);
    // Reset and ApplyDefaults re-point the same view object, so held references follow the record.
    EXPECT_EQ(&c.GetDialPlanStore(), &s);
    EXPECT_TRUE(s.HasEntry("21", 2, 1));
    c.Reset();
    EXPECT_FALSE(c.GetDialPlanStore().HasBlock());
}

TEST(DialPlanViews, OtherTypesHaveNoStore)
{
    // Types without a geometry give a blockless view: writes are refused, reads are empty and the
    // main block stays all zero.
    for (unsigned type : {257u, 1027u}) {
        bv::DeviceConfig c;
        c.ApplyDefaults(type);
        DialPlanStore& s = c.GetDialPlanStore();
        EXPECT_FALSE(s.HasBlock());
        EXPECT_FALSE(s.AddEntry("21", 2, 1));
        EXPECT_FALSE(s.SetPin("1234"));
        EXPECT_EQ(s.GetPin(), "");
        EXPECT_EQ(s.GetBlockedNumberCount(), 0);
        EXPECT_FALSE(c.IsModified());
        for (std::size_t i = 0; i < bv::kMainSize; ++i)
            ASSERT_EQ(c.GetMainBlock()[i], 0);
    }
}

// ---- Random operations against a model ---------------------------------------

namespace {

// The Model mirrors what the store should report and is updated only when a store call succeeds.
struct Model
{
    std::vector<std::string> slots = std::vector<std::string>(121);  // main, 20 blocked, 100 speed
    // code packs kind << 8 | port; entries stay sorted by number, and a new entry goes after every
    // entry whose number is equal or smaller.
    std::vector<std::pair<std::string, int>> plan;                    // (number, code) in list order
    std::map<std::string, Strings> msns;                               // newest first
    // Only non-default values are kept, key 0 for flags and key 3 for busy; a missing key stands
    // for the default that Compare assumes.
    std::map<std::string, std::map<int, std::uint32_t>> values;       // keys 0 and 3
    std::map<std::string, std::map<int, std::string>> texts;          // keys 1 and 2
    std::map<std::string, std::map<int, std::string>> diversions;     // by type
};

// Compares every slot, both number lists, the MSN list with its assignments, and all attributes of
// every one-character number plus any number the model holds values for.
void Compare(const DialPlanStore& s, const Model& m, const std::string& numbers, const char* step)
{
    ASSERT_EQ(s.GetMainNumber(), m.slots[0]) << step;
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(s.GetBlockedNumber(i), m.slots[1 + i]) << step;
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(s.GetSpeedDial(i), m.slots[21 + i]) << step;
    Strings in, other;
    // A number is listed once per run of adjacent plan entries of the same class, so the same
    // number can appear in both lists.
    for (std::size_t i = 0; i < m.plan.size(); ++i) {
        bool internal = DialPlanStore::IsInternalKind(m.plan[i].second >> 8);
        Strings& out = internal ? in : other;
        bool prevSame = i > 0 && m.plan[i - 1].first == m.plan[i].first &&
                        DialPlanStore::IsInternalKind(m.plan[i - 1].second >> 8) == internal;
        if (!prevSame)
            out.push_back(m.plan[i].first);
    }
    ASSERT_EQ(Internal(s), in) << step;
    ASSERT_EQ(Other(s), other) << step;
    Strings msnList;
    // std::map iterates keys in sorted order, which is the order Msns is expected to return.
    for (auto& e : m.msns) {
        msnList.push_back(e.first);
        ASSERT_EQ(Assigned(s, e.first), e.second) << step;
    }
    ASSERT_EQ(Msns(s), msnList) << step;
    std::set<std::string> names;
    // All one-character numbers are checked whether or not the model holds them, so a stray
    // attribute in the store shows up as a non-default value.
    for (char c : numbers)
        names.insert(std::string(1, c));
    for (auto& e : m.values)
        names.insert(e.first);
    for (auto& e : m.texts)
        names.insert(e.first);
    for (auto& e : m.diversions)
        names.insert(e.first);
    for (const std::string& n : names) {
        auto v = m.values.find(n);
        // These are the defaults for a number with no stored value.
        std::uint32_t flags = 0x066320C0, busy = 0;
        if (v != m.values.end()) {
            if (v->second.count(0))
                flags = v->second.at(0);
            if (v->second.count(3))
                busy = v->second.at(3);
        }
        ASSERT_EQ(s.GetExtensionFlags(n), flags) << step;
        ASSERT_EQ(s.GetMsnBusy(n), busy) << step;
        for (int key : {1, 2}) {
            auto t = m.texts.find(n);
            std::string want = t != m.texts.end() && t->second.count(key) ? t->second.at(key) : std::string();
            ASSERT_EQ(s.GetTextAttribute(n, key), want) << step;
        }
        for (int type = 0; type < 3; ++type) {
            auto d = m.diversions.find(n);
            std::string want = d != m.diversions.end() && d->second.count(type) ? d->second.at(type) : std::string();
            ASSERT_EQ(s.GetDiversion(n, type), want) << step;
        }
    }
}

} // namespace

TEST(DialPlanRandom, LongSequencesKeepTheInvariants)
{
    // The fixed seed makes a failing step repeat exactly.
    std::mt19937 rng(20261212);
    const std::string numbers = "0123456789#*";
    for (int round = 0; round < 4; ++round) {
        EmptyStore e;
        DialPlanStore& s = e.store;
        Model m;
        // Short numbers from a small alphabet collide often; long ones fill
        // the heap in some rounds.
        const int maxLen = round < 2 ? 4 : 40;
        // num draws lengths from 1 to maxLen but forces length 1 one time in three, which keeps
        // collisions frequent.
        auto num = [&]() {
            std::string n;
            int len = 1 + int(rng() % unsigned(maxLen));
            if (rng() % 3 == 0)
                len = 1;
            for (int i = 0; i < len; ++i)
                n.push_back(numbers[rng() % numbers.size()]);
            return n;
        };
        for (int step = 0; step < 2500; ++step) {
            // Snapshot for the refusal check after the operation.
            std::vector<std::uint8_t> before = e.block;
            // b is empty one time in five, which exercises the clearing path of every setter.
            std::string a = num(), b = rng() % 5 == 0 ? std::string() : num();
            int op = int(rng() % 13);
            bool ok = false;
            switch (op) {
            case 0: {
                int slot = int(rng() % 121);
                // Slot 0 is the main number, 1..20 the blocked numbers and 21..120 the speed
                // dials, matching the model's slot vector.
                ok = slot == 0 ? s.SetMainNumber(b) : slot <= 20 ? s.SetBlockedNumber(slot - 1, b)
                                                                  : s.SetSpeedDial(slot - 21, b);
                if (ok)
                    m.slots[std::size_t(slot)] = b;
                break;
            }
            case 1: {
                int kind = 1 + int(rng() % 5), port = int(rng() % 3);
                // Codes pack kind and port as in the model; kind 3, port 2 gives 0x302.
                int code = (kind << 8) | port;
                bool exists = false;
                for (auto& p : m.plan)
                    exists |= p.first == a && p.second == code;
                ok = s.AddEntry(a, kind, port);
                // A duplicate succeeds without changing the store, so the model inserts only new
                // entries. Each goes after every equal or smaller number, keeping insertion order
                // within a number.
                if (ok && !exists) {
                    auto at = m.plan.begin();
                    while (at != m.plan.end() && at->first <= a)
                        ++at;
                    m.plan.insert(at, {a, code});
                }
                break;
            }
            case 2: {
                if (m.plan.empty())
                    break;
                auto p = m.plan[rng() % m.plan.size()];
                // Removing an entry that exists must succeed, even on a full store.
                ok = s.RemoveEntry(p.first, p.second >> 8, p.second & 0xFF);
                ASSERT_TRUE(ok);
                m.plan.erase(std::find(m.plan.begin(), m.plan.end(), p));
                break;
            }
            case 3:
                ok = s.AddMsn(a);
                if (ok)
                    m.msns[a];
                break;
            case 4:
                // RemoveMsn must succeed whether or not the MSN exists.
                ok = s.RemoveMsn(a);
                ASSERT_TRUE(ok);
                m.msns.erase(a);
                break;
            case 5:
                // Assigning an empty number is not exercised.
                if (b.empty())
                    break;
                ok = s.AssignToMsn(a, b);
                if (ok) {
                    Strings& v = m.msns[a];
                    // A repeated assignment keeps its place; a new one goes to the front.
                    if (std::find(v.begin(), v.end(), b) == v.end())
                        v.insert(v.begin(), b);
                }
                break;
            case 6:
                // Unassigning must succeed even when the MSN or the assignment is absent.
                ok = s.UnassignFromMsn(a, b);
                ASSERT_TRUE(ok);
                if (m.msns.count(a)) {
                    Strings& v = m.msns[a];
                    v.erase(std::remove(v.begin(), v.end(), b), v.end());
                }
                break;
            case 7: {
                // Half the time this is the default value, which deletes the attribute instead of
                // storing it.
                std::uint32_t flags = rng() % 2 ? 0x066320C0u : rng();
                ok = s.SetExtensionFlags(a, flags);
                if (ok) {
                    if (flags == 0x066320C0u)
                        m.values[a].erase(0);
                    else
                        m.values[a][0] = flags;
                }
                break;
            }
            case 8: {
                // Busy 0 is the default and deletes the attribute; otherwise the value is drawn
                // from 0..3.
                std::uint32_t v = rng() % 2 ? 0 : rng() % 4;
                ok = s.SetMsnBusy(a, v);
                if (ok) {
                    if (v == 0)
                        m.values[a].erase(3);
                    else
                        m.values[a][3] = v;
                }
                break;
            }
            case 9:
            case 10: {
                // Only keys 1 and 2 are text keys.
                int key = 1 + int(rng() % 2);
                ok = s.SetTextAttribute(a, key, b);
                if (ok) {
                    if (b.empty())
                        m.texts[a].erase(key);
                    else
                        m.texts[a][key] = b;
                }
                break;
            }
            // Ops 11 and 12 set or clear one of the three diversion types.
            default: {
                int type = int(rng() % 3);
                ok = s.SetDiversion(a, b, type);
                if (ok) {
                    if (b.empty())
                        m.diversions[a].erase(type);
                    else
                        m.diversions[a][type] = b;
                }
                break;
            }
            }
            // A refused operation must leave every byte of the block as it was.
            if (!ok) {
                ASSERT_EQ(e.block, before) << "refused step " << step << " op " << op;
            }
            // Both checkers run after every step, so a broken invariant is caught at the step that
            // made it.
            std::string err = storetest::CheckStore(s);
            ASSERT_EQ(err, "") << "round " << round << " step " << step << " op " << op;
            std::string why;
            ASSERT_TRUE(s.CheckInvariants(&why)) << why;
            // The full model comparison costs more, so it runs every 50 steps and once at the end
            // of each round.
            if (step % 50 == 0)
                Compare(s, m, numbers, "periodic");
        }
        Compare(s, m, numbers, "end");
    }
}
