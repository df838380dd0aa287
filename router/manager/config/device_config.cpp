/*
 * Implements DeviceConfig over three fixed byte images (header, main block, word table), a
 * provider list and a two-part trace text. Every byte write goes through CopyInto, which compares
 * before it copies, so the modified flag rises only on a real change. Typed accessors decode
 * little-endian numbers and length-prefixed cp1252 strings at the hdr and prov offsets. The
 * dial-plan store is a view into the main block. It is rebuilt lazily when it is marked stale or
 * when its presence no longer matches the device type's geometry; Reset and ApplyDefaults set the
 * stale mark.
 */
#include "config/device_config.h"

#include <algorithm>
#include <cstring>

#include "config/bvtext.h"
#include "config/cp1252.h"
#include "config/dialplan_store.h"
#include "config/vocabulary.h"

namespace bv {
namespace {

// The maker's service numbers written into a new configuration.
const char kUpdateServiceNumber[] = "0180523456789";  // tariff updates, 13 digits
const char kInfoServiceNumber[] = "090034567890";     // information line, 12 digits

// Little-endian: bytes 0x34, 0x12 give 0x1234.
std::uint16_t LoadU16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t LoadU32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

// Stored characters of a pstring in a slot of `slot` bytes; a length byte
// larger than the slot can hold is cut to the slot.
std::string PstringBytes(const std::uint8_t* p, std::size_t slot)
{
    // slot - 1 because the first slot byte is the length itself; in a 16-byte slot a length byte
    // of 200 yields 15 characters.
    std::size_t n = std::min<std::size_t>(p[0], slot - 1);
    return std::string(reinterpret_cast<const char*>(p + 1), n);
}

// Only these six ASCII blanks count; bytes from 0x80 up are never trimmed, so cp1252 letters at
// either end survive.
bool IsTraceBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string TrimBytes(const std::string& s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && IsTraceBlank(s[b]))
        ++b;
    while (e > b && IsTraceBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// The key of a trace line: the text before its first blank (a line of the
// trace text also ends at its "\n").
std::string FirstWord(const std::string& s)
{
    // Only a space or a newline ends the key, so a tab stays part of it.
    std::size_t n = s.find_first_of(" \n");
    return n == std::string::npos ? s : s.substr(0, n);
}

// Bounded copy that reports whether anything changed.
std::size_t CopyInto(std::uint8_t* block, std::size_t blockSize, std::size_t offset,
                     const std::uint8_t* data, std::size_t size, bool* changed)
{
    // An offset at or past the end, or null data, stores nothing and leaves *changed untouched.
    if (offset >= blockSize || data == nullptr)
        return 0;
    // Clamped to the block: offset 450 with size 4 in the 452-byte header stores 2 bytes and
    // returns 2.
    std::size_t n = std::min(size, blockSize - offset);
    // Comparing first means rewriting identical bytes never marks the record modified.
    if (std::memcmp(block + offset, data, n) != 0) {
        std::memcpy(block + offset, data, n);
        *changed = true;
    }
    return n;
}

} // namespace

// The store object exists before Reset runs; Reset only marks it stale, and the view is built on
// the first GetDialPlanStore call.
DeviceConfig::DeviceConfig() : m_store(new DialPlanStore()) { Reset(); }

DeviceConfig::~DeviceConfig() = default;

// ---- Lifecycle ---------------------------------------------------------------

void DeviceConfig::Reset()
{
    m_providers.clear();
    m_header.fill(0);
    m_main.fill(0);
    // 0xFFFF is the blank value of a word; GetWord also reports it for indices beyond the table.
    m_words.fill(0xFFFF);
    m_traceFirst.clear();
    m_traceSecond.clear();
    // The main block was just zeroed, so any view must be rebuilt before use.
    m_storeStale = true;
    m_modified = false;
}

void DeviceConfig::ApplyDefaults(unsigned deviceType)
{
    // Only the header and the word table are cleared here; the main block and the trace text are
    // not touched unless a template initialises the store.
    m_header.fill(0);
    // These setters raise the modified flag as bytes change; the flag is cleared again at the end.
    SetHeaderU16(hdr::deviceType, std::uint16_t(deviceType));
    SetHeaderU8(hdr::announcementLanguage, 0);
    SetHeaderU16(hdr::word00, 5);
    SetHeaderU8(hdr::lcrActive, 1);
    SetHeaderU8(hdr::displayMode, 2);
    SetHeaderU16(hdr::routingProfile, 3);
    SetHeaderU16(hdr::word08, 1);
    SetHeaderU16(hdr::maxAttempts, 3);
    SetHeaderU8(hdr::featureFlags, 0x04);
    SetHeaderU8(hdr::byte11, 0x70);
    SetHeaderU16(hdr::routerFlags, 0x0062);
    // All 200 per-provider tariff bytes start at 1.
    std::fill_n(m_header.begin() + hdr::providerTariff, kProviderTariffCount, std::uint8_t(1));
    m_words.fill(0xFFFF);
    // These strings are stored as raw bytes without cp1252 conversion. Each is at most 14 bytes,
    // and the slot bytes after the characters keep the zeros from the header fill.
    SetHeaderPstringBytes(hdr::commandPrefix, "999");
    SetHeaderPstringBytes(hdr::updateServiceNumber, kUpdateServiceNumber);
    SetHeaderPstringBytes(hdr::infoServiceNumber, kInfoServiceNumber);

    // Provider i gets the prefix "010" plus two digits, e.g. i=3 gives "01003" (length byte 5),
    // the name "Provider 3", number 3 and flags 1. Only the low byte of the u16 number is written;
    // every other byte stays zero from r{}.
    for (int i = 1; i <= 10; ++i) {
        ProviderRecord r{};
        std::string prefix = wxString::Format(wxT("010%02d"), i).utf8_string();
        std::string name = wxString::Format(wxT("Provider %d"), i).utf8_string();
        r[prov::prefix] = std::uint8_t(prefix.size());
        std::memcpy(&r[prov::prefix + 1], prefix.data(), prefix.size());
        r[prov::name] = std::uint8_t(name.size());
        std::memcpy(&r[prov::name + 1], name.data(), name.size());
        r[prov::number] = std::uint8_t(i);
        r[prov::flags] = 1;
        m_providers.push_back(r);
    }

    // Types without a template keep whatever the main block holds. Setting the stale mark first
    // puts the view on this type's geometry before the template is applied.
    if (const DialPlanStore::Template* t = DialPlanStore::TemplateFor(deviceType)) {
        m_storeStale = true;
        GetDialPlanStore().InitFromTemplate(*t);
    }
    // The defaults count as an unmodified new document, even though the template and setters above
    // may have raised the flag.
    m_modified = false;
}

// ---- Header field helpers -------------------------------------------------------

std::uint16_t DeviceConfig::HeaderU16(std::size_t off) const { return LoadU16(&m_header[off]); }
std::uint32_t DeviceConfig::HeaderU32(std::size_t off) const { return LoadU32(&m_header[off]); }

void DeviceConfig::SetHeaderU8(std::size_t off, std::uint8_t v)
{
    WriteHeaderBytes(off, &v, 1);
}

void DeviceConfig::SetHeaderU16(std::size_t off, std::uint16_t v)
{
    std::uint8_t b[2] = {std::uint8_t(v), std::uint8_t(v >> 8)};
    WriteHeaderBytes(off, b, 2);
}

void DeviceConfig::SetHeaderU32(std::size_t off, std::uint32_t v)
{
    std::uint8_t b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
    WriteHeaderBytes(off, b, 4);
}

std::string DeviceConfig::HeaderPstringBytes(std::size_t off) const
{
    // Reads from a 16-byte slot, so at most 15 characters come back even if the length byte says
    // more.
    return PstringBytes(&m_header[off], hdr::pstringSlot);
}

wxString DeviceConfig::HeaderPstring(std::size_t off) const { return FromCp1252(HeaderPstringBytes(off)); }

void DeviceConfig::SetHeaderPstringBytes(std::size_t off, const std::string& bytes)
{
    // Only the length byte and the characters change; the rest of the slot
    // is carried as it is.
    std::size_t n = std::min(bytes.size(), kPstringMaxChars);
    std::uint8_t buf[1 + kPstringMaxChars];
    buf[0] = std::uint8_t(n);
    std::memcpy(buf + 1, bytes.data(), n);
    WriteHeaderBytes(off, buf, 1 + n);
}

void DeviceConfig::SetHeaderPstring(std::size_t off, const wxString& text)
{
    // Characters cp1252 lacks become '?' before the 14-character cut.
    SetHeaderPstringBytes(off, ToCp1252(text));
}

// ---- Identity ------------------------------------------------------------------

unsigned DeviceConfig::GetDeviceType() const { return HeaderU16(hdr::deviceType); }

wxString DeviceConfig::GetDeviceTypeName() const { return bv::GetDeviceTypeName(GetDeviceType()); }

bool DeviceConfig::IsPbx() const { return IsPbxType(GetDeviceType()); }

int DeviceConfig::GetPortCount() const
{
    switch (GetDeviceType()) {
    case 1025: return 6;
    case 1026:
    case 1027: return 5;
    default: return 0;
    }
}

// Ports 1..4 are analog, 5 is ISDN and 6 is data. Type 1025 has ports 1..6, type 1026 has 1..5,
// and every other type gets None for every port.
PortKind DeviceConfig::GetPortKind(int port) const
{
    unsigned type = GetDeviceType();
    int last = type == 1025 ? 6 : type == 1026 ? 5 : -1;
    if (port < 1 || port > last)
        return PortKind::None;
    if (port <= 4)
        return PortKind::Analog;
    return port == 5 ? PortKind::Isdn : PortKind::Data;
}

wxString DeviceConfig::GetPortName(int port) const
{
    return GetPortNameForKind(int(GetPortKind(port)), port);
}

wxString DeviceConfig::GetSerialNumber() const { return HeaderPstring(hdr::serialNumber); }

unsigned DeviceConfig::GetOsVersion() const { return m_words[kOsVersionWord]; }

unsigned DeviceConfig::GetFeatureFlags() const { return HeaderU8(hdr::featureFlags); }

wxString DeviceConfig::GetFeatureText() const { return bv::GetFeatureText(GetFeatureFlags()); }

DeviceTime DeviceConfig::GetProductionDate() const { return DeviceTimeFromSeconds(HeaderU32(hdr::productionDate)); }
DeviceTime DeviceConfig::GetLastUpdateDate() const { return DeviceTimeFromSeconds(HeaderU32(hdr::lastUpdateDate)); }
DeviceTime DeviceConfig::GetDeviceClock() const { return DeviceTimeFromSeconds(HeaderU32(hdr::deviceClock)); }
std::uint32_t DeviceConfig::GetDeviceClockSeconds() const { return HeaderU32(hdr::deviceClock); }

// The view is assigned in place and points into m_main and at m_modified, so store edits change
// this record's bytes and flag. A type with no geometry gets an empty view.
void DeviceConfig::RebuildStoreView() const
{
    const DialPlanStore::Geometry* g = DialPlanStore::GeometryFor(GetDeviceType());
    // The view object stays the same, so a reference to it stays valid.
    DeviceConfig* self = const_cast<DeviceConfig*>(this);
    if (g)
        *m_store = DialPlanStore(self->m_main.data(), m_main.size(), *g, &self->m_modified);
    else
        *m_store = DialPlanStore();
    m_storeStale = false;
}

DialPlanStore& DeviceConfig::GetDialPlanStore()
{
    // The view follows the device type: a type written after the last Reset
    // (a read fills the header block) gets its own geometry.
    if (m_storeStale || m_store->HasBlock() != (DialPlanStore::GeometryFor(GetDeviceType()) != nullptr))
        RebuildStoreView();
    return *m_store;
}

const DialPlanStore& DeviceConfig::GetDialPlanStore() const
{
    // The const overload may rebuild the view as well; m_store and m_storeStale are mutable for
    // this.
    return const_cast<DeviceConfig*>(this)->GetDialPlanStore();
}

// ---- Router settings -----------------------------------------------------------

bool DeviceConfig::IsLcrActive() const { return HeaderU8(hdr::lcrActive) != 0; }
void DeviceConfig::SetLcrActive(bool active) { SetHeaderU8(hdr::lcrActive, active ? 1 : 0); }

int DeviceConfig::GetDisplayMode() const { return HeaderU8(hdr::displayMode); }
void DeviceConfig::SetDisplayMode(int mode) { SetHeaderU8(hdr::displayMode, std::uint8_t(mode)); }

int DeviceConfig::GetRoutingProfileIndex() const
{
    switch (HeaderU16(hdr::routingProfile)) {
    case 1: return 0;
    case 1000: return 2;
    default: return 1;
    }
}

void DeviceConfig::SetRoutingProfileIndex(int index)
{
    static const std::uint16_t kProfile[3] = {1, 3, 1000};
    SetHeaderU16(hdr::routingProfile, index >= 0 && index < 3 ? kProfile[index] : 3);
}

int DeviceConfig::GetLineType() const
{
    // When both line bits are set, point-to-point wins.
    unsigned f = GetRouterFlags();
    if (f & rflag::linePointToPoint)
        return kLinePointToPoint;
    if (f & rflag::lineMultiDevice)
        return kLineMultiDevice;
    return kLineAutomatic;
}

void DeviceConfig::SetLineType(int type)
{
    // Both line bits are cleared first, so automatic or any unknown value leaves neither set; the
    // other router flags are kept.
    unsigned f = GetRouterFlags() & ~(rflag::linePointToPoint | rflag::lineMultiDevice);
    if (type == kLineMultiDevice)
        f |= rflag::lineMultiDevice;
    else if (type == kLinePointToPoint)
        f |= rflag::linePointToPoint;
    SetHeaderU16(hdr::routerFlags, std::uint16_t(f));
}

unsigned DeviceConfig::GetRouterFlags() const { return HeaderU16(hdr::routerFlags); }

void DeviceConfig::SetRouterFlag(bool on, unsigned mask)
{
    unsigned f = GetRouterFlags();
    f = on ? (f | mask) : (f & ~mask);
    SetHeaderU16(hdr::routerFlags, std::uint16_t(f));
}

unsigned DeviceConfig::GetMaxAttempts() const { return HeaderU16(hdr::maxAttempts); }
void DeviceConfig::SetMaxAttempts(unsigned n) { SetHeaderU16(hdr::maxAttempts, std::uint16_t(n)); }

wxString DeviceConfig::GetTrunkPrefix() const
{
    // The u16 holds one character: 0 means none, values below 256 are cp1252 bytes, and larger
    // values are taken as a Unicode code point.
    unsigned c = HeaderU16(hdr::trunkPrefixChar);
    if (c == 0)
        return wxString();
    if (c < 256)
        return wxString(Cp1252ToUnicode(std::uint8_t(c)));
    return wxString(wxUniChar(c));
}

void DeviceConfig::SetTrunkPrefix(const wxString& text)
{
    std::uint16_t c = 0;
    // Only the first character is stored, as its cp1252 byte ('?' when cp1252 lacks it), so the
    // high byte is always zero.
    if (!text.empty())
        c = std::uint8_t(ToCp1252(text.Left(1))[0]);
    SetHeaderU16(hdr::trunkPrefixChar, c);
}

wxString DeviceConfig::GetCommandPrefix() const { return HeaderPstring(hdr::commandPrefix); }
void DeviceConfig::SetCommandPrefix(const wxString& text) { SetHeaderPstring(hdr::commandPrefix, text); }
wxString DeviceConfig::GetAreaCode() const { return HeaderPstring(hdr::areaCode); }
void DeviceConfig::SetAreaCode(const wxString& text) { SetHeaderPstring(hdr::areaCode, text); }
wxString DeviceConfig::GetContractNumber() const { return HeaderPstring(hdr::contractNumber); }
void DeviceConfig::SetContractNumber(const wxString& text) { SetHeaderPstring(hdr::contractNumber, text); }

wxString DeviceConfig::GetProgrammingMsn() const
{
    // A string shorter than two characters is returned whole; "12345" gives "345".
    std::string s = HeaderPstringBytes(hdr::programmingMsn);
    return FromCp1252(s.size() < 2 ? s : s.substr(2));
}

unsigned DeviceConfig::GetChargeUnitPrice() const { return HeaderU16(hdr::chargeUnitPrice); }
void DeviceConfig::SetChargeUnitPrice(unsigned price) { SetHeaderU16(hdr::chargeUnitPrice, std::uint16_t(price)); }

wxString DeviceConfig::GetCurrencyName() const { return GetCurrencyText(); }

namespace {
int OldLanguageValue(std::uint8_t b)
{
    // The low nibble indexes the table: 0 and 3 give 1, 1 gives 5, 2 gives 3, and nibbles 4..15
    // give 1.
    static const int kOld[4] = {1, 5, 3, 1};
    unsigned low = b & 0x0F;
    return low < 4 ? kOld[low] : 1;
}
} // namespace

int DeviceConfig::GetAnnouncementLanguage() const
{
    std::uint8_t b = HeaderU8(hdr::announcementLanguage);
    // A byte of 16 or more carries the language in its high nibble, e.g. 0x52 gives 5; below 16
    // only the low nibble counts.
    if (b >= 16)
        return b >> 4;
    return OldLanguageValue(b);
}

void DeviceConfig::SetAnnouncementLanguage(int value)
{
    // The high nibble is cleared, and it is set again only when the low nibble alone would not
    // read back as value. With low nibble 1 (read as 5), setting 5 stores 0x01 and setting 2
    // stores 0x21. Bits of value above the fourth are dropped.
    std::uint8_t b = HeaderU8(hdr::announcementLanguage) & 0x0F;
    if (value != OldLanguageValue(b))
        b = std::uint8_t(b | ((value & 0x0F) << 4));
    SetHeaderU8(hdr::announcementLanguage, b);
}

unsigned DeviceConfig::GetProviderTariff(int providerNumber) const
{
    if (providerNumber < 0 || providerNumber >= kProviderTariffCount)
        return 0;
    return m_header[hdr::providerTariff + std::size_t(providerNumber)];
}

void DeviceConfig::SetProviderTariff(int providerNumber, unsigned code)
{
    if (providerNumber < 0 || providerNumber >= kProviderTariffCount)
        return;
    SetHeaderU8(hdr::providerTariff + std::size_t(providerNumber), std::uint8_t(code));
}

// ---- Providers -----------------------------------------------------------------

int DeviceConfig::GetProviderCount() const { return int(m_providers.size()); }

int DeviceConfig::FindProvider(unsigned number) const
{
    for (std::size_t i = 0; i < m_providers.size(); ++i) {
        const ProviderRecord& r = m_providers[i];
        // Both fields are read as u16, and flags of 0x8000 or more hide a record. The first match
        // wins, so a later record with the same number is never found.
        if (LoadU16(&r[prov::number]) == number && LoadU16(&r[prov::flags]) < 0x8000)
            return int(i);
    }
    return -1;
}

const DeviceConfig::ProviderRecord* DeviceConfig::GetProviderRecord(int index) const
{
    if (index < 0 || std::size_t(index) >= m_providers.size())
        return nullptr;
    return &m_providers[std::size_t(index)];
}

unsigned DeviceConfig::GetProviderNumber(int index) const
{
    const ProviderRecord* r = GetProviderRecord(index);
    return r ? LoadU16(&(*r)[prov::number]) : 0;
}

unsigned DeviceConfig::GetProviderFlags(int index) const
{
    const ProviderRecord* r = GetProviderRecord(index);
    return r ? LoadU16(&(*r)[prov::flags]) : 0;
}

wxString DeviceConfig::GetProviderPrefix(int index) const
{
    const ProviderRecord* r = GetProviderRecord(index);
    // The prefix slot is 8 bytes, so at most 7 characters come back; the name slot gives at most
    // 31.
    return r ? FromCp1252(PstringBytes(&(*r)[prov::prefix], prov::prefixSlot)) : wxString();
}

wxString DeviceConfig::GetProviderName(int index) const
{
    const ProviderRecord* r = GetProviderRecord(index);
    return r ? FromCp1252(PstringBytes(&(*r)[prov::name], prov::nameSlot)) : wxString();
}

void DeviceConfig::AddProviders(const std::uint8_t* record, int count)
{
    if (!record || count <= 0)
        return;
    // record must point to at least 44 bytes; that one record is appended count times.
    ProviderRecord r;
    std::memcpy(r.data(), record, r.size());
    m_providers.insert(m_providers.end(), std::size_t(count), r);
    m_modified = true;
}

void DeviceConfig::ClearProviders()
{
    // Clearing an already empty list does not mark the record modified.
    if (!m_providers.empty())
        m_modified = true;
    m_providers.clear();
}

// ---- Statistics ----------------------------------------------------------------

CallStatistics DeviceConfig::GetLastCall() const
{
    CallStatistics s;
    s.provider = HeaderU16(hdr::lastCallProvider);
    s.duration = HeaderU32(hdr::lastCallDuration);
    s.charges = HeaderU32(hdr::lastCallCharges);
    s.savings = HeaderU32(hdr::lastCallSavings);
    return s;
}

CallStatistics DeviceConfig::GetTotals() const
{
    // Totals carry no provider, so provider stays 0.
    CallStatistics s;
    s.duration = HeaderU32(hdr::totalDuration);
    s.charges = HeaderU32(hdr::totalCharges);
    s.savings = HeaderU32(hdr::totalSavings);
    return s;
}

unsigned DeviceConfig::GetLastAttemptProvider() const { return HeaderU16(hdr::lastAttemptProvider); }

// ---- Trace text ----------------------------------------------------------------

wxString DeviceConfig::GetTraceText() const { return FromCp1252(m_traceFirst + m_traceSecond); }

void DeviceConfig::AppendTraceLine(const wxString& line) { AppendTraceLine(ToCp1252(line)); }

void DeviceConfig::AppendTraceLine(const std::string& cp1252Line)
{
    // A circular device trace may start in the middle: once the older half
    // (whose keys sort lower) arrives it goes in front of what came first.
    std::string line = TrimBytes(cp1252Line);
    // A line that is blank after trimming is dropped and does not mark the record modified.
    if (line.empty())
        return;
    // The first line goes into the second part. A later line goes into the first part once that
    // part is non-empty, or when its key sorts byte-wise below the first key of the second part.
    // If the second part starts "0512", a line "0003" opens the first part, and every later line
    // follows it there.
    std::string* target = &m_traceSecond;
    if (!m_traceSecond.empty()) {
        if (!m_traceFirst.empty() || FirstWord(line) < FirstWord(m_traceSecond))
            target = &m_traceFirst;
    }
    target->append(line);
    // Each stored line ends in "\n", which also ends its key for FirstWord.
    target->push_back('\n');
    m_modified = true;
}

void DeviceConfig::SetTraceBytes(const std::string& bytes)
{
    // Only a real change raises the flag; the same bytes with an empty first part leave it as it
    // is.
    if (!m_traceFirst.empty() || m_traceSecond != bytes)
        m_modified = true;
    m_traceFirst.clear();
    m_traceSecond = bytes;
}

// ---- Raw blocks ----------------------------------------------------------------

std::uint16_t DeviceConfig::GetWord(std::size_t index) const
{
    return index < kWordCount ? m_words[index] : 0xFFFF;
}

void DeviceConfig::SetWord(std::size_t index, std::uint16_t value)
{
    // An out-of-range index or an unchanged value stores nothing and leaves the flag.
    if (index >= kWordCount || m_words[index] == value)
        return;
    m_words[index] = value;
    m_modified = true;
}

std::array<std::uint8_t, kWordTableSize> DeviceConfig::GetWordTableBytes() const
{
    std::array<std::uint8_t, kWordTableSize> out{};
    for (std::size_t i = 0; i < kWordCount; ++i) {
        // Word i becomes byte 2i (low) and byte 2i+1 (high).
        out[2 * i] = std::uint8_t(m_words[i]);
        out[2 * i + 1] = std::uint8_t(m_words[i] >> 8);
    }
    return out;
}

std::size_t DeviceConfig::WriteHeaderBytes(std::size_t offset, const std::uint8_t* data, std::size_t size)
{
    return CopyInto(m_header.data(), m_header.size(), offset, data, size, &m_modified);
}

std::size_t DeviceConfig::WriteMainBytes(std::size_t offset, const std::uint8_t* data, std::size_t size)
{
    return CopyInto(m_main.data(), m_main.size(), offset, data, size, &m_modified);
}

std::size_t DeviceConfig::WriteWordTableBytes(std::size_t offset, const std::uint8_t* data, std::size_t size)
{
    // The words are serialised, patched as bytes and decoded back, so a write may start at an odd
    // offset or cover half a word. Offset 241 with one byte changes only the high byte of word
    // 120.
    std::array<std::uint8_t, kWordTableSize> bytes = GetWordTableBytes();
    bool changed = false;
    std::size_t n = CopyInto(bytes.data(), bytes.size(), offset, data, size, &changed);
    // The local flag decides whether the patched bytes have to be decoded back into the words at
    // all.
    if (changed) {
        for (std::size_t i = 0; i < kWordCount; ++i)
            m_words[i] = LoadU16(&bytes[2 * i]);
        m_modified = true;
    }
    return n;
}

} // namespace bv
