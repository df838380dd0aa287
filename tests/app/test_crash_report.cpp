// The crash report written by the fatal-signal handler.
#include "app/crash_report.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Reads the whole file into a string; a file that cannot be opened yields an empty string, so
// every find below then fails.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Every test uses this same path, so each report overwrites the one before; /tmp is used when HOME
// is unset.
std::string TempPath()
{
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "/tmp") + "/manager.dmp";
}

// Kept out of line so the report is written from a separate named frame rather than from the test
// body.
__attribute__((noinline)) bool ReportFromNamedFunction(const std::string& path)
{
    return bv::WriteCrashReport(path, SIGSEGV);
}

TEST(CrashReportTest, ReadableReportWithSignalAndBacktrace)
{
    const std::string path = TempPath();
    ASSERT_TRUE(ReportFromNamedFunction(path));
    const std::string text = Slurp(path);
    EXPECT_NE(text.find("Brindeval Manager 2.06.4741 crash report"), std::string::npos) << text;
    // SIGSEGV is signal 11 on Linux.
    EXPECT_NE(text.find("Signal: 11"), std::string::npos) << text;
    EXPECT_NE(text.find("Backtrace"), std::string::npos) << text;
    EXPECT_NE(text.find("#0"), std::string::npos) << text;
    // Demangled names, not _ZN...
    EXPECT_NE(text.find("bv::WriteCrashReport"), std::string::npos) << text;
}

TEST(CrashReportTest, AnOlderReportIsReplaced)
{
    const std::string path = TempPath();
    {
        std::ofstream old(path);
        old << std::string(100000, 'x');
    }
    // With signal 0 no signal line is written, and the shorter report must replace all 100000 old
    // bytes rather than overwrite only their start.
    ASSERT_TRUE(bv::WriteCrashReport(path, 0));
    const std::string text = Slurp(path);
    EXPECT_EQ(text.find("xxxx"), std::string::npos);
    EXPECT_EQ(text.find("Signal:"), std::string::npos);
}

TEST(CrashReportTest, UnwritablePathFails)
{
    // The directory does not exist, so the file cannot be created and the writer must return
    // false.
    EXPECT_FALSE(bv::WriteCrashReport("/nonexistent-dir/manager.dmp", SIGABRT));
}

} // namespace
