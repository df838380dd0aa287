#pragma once
// A configuration with something in every field the pages show.
#include <cstring>
#include <memory>
#include <string>

#include "config/device_config.h"

namespace bvtest {

inline void PutU8(bv::DeviceConfig& c, std::size_t off, unsigned v)
{
    const std::uint8_t b = std::uint8_t(v);
    c.WriteHeaderBytes(off, &b, 1);
}

inline void PutU16(bv::DeviceConfig& c, std::size_t off, unsigned v)
{
    const std::uint8_t b[2] = {std::uint8_t(v), std::uint8_t(v >> 8)};
    c.WriteHeaderBytes(off, b, 2);
}

inline void PutU32(bv::DeviceConfig& c, std::size_t off, std::uint32_t v)
{
    const std::uint8_t b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
    c.WriteHeaderBytes(off, b, 4);
}

inline void PutPstring(bv::DeviceConfig& c, std::size_t off, const std::string& s)
{
    std::string slot(1, char(s.size()));
    slot += s;
    c.WriteHeaderBytes(off, reinterpret_cast<const std::uint8_t*>(slot.data()), slot.size());
}

inline void AddProvider(bv::DeviceConfig& c, const std::string& prefix, const std::string& name, unsigned number,
                        unsigned flags)
{
    bv::DeviceConfig::ProviderRecord r{};
    r[bv::prov::prefix] = std::uint8_t(prefix.size());
    std::memcpy(&r[bv::prov::prefix + 1], prefix.data(), prefix.size());
    r[bv::prov::name] = std::uint8_t(name.size());
    std::memcpy(&r[bv::prov::name + 1], name.data(), name.size());
    r[bv::prov::number] = std::uint8_t(number);
    r[bv::prov::number + 1] = std::uint8_t(number >> 8);
    r[bv::prov::flags] = std::uint8_t(flags);
    r[bv::prov::flags + 1] = std::uint8_t(flags >> 8);
    c.AddProviders(r.data(), 1);
}

// Type 9 (a router of line 0) with defaults, statistics, a trace and a few
// providers beyond the ten defaults:
//  11 "01011": tariff codes 1 (name "Alpha") and 2 ("Beta"), plus a record
//     named "Alp" (part of a listed name) with code 3;
//  12 "01012": only code 0, so no row;
//  13: a record whose flags are 0x8000 (skipped by lookups) with code 2;
//  250: beyond the tariff table.
inline std::unique_ptr<bv::DeviceConfig> MakeFixture(unsigned type = 9)
{
    auto c = std::make_unique<bv::DeviceConfig>();
    c->ApplyDefaults(type);
    PutPstring(*c, bv::hdr::serialNumber, "BV-4711");
    PutPstring(*c, bv::hdr::programmingMsn, "9912345");
    c->SetAreaCode(wxT("0711"));
    c->SetContractNumber(wxT("07114567890"));
    c->SetWord(bv::kOsVersionWord, 412);
    PutU32(*c, bv::hdr::productionDate, 0);
    PutU32(*c, bv::hdr::lastUpdateDate, 1000000000u);
    PutU32(*c, bv::hdr::deviceClock, 1100000000u);
    PutU16(*c, bv::hdr::lastCallProvider, 3);
    PutU32(*c, bv::hdr::lastCallDuration, 86400 + 3600 + 60 + 1);
    PutU32(*c, bv::hdr::lastCallCharges, 1234);
    PutU32(*c, bv::hdr::lastCallSavings, 1230);
    PutU32(*c, bv::hdr::totalDuration, 3 * 86400 + 5);
    PutU32(*c, bv::hdr::totalCharges, 98765);
    PutU32(*c, bv::hdr::totalSavings, 4321);
    PutU16(*c, bv::hdr::lastAttemptProvider, 13);
    c->SetChargeUnitPrice(60);
    AddProvider(*c, "01011", "Alpha", 11, 1);
    AddProvider(*c, "01011", "Beta", 11, 2);
    AddProvider(*c, "01011", "Alp", 11, 3);
    AddProvider(*c, "01012", "Zero", 12, 0);
    AddProvider(*c, "01013", "Hidden", 13, 0x8002);
    AddProvider(*c, "01099", "Far", 250, 1);
    c->SetProviderTariff(11, 2);
    c->SetProviderTariff(13, 7);
    c->AppendTraceLine(wxT("01 12.05. 10:00 Anruf 0711 über 01011"));
    c->AppendTraceLine(wxT("02 12.05. 10:05 Ende"));
    c->SetModified(false);
    return c;
}

} // namespace bvtest
