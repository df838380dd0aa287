#pragma once
// DeviceConfig: the in-memory image of one device's configuration. Most of it
// is a byte-exact copy of the device's own memory blocks; the fields the
// manager shows are interpreted through the accessors below, every other byte
// is carried unchanged, so a configuration read and sent back without edits
// returns byte for byte.
//
// Text in the record is cp1252; the wxString accessors convert at the
// boundary (config/cp1252.h).
//
// Modified flag: every setter and every dial-plan store operation that really
// changes a byte marks the record modified. Reset, Load and ApplyDefaults
// leave it clear (a fresh, opened or new document); a successful Save clears
// it. The raw Write*Bytes / AddProviders / AppendTraceLine operations used
// while reading from a device mark it as well: whoever adopts a freshly read
// record calls SetModified(false).
#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

#include "config/device_time.h"

namespace bv {

class DialPlanStore;

// Sizes of the persistent parts.
constexpr std::size_t kHeaderSize = 452;
constexpr std::size_t kMainSize = 6434;
constexpr std::size_t kProviderRecordSize = 44;
constexpr std::size_t kWordCount = 121;
constexpr std::size_t kWordTableSize = kWordCount * 2;
constexpr std::size_t kOsVersionWord = 120;
constexpr std::size_t kPstringMaxChars = 14;  // what the setters store at most
constexpr int kProviderTariffCount = 200;

// Offsets of the header block fields (all numbers little-endian).
namespace hdr {
constexpr std::size_t word00 = 0x000;               // u16
constexpr std::size_t lcrActive = 0x002;            // u8
constexpr std::size_t displayMode = 0x003;          // u8
constexpr std::size_t routingProfile = 0x004;       // u16
constexpr std::size_t trunkPrefixChar = 0x006;      // u16
constexpr std::size_t word08 = 0x008;               // u16
constexpr std::size_t chargeUnitPrice = 0x00A;      // u16
constexpr std::size_t deviceClock = 0x00C;          // u32
constexpr std::size_t featureFlags = 0x010;         // u8
constexpr std::size_t byte11 = 0x011;               // u8
constexpr std::size_t serialNumber = 0x012;         // pstring[16]
constexpr std::size_t contractNumber = 0x022;       // pstring[16]
constexpr std::size_t programmingMsn = 0x032;       // pstring[16]
constexpr std::size_t providerTariff = 0x042;       // u8[200]
constexpr std::size_t updateServiceNumber = 0x10A;  // pstring[16]
constexpr std::size_t infoServiceNumber = 0x11A;    // pstring[16]
constexpr std::size_t word12a = 0x12A;              // u16
constexpr std::size_t lastCallProvider = 0x12C;     // u16
constexpr std::size_t lastCallDuration = 0x12E;     // u32
constexpr std::size_t lastCallCharges = 0x132;      // u32
constexpr std::size_t lastCallSavings = 0x136;      // u32
constexpr std::size_t dword13a = 0x13A;             // u32
constexpr std::size_t totalDuration = 0x13E;        // u32
constexpr std::size_t totalCharges = 0x142;         // u32
constexpr std::size_t totalSavings = 0x146;         // u32
constexpr std::size_t deviceType = 0x14A;           // u16
constexpr std::size_t announcementLanguage = 0x14C; // u8
constexpr std::size_t byte14d = 0x14D;              // u8
constexpr std::size_t productionDate = 0x14E;       // u32
constexpr std::size_t dword152 = 0x152;             // u32
constexpr std::size_t lastUpdateDate = 0x156;       // u32
constexpr std::size_t word15a = 0x15A;              // u16
constexpr std::size_t maxAttempts = 0x15C;          // u16
constexpr std::size_t word15e = 0x15E;              // u16
constexpr std::size_t commandPrefix = 0x160;        // pstring[16]
constexpr std::size_t lastAttemptProvider = 0x170;  // u16
constexpr std::size_t routerFlags = 0x172;          // u16
constexpr std::size_t areaCode = 0x174;             // pstring[16]
constexpr std::size_t tail184 = 0x184;              // u8[64]
constexpr std::size_t pstringSlot = 16;
} // namespace hdr

// Offsets within one 44-byte provider record.
namespace prov {
constexpr std::size_t prefix = 0x00;  // pstring[8], at most 7 characters
constexpr std::size_t name = 0x08;    // pstring[32], at most 31 characters
constexpr std::size_t number = 0x28;  // u16
constexpr std::size_t flags = 0x2A;   // u16: low 15 bits tariff code, >= 0x8000 skipped by lookups
constexpr std::size_t prefixSlot = 8;
constexpr std::size_t nameSlot = 32;
} // namespace prov

// routerFlags bits.
namespace rflag {
constexpr unsigned announceProvider = 0x0001;   // bit 0
constexpr unsigned lineMultiDevice = 0x0004;    // bit 2
constexpr unsigned linePointToPoint = 0x0008;   // bit 3
constexpr unsigned noDefaultPrefix = 0x0010;    // bit 4
constexpr unsigned deactivateBus = 0x0020;      // bit 5
constexpr unsigned ignoreIsdnTime = 0x0080;     // bit 7
} // namespace rflag

// featureFlags bits.
constexpr unsigned kFeatureComfort = 0x04;        // bit 2
constexpr unsigned kFeaturePointToPoint = 0x08;   // bit 3

// Port kinds of the telephone-system types.
enum class PortKind { None = 0, Analog = 1, Isdn = 2, Data = 3 };

// Line types of GetLineType / SetLineType.
enum LineType { kLineAutomatic = 0, kLinePointToPoint = 1, kLineMultiDevice = 2 };

struct CallStatistics
{
    unsigned provider = 0;       // provider number (last call only; 0 for totals)
    std::uint32_t duration = 0;  // seconds
    std::uint32_t charges = 0;   // thousandths of the currency unit
    std::uint32_t savings = 0;
};

class DeviceConfig
{
public:
    using ProviderRecord = std::array<std::uint8_t, kProviderRecordSize>;

    DeviceConfig();
    virtual ~DeviceConfig();
    DeviceConfig(const DeviceConfig&) = delete;
    DeviceConfig& operator=(const DeviceConfig&) = delete;

    // ---- Lifecycle and persistence ----------------------------------------
    // Frees the providers, zeroes header and main block, sets all words to
    // 0xFFFF, empties the trace text, marks the store view stale and clears
    // the modified flag.
    void Reset();
    // Fills a blank configuration of the given type (header defaults, ten
    // providers appended, templates for 1025/1026). Clears the modified flag.
    void ApplyDefaults(unsigned deviceType);

    // The *.cnf file (config_file.cpp, bounds in config_file.h). Load resets
    // first; it returns false (and logs "LoadConfig(%s) failed") when the
    // file cannot be opened, is short or damaged, or is larger than any
    // configuration (refused by its size, unread); the record is then reset
    // again, so no half-read data remains. Bytes after the word table are
    // ignored with a log line. Save returns false when the file cannot be
    // written completely.
    bool Load(const wxString& path);
    bool Save(const wxString& path);
    // The same format to and from memory or streams (used for atomic saves and
    // tests). LoadFrom logs only ignored bytes after the word table; Load
    // logs its failures too. SaveTo and SaveToBuffer leave
    // the modified flag alone: a caller that writes a temporary file and
    // renames it clears the flag once the rename has succeeded.
    bool LoadFrom(const std::uint8_t* data, std::size_t size);
    bool LoadFrom(std::istream& in);
    std::string SaveToBuffer() const;
    bool SaveTo(std::ostream& out) const;

    bool IsModified() const { return m_modified; }
    void SetModified(bool modified = true) { m_modified = modified; }

    // ---- Identity and type ------------------------------------------------
    unsigned GetDeviceType() const;
    wxString GetDeviceTypeName() const;
    bool IsPbx() const;                       // 1025, 1026, 1027
    int GetPortCount() const;                 // 1025 → 6, 1026/1027 → 5, else 0
    PortKind GetPortKind(int port) const;
    wxString GetPortName(int port) const;     // "Analog %d", "ISDN", "Data" or empty
    wxString GetSerialNumber() const;
    unsigned GetOsVersion() const;            // word 120
    unsigned GetFeatureFlags() const;
    wxString GetFeatureText() const;          // "COMFORT"/"BASIC" [+ " + Anlagenanschluss"]
    DeviceTime GetProductionDate() const;     // display conversion (1970 noon rule)
    DeviceTime GetLastUpdateDate() const;
    DeviceTime GetDeviceClock() const;
    std::uint32_t GetDeviceClockSeconds() const;
    // The store view on the main block. For types other than 1025/1026 the
    // view is empty: lookups return empty results and setters refuse.
    DialPlanStore& GetDialPlanStore();
    const DialPlanStore& GetDialPlanStore() const;

    // ---- Router settings --------------------------------------------------
    bool IsLcrActive() const;
    void SetLcrActive(bool active);
    int GetDisplayMode() const;
    void SetDisplayMode(int mode);
    int GetRoutingProfileIndex() const;       // 1 → 0, 1000 → 2, other → 1
    void SetRoutingProfileIndex(int index);   // 0 → 1, 1 → 3, 2 → 1000, other → 3
    int GetLineType() const;                  // LineType
    void SetLineType(int type);
    unsigned GetRouterFlags() const;
    bool GetRouterFlag(unsigned mask) const { return (GetRouterFlags() & mask) != 0; }
    void SetRouterFlag(bool on, unsigned mask);
    unsigned GetMaxAttempts() const;
    void SetMaxAttempts(unsigned n);
    wxString GetTrunkPrefix() const;
    void SetTrunkPrefix(const wxString& text);
    wxString GetCommandPrefix() const;
    void SetCommandPrefix(const wxString& text);
    wxString GetAreaCode() const;
    void SetAreaCode(const wxString& text);
    wxString GetContractNumber() const;
    void SetContractNumber(const wxString& text);
    wxString GetProgrammingMsn() const;       // without its first two characters
    unsigned GetChargeUnitPrice() const;
    void SetChargeUnitPrice(unsigned price);
    wxString GetCurrencyName() const;         // "EUR", translated
    int GetAnnouncementLanguage() const;
    void SetAnnouncementLanguage(int value);
    // providerTariff[number] for provider numbers 0..199 (0 outside).
    unsigned GetProviderTariff(int providerNumber) const;
    void SetProviderTariff(int providerNumber, unsigned code);

    // ---- Providers --------------------------------------------------------
    int GetProviderCount() const;
    int FindProvider(unsigned number) const;  // -1 when none
    unsigned GetProviderNumber(int index) const;
    unsigned GetProviderFlags(int index) const;
    wxString GetProviderPrefix(int index) const;
    wxString GetProviderName(int index) const;
    void AddProviders(const std::uint8_t* record, int count);
    void ClearProviders();
    const ProviderRecord* GetProviderRecord(int index) const;  // null when out of range

    // ---- Statistics -------------------------------------------------------
    CallStatistics GetLastCall() const;
    CallStatistics GetTotals() const;
    unsigned GetLastAttemptProvider() const;

    // ---- Trace text -------------------------------------------------------
    wxString GetTraceText() const;            // first part then second part
    void AppendTraceLine(const wxString& line);
    void AppendTraceLine(const std::string& cp1252Line);
    const std::string& GetTraceFirst() const { return m_traceFirst; }
    const std::string& GetTraceSecond() const { return m_traceSecond; }
    std::string GetTraceBytes() const { return m_traceFirst + m_traceSecond; }
    // Replaces the whole trace text (it goes into the second part).
    void SetTraceBytes(const std::string& bytes);

    // ---- Raw blocks (protocol and file code) ------------------------------
    const std::uint8_t* GetHeaderBlock() const { return m_header.data(); }
    const std::uint8_t* GetMainBlock() const { return m_main.data(); }
    std::uint16_t GetWord(std::size_t index) const;  // 0xFFFF beyond the table
    // The word table as 242 little-endian bytes.
    std::array<std::uint8_t, kWordTableSize> GetWordTableBytes() const;
    // Bounded copies into the blocks: bytes beyond the block's end are
    // dropped; the result is the number of bytes stored.
    std::size_t WriteHeaderBytes(std::size_t offset, const std::uint8_t* data, std::size_t size);
    std::size_t WriteMainBytes(std::size_t offset, const std::uint8_t* data, std::size_t size);
    std::size_t WriteWordTableBytes(std::size_t offset, const std::uint8_t* data, std::size_t size);
    void SetWord(std::size_t index, std::uint16_t value);

    // ---- Report (report.cpp) ----------------------------------------------
    // The configuration printout: fixed-layout lines, each ended by "\n".
    // Reads the local names of speed dials and blocked numbers from
    // wxConfigBase::Get() and restores its current group.
    wxString BuildReport() const;
    std::vector<wxString> BuildReportLines() const;
    std::string BuildReportBytes() const;     // the same text in cp1252

private:
    friend class DialPlanStore;

    std::uint16_t HeaderU16(std::size_t off) const;
    std::uint32_t HeaderU32(std::size_t off) const;
    std::uint8_t HeaderU8(std::size_t off) const { return m_header[off]; }
    void SetHeaderU8(std::size_t off, std::uint8_t v);
    void SetHeaderU16(std::size_t off, std::uint16_t v);
    void SetHeaderU32(std::size_t off, std::uint32_t v);
    wxString HeaderPstring(std::size_t off) const;
    std::string HeaderPstringBytes(std::size_t off) const;
    void SetHeaderPstring(std::size_t off, const wxString& text);
    void SetHeaderPstringBytes(std::size_t off, const std::string& bytes);
    void RebuildStoreView() const;

    std::array<std::uint8_t, kHeaderSize> m_header{};
    std::array<std::uint8_t, kMainSize> m_main{};
    std::string m_traceFirst;
    std::string m_traceSecond;
    std::vector<ProviderRecord> m_providers;
    std::array<std::uint16_t, kWordCount> m_words{};
    mutable bool m_storeStale = true;
    mutable std::unique_ptr<DialPlanStore> m_store;
    bool m_modified = false;
};

} // namespace bv
