#include "tools/bvtool/config_json.h"

#include <algorithm>
#include <cstdio>

#include "config/cp1252.h"
#include "config/device_config.h"
#include "config/device_time.h"
#include "config/dialplan_store.h"
#include "config/vocabulary.h"
#include "tools/bvtool/json_writer.h"

namespace bvtool {
namespace {

using bv::DialPlanStore;

std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }
std::string FromDevice(const std::string& cp1252) { return Utf8(bv::FromCp1252(cp1252)); }

unsigned U16(const std::uint8_t* p) { return unsigned(p[0]) | (unsigned(p[1]) << 8); }
std::uint32_t U32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

// The characters of a length-prefixed string in a slot; a length byte larger
// than the slot holds is cut to the slot, as the record does.
std::string Pstring(const std::uint8_t* p, std::size_t slot)
{
    const std::size_t n = std::min<std::size_t>(p[0], slot - 1);
    return FromDevice(std::string(reinterpret_cast<const char*>(p + 1), n));
}

std::string Hex(const std::uint8_t* p, std::size_t n)
{
    std::string out;
    char buf[3];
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
void TimeField(JsonWriter& w, const char* name, std::uint32_t seconds)
{
    w.Key(name).BeginObject();
    w.Field("seconds", seconds);
    w.Field("text", TimeText(bv::DeviceTimeFromSeconds(seconds)));
    w.EndObject();
}

void Statistics(JsonWriter& w, const char* name, const bv::CallStatistics& s, bool withProvider)
{
    w.Key(name).BeginObject();
    if (withProvider)
        w.Field("provider", s.provider);
    w.Field("durationSeconds", s.duration);
    w.Field("charges", s.charges);
    w.Field("savings", s.savings);
    w.EndObject();
}

void Header(JsonWriter& w, const bv::DeviceConfig& c)
{
    namespace hdr = bv::hdr;
    const std::uint8_t* h = c.GetHeaderBlock();
    w.Key("header").BeginObject();
    w.Field("deviceType", c.GetDeviceType());
    w.Field("deviceTypeName", Utf8(c.GetDeviceTypeName()));
    w.Field("serialNumber", Pstring(h + hdr::serialNumber, hdr::pstringSlot));
    w.Field("featureFlags", c.GetFeatureFlags());
    w.Field("featureText", Utf8(c.GetFeatureText()));
    TimeField(w, "productionDate", U32(h + hdr::productionDate));
    TimeField(w, "lastUpdateDate", U32(h + hdr::lastUpdateDate));
    TimeField(w, "deviceClock", c.GetDeviceClockSeconds());
    w.Field("lcrActive", c.IsLcrActive());
    w.Field("displayMode", c.GetDisplayMode());
    w.Field("displayModeName", Utf8(bv::GetDisplayModeName(c.GetDisplayMode())));
    w.Field("routingProfile", U16(h + hdr::routingProfile));
    w.Field("routingProfileName", Utf8(bv::GetRoutingProfileName(c.GetRoutingProfileIndex())));
    w.Field("lineType", c.GetLineType());
    w.Field("lineTypeName", Utf8(bv::GetLineTypeName(c.GetLineType())));
    w.Field("routerFlags", c.GetRouterFlags());
    w.Key("routerFlagBits").BeginObject();
    w.Field("announceProvider", c.GetRouterFlag(bv::rflag::announceProvider));
    w.Field("lineMultiDevice", c.GetRouterFlag(bv::rflag::lineMultiDevice));
    w.Field("linePointToPoint", c.GetRouterFlag(bv::rflag::linePointToPoint));
    w.Field("noDefaultPrefix", c.GetRouterFlag(bv::rflag::noDefaultPrefix));
    w.Field("deactivateBus", c.GetRouterFlag(bv::rflag::deactivateBus));
    w.Field("ignoreIsdnTime", c.GetRouterFlag(bv::rflag::ignoreIsdnTime));
    w.EndObject();
    w.Field("maxAttempts", c.GetMaxAttempts());
    w.Field("trunkPrefixChar", U16(h + hdr::trunkPrefixChar));
    w.Field("trunkPrefix", Utf8(c.GetTrunkPrefix()));
    w.Field("commandPrefix", Pstring(h + hdr::commandPrefix, hdr::pstringSlot));
    w.Field("areaCode", Pstring(h + hdr::areaCode, hdr::pstringSlot));
    w.Field("contractNumber", Pstring(h + hdr::contractNumber, hdr::pstringSlot));
    w.Field("programmingMsn", Pstring(h + hdr::programmingMsn, hdr::pstringSlot));
    w.Field("updateServiceNumber", Pstring(h + hdr::updateServiceNumber, hdr::pstringSlot));
    w.Field("infoServiceNumber", Pstring(h + hdr::infoServiceNumber, hdr::pstringSlot));
    w.Field("chargeUnitPrice", c.GetChargeUnitPrice());
    w.Field("currency", Utf8(c.GetCurrencyName()));
    w.Field("announcementLanguage", c.GetAnnouncementLanguage());
    w.Key("providerTariff").BeginArray();
    for (int i = 0; i < bv::kProviderTariffCount; ++i)
        w.Int(c.GetProviderTariff(i));
    w.EndArray();
    Statistics(w, "lastCall", c.GetLastCall(), true);
    Statistics(w, "totals", c.GetTotals(), false);
    w.Field("lastAttemptProvider", c.GetLastAttemptProvider());
    // The fields the manager carries without interpreting them.
    w.Key("unnamed").BeginObject();
    w.Field("word00", U16(h + hdr::word00));
    w.Field("word08", U16(h + hdr::word08));
    w.Field("byte11", h[hdr::byte11]);
    w.Field("word12a", U16(h + hdr::word12a));
    w.Field("dword13a", U32(h + hdr::dword13a));
    w.Field("byte14d", h[hdr::byte14d]);
    w.Field("dword152", U32(h + hdr::dword152));
    w.Field("word15a", U16(h + hdr::word15a));
    w.Field("word15e", U16(h + hdr::word15e));
    w.Field("tail184", Hex(h + hdr::tail184, bv::kHeaderSize - hdr::tail184));
    w.EndObject();
    w.EndObject();
}

void Providers(JsonWriter& w, const bv::DeviceConfig& c)
{
    w.Key("providers").BeginArray();
    for (int i = 0; i < c.GetProviderCount(); ++i) {
        const unsigned flags = c.GetProviderFlags(i);
        w.BeginObject();
        w.Field("number", c.GetProviderNumber(i));
        w.Field("prefix", Utf8(c.GetProviderPrefix(i)));
        w.Field("name", Utf8(c.GetProviderName(i)));
        w.Field("flags", flags);
        w.Field("tariffCode", flags & 0x7FFF);
        w.Field("skipped", flags >= 0x8000);
        w.EndObject();
    }
    w.EndArray();
}

void Words(JsonWriter& w, const bv::DeviceConfig& c)
{
    w.Field("osVersion", c.GetOsVersion());
    w.Key("words").BeginArray();
    for (std::size_t i = 0; i < bv::kWordCount; ++i)
        w.Int(c.GetWord(i));
    w.EndArray();
}

void StringList(JsonWriter& w, const char* name, const std::vector<std::string>& items)
{
    w.Key(name).BeginArray();
    for (const std::string& s : items)
        w.String(FromDevice(s));
    w.EndArray();
}

// One number of the numbering plan with its code and, for internal numbers,
// its settings.
void PlanEntry(JsonWriter& w, const DialPlanStore& s, const std::string& number, bool internal)
{
    int kind = 0, port = 0;
    const bool found = internal ? s.FindInternalNumber(number, &kind, &port) : s.FindOtherNumber(number, &kind, &port);
    w.BeginObject();
    w.Field("number", FromDevice(number));
    if (found) {
        w.Field("kind", kind);
        w.Field("kindName", Utf8(bv::GetEntryKindName(kind)));
        w.Field("port", port);
    }
    if (internal) {
        const std::uint32_t flags = s.GetExtensionFlags(number);
        w.Field("extensionFlags", flags);
        w.Field("permission", Utf8(bv::GetPermissionName(int((flags >> 16) & 3))));
        w.Field("emergency", FromDevice(s.GetTextAttribute(number, DialPlanStore::kAttrEmergency)));
        w.Field("outgoingMsn", FromDevice(s.GetTextAttribute(number, DialPlanStore::kAttrOutgoingMsn)));
        w.Key("diversions").BeginObject();
        w.Field("always", FromDevice(s.GetDiversion(number, DialPlanStore::kDivertAlways)));
        w.Field("busy", FromDevice(s.GetDiversion(number, DialPlanStore::kDivertBusy)));
        w.Field("noAnswer", FromDevice(s.GetDiversion(number, DialPlanStore::kDivertNoAnswer)));
        w.EndObject();
    }
    w.EndObject();
}

void Store(JsonWriter& w, const bv::DeviceConfig& c)
{
    const DialPlanStore& s = c.GetDialPlanStore();
    std::string why;
    const bool invariants = s.CheckInvariants(&why);
    w.Key("dialPlan").BeginObject();
    w.Field("usable", s.IsUsable());
    w.Field("invariantsHold", invariants);
    if (!invariants)
        w.Field("fault", why);
    w.Field("heapUsedWords", s.HeapUsed());
    w.Field("poolHighWater", s.HighWater());
    w.Field("pbxFlags", s.GetPbxFlags());
    w.Field("chargeUnit", s.GetChargeUnit());
    w.Field("pin", FromDevice(s.GetPin()));
    w.Field("mainNumber", FromDevice(s.GetMainNumber()));
    std::vector<std::string> items;
    for (int i = 0; i < s.GetBlockedNumberCount(); ++i)
        items.push_back(s.GetBlockedNumber(i));
    StringList(w, "blockedNumbers", items);
    items.clear();
    for (int i = 0; i < s.GetSpeedDialCount(); ++i)
        items.push_back(s.GetSpeedDial(i));
    StringList(w, "speedDials", items);

    items.clear();
    s.ListInternalNumbers(items);
    w.Key("internalNumbers").BeginArray();
    for (const std::string& n : items)
        PlanEntry(w, s, n, true);
    w.EndArray();
    items.clear();
    s.ListOtherNumbers(items);
    w.Key("otherNumbers").BeginArray();
    for (const std::string& n : items)
        PlanEntry(w, s, n, false);
    w.EndArray();

    items.clear();
    s.ListMsns(items);
    w.Key("msns").BeginArray();
    for (const std::string& msn : items) {
        std::vector<std::string> assigned;
        s.ListAssigned(msn, assigned);
        w.BeginObject();
        w.Field("msn", FromDevice(msn));
        w.Field("busy", s.GetMsnBusy(msn));
        StringList(w, "assigned", assigned);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
}

} // namespace

std::string ConfigToJson(const bv::DeviceConfig& config)
{
    JsonWriter w;
    w.BeginObject();
    Header(w, config);
    Providers(w, config);
    Words(w, config);
    w.Field("trace", FromDevice(config.GetTraceBytes()));
    if (DialPlanStore::GeometryFor(config.GetDeviceType()))
        Store(w, config);
    w.EndObject();
    return w.Text();
}

} // namespace bvtool
