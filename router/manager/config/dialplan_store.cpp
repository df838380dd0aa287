// Dial-plan store: geometry, word access, strings, node pool and the
// structural check.
#include "config/dialplan_store.h"

#include <algorithm>
#include <cstring>

#include "config/dialplan_impl.h"

namespace bv {

namespace {
const DialPlanStore::Geometry kPbxGeometry = {20, 100, 1536, 1536, 25};

// Keeps only the first reason reported, so a later check cannot overwrite the one that failed
// first. A null why is ignored.
void Fail(std::string* why, const std::string& text)
{
    if (why && why->empty())
        *why = text;
}
} // namespace

const DialPlanStore::Geometry* DialPlanStore::GeometryFor(unsigned deviceType)
{
    // Only these two device types have a layout; any other type gets null.
    return deviceType == 1025 || deviceType == 1026 ? &kPbxGeometry : nullptr;
}

DialPlanStore::DialPlanStore() = default;

DialPlanStore::DialPlanStore(std::uint8_t* block, std::size_t size, const Geometry& geometry, bool* modified)
    : m_geo(geometry), m_modified(modified)
{
    // The header words up to the PIN and main number are fixed (17 words)
    // and the control area holds 8 words after the slots.
    bool fits = geometry.controlWords == 25 && geometry.poolWords % 4 == 0 && geometry.poolWords >= 8 &&
                geometry.heapWords >= 2 && geometry.TotalWords() * 2 <= size;
    // A block that is null or does not fit is not kept. m_block then stays null, and every later
    // access reads as absent.
    if (block && fits) {
        m_block = block;
        m_size = size;
    }
}

// ---- Impl: words ---------------------------------------------------------------

DialPlanStore::Impl::Impl(const DialPlanStore& s)
{
    // Without a block all positions stay 0, total included, so W and SetW reject every index.
    if (!s.m_block)
        return;
    m_block = s.m_block;
    total = s.m_geo.TotalWords();
    // Layout in words: 0 and 1 flags, 2 charge unit, 12 to 15 PIN, 16 main number. Then come the
    // blocked slots, the speed-dial slots, 8 control words, the node pool and the string heap.
    ctl = 17 + std::size_t(s.m_geo.blockedSlots) + s.m_geo.speedDialSlots;
    // The control words hold the list heads from offset 0, the free-list head at 5, the heap use
    // mark at 6 and the node high-water mark at 7.
    pool = ctl + 8;
    poolWords = s.m_geo.poolWords;
    heap = pool + poolWords;
    heapWords = s.m_geo.heapWords;
    m_speedBase = 17 + std::size_t(s.m_geo.blockedSlots);
}

std::size_t DialPlanStore::Impl::SpeedDialPos(int i) const { return m_speedBase + std::size_t(i); }

std::uint16_t DialPlanStore::Impl::W(std::size_t i) const
{
    if (!m_block || i >= total)
        return kNone;
    // Words are little-endian: the low byte comes first.
    return std::uint16_t(m_block[2 * i] | (m_block[2 * i + 1] << 8));
}

void DialPlanStore::Impl::SetW(std::size_t i, std::uint16_t v)
{
    if (!m_block || i >= total)
        return;
    m_block[2 * i] = std::uint8_t(v);
    m_block[2 * i + 1] = std::uint8_t(v >> 8);
}

std::uint8_t DialPlanStore::Impl::HeapByte(std::size_t b) const
{
    // Heap bytes are counted from the heap's start. A byte outside the heap reads 0, which Str and
    // Compare take as an empty length.
    if (!m_block || b >= std::size_t(heapWords) * 2)
        return 0;
    return m_block[2 * heap + b];
}

void DialPlanStore::Impl::SetHeapByte(std::size_t b, std::uint8_t v)
{
    if (m_block && b < std::size_t(heapWords) * 2)
        m_block[2 * heap + b] = v;
}

// ---- Impl: strings -------------------------------------------------------------

std::string DialPlanStore::Impl::Str(std::uint16_t node) const
{
    if (node == 0 || !IsNode(node))
        return std::string();
    // Word 1 of a string node is its word offset in the heap. The byte there is the length and the
    // characters follow, so "123" at word 5 has its length in byte 10 and its characters in bytes
    // 11 to 13.
    std::size_t at = std::size_t(N(node, 1)) * 2;
    std::size_t len = HeapByte(at);
    // A length that would run past the heap gives the empty string instead of reading beyond it.
    if (at + 1 + len > std::size_t(heapWords) * 2)
        return std::string();
    std::string out(len, '\0');
    for (std::size_t i = 0; i < len; ++i)
        out[i] = char(HeapByte(at + 1 + i));
    return out;
}

int DialPlanStore::Impl::Compare(std::uint16_t node, const std::string& s) const
{
    // Unsigned bytes; a prefix sorts first. Reads the heap in place.
    std::size_t at = 0, len = 0;
    if (node != 0 && IsNode(node)) {
        at = std::size_t(N(node, 1)) * 2;
        len = HeapByte(at);
        if (at + 1 + len > std::size_t(heapWords) * 2)
            len = 0;
    }
    std::size_t n = std::min(len, s.size());
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t a = HeapByte(at + 1 + i), b = std::uint8_t(s[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    return len < s.size() ? -1 : len > s.size() ? 1 : 0;
}

std::uint16_t DialPlanStore::Impl::Lookup(const std::string& s) const
{
    if (s.empty())
        return 0;
    std::uint16_t found = kNone;
    // A linear walk, since the string list is not sorted.
    Walk(W(HeadPos(kStringList)), [&](std::uint16_t n) {
        if (Compare(n, s) == 0) {
            found = n;
            return false;
        }
        return true;
    });
    return found;
}

std::uint16_t DialPlanStore::Impl::Intern(const std::string& s)
{
    if (s.empty())
        return 0;
    std::uint16_t n = Lookup(s);
    if (n != kNone) {
        // A string whose count is already 0xFFFF is refused, so AddRef never wraps the count to 0.
        if (N(n, 2) == 0xFFFF)
            return kNone;
        AddRef(n);
        return n;
    }
    // The length must fit in the single length byte.
    if (s.size() > 255)
        return kNone;
    std::size_t used = W(HeapUsedPos());
    // The length byte plus the characters, rounded up to whole words: length 3 takes 2 words,
    // length 4 takes 3.
    std::size_t words = (s.size() + 2) / 2;
    // The new end must stay below the heap size. With 1536 heap words and 1530 used, a
    // 10-character string (1530 + 5 + 1 = 1536) is refused.
    if (used + s.size() / 2 + 1 >= heapWords)
        return kNone;
    n = Alloc();
    if (n == kNone)
        return kNone;
    // New strings are appended at the use mark, which stays the end of the packed heap.
    std::size_t at = used * 2;
    SetHeapByte(at, std::uint8_t(s.size()));
    for (std::size_t i = 0; i < s.size(); ++i)
        SetHeapByte(at + 1 + i, std::uint8_t(s[i]));
    if (s.size() % 2 == 0)
        SetHeapByte(at + 1 + s.size(), 0);  // the pad byte of the last word
    // Pushed on the front of the string list with count 1, the reference handed to the caller.
    SetN(n, 0, W(HeadPos(kStringList)));
    SetN(n, 1, std::uint16_t(used));
    SetN(n, 2, 1);
    SetN(n, 3, 0);
    SetW(HeadPos(kStringList), n);
    SetW(HeapUsedPos(), std::uint16_t(used + words));
    return n;
}

void DialPlanStore::Impl::AddRef(std::uint16_t n)
{
    if (n != 0 && IsNode(n))
        SetN(n, 2, std::uint16_t(N(n, 2) + 1));
}

void DialPlanStore::Impl::Release(std::uint16_t n)
{
    if (n == 0 || !IsNode(n))
        return;
    std::uint16_t count = N(n, 2);
    if (count > 1) {
        SetN(n, 2, std::uint16_t(count - 1));
        return;
    }
    // Last reference: close the string's gap in the heap.
    std::size_t off = N(n, 1);
    // The word count as Intern computed it, clamped so the shift never runs past the use mark.
    std::size_t size = (std::size_t(HeapByte(off * 2)) + 2) / 2;
    std::size_t used = W(HeapUsedPos());
    if (off + size > used)
        size = used > off ? used - off : 0;
    // Every string stored above the removed one moves down by its size, so their offsets are
    // updated along with the shift.
    Walk(W(HeadPos(kStringList)), [&](std::uint16_t m) {
        if (N(m, 1) > off)
            SetN(m, 1, std::uint16_t(N(m, 1) - size));
        return true;
    });
    // Moving words down over the gap keeps the heap packed from word 1 to the use mark, as
    // Validate requires.
    for (std::size_t w = off + size; w < used; ++w)
        SetW(heap + w - size, W(heap + w));
    SetW(HeapUsedPos(), std::uint16_t(used - size));
    Unlink(HeadPos(kStringList), n);
    Free(n);
}

// ---- Impl: nodes and lists -----------------------------------------------------

std::uint16_t DialPlanStore::Impl::Alloc()
{
    std::uint16_t head = W(FreePos());
    // Node 0 is never taken from the free list; it stands for the empty string.
    if (head != kNone && IsNode(head) && head != 0) {
        SetW(FreePos(), N(head, 0));
        return head;
    }
    std::uint16_t hw = W(HighWaterPos());
    // A full or misaligned high-water mark yields no node.
    if (std::size_t(hw) + 4 > poolWords || hw % 4 != 0)
        return kNone;
    SetW(HighWaterPos(), std::uint16_t(hw + 4));
    return hw;
}

void DialPlanStore::Impl::Free(std::uint16_t n)
{
    if (n == 0 || !IsNode(n))
        return;
    // The free list reuses word 0 as its link; a freed node's other words keep their old values.
    SetN(n, 0, W(FreePos()));
    SetW(FreePos(), n);
}

bool DialPlanStore::Impl::Unlink(std::size_t headPos, std::uint16_t n)
{
    // link is the position of the word pointing at the current node: the head word at first, then
    // the previous node's word 0. Relinking therefore takes one write.
    std::size_t link = headPos;
    bool done = false;
    Walk(W(headPos), [&](std::uint16_t m) {
        if (m == n) {
            SetW(link, N(m, 0));
            done = true;
            return false;
        }
        link = LinkPos(m);
        return true;
    });
    return done;
}

std::uint16_t DialPlanStore::Impl::FindParent(int list, std::uint16_t stringNode) const
{
    std::uint16_t found = kNone;
    Walk(W(HeadPos(list)), [&](std::uint16_t n) {
        // Matches by string node index, with no text comparison.
        if (N(n, 1) == stringNode) {
            found = n;
            return false;
        }
        return true;
    });
    return found;
}

std::uint16_t DialPlanStore::Impl::FindOrInsertParent(int list, std::uint16_t stringNode, bool* created)
{
    *created = false;
    // The key is read as text because the list is sorted by string content, not by node index.
    std::string key = Str(stringNode);
    std::size_t link = HeadPos(list);
    std::uint16_t found = kNone;
    Walk(W(link), [&](std::uint16_t n) {
        int c = Compare(N(n, 1), key);
        if (c == 0)
            found = n;
        // The walk stops at the first entry not below the key. link then points where a new entry
        // must go to keep the order.
        if (c >= 0)
            return false;
        link = LinkPos(n);
        return true;
    });
    if (found != kNone)
        return found;
    std::uint16_t n = Alloc();
    if (n == kNone)
        return kNone;
    SetN(n, 0, W(link));
    SetN(n, 1, stringNode);
    // A new parent starts with an empty child list, kNone in word 2.
    SetN(n, 2, kNone);
    SetN(n, 3, 0);
    SetW(link, n);
    // The map entry holds its own reference on its string.
    AddRef(stringNode);
    *created = true;
    return n;
}

std::uint16_t DialPlanStore::Impl::FindChild(std::uint16_t parent, std::uint16_t key) const
{
    std::uint16_t found = kNone;
    Walk(N(parent, 2), [&](std::uint16_t c) {
        if (N(c, 1) == key) {
            found = c;
            return false;
        }
        return true;
    });
    return found;
}

std::uint16_t DialPlanStore::Impl::AddChild(std::uint16_t parent, std::uint16_t w1, std::uint16_t w2,
                                            std::uint16_t w3)
{
    std::uint16_t c = Alloc();
    if (c == kNone)
        return kNone;
    SetN(c, 0, N(parent, 2));
    SetN(c, 1, w1);
    SetN(c, 2, w2);
    SetN(c, 3, w3);
    SetN(parent, 2, c);
    return c;
}

void DialPlanStore::Impl::DropChild(std::uint16_t parent, std::uint16_t child)
{
    // The parent's word 2 heads its child list, so that word's position serves as the head for
    // Unlink. A child not found in the list is not freed.
    if (Unlink(LinkPos(parent) + 2, child))
        Free(child);
}

void DialPlanStore::Impl::DropParentIfEmpty(int list, std::uint16_t parent)
{
    if (N(parent, 2) != kNone)
        return;
    if (Unlink(HeadPos(list), parent)) {
        Release(N(parent, 1));
        Free(parent);
    }
}

// ---- Impl: structural check ----------------------------------------------------

bool DialPlanStore::Impl::Validate(bool full, std::string* why) const
{
    if (!m_block) {
        Fail(why, "no store block");
        return false;
    }
    std::size_t used = W(HeapUsedPos()), hw = W(HighWaterPos());
    // Heap word 0 is never part of a string, so the use mark is at least 1.
    if (used < 1 || used > heapWords) {
        Fail(why, "string heap use out of range");
        return false;
    }
    if (hw < 4 || hw > poolWords || hw % 4 != 0) {
        Fail(why, "node high-water mark out of range");
        return false;
    }
    // Each node below the high-water mark belongs to at most one list; node 0
    // (the empty string) to none.
    std::vector<std::uint8_t> owner(NodeCount(), 0);
    // Presetting node 0 makes any list that reaches it fail as a node reached twice.
    owner[0] = 1;
    std::vector<std::uint8_t> isString(NodeCount(), 0);
    bool ok = true;
    auto walk = [&](std::uint16_t head, const char* what, auto&& f) {
        std::uint16_t n = head;
        // Unlike Walk, this loop reports a bad index or a repeated visit as a failure instead of
        // just stopping.
        while (ok && n != kNone) {
            if (!IsNode(n) || n >= hw) {
                Fail(why, std::string(what) + ": node index out of range");
                ok = false;
            } else if (owner[n / 4]) {
                Fail(why, std::string(what) + ": node reached twice (cycle or shared node)");
                ok = false;
            } else {
                owner[n / 4] = 1;
                f(n);
                n = N(n, 0);
            }
        }
    };
    // Strings: distinct offsets that tile the heap from word 1 to the use mark.
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    walk(W(HeadPos(kStringList)), "string list", [&](std::uint16_t n) {
        std::size_t off = N(n, 1);
        if (off < 1 || off >= used) {
            Fail(why, "string offset outside the used heap");
            ok = false;
            return;
        }
        std::size_t size = (std::size_t(HeapByte(off * 2)) + 2) / 2;
        if (off + size > used) {
            Fail(why, "string runs past the used heap");
            ok = false;
            return;
        }
        isString[n / 4] = 1;
        spans.emplace_back(off, size);
    });
    if (!ok)
        return false;
    // Sorted by offset, the spans must follow one another exactly; after spans (1,2) and (3,3),
    // the next must start at 6.
    std::sort(spans.begin(), spans.end());
    std::size_t expect = 1;
    for (const auto& s : spans) {
        if (s.first != expect) {
            Fail(why, s.first < expect ? "strings overlap in the heap" : "gap in the string heap");
            return false;
        }
        expect += s.second;
    }
    if (expect != used) {
        Fail(why, "gap at the end of the string heap");
        return false;
    }

    // Tallies the references found in slots, entries, map entries and children; the full check
    // compares them with each string's stored count.
    std::vector<std::uint32_t> refs(NodeCount(), 0);
    auto ref = [&](std::uint16_t s, const char* what) {
        if (s == 0)
            return;
        if (!IsNode(s) || !isString[s / 4]) {
            Fail(why, std::string(what) + " refers to a node that is no string");
            ok = false;
            return;
        }
        ++refs[s / 4];
    };
    ref(W(MainNumberPos()), "main number");
    // Covers the blocked and speed-dial slots, the words from 17 up to the control area.
    for (std::size_t i = 17; i < ctl; ++i)
        ref(W(i), "slot");
    // The free list is walked only to claim its nodes, so a node that is both free and in use
    // fails.
    walk(W(FreePos()), "free list", [](std::uint16_t) {});

    auto sorted = [&](int list, bool strict, const char* what) {
        std::string prev;
        bool first = true;
        walk(W(HeadPos(list)), what, [&](std::uint16_t n) {
            // The order test runs only in the full check, but the walk still runs and claims
            // nodes.
            if (!full || !ok)
                return;
            std::string s = Str(N(n, 1));
            int c = first ? 1 : s.compare(prev);
            // strict rejects equal neighbours: the numbering plan may repeat a number, the three
            // maps may not.
            if (c < 0 || (strict && c == 0)) {
                Fail(why, std::string(what) + " not in ascending order");
                ok = false;
            }
            prev = s;
            first = false;
        });
    };
    std::vector<std::uint16_t> parents;
    walk(W(HeadPos(kDialCodeList)), "numbering plan", [&](std::uint16_t n) { ref(N(n, 1), "numbering plan"); });
    for (int list : {kMsnList, kDiversionList, kAttributeList}) {
        parents.clear();
        walk(W(HeadPos(list)), "map", [&](std::uint16_t n) {
            ref(N(n, 1), "map entry");
            parents.push_back(n);
        });
        for (std::uint16_t p : parents) {
            walk(N(p, 2), "child list", [&](std::uint16_t c) {
                // What a child refers to depends on the map: an MSN child names its number in word
                // 1, a diversion child its target in word 2. Among attributes, only the text ones
                // hold a string in word 2.
                if (list == kMsnList)
                    ref(N(c, 1), "MSN assignment");
                else if (list == kDiversionList)
                    ref(N(c, 2), "diversion target");
                else if (N(c, 1) == kAttrEmergency || N(c, 1) == kAttrOutgoingMsn)
                    ref(N(c, 2), "text attribute");
            });
        }
    }
    if (!ok || !full)
        return ok;

    // Full check: order, counts and that every node is in use or free.
    std::fill(owner.begin(), owner.end(), 0);
    owner[0] = 1;
    sorted(kDialCodeList, false, "numbering plan");
    sorted(kMsnList, true, "MSN list");
    sorted(kDiversionList, true, "diversion map");
    sorted(kAttributeList, true, "attribute map");
    if (!ok)
        return false;
    // A diversion or attribute entry lives only as long as it has children.
    for (int list : {kDiversionList, kAttributeList}) {
        // The MSN list is not checked, since an MSN entry may stay without assignments.
        bool childless = false;
        Walk(W(HeadPos(list)), [&](std::uint16_t p) {
            childless = N(p, 2) == kNone;
            return !childless;
        });
        if (childless) {
            Fail(why, "map entry without children");
            return false;
        }
    }
    bool countsOk = true;
    Walk(W(HeadPos(kStringList)), [&](std::uint16_t n) {
        if (N(n, 2) != refs[n / 4] && countsOk) {
            Fail(why, "reference count of \"" + Str(n) + "\" is " + std::to_string(N(n, 2)) + ", references " +
                          std::to_string(refs[n / 4]));
            countsOk = false;
        }
        return true;
    });
    if (!countsOk)
        return false;
    // Recount ownership of all lists to find leaked nodes.
    std::fill(owner.begin(), owner.end(), 0);
    owner[0] = 1;
    // live starts at 1 for node 0. It counts each node of the string, free and numbering-plan
    // lists, each map entry and each child, and must equal the number of nodes below the
    // high-water mark.
    std::size_t live = 1;
    auto mark = [&](std::uint16_t head) {
        Walk(head, [&](std::uint16_t n) {
            owner[n / 4] = 1;
            ++live;
            return true;
        });
    };
    mark(W(HeadPos(kStringList)));
    mark(W(FreePos()));
    mark(W(HeadPos(kDialCodeList)));
    for (int list : {kMsnList, kDiversionList, kAttributeList})
        Walk(W(HeadPos(list)), [&](std::uint16_t p) {
            ++live;
            mark(N(p, 2));
            return true;
        });
    if (live != hw / 4) {
        Fail(why, "nodes below the high-water mark are neither used nor free");
        return false;
    }
    return true;
}

// ---- Public: checks and raw words ----------------------------------------------

bool DialPlanStore::IsUsable() const { return Impl(*this).Validate(false, nullptr); }

bool DialPlanStore::CheckInvariants(std::string* why) const
{
    if (why)
        why->clear();
    // Clearing why first lets Fail record the first reason this check finds.
    return Impl(*this).Validate(true, why);
}

DialPlanStore::Room DialPlanStore::GetRoom() const
{
    Room room;
    Impl m(*this);
    if (!m.Ok() || !m.Validate(false, nullptr))
        return room;
    room.heapWords = m.heapWords;
    room.nodes = unsigned(m.NodeCount());
    const unsigned used = m.W(m.HeapUsedPos());
    // Intern keeps the heap's last word free (used + length / 2 + 1 must stay
    // below the heap size).
    room.heapWordsFree = used + 1 < m.heapWords ? m.heapWords - used - 1 : 0;
    // Free nodes are those on the free list plus the unused ones above the high-water mark. With
    // 1536 pool words and a mark of 1000, 134 come from above the mark.
    unsigned free = 0;
    m.Walk(m.W(m.FreePos()), [&](std::uint16_t) {
        ++free;
        return true;
    });
    const unsigned highWater = m.W(m.HighWaterPos());
    if (highWater < m.poolWords)
        free += (m.poolWords - highWater) / 4;
    // Capped at the pool's node count.
    room.nodesFree = std::min(free, room.nodes);
    return room;
}

unsigned DialPlanStore::Room::LongestNewString() const
{
    // A string of length L takes L / 2 + 1 words (a length byte, the
    // characters, a pad byte for even lengths) and one node.
    if (nodesFree == 0 || heapWordsFree == 0)
        return 0;
    // With 3 free words the longest string is 5 characters (5 / 2 + 1 = 3 words). 255 is the
    // length byte's limit.
    return std::min(2 * (heapWordsFree - 1) + 1, 255u);
}

unsigned DialPlanStore::Room::PercentUsed() const
{
    // 100 means nothing more can be stored, whether heap or nodes ran out.
    if (heapWords == 0 || nodes == 0 || LongestNewString() == 0)
        return 100;
    const unsigned heapUsed = 100 * (heapWords - heapWordsFree) / heapWords;
    const unsigned nodesUsed = 100 * (nodes - nodesFree) / nodes;
    // The larger share wins, capped at 99 so that 100 marks a full store; heap at 50 percent and
    // nodes at 70 gives 70.
    return std::min(std::max(heapUsed, nodesUsed), 99u);
}

std::uint16_t DialPlanStore::Word(std::size_t index) const
{
    Impl m(*this);
    // Out-of-range and blockless reads give 0 here, unlike W, which gives 0xFFFF.
    return index < m.total ? m.W(index) : 0;
}

// Without a block, each of these positions is 0.
std::size_t DialPlanStore::ControlBase() const { return Impl(*this).ctl; }
std::size_t DialPlanStore::PoolBase() const { return Impl(*this).pool; }
std::size_t DialPlanStore::HeapBase() const { return Impl(*this).heap; }
std::uint16_t DialPlanStore::HeapUsed() const { Impl m(*this); return m.W(m.HeapUsedPos()); }
std::uint16_t DialPlanStore::HighWater() const { Impl m(*this); return m.W(m.HighWaterPos()); }
std::uint16_t DialPlanStore::ListHeadValue(ListHead h) const { Impl m(*this); return m.W(m.HeadPos(h)); }

} // namespace bv
