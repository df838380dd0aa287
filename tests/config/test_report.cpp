/*
 * Checks that the configuration printout turns a device configuration into framed 80-column lines:
 * the header, last calls, router block, provider cells, the multi-device and point-to-point
 * tables, extension blocks, speed dials and blocked numbers. The helpers write little-endian
 * header fields and raw provider records straight into a DeviceConfig. BuildReportLines, or
 * BuildReportBytes split at newlines, then produces the lines that are compared with expected text
 * built by Pad. Expected text with umlauts goes through C first so that it matches the report's
 * cp1252 bytes. The fixture sets the process locale to "C" before each test, because dates and the
 * charge unit follow it.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

#include "config/cp1252.h"
#include "config/device_config.h"
#include "config/euro_money.h"
#include "config/dialplan_store.h"
#include "config/report.h"
#include "support/time_zone.h"

using bv::DeviceConfig;
using Lines = std::vector<std::string>;

using bvtest::Euro;

namespace {

// UTF-8 test text to the report's cp1252.
std::string C(const char* utf8) { return bv::ToCp1252(wxString::FromUTF8(utf8)); }

// Stores v little-endian, so 0x1267 becomes byte 0x67 at off and 0x12 at off+1.
void PutU16(DeviceConfig& c, std::size_t off, std::uint16_t v)
{
    std::uint8_t b[2] = {std::uint8_t(v), std::uint8_t(v >> 8)};
    c.WriteHeaderBytes(off, b, 2);
}

void PutU32(DeviceConfig& c, std::size_t off, std::uint32_t v)
{
    std::uint8_t b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
    c.WriteHeaderBytes(off, b, 4);
}

// Writes a counted string: one length byte, then the characters, so "ABC" is stored as 3, 'A',
// 'B', 'C'.
void PutPstring(DeviceConfig& c, std::size_t off, const std::string& s)
{
    std::string b = std::string(1, char(s.size())) + s;
    c.WriteHeaderBytes(off, reinterpret_cast<const std::uint8_t*>(b.data()), b.size());
}

// Lays out a raw provider record: the prefix counted from byte 0 with its characters from byte 1,
// the name counted at byte 8 with its characters from byte 9, the low byte of the number at 0x28,
// and the flags little-endian at 0x2A and 0x2B.
DeviceConfig::ProviderRecord Provider(const char* prefix, const char* name, std::uint16_t number, std::uint16_t flags)
{
    DeviceConfig::ProviderRecord r{};
    r[0] = std::uint8_t(std::strlen(prefix));
    std::memcpy(&r[1], prefix, std::strlen(prefix));
    r[8] = std::uint8_t(std::strlen(name));
    std::memcpy(&r[9], name, std::strlen(name));
    r[0x28] = std::uint8_t(number);
    r[0x2A] = std::uint8_t(flags);
    r[0x2B] = std::uint8_t(flags >> 8);
    return r;
}

// Gives the index of the first line at or after from that begins with start, or npos if there is
// none; the tests use this index as the anchor for offsets such as r[p + 2].
std::size_t Find(const Lines& lines, const std::string& start, std::size_t from = 0)
{
    for (std::size_t i = from; i < lines.size(); ++i)
        if (lines[i].compare(0, start.size(), start) == 0)
            return i;
    return std::string::npos;
}

// Every line is framed; only port lines may run past 80 characters.
void ExpectFramed(const Lines& lines)
{
    for (const std::string& l : lines) {
        // ASSERT ends the check at the first short line, so front() and back() are never read from
        // an empty string.
        ASSERT_GE(l.size(), 80u) << l;
        EXPECT_EQ(l.front(), '*') << l;
        EXPECT_EQ(l.back(), '*') << l;
        // Only a line starting "* " may be longer than 80 characters; the three-port extension
        // line in the point-to-point test reaches 85.
        if (l.size() > 80) {
            EXPECT_EQ(l.compare(0, 2, "* "), 0) << l;
        }
    }
}

// Fills s with spaces to column 79 and closes it with '*', so Pad("*") is '*', 78 spaces, '*'. Its
// length is counted in bytes, which is why umlaut text passes through C (one cp1252 byte per
// character) before it is padded.
std::string Pad(const std::string& s) { return s + std::string(79 - s.size(), ' ') + "*"; }

class ReportTest : public ::testing::Test
{
protected:
    // The expected strings assume "C" formatting: dates as mm/dd/yy and '.' in the charge unit.
    void SetUp() override { std::setlocale(LC_ALL, "C"); }
};

} // namespace

TEST_F(ReportTest, RouterConfiguration)
{
    DeviceConfig c;
    // Type code 257 gives the "Brindeval Plus" header and the router block, and it has no
    // multi-device or speed-dial section.
    c.ApplyDefaults(257);
    PutPstring(c, bv::hdr::serialNumber, "ABCDEFGHIJKLMNO");
    // Word 120 appears as the OS-VERSION value 4711.
    c.SetWord(120, 4711);
    PutU32(c, bv::hdr::productionDate, 946684800);  // 2000-01-01
    PutU32(c, bv::hdr::deviceClock, 1234567890);    // 2009-02-13 23:31:30
    PutU16(c, bv::hdr::lastCallProvider, 3);
    // 90061 seconds is 86400 + 3661, which prints as 1 day, 01:01:01.
    PutU32(c, bv::hdr::lastCallDuration, 90061);
    // Charges are in thousandths of the currency unit: 1500 prints as 1,50 EUR, and the savings of
    // 61 round up to 0,07 EUR.
    PutU32(c, bv::hdr::lastCallCharges, 1500);
    PutU32(c, bv::hdr::lastCallSavings, 61);
    PutU32(c, bv::hdr::totalDuration, 0);
    PutU16(c, bv::hdr::lastAttemptProvider, 77);  // no such provider
    c.SetContractNumber(wxT("0301234567"));
    c.SetAreaCode(wxT("030"));
    c.SetTrunkPrefix(wxT("0"));
    c.SetChargeUnitPrice(120);
    c.SetRouterFlag(true, bv::rflag::ignoreIsdnTime | bv::rflag::announceProvider);
    c.SetProviderTariff(3, 7);
    // Flag 0x8000 marks this record; the expected cells show that it gets no cell.
    auto hidden = Provider("01099", "Hidden", 12, 0x8000);
    c.AddProviders(hidden.data(), 1);

    Lines r = bv::BuildReportLines(c, Euro(), nullptr);
    ExpectFramed(r);
    const Lines head = {
        "****************** Brindeval Manager / Konfigurationsausdruck ******************",
        Pad("*"),
        Pad(C("* TYP................ Brindeval Plus")),
        // The serial number whole (its slot holds 15 characters).
        Pad("* PRODUKTIONSDATUM... 01/01/00            SERIENNUMMER....... ABCDEFGHIJKLMNO"),
        Pad("* OS-VERSION......... 4711                LETZTES UPDATE..... 01/01/70"),
        Pad("* LEISTUNGSMERKMALE.. COMFORT"),
        Pad("*"),
        "* " + std::string(76, '-') + " *",
        Pad("*"),
        // A text longer than its field goes on under it, never cut.
        Pad("* LETZTER ANRUF...... 01003 / Provider 3: D: 1 Tag(e), 01:01:01 G: 1,50 EUR"),
        Pad("*                     E: 0,07 EUR"),
        Pad("* ALLE ANRUFE........ D: 0 Tag(e), 00:00:00 G: 0,00 EUR E: 0,00 EUR"),
        Pad("* L. VERSUCHTER ANB.."),
    };
    ASSERT_GE(r.size(), head.size());
    // Compares the report's opening lines one for one with head.
    EXPECT_EQ(Lines(r.begin(), r.begin() + long(head.size())), head);
    // A router report has no multi-device table and no speed-dial section.
    EXPECT_EQ(Find(r, C("* MEHRGERÄTEANSCHLUSS")), std::string::npos);
    EXPECT_EQ(Find(r, "* KURZWAHLEN"), std::string::npos);

    std::size_t router = Find(r, "* AKTIVIERT");
    ASSERT_NE(router, std::string::npos);
    const Lines block = {
        Pad("* AKTIVIERT.......... JA              DATUM / UHRZEIT.... 02/13/09 23:31:30"),
        Pad(C("* KOMMANDO-PRÄFIX.... 999             AMTPRÄFIX.......... 0")),
        Pad(C("* ISDN-ZEIT IGNORIER. JA              STD-ANB. NICHT WÄHL NEIN")),
        Pad("* ISDN-BUS DEAKTIV... JA              ANBIETER ANSAGEN... JA"),
        Pad("* MAX. VERSUCHE...... 3               VERTRAGSRUFNUMMER.. 0301234567"),
        Pad("* VORWAHL............ 030             PROGRAMMIER-MSN...."),
        Pad(C("* WÄHRUNG............ EUR             GEBÜHRENTEILER..... 0,12 EUR")),
    };
    EXPECT_EQ(Lines(r.begin() + long(router), r.begin() + long(router + block.size())), block);

    // Ten default providers (one with tariff 7), the hidden record gets no cell.
    std::size_t cells = Find(r, "* ANBIETER-EINSTELLUNGEN:");
    ASSERT_NE(cells, std::string::npos);
    // Row cells+2 holds four providers; 01003 shows tariff 07 from SetProviderTariff(3, 7).
    EXPECT_EQ(r[cells + 2], "* 01001   : 01        01002   : 01      01003   : 07        01004   : 01       *");
    // Ten providers in rows of four make rows of 4, 4 and 2, so the last row has two cells and
    // blank space after them.
    EXPECT_EQ(r[cells + 4], "* 01009   : 01        01010   : 01                                             *");
    EXPECT_EQ(r[cells + 5], Pad("*"));
    EXPECT_EQ(r.back(), "************************************* ENDE *************************************");
    // The blank line at cells+5 and ENDE at cells+6 close the report, so it has exactly cells+7
    // lines.
    EXPECT_EQ(r.size(), cells + 7);
}

TEST_F(ReportTest, TelephoneSystemMultiDevice)
{
    DeviceConfig c;
    // Type 1026 is a telephone system on a multi-device line, so MSN assignments are printed per
    // MSN.
    c.ApplyDefaults(1026);
    bv::DialPlanStore& s = c.GetDialPlanStore();
    s.AssignToMsn("5550", "21");
    s.AssignToMsn("5550", "22");
    s.SetMsnBusy("5551", 1);
    s.AddMsn("5551");
    s.AssignToMsn("5552", "40");
    s.AssignToMsn("5552", "021");  // leading zeros do not count when sorting
    s.AssignToMsn("5552", "23");
    // The set bits of this word produce the feature lines in block21; attribute 1 prints as NOTRUF
    // and attribute 2 as GEHENDE MSN.
    s.SetExtensionFlags("21", 0x0F7FE0C0);
    s.SetTextAttribute("21", 1, "112");
    s.SetTextAttribute("21", 2, "5550");
    s.SetDiversion("22", "01701234567", 1);
    s.AddEntry("22", 2, 3);
    s.AddEntry("23", 3, 5);
    s.SetSpeedDial(7, "0301234567");
    s.SetBlockedNumber(0, "0900");
    s.SetDiversion("23", "0049301234567890123456789", 2);

    // Holds the local names for speed dial 0301234567 and blocked number 0900, which the report
    // prints next to the numbers.
    wxFileConfig* settings = new wxFileConfig(wxEmptyString, wxEmptyString, wxEmptyString, wxEmptyString, 0);
    settings->Write(wxT("/Kurzwahlen/0301234567"), wxString::FromUTF8("Oma Müller"));
    settings->Write(wxT("/Sperrnummern/0900"), wxT("Teuer"));
    settings->SetPath(wxT("/User"));
    // Set returns the previous global config, which is deleted here. The global then holds
    // settings until Set(nullptr) at the end hands it back for deletion.
    delete wxConfigBase::Set(settings);

    std::string text = c.BuildReportBytes();
    // The report must leave the global config's current path as it found it.
    EXPECT_EQ(settings->GetPath(), wxString(wxT("/User")));
    Lines r;
    // Each '\n' ends one line; text after the last newline would not be collected.
    for (std::size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
        r.push_back(text.substr(at, nl - at));
    ExpectFramed(r);
    // The no-argument BuildReportLines must yield as many lines as the byte form.
    EXPECT_EQ(c.BuildReportLines().size(), r.size());

    std::size_t msn = Find(r, C("* MEHRGERÄTEANSCHLUSS:"));
    ASSERT_NE(msn, std::string::npos);
    const Lines table = {
        Pad("*"),
        Pad("* MSN 5550........... 21                  MSN 5552........... 021"),
        Pad("*                     22                                      23"),
        Pad("*                                                             40"),
        Pad("* MSN 5551..........."),
        Pad("*    BESETZT MELDEN"),
        Pad("*"),
        Pad("* INTERNER RUFTON.... JA                  HALTEN IM AMT...... JA"),
        Pad("* WARTEMUSIK......... JA                  MFV CLIP........... NEIN"),
        Pad(C("* GEBÜHRENEINHEIT.... 0.060")),  // the process locale is "C"
    };
    EXPECT_EQ(Lines(r.begin() + long(msn + 1), r.begin() + long(msn + 1 + table.size())), table);

    // The space after the number keeps longer numbers such as 210 from matching.
    std::size_t n21 = Find(r, "* 21 ");
    ASSERT_NE(n21, std::string::npos);
    const Lines block21 = {
        Pad("* 21              Analog 1"),
        Pad("*     RUHE VOR DEM TELEFON                EXTERNE RUFE SIGNALISIEREN"),
        Pad(C("*     ANKLOPFEN                           RUFNR. GEHEND ÜBERTRAGEN (CLIP)")),
        Pad(C("*     RUFNR. ANZEIGEN (ANALOG CLIP)       RUFNR. KOMMEND ÜBERTRAGEN (COLP)")),
        Pad("*     BERECHTIGUNG: INTERNATIONAL         AUTOMATISCHE AMTSHOLUNG"),
        Pad("*     DIENSTEKENNUNG FAX VERWENDEN        LEAST COST ROUTER VERWENDEN"),
        Pad(C("*     GEBÜHRENPULS ERZEUGEN               SPERRNUMMERNLISTE GILT")),
        Pad(C("*     ÜBERNAHME DES GESPRÄCHS ERL.        NOTRUF: 112")),
        Pad("*     GEHENDE MSN: 5550"),
        Pad("*"),
        Pad("* 22              Analog 2              Analog 3"),
    };
    EXPECT_EQ(Lines(r.begin() + long(n21), r.begin() + long(n21 + block21.size())), block21);
    std::size_t n23 = Find(r, "* 23 ");
    ASSERT_NE(n23, std::string::npos);
    EXPECT_EQ(r[n23], Pad("* 23              Analog 3              ISDN      [ZENTRALE]"));
    // Not analog (its last port is ISDN): no analog-only cells.
    EXPECT_EQ(r[n23 + 2], Pad(C("*     RUFNR. GEHEND ÜBERTRAGEN (CLIP)     RUFNR. KOMMEND ÜBERTRAGEN (COLP)")));
    EXPECT_EQ(r[Find(r, "* 22 ") + 5], Pad("*     UML. BEI BESETZT: 01701234567"));
    EXPECT_EQ(r[Find(r, "* 29 ")], Pad(C("* 29              FERNÄNDERN")));
    EXPECT_EQ(r[Find(r, "* 29 ") + 1], Pad("*"));

    // A diversion target longer than its cell gets a line of its own.
    EXPECT_NE(Find(r, "*     UML. KEINE ANTWORT: 0049301234567890123456789 "), std::string::npos);
    // A speed dial longer than the two-column table's 6 digits: one slot a
    // line, every number whole, with its local name.
    EXPECT_EQ(r[Find(r, "* 06:")], Pad("* 06:"));
    EXPECT_EQ(r[Find(r, "* 07:")], Pad(C("* 07: 0301234567 Oma Müller")));
    // Speed dials 00 to 99 lie exactly 99 lines apart, so each of the hundred slots has its own
    // line.
    EXPECT_EQ(Find(r, "* 99:") - Find(r, "* 00:"), 99u);
    EXPECT_EQ(r[Find(r, "* 00: 0900")], Pad("* 00: 0900  Teuer                       01:"));
    EXPECT_NE(Find(r, "* 98:"), std::string::npos);
    // Searching from the blocked-numbers heading finds no "20:", so that list stops below slot 20.
    EXPECT_EQ(Find(r, "* 20:", Find(r, "* SPERRNUMMERN")), std::string::npos);
    delete wxConfigBase::Set(nullptr);
}

TEST_F(ReportTest, TelephoneSystemPointToPoint)
{
    DeviceConfig c;
    // Type 1025 is the point-to-point variant, which prints the ANLAGENANSCHLUSS section with the
    // main number.
    c.ApplyDefaults(1025);
    bv::DialPlanStore& s = c.GetDialPlanStore();
    s.SetPbxFlags(s.GetPbxFlags() | 1);
    s.SetMainNumber("030555");
    s.AddEntry("21", 2, 2);
    s.AddEntry("21", 2, 3);  // rings on ports 1, 2 and 3
    s.SetTextAttribute("21", 2, "5550");  // no outgoing MSN on a point-to-point line

    Lines r = bv::BuildReportLines(c, Euro(), nullptr);
    ExpectFramed(r);
    std::size_t p = Find(r, "* ANLAGENANSCHLUSS:");
    ASSERT_NE(p, std::string::npos);
    EXPECT_EQ(r[p + 2], Pad("* STAMM-NUMMER...................... 030555"));
    EXPECT_EQ(r[p + 3], Pad("*"));
    // Without an operator number the label does not appear.
    EXPECT_EQ(r[p + 4], Pad("*"));
    EXPECT_EQ(Find(r, "* STANDARD-DURCHWAHLEN"), std::string::npos);
    std::size_t n21 = Find(r, "* 21 ");
    // Three ports push this line to 85 characters, past the frame; ExpectFramed accepts it because
    // it starts with "* ".
    EXPECT_EQ(r[n21], "* 21              Analog 1              Analog 2              Analog 3              *");
    EXPECT_EQ(r[n21].size(), 85u);
    EXPECT_EQ(Find(r, "*     GEHENDE MSN"), std::string::npos);
    std::size_t n50 = Find(r, "* 50 ");
    EXPECT_EQ(r[n50], Pad("* 50              Data"));
    // The permission line sits three lines below the header of extension 50.
    EXPECT_EQ(r[n50 + 3], Pad("*     BERECHTIGUNG: INTERNATIONAL         AUTOMATISCHE AMTSHOLUNG"));

    // Kind 3 entries list 22 and 45 under STANDARD-DURCHWAHLEN, one per line, which moves INTERNER
    // RUFTON down to p+7.
    s.AddEntry("22", 3, 1);
    s.AddEntry("45", 3, 5);
    r = bv::BuildReportLines(c, Euro(), nullptr);
    p = Find(r, "* ANLAGENANSCHLUSS:");
    EXPECT_EQ(r[p + 4], Pad("* STANDARD-DURCHWAHLEN.............. 22"));
    EXPECT_EQ(r[p + 5], Pad("*                                    45"));
    EXPECT_EQ(r[p + 6], Pad("*"));
    EXPECT_EQ(r[p + 7], Pad("* INTERNER RUFTON.... JA                  HALTEN IM AMT...... JA"));
}

TEST(ReportDuration, DaysHoursMinutesSeconds)
{
    EXPECT_EQ(bv::FormatDuration(0), wxString(wxT("0 Tag(e), 00:00:00")));
    EXPECT_EQ(bv::FormatDuration(90061), wxString(wxT("1 Tag(e), 01:01:01")));
    // 0xFFFFFFFF is 4294967295 seconds: 49710 days use 4294944000, and the remaining 23295 seconds
    // are 06:28:15.
    EXPECT_EQ(bv::FormatDuration(0xFFFFFFFFu), wxString(wxT("49710 Tag(e), 06:28:15")));
}

// Device times are fields without a zone: the clock inside the German spring
// gap prints as it is, under any zone, and the device's 29 February 2100
// (its calendar keeps 2100 a leap year) prints as that date.
TEST_F(ReportTest, DeviceTimesPrintAsTheDeviceHasThem)
{
    DeviceConfig c;
    c.ApplyDefaults(257);
    PutU32(c, bv::hdr::deviceClock, bvtest::kGapSeconds); // 2024-03-31 02:30:00
    PutU32(c, bv::hdr::productionDate, 4107542400u);      // 2100-02-29 in the device calendar
    PutU32(c, bv::hdr::lastUpdateDate, 4107456000u);      // 2100-02-28
    struct Case {
        const char* locale;
        const char* production;
        const char* update;
        const char* clock;
    };
    // The clock: the locale's date and its time of day with the seconds.
    for (const Case& k : {Case{"C", "02/29/00", "02/28/00", "03/31/24 02:30:00   "},
                          Case{"de_DE.UTF-8", "29.02.2100", "28.02.2100", "31.03.2024 02:30:00 "}}) {
        for (const char* zone : {"Europe/Berlin", "UTC"}) {
            bvtest::ZoneAndLocale z(zone, k.locale);
            if (!z.LocaleOk())
                continue; // de_DE is generated by scripts/deps.sh
            const Lines r = bv::BuildReportLines(c, Euro(), nullptr);
            const std::size_t head = Find(r, "* PRODUKTIONSDATUM");
            ASSERT_NE(head, std::string::npos);
            // The production date occupies columns 22 to 41, padded to 20 characters.
            EXPECT_EQ(r[head].substr(22, 20), k.production + std::string(20 - std::strlen(k.production), ' '))
                << zone << " " << k.locale;
            // The update date sits in the second column's value slot, columns 62 to 77.
            EXPECT_EQ(r[head + 1].substr(62, 16), k.update + std::string(16 - std::strlen(k.update), ' '))
                << zone << " " << k.locale;
            const std::size_t router = Find(r, "* AKTIVIERT");
            ASSERT_NE(router, std::string::npos);
            // The device clock sits in columns 58 to 77 of the AKTIVIERT line.
            EXPECT_EQ(r[router].substr(58, 20), C(k.clock)) << zone << " " << k.locale;
        }
    }
}
