#pragma once
// DialPlanStore: the view on the main block of the telephone-system types 1025
// and 1026. The block is a self-contained store of little-endian 16-bit words:
// header and PIN, blocked-number and speed-dial slots, list heads, a pool of
// 4-word nodes and a heap of counted strings with reference counts. The view
// owns nothing; it interprets and changes the words in place.
//
// All texts are 8-bit (cp1252) strings, as the device stores them.
//
// Robustness: the block may come from a damaged file or a device. Before
// every operation the structure is checked (node indices, list cycles, heap
// offsets and lengths, references); a block that fails the check behaves as an
// empty store: lookups return empty results and defaults, setters refuse
// (return false) and change nothing. No access ever leaves the block.
//
// Setters are all-or-nothing: when the heap or the node pool is full the block
// stays byte-identical and the setter returns false.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace bv {

class DialPlanStore
{
public:
    // Word counts of the five parts of a store.
    struct Geometry
    {
        std::uint16_t blockedSlots;
        std::uint16_t speedDialSlots;
        std::uint16_t poolWords;
        std::uint16_t heapWords;
        std::uint16_t controlWords;  // 17 header words + 8 control words
        std::size_t TotalWords() const
        {
            return std::size_t(blockedSlots) + speedDialSlots + poolWords + heapWords + controlWords;
        }
    };
    // The geometry of a device type, or null when the type has no store.
    static const Geometry* GeometryFor(unsigned deviceType);

    // The contents a template gives a fresh store (see InitFromTemplate).
    struct Template
    {
        std::uint16_t heads[5];  // string, numbering plan, MSN, diversion, attribute
        std::uint16_t freeHead;
        std::uint16_t heapUsed;
        std::uint16_t highWater;
        std::vector<std::uint16_t> nodes;  // highWater words
        std::vector<std::uint16_t> heap;   // heapUsed words
    };
    // Templates of a new configuration; null for a type without one.
    static const Template* TemplateFor(unsigned deviceType);

    // List-head and control word positions relative to the control area.
    enum ListHead { kStringList = 0, kDialCodeList, kMsnList, kDiversionList, kAttributeList };

    // Numbering-plan entry kinds.
    enum EntryKind { kLineAccess = 1, kExtension = 2, kOperator = 3, kRemoteConfig = 4 };
    // Attribute keys.
    enum AttributeKey { kAttrExtensionFlags = 0, kAttrEmergency = 1, kAttrOutgoingMsn = 2, kAttrMsnBusy = 3 };
    // Diversion types.
    enum DiversionType { kDivertAlways = 0, kDivertBusy = 1, kDivertNoAnswer = 2 };

    static constexpr std::uint32_t kDefaultExtensionFlags = 0x066320C0;
    static constexpr std::uint32_t kEmptyNumberExtensionFlags = 0x066020C0;
    static constexpr std::uint16_t kNone = 0xFFFF;

    // An empty view: no block; every lookup is empty, every setter refuses.
    DialPlanStore();
    // A view on `size` bytes at `block` laid out by `geometry`. When the
    // geometry does not fit in the block the view is empty. `modified`, when
    // given, is set to true whenever an operation changes a byte.
    DialPlanStore(std::uint8_t* block, std::size_t size, const Geometry& geometry,
                  bool* modified = nullptr);

    // The longest number the pages let the user type into the store's slots
    // and lists (digits). The device dials no longer numbers; a longer number
    // already in a block is kept and shown as it is.
    static constexpr int kMaxNumberLength = 20;

    // How much room the store has left for new numbers and list entries.
    struct Room
    {
        unsigned heapWordsFree = 0;  // string heap words a new string may still use
        unsigned heapWords = 0;
        unsigned nodesFree = 0;      // nodes of the pool not in use
        unsigned nodes = 0;
        // The longest new string that fits (0: none), whatever it is used for.
        unsigned LongestNewString() const;
        // The fuller of heap and pool, in whole percent (100 when nothing
        // new fits).
        unsigned PercentUsed() const;
    };
    // All zero for an empty view or a block that fails the check.
    Room GetRoom() const;

    bool HasBlock() const { return m_block != nullptr; }
    // Whether the block passes the structural check (see above).
    bool IsUsable() const;
    // The full invariant check used by tests and tools: structure, reference
    // counts, packed heap, sorted lists. On failure *why names the first fault.
    bool CheckInvariants(std::string* why = nullptr) const;

    // Zeroes the block, writes the header defaults and copies the template.
    bool InitFromTemplate(const Template& t);

    // ---- Header ------------------------------------------------------------
    std::uint32_t GetPbxFlags() const;
    bool SetPbxFlags(std::uint32_t flags);
    unsigned GetChargeUnit() const;
    bool SetChargeUnit(unsigned price);
    std::string GetPin() const;
    bool SetPin(const std::string& pin);  // needs four characters

    // ---- Slots -------------------------------------------------------------
    std::string GetMainNumber() const;
    bool SetMainNumber(const std::string& number);
    int GetBlockedNumberCount() const;
    std::string GetBlockedNumber(int i) const;
    bool SetBlockedNumber(int i, const std::string& number);
    int GetSpeedDialCount() const;
    std::string GetSpeedDial(int i) const;
    bool SetSpeedDial(int i, const std::string& number);

    // ---- Numbering plan ----------------------------------------------------
    bool AddEntry(const std::string& number, int kind, int port);
    bool RemoveEntry(const std::string& number, int kind, int port);
    bool HasEntry(const std::string& number, int kind, int port) const;
    // Every entry of the number as (kind, port), in list order.
    void ListEntries(const std::string& number, std::vector<std::pair<int, int>>& out) const;
    void ListInternalNumbers(std::vector<std::string>& out) const;
    void ListOtherNumbers(std::vector<std::string>& out) const;
    // The code of the last matching entry; the outputs stay unchanged (and
    // the result is false) when there is none.
    bool FindInternalNumber(const std::string& number, int* kind, int* port) const;
    bool FindOtherNumber(const std::string& number, int* kind, int* port) const;
    static bool IsInternalKind(int kind) { return kind >= 2 && kind <= 4; }

    // ---- MSNs --------------------------------------------------------------
    bool AddMsn(const std::string& msn);
    bool RemoveMsn(const std::string& msn);
    bool AssignToMsn(const std::string& msn, const std::string& number);
    bool UnassignFromMsn(const std::string& msn, const std::string& number);
    void ListMsns(std::vector<std::string>& out) const;
    void ListAssigned(const std::string& msn, std::vector<std::string>& out) const;

    // ---- Attributes --------------------------------------------------------
    std::uint32_t GetExtensionFlags(const std::string& number) const;
    bool SetExtensionFlags(const std::string& number, std::uint32_t flags);
    std::uint32_t GetMsnBusy(const std::string& msn) const;
    bool SetMsnBusy(const std::string& msn, std::uint32_t value);
    std::string GetTextAttribute(const std::string& number, int key) const;
    bool SetTextAttribute(const std::string& number, int key, const std::string& text);

    // ---- Diversions --------------------------------------------------------
    std::string GetDiversion(const std::string& number, int type) const;
    bool SetDiversion(const std::string& number, const std::string& target, int type);

    // ---- Raw words (tests, tools) -------------------------------------------
    std::size_t WordCount() const { return m_block ? m_geo.TotalWords() : 0; }
    std::uint16_t Word(std::size_t index) const;  // 0 outside the block
    const Geometry& GetGeometry() const { return m_geo; }
    // Word positions of the parts.
    std::size_t ControlBase() const;   // stringListHead
    std::size_t PoolBase() const;
    std::size_t HeapBase() const;
    std::uint16_t HeapUsed() const;
    std::uint16_t HighWater() const;
    std::uint16_t ListHeadValue(ListHead h) const;

    // Internal helpers shared by the implementation files.
    class Impl;

private:
    friend class Impl;
    std::uint8_t* m_block = nullptr;
    std::size_t m_size = 0;
    Geometry m_geo{};
    bool* m_modified = nullptr;
};

} // namespace bv
