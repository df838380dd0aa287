// bvtool's device subcommands as a user runs them, against the simulated
// device on a pseudo-terminal: a backup read into a file, sending it back, a
// command with its argument, and the exit codes of bad usage and failure.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>

#include <wx/filename.h>
#include <wx/utils.h>

#include "config/device_config.h"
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

} // namespace
