// bvtool's device subcommands as a user runs them, against the simulated
// device on a pseudo-terminal: a backup read into a file, sending it back, a
// command with its argument, and the exit codes of bad usage and failure.
#include <gtest/gtest.h>

#include "calllog/calllog_test_util.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/utils.h>

#include "config/device_config.h"
#include "config/dialplan_store.h"
#include "tools/devsim/sim_host.h"

namespace {

class BvtoolDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wxString bin, home;
        ASSERT_TRUE(wxGetEnv(wxT("BV_BIN_DIR"), &bin));
        wxGetEnv(wxT("HOME"), &home);
        tool = std::string(bin.utf8_str()) + "/bvtool";
        dir = std::string(home.utf8_str()) + "/bvtool-test";
        wxFileName::Rmdir(wxString::FromUTF8(dir), wxPATH_RMDIR_RECURSIVE);
        wxFileName::Mkdir(wxString::FromUTF8(dir), 0700, wxPATH_MKDIR_FULL);
        ASSERT_TRUE(host.Ok());
        host.App().LoadSample(1025);
        host.Start();
    }
    void TearDown() override { host.Stop(); }

    // Exit code of bvtool with the arguments (output kept in dir/out.txt).
    int Run(const std::string& args)
    {
        const std::string cmd = "XDG_CONFIG_HOME='" + dir + "' '" + tool + "' " + args + " --calllog '" + dir +
                                "' > '" + dir + "/out.txt' 2>&1";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Port() const { return "'" + host.SlavePath() + "'"; }

    bvsim::PtySimHost host;
    std::string tool, dir;
};

TEST_F(BvtoolDevice, BackupReadAndSendBack)
{
    const std::string file = dir + "/backup.cnf";
    ASSERT_EQ(Run("read " + Port() + " '" + file + "'"), 0);
    bv::DeviceConfig saved;
    ASSERT_TRUE(saved.Load(wxString::FromUTF8(file)));
    EXPECT_EQ(saved.GetDeviceType(), 1025u);
    {
        auto lock = host.Lock();
        EXPECT_EQ(0, std::memcmp(saved.GetHeaderBlock(), host.App().Image().GetHeaderBlock(), bv::kHeaderSize));
        EXPECT_EQ(0, std::memcmp(saved.GetMainBlock(), host.App().Image().GetMainBlock(), bv::kMainSize));
    }
    EXPECT_FALSE(saved.GetTraceBytes().empty()); // the trace lines are part of the backup
    EXPECT_TRUE(wxFileExists(wxString::FromUTF8(dir + "/protocol.db"))); // the calls, where asked

    ASSERT_EQ(Run("write " + Port() + " '" + file + "'"), 0);
    auto lock = host.Lock();
    EXPECT_EQ(host.App().WrittenMain().size(), bv::kMainSize);
    EXPECT_EQ(0, std::memcmp(host.App().WrittenHeader().data(), saved.GetHeaderBlock(), bv::kHeaderSize));
}

// A configuration whose dial-plan store fails its check (here a numbering
// plan whose first node points back at itself) is refused before the port
// is opened: exit 1 with an error line, and the device sees nothing.
TEST_F(BvtoolDevice, WriteRefusesADamagedDialPlanStore)
{
    bv::DeviceConfig pbx;
    pbx.ApplyDefaults(1025);
    const bv::DialPlanStore& store = pbx.GetDialPlanStore();
    const std::uint16_t head = store.ListHeadValue(bv::DialPlanStore::kDialCodeList);
    const std::uint8_t self[2] = {std::uint8_t(head & 0xFF), std::uint8_t(head >> 8)};
    pbx.WriteMainBytes(2 * (store.PoolBase() + head), self, 2);
    ASSERT_FALSE(pbx.GetDialPlanStore().CheckInvariants());
    const std::string file = dir + "/damaged.cnf";
    ASSERT_TRUE(pbx.Save(wxString::FromUTF8(file)));

    EXPECT_EQ(Run("write " + Port() + " '" + file + "'"), 1);
    std::ifstream in(dir + "/out.txt");
    const std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(out.find("damaged.cnf: the dial-plan store of the main block is damaged"), std::string::npos) << out;
    EXPECT_NE(out.find("nothing sent"), std::string::npos) << out;
    // Give any stray bytes time to arrive before asking the simulator.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    auto lock = host.Lock();
    EXPECT_EQ(host.FramesIn(), 0u);
    EXPECT_EQ(host.WritesTaken(), 0);
    EXPECT_TRUE(host.App().Blocks().empty());
    EXPECT_TRUE(host.App().WrittenHeader().empty());
}

TEST_F(BvtoolDevice, CommandsWithArgumentsAndExitCodes)
{
    ASSERT_EQ(Run("command " + Port() + " clearprovider 010"), 0);
    ASSERT_EQ(Run("command " + Port() + " datetime '2026-12-24 18:30:05'"), 0);
    {
        auto lock = host.Lock();
        ASSERT_EQ(host.App().Commands().size(), 2u);
        EXPECT_EQ(host.App().Commands()[0], (bvsim::Bytes{0x02, 0x03, '0', '1', '0'}));
        EXPECT_EQ(host.App().Commands()[1].front(), 0x06);
    }
    // Bad usage: 2, nothing sent.
    EXPECT_EQ(Run("--calllog"), 2);
    EXPECT_EQ(Run("command " + Port() + " frobnicate"), 2);
    EXPECT_EQ(Run("command " + Port() + " datetime tomorrow"), 2);
    EXPECT_EQ(Run("read " + Port()), 2);
    EXPECT_EQ(Run("read COM0 x.cnf"), 2);
    {
        auto lock = host.Lock();
        EXPECT_EQ(host.App().Commands().size(), 2u);
    }
    // Failures: 1 with the error text.
    EXPECT_EQ(Run("write " + Port() + " '" + dir + "/missing.cnf'"), 1);
    EXPECT_EQ(Run("read '" + dir + "/no-such-port' '" + dir + "/x.cnf'"), 1);
    EXPECT_FALSE(wxFileExists(wxString::FromUTF8(dir + "/x.cnf")));
}

// SIGINT during a read of 10 000 call records: bvtool ends within a second
// with 130, the file named for the backup keeps its old content, and the
// store is sound with a prefix of the calls; SIGTERM ends a silent wait the
// same way (143).
TEST_F(BvtoolDevice, SignalsCancelTheCommandAndLeaveTheOutputAlone)
{
    {
        auto lock = host.Lock();
        host.App().LoadSample(1);
        host.App().CallRecords() = bvsim::MakeCallRecords(10000);
    }
    host.SetLineSpeed(1000000); // about 7 s for the whole read
    const std::string file = dir + "/backup.cnf";
    {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("the previous backup", f);
        std::fclose(f);
    }
    struct Case
    {
        int signal;
        int exitCode;
        bool silent;
    } cases[] = {{SIGINT, 130, false}, {SIGTERM, 143, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal);
        host.SetStall(c.silent ? 1 : -1, false);
        const std::string cmd = "exec env XDG_CONFIG_HOME='" + dir + "' '" + tool + "' read " + Port() + " '" + file +
                                "' --calllog '" + dir + "' > '" + dir + "/out.txt' 2>&1";
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        ::kill(pid, c.signal);
        const auto signalled = std::chrono::steady_clock::now();
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(1));
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode);

        std::ifstream in(file, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the previous backup");
        EXPECT_EQ(bvtest::StoreValue("PRAGMA integrity_check", wxString::FromUTF8(dir)), "ok");
    }
    // The interrupted read stored its calls so far: records 1..n, each once.
    const int stored = bvtest::ExpectSoundStoreWithPrefixOfCalls(wxString::FromUTF8(dir));
    EXPECT_GT(stored, 0);
    EXPECT_LT(stored, 10000);
}

} // namespace
