// bvtool's file subcommands run as a program: new configurations that equal
// the manager's "Neu", the report as the manager prints it, the JSON dump
// parsed by an independent reader, the checker's verdict on sound, truncated
// and damaged files, and the exit codes of bad usage.
#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "core/catalogs.h"
#include "core/settings.h"
#include "config/cp1252.h"
#include "config/device_config.h"
#include "config/dialplan_store.h"
#include "tools/bvtool/json_output.h"

namespace {

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

class BvtoolFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wxString bin, home;
        ASSERT_TRUE(wxGetEnv(wxT("BV_BIN_DIR"), &bin));
        wxGetEnv(wxT("HOME"), &home);
        binDir = std::string(bin.utf8_str()) + "/";
        tool = binDir + "bvtool";
        dir = std::string(home.utf8_str()) + "/bvtool-files";
        wxFileName::Rmdir(wxString::FromUTF8(dir), wxPATH_RMDIR_RECURSIVE);
        ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8(dir + "/cfg"), 0700, wxPATH_MKDIR_FULL));
        // The program and this test see the same settings files and the same
        // language, so the report can be compared line for line.
        wxSetEnv(wxT("XDG_CONFIG_HOME"), wxString::FromUTF8(dir + "/cfg"));
        wxSetEnv(wxT("BV_GLOBAL_CONFIG"), wxString::FromUTF8(dir + "/no-global.conf"));
        wxSetEnv(wxT("LC_ALL"), wxT("C"));
    }

    // Exit code of bvtool with the arguments; its output in out and err.
    int Run(const std::string& args)
    {
        const std::string cmd = Quote(tool) + " " + args + " > " + Quote(dir + "/out.txt") + " 2> " +
                                Quote(dir + "/err.txt");
        const int status = std::system(cmd.c_str());
        out = ReadBytes(dir + "/out.txt");
        err = ReadBytes(dir + "/err.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string File(const char* name) const { return dir + "/" + name; }

    // A type-1026 record with the parts that need conversion or escaping:
    // a provider name and trace text with cp1252 characters, quotes,
    // backslashes and control characters, speed dials and blocked numbers.
    static void FillPbx(bv::DeviceConfig& c)
    {
        c.ApplyDefaults(1026);
        bv::DeviceConfig::ProviderRecord r{};
        const std::string prefix = "01099", name = "Tarifw\xE4" "chter \x80 \"1\"";
        r[bv::prov::prefix] = std::uint8_t(prefix.size());
        std::copy(prefix.begin(), prefix.end(), r.begin() + bv::prov::prefix + 1);
        r[bv::prov::name] = std::uint8_t(name.size());
        std::copy(name.begin(), name.end(), r.begin() + bv::prov::name + 1);
        r[bv::prov::number] = 99;
        c.AddProviders(r.data(), 1);
        c.SetTraceBytes("Zeile \"eins\" \\ \x01\n\xDC" "ber \x81\tEnde");
        bv::DialPlanStore& s = c.GetDialPlanStore();
        ASSERT_TRUE(s.SetSpeedDial(0, "0301234"));
        ASSERT_TRUE(s.SetSpeedDial(3, "089555"));
        ASSERT_TRUE(s.SetBlockedNumber(1, "0900"));
        ASSERT_TRUE(s.AddMsn("4711"));
        ASSERT_TRUE(s.SetDiversion("21", "0301234", bv::DialPlanStore::kDivertBusy));
        c.SetModified(false);
    }

    // Saves the record and returns the path.
    std::string Save(bv::DeviceConfig& c, const char* name)
    {
        const std::string path = File(name);
        EXPECT_TRUE(c.Save(wxString::FromUTF8(path.c_str())));
        return path;
    }

    std::string binDir, tool, dir, out, err;
};

TEST_F(BvtoolFiles, NewGivesTheManagersDefaultsAndPassesTheCheck)
{
    for (unsigned type : {257u, 1u, 1545u, 1025u, 1026u}) {
        SCOPED_TRACE(type);
        const std::string path = File("new.cnf");
        wxRemoveFile(wxString::FromUTF8(path.c_str()));
        ASSERT_EQ(Run("new " + std::to_string(type) + " " + Quote(path)), 0) << err;
        bv::DeviceConfig expected;
        expected.Reset();
        expected.ApplyDefaults(type);
        EXPECT_EQ(ReadBytes(path), expected.SaveToBuffer());
        EXPECT_EQ(Run("check " + Quote(path)), 0) << err;
        EXPECT_NE(out.find("OK"), std::string::npos) << out;
    }
}

TEST_F(BvtoolFiles, NewKeepsAnExistingFileUnlessForced)
{
    const std::string path = File("keep.cnf");
    WriteBytes(path, "precious");
    EXPECT_EQ(Run("new 257 " + Quote(path)), 1);
    EXPECT_NE(err.find("exists"), std::string::npos) << err;
    EXPECT_EQ(ReadBytes(path), "precious");
    ASSERT_EQ(Run("new --force 1025 " + Quote(path)), 0) << err;
    bv::DeviceConfig loaded;
    ASSERT_TRUE(loaded.Load(wxString::FromUTF8(path.c_str())));
    EXPECT_EQ(loaded.GetDeviceType(), 1025u);
}

// Device times print as the device has them, whatever the zone: the clock
// inside the German spring gap and the device's 29 February 2100.
TEST_F(BvtoolFiles, ReportPrintsDeviceTimesUnshifted)
{
    bv::DeviceConfig c;
    c.ApplyDefaults(257);
    auto put = [&c](std::size_t off, std::uint32_t v) {
        const std::uint8_t b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
        c.WriteHeaderBytes(off, b, 4);
    };
    put(bv::hdr::deviceClock, 1711852200u);    // 2024-03-31 02:30:00
    put(bv::hdr::productionDate, 4107542400u); // 2100-02-29 in the device calendar
    const std::string path = Save(c, "times.cnf");
    struct Case {
        const char* locale;
        const char* production;
        const char* clock;
    };
    wxSetEnv(wxT("TZ"), wxT("Europe/Berlin"));
    // (The labels follow the catalogs of the language; the values are what counts.)
    // The clock: the locale's date and its time of day with the seconds.
    for (const Case& k : {Case{"C", ".. 02/29/00 ", ".. 03/31/24 02:30:00 "},
                          Case{"de_DE.UTF-8", ".. 29.02.2100 ", ".. 31.03.2024 02:30:00 "}}) {
        if (k.locale[0] != 'C' && !std::setlocale(LC_TIME, k.locale))
            continue; // de_DE is generated by scripts/deps.sh
        std::setlocale(LC_TIME, "C");
        wxSetEnv(wxT("LC_ALL"), wxString::FromUTF8(k.locale));
        ASSERT_EQ(Run("report " + Quote(path)), 0) << err;
        EXPECT_NE(out.find(k.production), std::string::npos) << k.locale << "\n" << out;
        EXPECT_NE(out.find(k.clock), std::string::npos) << k.locale << "\n" << out;
    }
    wxUnsetEnv(wxT("TZ"));
    wxSetEnv(wxT("LC_ALL"), wxT("C"));
}

TEST_F(BvtoolFiles, ReportIsTheManagersReportInUtf8)
{
    // A local name from the settings store appears in the speed-dial table.
    wxConfigBase* previous = bv::settings::InstallSettingsStore();
    bv::settings::WriteString(bv::settings::SpeedDialNameKey(wxT("0301234")), wxString::FromUTF8("Müller"));
    bv::settings::WriteString(bv::settings::BlockedNumberNameKey(wxT("0900")), wxString::FromUTF8("Gebühr"));
    bv::InstallCatalogs(wxString::FromUTF8(binDir.c_str()),
                        bv::ChooseLanguage(wxString::FromUTF8(binDir.c_str()), bv::SystemLanguageName()));

    bv::DeviceConfig pbx;
    FillPbx(pbx);
    bv::DeviceConfig router;
    router.ApplyDefaults(769);
    for (bv::DeviceConfig* c : {&pbx, &router}) {
        SCOPED_TRACE(c->GetDeviceType());
        const std::string path = Save(*c, "report.cnf");
        ASSERT_EQ(Run("report " + Quote(path)), 0) << err;
        const std::string expected(c->BuildReport().utf8_str());
        EXPECT_EQ(out, expected);
        EXPECT_GT(out.size(), 1000u);
        if (c == &pbx) {
            // The names and the provider name arrive as UTF-8, not cp1252.
            EXPECT_NE(out.find("Müller"), std::string::npos);
            EXPECT_NE(out.find("Gebühr"), std::string::npos);
            EXPECT_NE(out.find("Tarifwächter"), std::string::npos);
        }
    }
    bv::settings::RestoreSettingsStore(previous);
}

TEST_F(BvtoolFiles, DumpIsValidJsonWithTheRecordsFields)
{
    if (std::system("python3 -c 'import json' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 is needed to read the JSON independently";
    bv::DeviceConfig pbx;
    FillPbx(pbx);
    const std::string path = Save(pbx, "dump.cnf");
    ASSERT_EQ(Run("dump " + Quote(path)), 0) << err;
    const std::string json = File("dump.json");
    WriteBytes(json, out);
    // An independent parser reads the dump (strict UTF-8) and prints chosen fields.
    const std::string script = File("read.py");
    WriteBytes(script,
               "import json, sys\n"
               "d = json.loads(open(sys.argv[1], 'rb').read().decode('utf-8'))\n"
               "h = d['header']; p = d['dialPlan']\n"
               "print(h['deviceType'], h['deviceTypeName'], h['commandPrefix'], h['maxAttempts'], len(h['providerTariff']))\n"
               "print(len(d['providers']), d['providers'][10]['number'], d['providers'][10]['name'])\n"
               "print(d['osVersion'], len(d['words']))\n"
               "print(json.dumps(d['trace']))\n"
               "print(p['invariantsHold'], p['speedDials'][0], p['speedDials'][3], p['blockedNumbers'][1], p['pin'])\n"
               "print([m['msn'] for m in p['msns']])\n"
               "print([n['diversions']['busy'] for n in p['internalNumbers'] if n['number'] == '21'])\n");
    const std::string cmd = "python3 " + Quote(script) + " " + Quote(json) + " > " + Quote(File("fields.txt")) +
                            " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadBytes(File("fields.txt"));
    EXPECT_EQ(ReadBytes(File("fields.txt")),
              "1026 " + std::string(pbx.GetDeviceTypeName().utf8_str()) + " 999 3 200\n"
              "11 99 Tarifwächter € \"1\"\n"
              "65535 121\n"
              "\"Zeile \\\"eins\\\" \\\\ \\u0001\\n\\u00dcber \\u0081\\tEnde\"\n"
              "True 0301234 089555 0900 " + pbx.GetDialPlanStore().GetPin() + "\n"
              "['4711']\n"
              "['0301234']\n");

    // A router type has no dial-plan part.
    bv::DeviceConfig router;
    router.ApplyDefaults(257);
    ASSERT_EQ(Run("dump " + Quote(Save(router, "router.cnf"))), 0) << err;
    EXPECT_EQ(out.find("dialPlan"), std::string::npos);
    EXPECT_NE(out.find("\"deviceType\": 257"), std::string::npos);
}

TEST_F(BvtoolFiles, CheckRefusesTruncatedFiles)
{
    bv::DeviceConfig pbx;
    FillPbx(pbx);
    const std::string whole = pbx.SaveToBuffer();
    const std::size_t blocks = bv::kHeaderSize + bv::kMainSize;
    const struct
    {
        std::size_t size;
        const char* reason;
    } cases[] = {
        {0, "too short"},
        {5000, "too short"},
        {blocks + 3, "trace text"},
        {whole.size() - bv::kWordTableSize - 20, "provider records"},
        {whole.size() - 1, "provider records"},
    };
    const std::string path = File("cut.cnf");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        WriteBytes(path, whole.substr(0, c.size));
        for (const char* sub : {"check", "report", "dump"}) {
            EXPECT_EQ(Run(std::string(sub) + " " + Quote(path)), 1) << sub;
            EXPECT_EQ(out, "") << sub;
            EXPECT_NE(err.find("not a complete configuration file"), std::string::npos) << err;
            EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        }
    }
    EXPECT_EQ(Run("check " + Quote(File("missing.cnf"))), 1);
    EXPECT_NE(err.find("cannot open"), std::string::npos) << err;
}

// 16 bytes after the word table are ignored with a note: check, dump and
// report read the file as if they were not there.
TEST_F(BvtoolFiles, BytesAfterTheWordTableAreIgnored)
{
    bv::DeviceConfig pbx;
    FillPbx(pbx);
    const std::string whole = pbx.SaveToBuffer();
    const std::string plain = File("plain.cnf"), padded = File("padded.cnf");
    WriteBytes(plain, whole);
    WriteBytes(padded, whole + std::string(16, '\x5A'));
    for (const char* sub : {"dump", "report", "check"}) {
        SCOPED_TRACE(sub);
        ASSERT_EQ(Run(std::string(sub) + " " + Quote(plain)), 0) << err;
        const std::string expected = sub == std::string("check") ? std::string() : out;
        ASSERT_EQ(Run(std::string(sub) + " " + Quote(padded)), 0) << err;
        if (!expected.empty()) {
            EXPECT_EQ(out, expected);
        }
        EXPECT_NE(err.find("16 bytes after the word table ignored"), std::string::npos) << err;
    }
}

// A file larger than any configuration is refused at once, unread.
TEST_F(BvtoolFiles, OversizedFileIsRefusedUnread)
{
    const std::string path = File("huge.cnf");
    WriteBytes(path, "");
    ASSERT_EQ(truncate(path.c_str(), off_t(8) << 30), 0); // sparse: no disk used
    const auto start = std::chrono::steady_clock::now();
    for (const char* sub : {"check", "dump", "report"}) {
        EXPECT_EQ(Run(std::string(sub) + " " + Quote(path)), 1) << sub;
        EXPECT_EQ(out, "") << sub;
        EXPECT_NE(err.find("8589934592 bytes, more than any configuration"), std::string::npos) << err;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(BvtoolFiles, CheckRefusesADamagedDialPlanStore)
{
    bv::DeviceConfig pbx;
    pbx.ApplyDefaults(1025);
    const bv::DialPlanStore& store = pbx.GetDialPlanStore();
    // The string list's head points far past the node pool.
    const std::size_t head = 2 * (store.ControlBase() + bv::DialPlanStore::kStringList);
    const std::uint8_t bad[2] = {0xF0, 0x7F};
    pbx.WriteMainBytes(head, bad, 2);
    ASSERT_FALSE(pbx.GetDialPlanStore().CheckInvariants());
    const std::string path = Save(pbx, "damaged.cnf");
    EXPECT_EQ(Run("check " + Quote(path)), 1);
    EXPECT_NE(err.find("dial-plan store"), std::string::npos) << err;
    EXPECT_NE(err.find("damaged.cnf"), std::string::npos) << err;
    // The dump still works and says what is wrong.
    ASSERT_EQ(Run("dump " + Quote(path)), 0) << err;
    EXPECT_NE(out.find("\"invariantsHold\": false"), std::string::npos);

    // diff refuses it on either side with the check's text (it would read
    // as an empty plan), and compares nothing.
    bv::DeviceConfig sound;
    sound.ApplyDefaults(1025);
    const std::string soundPath = Save(sound, "sound.cnf");
    for (const std::string& args : {Quote(soundPath) + " " + Quote(path), Quote(path) + " " + Quote(soundPath),
                                    "--scope send " + Quote(path) + " " + Quote(soundPath)}) {
        SCOPED_TRACE(args);
        ASSERT_EQ(Run("check " + Quote(path)), 1);
        const std::string checkText = err.substr(0, err.find('\n'));
        EXPECT_EQ(Run("diff " + args), 2);
        EXPECT_EQ(out, "");
        EXPECT_EQ(err, checkText + "; not compared\n");
    }

    // The same bytes in a router file are opaque and fine.
    bv::DeviceConfig router;
    router.ApplyDefaults(257);
    router.WriteMainBytes(head, bad, 2);
    EXPECT_EQ(Run("check " + Quote(Save(router, "router.cnf"))), 0) << err;
}

// --scope send compares what a send transfers: the word table and the
// provider list are left out; the full comparison lists them after the
// settings, folded, and line by line with --unfold.
TEST_F(BvtoolFiles, DiffScopesAndUnfold)
{
    wxSetEnv(wxT("LC_ALL"), wxT("de_DE.UTF-8"));
    wxSetEnv(wxT("LANGUAGE"), wxT("de"));
    bv::DeviceConfig a, b;
    FillPbx(a);
    FillPbx(b);
    b.SetWord(3, 7);
    b.ClearProviders();
    const std::string pathA = Save(a, "a.cnf"), pathB = Save(b, "b.cnf");
    EXPECT_EQ(Run("diff --scope send " + Quote(pathA) + " " + Quote(pathB)), 0) << err;
    EXPECT_EQ(out, "");
    EXPECT_EQ(Run("diff --scope=send --json " + Quote(pathA) + " " + Quote(pathB)), 0) << err;
    EXPECT_NE(out.find("\"scope\": \"send\""), std::string::npos) << out;

    ASSERT_EQ(Run("diff " + Quote(pathA) + " " + Quote(pathB)), 1) << err;
    EXPECT_EQ(out, "Least Cost Router (nur gelesen)\n"
                   "  Worttabelle: 1 Unterschiede: 3=65535 -> 3=7\n"
                   "Anbieter-Einstellungen (nur gelesen)\n"
                   "  Anbieter-Liste: 11 Unterschiede: Einträge: 11 -> Einträge: 0\n");
    ASSERT_EQ(Run("diff --unfold --scope all " + Quote(pathA) + " " + Quote(pathB)), 1) << err;
    EXPECT_NE(out.find("  Wort 3 der Worttabelle: 65535 -> 7\n"), std::string::npos) << out;
    EXPECT_NE(out.find("  Anbieter 99 (01099), Tarif 00: 01099 / Tarifw\u00e4chter \u20ac \"1\" -> (nicht vorhanden)\n"),
              std::string::npos)
        << out;
    ASSERT_EQ(Run("diff --json " + Quote(pathA) + " " + Quote(pathB)), 1) << err;
    EXPECT_NE(out.find("\"kind\": \"read-only\""), std::string::npos) << out;

    for (const char* bad : {"--scope", "--scope some", "--scope="}) {
        EXPECT_EQ(Run("diff " + std::string(bad) + " " + Quote(pathA) + " " + Quote(pathB)), 2) << bad;
        EXPECT_NE(err.find("--scope"), std::string::npos) << err;
    }
    wxUnsetEnv(wxT("LANGUAGE"));
}

TEST_F(BvtoolFiles, FailedWritesAreFailures)
{
    EXPECT_EQ(Run("new 257 " + Quote(File("no-such-dir/new.cnf"))), 1);
    EXPECT_NE(err.find("cannot write the file"), std::string::npos) << err;
    bv::DeviceConfig router;
    router.ApplyDefaults(257);
    const std::string path = Save(router, "full.cnf");
    for (const char* sub : {"report", "dump"}) {
        const std::string cmd = Quote(tool) + " " + sub + " " + Quote(path) + " > /dev/full 2>/dev/null";
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << sub;
    }
}

// diff: a file against itself is empty (exit 0); a changed copy gives its
// lines grouped by page (exit 1), as text and as JSON an independent parser
// reads, with device bytes that are not valid text still valid JSON; a file
// that cannot be read is exit 2 with its error.
TEST_F(BvtoolFiles, DiffReportsChangesByPageWithExitCodes)
{
    // The page labels of the German catalog (the program's own texts).
    wxSetEnv(wxT("LC_ALL"), wxT("de_DE.UTF-8"));
    wxSetEnv(wxT("LANGUAGE"), wxT("de"));
    bv::DeviceConfig a, b;
    FillPbx(a);
    FillPbx(b);
    const std::string pathA = Save(a, "a.cnf");
    ASSERT_EQ(Run("diff " + Quote(pathA) + " " + Quote(pathA)), 0) << err;
    EXPECT_EQ(out, "");

    b.SetMaxAttempts(5);
    b.GetDialPlanStore().SetSpeedDial(3, "0\x81\"9");  // not a cp1252 character, a quote
    const std::string pathB = Save(b, "b.cnf");
    ASSERT_EQ(Run("diff " + Quote(pathA) + " " + Quote(pathB)), 1) << err;
    EXPECT_EQ(out, "Kurzwahlen\n"
                   "  03: 089555 -> 0\u0081\"9\n"
                   "Konfiguration\n"
                   "  Wiederholungen pro Anbieter: 3 -> 5\n");

    ASSERT_EQ(Run("diff --json " + Quote(pathA) + " " + Quote(pathB)), 1) << err;
    if (std::system("python3 -c 'import json' >/dev/null 2>&1") == 0) {
        const std::string json = File("diff.json"), script = File("diff.py");
        WriteBytes(json, out);
        WriteBytes(script, "import json, sys\n"
                           "d = json.loads(open(sys.argv[1], 'rb').read().decode('utf-8'))\n"
                           "print(d['equal'], d['sameDeviceType'], d['deviceTypeA']['code'])\n"
                           "for e in d['differences']: print(e['page'], e['pageLabel'], e['item'], repr(e['a']), repr(e['b']))\n");
        const std::string cmd = "python3 " + Quote(script) + " " + Quote(json) + " > " + Quote(File("fields.txt")) + " 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadBytes(File("fields.txt"));
        EXPECT_EQ(ReadBytes(File("fields.txt")), "False True 1026\n"
                                                 "speed-dials Kurzwahlen 03 '089555' '0\\x81\"9'\n"
                                                 "router-settings Konfiguration Wiederholungen pro Anbieter '3' '5'\n");
    }

    // Another device type: said on the first line and on standard error.
    bv::DeviceConfig router;
    router.ApplyDefaults(257);
    ASSERT_EQ(Run("diff " + Quote(pathA) + " " + Quote(Save(router, "router.cnf"))), 1) << err;
    EXPECT_EQ(out.rfind("Least Cost Router\n  Gerätetyp: ", 0), 0u) << out;
    EXPECT_NE(err.find("only what both share is compared"), std::string::npos) << err;

    EXPECT_EQ(Run("diff " + Quote(pathA) + " " + Quote(File("missing.cnf"))), 2);
    EXPECT_NE(err.find("missing.cnf: "), std::string::npos) << err;
    WriteBytes(File("short.cnf"), "BV");
    EXPECT_EQ(Run("diff " + Quote(File("short.cnf")) + " " + Quote(pathA)), 2);
    EXPECT_NE(err.find("short.cnf: not a complete configuration file"), std::string::npos) << err;
    wxUnsetEnv(wxT("LANGUAGE"));
}

// The JSON text of bvtool's output stays valid UTF-8 whatever bytes a string
// brings: a byte that is no UTF-8 becomes U+FFFD, control characters are
// escaped, valid text passes unchanged.
TEST(BvtoolJson, InvalidBytesBecomeReplacementCharacters)
{
    bvtool::Json j = bvtool::Json::object();
    j["bad"] = std::string("a\xFF\x81z");
    j["cut"] = std::string("\xC3");
    j["ok"] = std::string("T\xC3\xA4ter \"\x01\"");
    EXPECT_EQ(bvtool::JsonText(j), "{\n"
                                   "  \"bad\": \"a\xEF\xBF\xBD\xEF\xBF\xBDz\",\n"
                                   "  \"cut\": \"\xEF\xBF\xBD\",\n"
                                   "  \"ok\": \"T\xC3\xA4ter \\\"\\u0001\\\"\"\n"
                                   "}\n");
}

TEST_F(BvtoolFiles, BadArgumentsShowTheUsage)
{
    const char* cases[] = {
        "",           "frobnicate x.cnf", "new",         "new 257",
        "new 4711 x.cnf", "new abc x.cnf", "new 1027 x.cnf",  "report",      "report a.cnf b.cnf",
        "dump",       "check",           "check a b",        "diff",        "diff a.cnf",
        "diff a b c", "diff a b --frob",
    };
    for (const char* args : cases) {
        SCOPED_TRACE(args);
        EXPECT_EQ(Run(args), 2);
        EXPECT_NE(err.find("usage:"), std::string::npos) << err;
        EXPECT_NE(err.find("bvtool check FILE.cnf"), std::string::npos) << err;
    }
    EXPECT_FALSE(wxFileExists(wxT("x.cnf")));
}

} // namespace
