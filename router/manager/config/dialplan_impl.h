#pragma once
// Word-level machinery of the dial-plan store, shared by its implementation
// files. Every access is bounds-checked against the block; an index outside
// reads as 0xFFFF (which ends any list) and writes nothing.
#include <algorithm>
#include <string>
#include <vector>

#include "config/dialplan_store.h"

namespace bv {

class DialPlanStore::Impl
{
public:
    explicit Impl(const DialPlanStore& s);

    // Layout (absolute word positions).
    std::size_t total = 0, ctl = 0, pool = 0, heap = 0;
    std::uint16_t poolWords = 0, heapWords = 0;

    bool Ok() const { return m_block != nullptr; }
    std::uint16_t W(std::size_t i) const;
    void SetW(std::size_t i, std::uint16_t v);

    std::size_t HeadPos(int list) const { return ctl + std::size_t(list); }
    std::size_t FreePos() const { return ctl + 5; }
    std::size_t HeapUsedPos() const { return ctl + 6; }
    std::size_t HighWaterPos() const { return ctl + 7; }
    std::size_t MainNumberPos() const { return 16; }
    std::size_t BlockedPos(int i) const { return 17 + std::size_t(i); }
    std::size_t SpeedDialPos(int i) const;
    std::size_t NodeCount() const { return poolWords / 4; }

    // Nodes: index = word offset in the pool, a multiple of 4.
    bool IsNode(std::uint16_t n) const { return n % 4 == 0 && std::size_t(n) + 4 <= poolWords; }
    std::uint16_t N(std::uint16_t n, int k) const { return IsNode(n) ? W(pool + n + std::size_t(k)) : kNone; }
    void SetN(std::uint16_t n, int k, std::uint16_t v)
    {
        if (IsNode(n))
            SetW(pool + n + std::size_t(k), v);
    }
    std::size_t LinkPos(std::uint16_t n) const { return pool + n; }  // word 0 of a node

    // Strings.
    std::uint8_t HeapByte(std::size_t b) const;
    void SetHeapByte(std::size_t b, std::uint8_t v);
    std::string Str(std::uint16_t node) const;
    int Compare(std::uint16_t node, const std::string& s) const;
    std::uint16_t Lookup(const std::string& s) const;  // kNone when not stored; "" is node 0
    std::uint16_t Intern(const std::string& s);        // kNone when full
    void AddRef(std::uint16_t n);
    void Release(std::uint16_t n);

    // Node pool.
    std::uint16_t Alloc();
    void Free(std::uint16_t n);

    // Walks a list from its head; stops on 0xFFFF, an invalid node or after
    // the pool's node count. f(node) returns false to stop early.
    template <class F>
    void Walk(std::uint16_t head, F f) const
    {
        std::uint16_t n = head;
        for (std::size_t steps = 0; n != kNone && IsNode(n) && steps < NodeCount(); ++steps) {
            std::uint16_t next = N(n, 0);
            if (!f(n))
                return;
            n = next;
        }
    }
    // Removes node n from the list whose head word is at headPos.
    bool Unlink(std::size_t headPos, std::uint16_t n);

    // Parent maps (MSN list, diversion and attribute maps), sorted by string.
    std::uint16_t FindParent(int list, std::uint16_t stringNode) const;
    // Finds or inserts; *created tells which. kNone when the pool is full.
    std::uint16_t FindOrInsertParent(int list, std::uint16_t stringNode, bool* created);
    std::uint16_t FindChild(std::uint16_t parent, std::uint16_t key) const;
    std::uint16_t AddChild(std::uint16_t parent, std::uint16_t w1, std::uint16_t w2, std::uint16_t w3);
    void DropChild(std::uint16_t parent, std::uint16_t child);  // unlink and free
    void DropParentIfEmpty(int list, std::uint16_t parent);

    template <class F>
    static bool Mutate(DialPlanStore& store, F change);

    // Structural check (full = also counts, order and free-list coverage).
    bool Validate(bool full, std::string* why) const;

private:
    std::uint8_t* m_block = nullptr;
    std::size_t m_speedBase = 0;
};

// Runs a change on the store as one step: refused on an unusable block; when
// the change fails (heap or pool full) every byte is put back; a change that
// alters bytes marks the owner modified.
template <class F>
bool DialPlanStore::Impl::Mutate(DialPlanStore& store, F change)
{
    Impl m(store);
    if (!m.Validate(false, nullptr))
        return false;
    std::vector<std::uint8_t> before(store.m_block, store.m_block + m.total * 2);
    if (!change(m)) {
        std::copy(before.begin(), before.end(), store.m_block);
        return false;
    }
    if (store.m_modified && !std::equal(before.begin(), before.end(), store.m_block))
        *store.m_modified = true;
    return true;
}

} // namespace bv
