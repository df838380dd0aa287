/*
 * Turns a loaded DeviceConfig into one JSON document. ConfigToJson builds its sections with
 * helpers in the anonymous namespace: the header, the provider list, the word table, the OS
 * version, the trace bytes and, when DialPlanStore::GeometryFor accepts the device type, the
 * dial-plan store. Header fields that have no getter are read straight from the raw header block
 * at bv::hdr offsets, using the little-endian readers U16 and U32. Every text taken from the
 * record goes through FromDevice, so cp1252 bytes become UTF-8 before they reach the JSON.
 */
#include "tools/bvtool/config_json.h"

#include <algorithm>
#include <cstdio>

#include "config/cp1252.h"
#include "config/device_config.h"
#include "config/device_time.h"
#include "config/dialplan_store.h"
#include "config/vocabulary.h"
#include "tools/bvtool/json_output.h"

namespace bvtool {
namespace {

using bv::DialPlanStore;

// The other helpers use this to turn wxString results from the getters and vocabulary lookups into
// UTF-8 std::string values, which is what the JSON fields hold.
std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }
std::string FromDevice(const std::string& cp1252) { return Utf8(bv::FromCp1252(cp1252)); }

// Little-endian: the bytes 0x34 0x12 give 0x1234. Only p[0] and p[1] are read, so the caller's
// offset must leave two bytes inside the header block.
unsigned U16(const std::uint8_t* p) { return unsigned(p[0]) | (unsigned(p[1]) << 8); }
std::uint32_t U32(const std::uint8_t* p)
{
    // Same byte order as U16 over four bytes: 0x78 0x56 0x34 0x12 gives 0x12345678.
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

// The characters of a length-prefixed string in a slot; a length byte larger
// than the slot holds is cut to the slot, as the record does.
std::string Pstring(const std::uint8_t* p, std::size_t slot)
{
    // The slot counts the length byte, so at most slot - 1 characters follow it. With a 16-byte
    // slot and a length byte of 40, n is 15 and the text stops at the slot's end. The slot must be
    // at least 1.
    const std::size_t n = std::min<std::size_t>(p[0], slot - 1);
    return FromDevice(std::string(reinterpret_cast<const char*>(p + 1), n));
}

std::string Hex(const std::uint8_t* p, std::size_t n)
{
    std::string out;
    char buf[3];
    // Two lowercase digits per byte: 0x0A 0xFF gives "0aff". When n is 0 the result is an empty
    // string.
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", p[i]);
        out += buf;
    }
    return out;
}

std::string TimeText(const bv::DeviceTime& t)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buf;
}

// A device time as its seconds and the text the manager shows.
Json TimeField(std::uint32_t seconds)
{
    Json j = Json::object();
    j["seconds"] = seconds;
    // Both forms are kept: the raw seconds exactly as stored, and the calendar text from
    // DeviceTimeFromSeconds.
    j["text"] = TimeText(bv::DeviceTimeFromSeconds(seconds));
    return j;
}

Json Statistics(const bv::CallStatistics& s, bool withProvider)
{
    Json j = Json::object();
    // Header passes true for lastCall and false for totals, so only the last call's object has a
    // provider key.
    if (withProvider)
        j["provider"] = s.provider;
    j["durationSeconds"] = s.duration;
    j["charges"] = s.charges;
    j["savings"] = s.savings;
    return j;
}

Json Header(const bv::DeviceConfig& c)
{
    namespace hdr = bv::hdr;
    const std::uint8_t* h = c.GetHeaderBlock();
    Json j = Json::object();
    j["deviceType"] = c.GetDeviceType();
    j["deviceTypeName"] = Utf8(c.GetDeviceTypeName());
    j["serialNumber"] = Pstring(h + hdr::serialNumber, hdr::pstringSlot);
    j["featureFlags"] = c.GetFeatureFlags();
    j["featureText"] = Utf8(c.GetFeatureText());
    j["productionDate"] = TimeField(U32(h + hdr::productionDate));
    j["lastUpdateDate"] = TimeField(U32(h + hdr::lastUpdateDate));
    j["deviceClock"] = TimeField(c.GetDeviceClockSeconds());
    j["lcrActive"] = c.IsLcrActive();
    j["displayMode"] = c.GetDisplayMode();
    j["displayModeName"] = Utf8(bv::GetDisplayModeName(c.GetDisplayMode()));
    // The raw header word is written next to the name that is looked up through
    // GetRoutingProfileIndex, so the stored value can be checked against its label.
    j["routingProfile"] = U16(h + hdr::routingProfile);
    j["routingProfileName"] = Utf8(bv::GetRoutingProfileName(c.GetRoutingProfileIndex()));
    j["lineType"] = c.GetLineType();
    j["lineTypeName"] = Utf8(bv::GetLineTypeName(c.GetLineType()));
    j["routerFlags"] = c.GetRouterFlags();
    Json bits = Json::object();
    bits["announceProvider"] = c.GetRouterFlag(bv::rflag::announceProvider);
    bits["lineMultiDevice"] = c.GetRouterFlag(bv::rflag::lineMultiDevice);
    bits["linePointToPoint"] = c.GetRouterFlag(bv::rflag::linePointToPoint);
    bits["noDefaultPrefix"] = c.GetRouterFlag(bv::rflag::noDefaultPrefix);
    bits["deactivateBus"] = c.GetRouterFlag(bv::rflag::deactivateBus);
    bits["ignoreIsdnTime"] = c.GetRouterFlag(bv::rflag::ignoreIsdnTime);
    j["routerFlagBits"] = bits;
    j["maxAttempts"] = c.GetMaxAttempts();
    // The raw word is kept beside trunkPrefix, the text that GetTrunkPrefix makes of it.
    j["trunkPrefixChar"] = U16(h + hdr::trunkPrefixChar);
    j["trunkPrefix"] = Utf8(c.GetTrunkPrefix());
    j["commandPrefix"] = Pstring(h + hdr::commandPrefix, hdr::pstringSlot);
    j["areaCode"] = Pstring(h + hdr::areaCode, hdr::pstringSlot);
    j["contractNumber"] = Pstring(h + hdr::contractNumber, hdr::pstringSlot);
    j["programmingMsn"] = Pstring(h + hdr::programmingMsn, hdr::pstringSlot);
    j["updateServiceNumber"] = Pstring(h + hdr::updateServiceNumber, hdr::pstringSlot);
    j["infoServiceNumber"] = Pstring(h + hdr::infoServiceNumber, hdr::pstringSlot);
    j["chargeUnitPrice"] = c.GetChargeUnitPrice();
    j["currency"] = Utf8(c.GetCurrencyName());
    j["announcementLanguage"] = c.GetAnnouncementLanguage();
    Json tariffs = Json::array();
    for (int i = 0; i < bv::kProviderTariffCount; ++i)
        tariffs.push_back(c.GetProviderTariff(i));
    j["providerTariff"] = tariffs;
    j["lastCall"] = Statistics(c.GetLastCall(), true);
    j["totals"] = Statistics(c.GetTotals(), false);
    j["lastAttemptProvider"] = c.GetLastAttemptProvider();
    // The fields the manager carries without interpreting them.
    Json unnamed = Json::object();
    unnamed["word00"] = U16(h + hdr::word00);
    unnamed["word08"] = U16(h + hdr::word08);
    unnamed["byte11"] = h[hdr::byte11];
    unnamed["word12a"] = U16(h + hdr::word12a);
    unnamed["dword13a"] = U32(h + hdr::dword13a);
    unnamed["byte14d"] = h[hdr::byte14d];
    unnamed["dword152"] = U32(h + hdr::dword152);
    unnamed["word15a"] = U16(h + hdr::word15a);
    unnamed["word15e"] = U16(h + hdr::word15e);
    // Every byte from tail184 up to kHeaderSize, as one hex string.
    unnamed["tail184"] = Hex(h + hdr::tail184, bv::kHeaderSize - hdr::tail184);
    j["unnamed"] = unnamed;
    return j;
}

Json Providers(const bv::DeviceConfig& c)
{
    Json list = Json::array();
    for (int i = 0; i < c.GetProviderCount(); ++i) {
        const unsigned flags = c.GetProviderFlags(i);
        Json p = Json::object();
        p["number"] = c.GetProviderNumber(i);
        p["prefix"] = Utf8(c.GetProviderPrefix(i));
        p["name"] = Utf8(c.GetProviderName(i));
        p["flags"] = flags;
        // The low 15 bits are the tariff code and the top bit marks a skipped provider. For
        // example, flags 0x8003 gives tariffCode 3 and skipped true.
        p["tariffCode"] = flags & 0x7FFF;
        p["skipped"] = flags >= 0x8000;
        list.push_back(p);
    }
    return list;
}

Json Words(const bv::DeviceConfig& c)
{
    Json words = Json::array();
    for (std::size_t i = 0; i < bv::kWordCount; ++i)
        words.push_back(c.GetWord(i));
    return words;
}

Json StringList(const std::vector<std::string>& items)
{
    Json list = Json::array();
    for (const std::string& s : items)
        list.push_back(FromDevice(s));
    return list;
}

// One number of the numbering plan with its code and, for internal numbers,
// its settings.
Json PlanEntry(const DialPlanStore& s, const std::string& number, bool internal)
{
    // kind and port are written only when the lookup finds the number. Otherwise the kind,
    // kindName and port keys are left out of the entry.
    int kind = 0, port = 0;
    const bool found = internal ? s.FindInternalNumber(number, &kind, &port) : s.FindOtherNumber(number, &kind, &port);
    Json j = Json::object();
    j["number"] = FromDevice(number);
    if (found) {
        j["kind"] = kind;
        j["kindName"] = Utf8(bv::GetEntryKindName(kind));
        j["port"] = port;
    }
    // Internal numbers get their extension flags, attributes and diversions whether or not
    // FindInternalNumber found them.
    if (internal) {
        const std::uint32_t flags = s.GetExtensionFlags(number);
        j["extensionFlags"] = flags;
        // The permission is bits 16 and 17 of the flags. For example, 0x00020000 gives permission
        // index 2.
        j["permission"] = Utf8(bv::GetPermissionName(int((flags >> 16) & 3)));
        j["emergency"] = FromDevice(s.GetTextAttribute(number, DialPlanStore::kAttrEmergency));
        j["outgoingMsn"] = FromDevice(s.GetTextAttribute(number, DialPlanStore::kAttrOutgoingMsn));
        Json diversions = Json::object();
        diversions["always"] = FromDevice(s.GetDiversion(number, DialPlanStore::kDivertAlways));
        diversions["busy"] = FromDevice(s.GetDiversion(number, DialPlanStore::kDivertBusy));
        diversions["noAnswer"] = FromDevice(s.GetDiversion(number, DialPlanStore::kDivertNoAnswer));
        j["diversions"] = diversions;
    }
    return j;
}

Json Store(const bv::DeviceConfig& c)
{
    const DialPlanStore& s = c.GetDialPlanStore();
    std::string why;
    // Invariants are checked before the store is read out. The fault key appears only when they
    // fail, and it carries the text that CheckInvariants put into why.
    const bool invariants = s.CheckInvariants(&why);
    Json j = Json::object();
    j["usable"] = s.IsUsable();
    j["invariantsHold"] = invariants;
    if (!invariants)
        j["fault"] = why;
    j["heapUsedWords"] = s.HeapUsed();
    j["poolHighWater"] = s.HighWater();
    j["pbxFlags"] = s.GetPbxFlags();
    j["chargeUnit"] = s.GetChargeUnit();
    j["pin"] = FromDevice(s.GetPin());
    j["mainNumber"] = FromDevice(s.GetMainNumber());
    // One vector is reused for each list. It is cleared before each reuse so that entries from one
    // list cannot show up in the next.
    std::vector<std::string> items;
    for (int i = 0; i < s.GetBlockedNumberCount(); ++i)
        items.push_back(s.GetBlockedNumber(i));
    j["blockedNumbers"] = StringList(items);
    items.clear();
    for (int i = 0; i < s.GetSpeedDialCount(); ++i)
        items.push_back(s.GetSpeedDial(i));
    j["speedDials"] = StringList(items);

    items.clear();
    // Each listed number is looked up again by PlanEntry, which adds its kind, port and, for
    // internal numbers, its settings.
    s.ListInternalNumbers(items);
    Json internal = Json::array();
    for (const std::string& n : items)
        internal.push_back(PlanEntry(s, n, true));
    j["internalNumbers"] = internal;
    items.clear();
    s.ListOtherNumbers(items);
    Json other = Json::array();
    for (const std::string& n : items)
        other.push_back(PlanEntry(s, n, false));
    j["otherNumbers"] = other;

    items.clear();
    s.ListMsns(items);
    Json msns = Json::array();
    // Each MSN carries its busy value and the numbers that ListAssigned gives for it, each passed
    // through FromDevice.
    for (const std::string& msn : items) {
        std::vector<std::string> assigned;
        s.ListAssigned(msn, assigned);
        Json m = Json::object();
        m["msn"] = FromDevice(msn);
        m["busy"] = s.GetMsnBusy(msn);
        m["assigned"] = StringList(assigned);
        msns.push_back(m);
    }
    j["msns"] = msns;
    return j;
}

} // namespace

std::string ConfigToJson(const bv::DeviceConfig& config)
{
    Json j = Json::object();
    j["header"] = Header(config);
    j["providers"] = Providers(config);
    j["osVersion"] = config.GetOsVersion();
    j["words"] = Words(config);
    j["trace"] = FromDevice(config.GetTraceBytes());
    // The dial-plan section appears only for device types that GetDialPlanStore can be laid out
    // for. For any other type the key is absent, not null.
    if (DialPlanStore::GeometryFor(config.GetDeviceType()))
        j["dialPlan"] = Store(config);
    return JsonText(j);
}

} // namespace bvtool
