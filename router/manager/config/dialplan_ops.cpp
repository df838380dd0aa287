// Dial-plan store: the operations the pages, the report and the links use.
#include "config/dialplan_impl.h"

namespace bv {
namespace {

using Impl = DialPlanStore::Impl;
constexpr std::uint16_t kNone = DialPlanStore::kNone;
// The three diversion service codes for each type. GetDiversion tries them in this order and
// returns the first non-empty target. SetDiversion writes or clears all three together.
const std::uint16_t kServiceCodes[3] = {1, 3, 32};

// Packs a numbering-plan entry into one word, kind in the high byte and port in the low byte. Only
// the low 8 bits of each are kept, so kind 2 with port 5 gives 0x0205, and port 261 gives the same
// low byte as port 5.
std::uint16_t EntryCode(int kind, int port) { return std::uint16_t(((kind & 0xFF) << 8) | (port & 0xFF)); }

// A usable view for lookups, or null (then the caller answers empty).
bool Usable(const Impl& m) { return m.Validate(false, nullptr); }

// Replaces the string a word refers to. The new text's reference (taken by
// Intern) becomes the word's; the old one is released.
bool StoreSlot(Impl& m, std::size_t pos, const std::string& text)
{
    // Intern either adds a reference to a stored string or creates it with count 1. The empty text
    // maps to node 0, which carries no count.
    std::uint16_t s = m.Intern(text);
    if (s == kNone)
        return false;
    // The new reference is stored before the old one is released, so setting a slot to the text it
    // already holds raises the count and then lowers it, and never frees the string in between.
    std::uint16_t old = m.W(pos);
    m.SetW(pos, s);
    m.Release(old);
    return true;
}

// Reads the string one word refers to. pos must lie below end, the first word past the slot range.
// An unusable block, a word 0 or an invalid node all give the empty string.
std::string ReadSlot(const DialPlanStore& store, std::size_t pos, std::size_t end)
{
    Impl m(store);
    if (pos >= end || !Usable(m))
        return std::string();
    return m.Str(m.W(pos));
}

// Finds the code of the last numbering-plan entry of `number` whose kind
// passes `want`.
template <class P>
bool FindLast(const DialPlanStore& store, const std::string& number, P want, int* kind, int* port)
{
    Impl m(store);
    if (!Usable(m))
        return false;
    std::uint16_t s = m.Lookup(number);
    if (s == kNone)
        return false;
    std::uint16_t code = kNone;
    // The whole list is walked and each match overwrites code, so the result is the last match in
    // list order, not the first.
    m.Walk(m.W(m.HeadPos(DialPlanStore::kDialCodeList)), [&](std::uint16_t n) {
        if (m.N(n, 1) == s && want(m.N(n, 2) >> 8))
            code = m.N(n, 2);
        return true;
    });
    if (code == kNone)
        return false;
    // kind and port may be null when the caller only needs to know whether a match exists.
    if (kind)
        *kind = code >> 8;
    if (port)
        *port = code & 0xFF;
    return true;
}

// Numbers of the numbering plan whose kind passes `want`, in list order; a
// number repeats only when its entries are not next to each other.
template <class P>
void ListNumbers(const DialPlanStore& store, P want, std::vector<std::string>& out)
{
    out.clear();
    Impl m(store);
    if (!Usable(m))
        return;
    // prevWanted and prevString describe the node just before the current one, whether or not it
    // passed the filter. For entries A internal, A internal, B other, A internal, the internal
    // list is A, A, because B breaks the run.
    bool prevWanted = false;
    std::uint16_t prevString = kNone;
    m.Walk(m.W(m.HeadPos(DialPlanStore::kDialCodeList)), [&](std::uint16_t n) {
        bool wanted = want(m.N(n, 2) >> 8);
        std::uint16_t s = m.N(n, 1);
        if (wanted && !(prevWanted && prevString == s))
            out.push_back(m.Str(s));
        prevWanted = wanted;
        prevString = s;
        return true;
    });
}

// Every kind the internal test rejects counts as other, so each entry lands in exactly one of the
// two lists.
bool IsOtherKind(int kind) { return !DialPlanStore::IsInternalKind(kind); }

// Attribute child of a stored number, or kNone.
std::uint16_t FindAttribute(const Impl& m, const std::string& number, int key)
{
    std::uint16_t s = m.Lookup(number);
    // Node 0 is the empty string and never gets a map entry, so it is answered as absent without
    // walking the map.
    if (s == kNone || s == 0)
        return kNone;
    std::uint16_t p = m.FindParent(DialPlanStore::kAttributeList, s);
    return p == kNone ? kNone : m.FindChild(p, std::uint16_t(key));
}

std::uint32_t GetValueAttribute(const DialPlanStore& store, const std::string& number, int key, std::uint32_t def)
{
    Impl m(store);
    if (!Usable(m))
        return def;
    std::uint16_t c = FindAttribute(m, number, key);
    if (c == kNone)
        return def;
    // A value attribute keeps its low 16 bits in child word 2 and its high 16 bits in word 3.
    return std::uint32_t(m.N(c, 2)) | (std::uint32_t(m.N(c, 3)) << 16);
}

// For these two keys, child word 2 holds a string node reference rather than a number, and that
// reference must be released when the child goes.
bool IsTextKey(int key) { return key == DialPlanStore::kAttrEmergency || key == DialPlanStore::kAttrOutgoingMsn; }

// Removes the attribute `key` of `number` (and the number's map entry when it
// was the last attribute).
void RemoveAttribute(Impl& m, const std::string& number, int key)
{
    std::uint16_t s = m.Lookup(number);
    if (s == kNone || s == 0)
        return;
    std::uint16_t p = m.FindParent(DialPlanStore::kAttributeList, s);
    std::uint16_t c = p == kNone ? kNone : m.FindChild(p, std::uint16_t(key));
    if (c == kNone)
        return;
    if (IsTextKey(key))
        m.Release(m.N(c, 2));
    m.DropChild(p, c);
    // Dropping an emptied map entry also releases the number's reference that the entry held.
    m.DropParentIfEmpty(DialPlanStore::kAttributeList, p);
}

// Sets the attribute `key` of `number` to (lo, hi); for a text key `lo` is a
// string node whose reference the child takes over from the caller.
bool SetAttribute(Impl& m, const std::string& number, int key, std::uint16_t lo, std::uint16_t hi)
{
    // Interning the number gives a temporary reference. FindOrInsertParent adds its own when it
    // creates the map entry, and the temporary one is dropped at the end whatever happened.
    std::uint16_t s = m.Intern(number);
    if (s == kNone)
        return false;
    bool created = false;
    std::uint16_t p = m.FindOrInsertParent(DialPlanStore::kAttributeList, s, &created);
    bool ok = p != kNone;
    if (ok) {
        std::uint16_t c = m.FindChild(p, std::uint16_t(key));
        // A new child is pushed at the front of the parent's child list; an existing one is
        // overwritten in place.
        if (c == kNone)
            c = m.AddChild(p, std::uint16_t(key), lo, hi);
        else {
            std::uint16_t old = m.N(c, 2);
            m.SetN(c, 2, lo);
            m.SetN(c, 3, hi);
            // The previous text is released only after the new node is stored, so setting the same
            // text again keeps the string alive.
            if (IsTextKey(key))
                m.Release(old);
        }
        ok = c != kNone;
    }
    m.Release(s);
    return ok;
}

} // namespace

// ---- Header --------------------------------------------------------------------

std::uint32_t DialPlanStore::GetPbxFlags() const
{
    Impl m(*this);
    // Only the block pointer is checked, not the structure, so flags read even from a block that
    // fails validation. Words 0 and 1 hold the low and high halves.
    return m.Ok() ? std::uint32_t(m.W(0)) | (std::uint32_t(m.W(1)) << 16) : 0;
}

bool DialPlanStore::SetPbxFlags(std::uint32_t flags)
{
    // Running through Mutate means the call is refused on a block that fails the quick check. The
    // owner is marked modified only when a byte actually changes.
    return Impl::Mutate(*this, [&](Impl& m) {
        m.SetW(0, std::uint16_t(flags));
        m.SetW(1, std::uint16_t(flags >> 16));
        return true;
    });
}

unsigned DialPlanStore::GetChargeUnit() const
{
    Impl m(*this);
    return m.Ok() ? m.W(2) : 0;
}

bool DialPlanStore::SetChargeUnit(unsigned price)
{
    return Impl::Mutate(*this, [&](Impl& m) {
        // The price is truncated to 16 bits.
        m.SetW(2, std::uint16_t(price));
        return true;
    });
}

std::string DialPlanStore::GetPin() const
{
    Impl m(*this);
    std::string pin;
    // The PIN is the low byte of each of words 12 to 15, ending at the first NUL, so a NUL in the
    // third position reads back as a two-character PIN.
    for (std::size_t i = 12; m.Ok() && i < 16; ++i) {
        char c = char(m.W(i) & 0xFF);
        if (c == '\0')
            break;
        pin.push_back(c);
    }
    return pin;
}

bool DialPlanStore::SetPin(const std::string& pin)
{
    // Only exactly four characters are accepted; no shorter PIN can be stored through this call.
    if (pin.size() != 4)
        return false;
    return Impl::Mutate(*this, [&](Impl& m) {
        for (std::size_t i = 0; i < 4; ++i)
            m.SetW(12 + i, std::uint16_t(std::int16_t(static_cast<signed char>(pin[i]))));
        return true;
    });
}

// ---- Slots ---------------------------------------------------------------------

std::string DialPlanStore::GetMainNumber() const { return ReadSlot(*this, 16, 17); }

bool DialPlanStore::SetMainNumber(const std::string& number)
{
    return Impl::Mutate(*this, [&](Impl& m) { return StoreSlot(m, m.MainNumberPos(), number); });
}

// The slot counts come from the geometry and read 0 without a block, which makes every index check
// below fail.
int DialPlanStore::GetBlockedNumberCount() const { return HasBlock() ? m_geo.blockedSlots : 0; }
int DialPlanStore::GetSpeedDialCount() const { return HasBlock() ? m_geo.speedDialSlots : 0; }

std::string DialPlanStore::GetBlockedNumber(int i) const
{
    if (i < 0 || i >= GetBlockedNumberCount())
        return std::string();
    // The end bound is the first word past the blocked slots, so a read never strays into the
    // speed-dial slots.
    return ReadSlot(*this, 17 + std::size_t(i), 17 + std::size_t(m_geo.blockedSlots));
}

bool DialPlanStore::SetBlockedNumber(int i, const std::string& number)
{
    if (i < 0 || i >= GetBlockedNumberCount())
        return false;
    return Impl::Mutate(*this, [&](Impl& m) { return StoreSlot(m, m.BlockedPos(i), number); });
}

std::string DialPlanStore::GetSpeedDial(int i) const
{
    if (i < 0 || i >= GetSpeedDialCount())
        return std::string();
    Impl m(*this);
    // The speed-dial slots end where the control area begins, at ctl.
    return ReadSlot(*this, m.SpeedDialPos(i), m.ctl);
}

bool DialPlanStore::SetSpeedDial(int i, const std::string& number)
{
    if (i < 0 || i >= GetSpeedDialCount())
        return false;
    return Impl::Mutate(*this, [&](Impl& m) { return StoreSlot(m, m.SpeedDialPos(i), number); });
}

// ---- Numbering plan ------------------------------------------------------------

bool DialPlanStore::HasEntry(const std::string& number, int kind, int port) const
{
    Impl m(*this);
    if (!Usable(m))
        return false;
    std::uint16_t s = m.Lookup(number);
    if (s == kNone)
        return false;
    std::uint16_t code = EntryCode(kind, port);
    bool found = false;
    m.Walk(m.W(m.HeadPos(kDialCodeList)), [&](std::uint16_t n) {
        // found is reassigned on every node, and the walk stops as soon as it becomes true.
        found = m.N(n, 1) == s && m.N(n, 2) == code;
        return !found;
    });
    return found;
}

void DialPlanStore::ListEntries(const std::string& number, std::vector<std::pair<int, int>>& out) const
{
    out.clear();
    Impl m(*this);
    if (!Usable(m))
        return;
    const std::uint16_t s = m.Lookup(number);
    if (s == kNone)
        return;
    m.Walk(m.W(m.HeadPos(kDialCodeList)), [&](std::uint16_t n) {
        if (m.N(n, 1) == s)
            out.emplace_back(m.N(n, 2) >> 8, m.N(n, 2) & 0xFF);
        return true;
    });
}

bool DialPlanStore::AddEntry(const std::string& number, int kind, int port)
{
    // The empty number would map to string node 0, so it is rejected before any walk.
    if (number.empty())
        return false;
    // An entry already present counts as success and leaves the block untouched.
    if (HasEntry(number, kind, port))
        return true;
    return Impl::Mutate(*this, [&](Impl& m) {
        std::uint16_t s = m.Intern(number);
        if (s == kNone)
            return false;
        // After the entries with an equal number.
        std::size_t link = m.HeadPos(kDialCodeList);
        // link ends at the link word of the last entry whose number sorts at or below the new one,
        // so equal numbers stay together and the new entry follows them. For 10, 12, 12, 15 and a
        // new 12, it lands between the second 12 and 15.
        m.Walk(m.W(link), [&](std::uint16_t n) {
            if (m.Compare(m.N(n, 1), number) > 0)
                return false;
            link = m.LinkPos(n);
            return true;
        });
        // On false, Mutate restores the block, so the reference Intern took needs no release on
        // this path.
        std::uint16_t n = m.Alloc();
        if (n == kNone)
            return false;
        m.SetN(n, 0, m.W(link));
        m.SetN(n, 1, s);
        m.SetN(n, 2, EntryCode(kind, port));
        m.SetN(n, 3, 0);
        m.SetW(link, n);
        // AddRef then Release leaves the count one above its value before Intern; that one
        // reference belongs to the new entry.
        m.AddRef(s);
        m.Release(s);
        return true;
    });
}

bool DialPlanStore::RemoveEntry(const std::string& number, int kind, int port)
{
    // When nothing matches, the answer is whether the block is usable: true with nothing to do,
    // false when the block fails the check.
    if (!HasEntry(number, kind, port))
        return IsUsable();
    return Impl::Mutate(*this, [&](Impl& m) {
        std::uint16_t s = m.Lookup(number);
        std::uint16_t code = EntryCode(kind, port);
        std::uint16_t found = kNone;
        // Only the first match is removed; AddEntry never adds a second identical pair.
        m.Walk(m.W(m.HeadPos(kDialCodeList)), [&](std::uint16_t n) {
            if (m.N(n, 1) == s && m.N(n, 2) == code)
                found = n;
            return found == kNone;
        });
        if (found == kNone || !m.Unlink(m.HeadPos(kDialCodeList), found))
            return false;
        m.Free(found);
        // Releases the entry's reference on its number; this can remove the string and compact the
        // heap.
        m.Release(s);
        return true;
    });
}

void DialPlanStore::ListInternalNumbers(std::vector<std::string>& out) const
{
    ListNumbers(*this, &DialPlanStore::IsInternalKind, out);
}

void DialPlanStore::ListOtherNumbers(std::vector<std::string>& out) const { ListNumbers(*this, &IsOtherKind, out); }

bool DialPlanStore::FindInternalNumber(const std::string& number, int* kind, int* port) const
{
    return FindLast(*this, number, &DialPlanStore::IsInternalKind, kind, port);
}

bool DialPlanStore::FindOtherNumber(const std::string& number, int* kind, int* port) const
{
    return FindLast(*this, number, &IsOtherKind, kind, port);
}

// ---- MSNs ----------------------------------------------------------------------

bool DialPlanStore::AddMsn(const std::string& msn)
{
    if (msn.empty())
        return false;
    return Impl::Mutate(*this, [&](Impl& m) {
        std::uint16_t s = m.Intern(msn);
        if (s == kNone)
            return false;
        bool created;
        std::uint16_t p = m.FindOrInsertParent(kMsnList, s, &created);
        // The MSN entry holds its own reference, so Intern's is dropped. Adding an MSN already
        // present leaves every byte as it was.
        m.Release(s);
        return p != kNone;
    });
}

bool DialPlanStore::RemoveMsn(const std::string& msn)
{
    return Impl::Mutate(*this, [&](Impl& m) {
        std::uint16_t s = m.Lookup(msn);
        std::uint16_t p = (s == kNone || s == 0) ? kNone : m.FindParent(kMsnList, s);
        if (p == kNone)
            return true;
        // Children are collected first because DropChild unlinks and frees nodes, which would
        // disturb a walk over the same list.
        std::vector<std::uint16_t> children;
        m.Walk(m.N(p, 2), [&](std::uint16_t c) {
            children.push_back(c);
            return true;
        });
        for (std::uint16_t c : children) {
            // Each child holds a reference on its assigned number, released before the child goes.
            m.Release(m.N(c, 1));
            m.DropChild(p, c);
        }
        m.Unlink(m.HeadPos(kMsnList), p);
        // Unlink rewrites only the previous node's link word, so the parent's word 1 is still
        // intact here.
        m.Release(m.N(p, 1));
        m.Free(p);
        return true;
    });
}

bool DialPlanStore::AssignToMsn(const std::string& msn, const std::string& number)
{
    if (msn.empty() || number.empty())
        return false;
    return Impl::Mutate(*this, [&](Impl& m) {
        std::uint16_t s = m.Intern(msn);
        // The number is interned only if the MSN was. Any failure leaves ok false and Mutate rolls
        // the block back.
        std::uint16_t t = s == kNone ? kNone : m.Intern(number);
        bool ok = t != kNone;
        if (ok) {
            bool created;
            std::uint16_t p = m.FindOrInsertParent(kMsnList, s, &created);
            ok = p != kNone;
            // An existing assignment is left as is, so assigning twice keeps one child.
            if (ok && m.FindChild(p, t) == kNone) {
                ok = m.AddChild(p, t, 0, 0) != kNone;
                if (ok)
                    m.AddRef(t);
            }
        }
        // These drop the temporary references from Intern; the child and the map entry keep their
        // own. Release of 0 does nothing, which is how a failed Intern is skipped.
        m.Release(t == kNone ? 0 : t);
        m.Release(s == kNone ? 0 : s);
        return ok;
    });
}

bool DialPlanStore::UnassignFromMsn(const std::string& msn, const std::string& number)
{
    return Impl::Mutate(*this, [&](Impl& m) {
        std::uint16_t s = m.Lookup(msn), t = m.Lookup(number);
        // Nothing stored means nothing assigned, which counts as success.
        if (s == kNone || s == 0 || t == kNone || t == 0)
            return true;
        std::uint16_t p = m.FindParent(kMsnList, s);
        std::uint16_t c = p == kNone ? kNone : m.FindChild(p, t);
        if (c == kNone)
            return true;
        // The MSN entry stays even after its last assignment goes; only RemoveMsn removes it.
        m.DropChild(p, c);
        m.Release(t);
        return true;
    });
}

void DialPlanStore::ListMsns(std::vector<std::string>& out) const
{
    out.clear();
    Impl m(*this);
    if (!Usable(m))
        return;
    m.Walk(m.W(m.HeadPos(kMsnList)), [&](std::uint16_t n) {
        // FindOrInsertParent keeps the MSN list in ascending string order, so the output is
        // sorted.
        out.push_back(m.Str(m.N(n, 1)));
        return true;
    });
}

void DialPlanStore::ListAssigned(const std::string& msn, std::vector<std::string>& out) const
{
    out.clear();
    Impl m(*this);
    if (!Usable(m))
        return;
    std::uint16_t s = m.Lookup(msn);
    std::uint16_t p = (s == kNone || s == 0) ? kNone : m.FindParent(kMsnList, s);
    if (p == kNone)
        return;
    // AddChild pushes at the front, so assigned numbers come out newest first.
    m.Walk(m.N(p, 2), [&](std::uint16_t c) {
        out.push_back(m.Str(m.N(c, 1)));
        return true;
    });
}

// ---- Attributes ----------------------------------------------------------------

std::uint32_t DialPlanStore::GetExtensionFlags(const std::string& number) const
{
    // The empty number has its own fixed answer and is never looked up.
    if (number.empty())
        return kEmptyNumberExtensionFlags;
    return GetValueAttribute(*this, number, kAttrExtensionFlags, kDefaultExtensionFlags);
}

bool DialPlanStore::SetExtensionFlags(const std::string& number, std::uint32_t flags)
{
    if (number.empty())
        return false;
    return Impl::Mutate(*this, [&](Impl& m) {
        // A value equal to the default is stored as absence, so the map entry goes away and a read
        // falls back to the default.
        if (flags == kDefaultExtensionFlags) {
            RemoveAttribute(m, number, kAttrExtensionFlags);
            return true;
        }
        return SetAttribute(m, number, kAttrExtensionFlags, std::uint16_t(flags), std::uint16_t(flags >> 16));
    });
}

std::uint32_t DialPlanStore::GetMsnBusy(const std::string& msn) const
{
    if (msn.empty())
        return 0;
    return GetValueAttribute(*this, msn, kAttrMsnBusy, 0);
}

bool DialPlanStore::SetMsnBusy(const std::string& msn, std::uint32_t value)
{
    if (msn.empty())
        return false;
    return Impl::Mutate(*this, [&](Impl& m) {
        // Zero is stored as absence, matching the default GetMsnBusy returns.
        if (value == 0) {
            RemoveAttribute(m, msn, kAttrMsnBusy);
            return true;
        }
        return SetAttribute(m, msn, kAttrMsnBusy, std::uint16_t(value), std::uint16_t(value >> 16));
    });
}

std::string DialPlanStore::GetTextAttribute(const std::string& number, int key) const
{
    Impl m(*this);
    // Only the two text keys are read; a value key holds a number, not a string node, in word 2.
    if (!IsTextKey(key) || number.empty() || !Usable(m))
        return std::string();
    std::uint16_t c = FindAttribute(m, number, key);
    return c == kNone ? std::string() : m.Str(m.N(c, 2));
}

bool DialPlanStore::SetTextAttribute(const std::string& number, int key, const std::string& text)
{
    if (!IsTextKey(key) || number.empty())
        return false;
    return Impl::Mutate(*this, [&](Impl& m) {
        // Empty text removes the attribute, which also releases its string.
        if (text.empty()) {
            RemoveAttribute(m, number, key);
            return true;
        }
        std::uint16_t t = m.Intern(text);
        if (t == kNone)
            return false;
        // The child takes over the reference Intern took.
        return SetAttribute(m, number, key, t, 0);
    });
}

// ---- Diversions ----------------------------------------------------------------

std::string DialPlanStore::GetDiversion(const std::string& number, int type) const
{
    Impl m(*this);
    // Only types 0 to 2 are accepted; the type becomes the high byte of each child key.
    if (number.empty() || type < 0 || type > 2 || !Usable(m))
        return std::string();
    std::uint16_t s = m.Lookup(number);
    std::uint16_t p = (s == kNone || s == 0) ? kNone : m.FindParent(kDiversionList, s);
    if (p == kNone)
        return std::string();
    for (std::uint16_t service : kServiceCodes) {
        // The child key combines type and service, so type 2 with service 3 gives 515. A child
        // whose target is 0 is skipped and the next service is tried.
        std::uint16_t c = m.FindChild(p, std::uint16_t(type * 256 + service));
        if (c != kNone && m.N(c, 2) != 0)
            return m.Str(m.N(c, 2));
    }
    return std::string();
}

bool DialPlanStore::SetDiversion(const std::string& number, const std::string& target, int type)
{
    if (number.empty() || type < 0 || type > 2)
        return false;
    return Impl::Mutate(*this, [&](Impl& m) {
        // Clearing removes all three service children of this type, releasing each target, and
        // drops the number's entry once no child of any type is left.
        if (target.empty()) {
            std::uint16_t s = m.Lookup(number);
            std::uint16_t p = (s == kNone || s == 0) ? kNone : m.FindParent(kDiversionList, s);
            if (p == kNone)
                return true;
            for (std::uint16_t service : kServiceCodes) {
                std::uint16_t c = m.FindChild(p, std::uint16_t(type * 256 + service));
                if (c != kNone) {
                    m.Release(m.N(c, 2));
                    m.DropChild(p, c);
                }
            }
            m.DropParentIfEmpty(kDiversionList, p);
            return true;
        }
        // The number and target are interned in turn. Any failure leaves ok false, the loop does
        // nothing, and Mutate restores the block.
        std::uint16_t s = m.Intern(number);
        std::uint16_t t = s == kNone ? kNone : m.Intern(target);
        bool ok = t != kNone;
        bool created;
        std::uint16_t p = ok ? m.FindOrInsertParent(kDiversionList, s, &created) : kNone;
        ok = ok && p != kNone;
        for (std::uint16_t service : kServiceCodes) {
            if (!ok)
                break;
            std::uint16_t key = std::uint16_t(type * 256 + service);
            std::uint16_t c = m.FindChild(p, key);
            if (c == kNone) {
                // A new child starts with target 0, so the Release of old below does nothing for
                // it.
                c = m.AddChild(p, key, 0, 0);
                ok = c != kNone;
                if (!ok)
                    break;
            }
            std::uint16_t old = m.N(c, 2);
            m.SetN(c, 2, t);
            // Each of the three children holds its own reference on the target, so one diversion
            // adds three references.
            m.AddRef(t);
            m.Release(old);
        }
        m.Release(t == kNone ? 0 : t);
        m.Release(s == kNone ? 0 : s);
        return ok;
    });
}

} // namespace bv
