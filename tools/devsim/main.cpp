// devsim (installed as brindeval-devsim): a simulated Brindeval device on a
// pseudo-terminal, for trying the manager (and bvtool) without hardware. It
// prints the terminal's path and serves until interrupted:
//
//   devsim [--type 1|1025] [--config FILE.cnf] [--calls N]
//          [--link PATH] [--drop RATE] [--corrupt RATE]
//          [--ignore RATE] [--seed N] [--silent] [--baud N]
//          [--stall-after N | --hangup-after N]
//          [--reply-delay SECONDS] [--quiet]
//
// A read gets the configuration (router or telephone system, or the one of
// FILE.cnf), its trace records and call records; a write replaces the served
// configuration; commands are printed. The program names itself as it was
// called (the base name of argv[0]) in its usage and messages.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <wx/init.h>
#include <wx/string.h>

#include "config/device_config.h"
#include "tools/devsim/sim_host.h"

namespace {

// Set by the signal handler and polled by main's loop every 100 ms. Because that is all OnSignal
// does, the host is stopped on the main thread.
std::atomic<bool> g_stop{false};
// The name the program was called by.
std::string g_name = "devsim";

void OnSignal(int)
{
    g_stop = true;
}

// The usage: on standard output when asked for (--help), else with what was
// wrong on standard error.
int Usage(const char* text = nullptr)
{
    // Usage that was asked for goes to standard output with exit 0. A message means bad arguments,
    // so the message and the usage go to standard error with exit 2.
    std::FILE* out = text ? stderr : stdout;
    if (text)
        std::fprintf(out, "%s: %s\n", g_name.c_str(), text);
    // Continuation lines start under the first option. "usage: " is seven characters, followed by
    // the name and a space, so a six-letter name such as devsim gives 14 spaces.
    const std::string indent(g_name.size() + 8, ' ');
    std::fprintf(out,
                 "usage: %s [--type 1|1025] [--config FILE.cnf] [--calls N]\n"
                 "%s[--link PATH] [--drop RATE] [--corrupt RATE]\n"
                 "%s[--ignore RATE] [--seed N] [--silent] [--baud N]\n"
                 "%s[--stall-after N | --hangup-after N]\n"
                 "%s[--reply-delay SECONDS] [--quiet]\n"
                 "       %s --help\n"
                 "  Prints the terminal's path, then serves it until Ctrl+C or SIGTERM.\n"
                 "  --type      device type of the sample configuration (default 1)\n"
                 "  --config    serve this configuration file instead of the sample\n"
                 "  --calls     serve N generated call records instead of the sample's four\n"
                 "  --link      make PATH a symlink to the terminal (for a stable port name)\n"
                 "  --drop      share of frames lost in each direction (0..1)\n"
                 "  --corrupt   share of frames with a flipped bit (0..1)\n"
                 "  --ignore    share of the manager's frames the device takes in but ignores (0..1)\n"
                 "  --seed      seed of the fault sequence (default 1)\n"
                 "  --silent    answer nothing (a device that is not there)\n"
                 "  --stall-after N   send nothing more after N messages of a transaction\n"
                 "                    (the link still acknowledges)\n"
                 "  --hangup-after N  hang up the line after N messages of a transaction\n"
                 "  --reply-delay SECONDS  work this long before replying to a read request,\n"
                 "                    a command, a write request or the end of a written\n"
                 "                    block (the link and its polls are answered at once)\n"
                 "  --baud N    send no faster than a line of N bit/s (default: as fast as possible)\n"
                 "  --quiet     print only the terminal's path, not what the device is asked\n"
                 "              and does\n"
                 "  --help, -h  this usage\n"
                 "  exit codes: 0 stopped by Ctrl+C or SIGTERM (or --help), 1 no terminal or\n"
                 "              a file that cannot be used, 2 bad arguments\n",
                 g_name.c_str(), indent.c_str(), indent.c_str(), indent.c_str(), indent.c_str(), g_name.c_str());
    return text ? 2 : 0;
}

bool ParseRate(const char* s, double* out)
{
    // The whole string must be a number from 0 to 1. "0.25" passes; "1.5" fails on the range and
    // "0.2x" on the trailing character.
    char* end = nullptr;
    *out = std::strtod(s, &end);
    return end && *end == '\0' && *out >= 0.0 && *out <= 1.0;
}

bool ParseCount(const char* s, unsigned long* out)
{
    char* end = nullptr;
    *out = std::strtoul(s, &end, 10);
    // strtoul would accept "-1" and wrap it to a huge value, so a leading minus is refused by
    // checking the first character.
    return end && *end == '\0' && *s != '-';
}

} // namespace

int main(int argc, char** argv)
{
    // The name used in messages is argv[0] after its last slash, so "bin/brindeval-devsim" gives
    // "brindeval-devsim". An empty or missing argv[0] keeps "devsim".
    if (argc > 0 && argv[0] && *argv[0]) {
        const std::string called = argv[0];
        const std::size_t slash = called.find_last_of('/');
        g_name = slash == std::string::npos ? called : called.substr(slash + 1);
    }
    // Without the toolkit the program ends with 1 before parsing arguments, so even --help needs
    // it.
    wxInitializer init;
    if (!init.IsOk())
        return 1;
    unsigned long type = 1, calls = 0, seed = 1;
    bool haveCalls = false, silent = false, quiet = false, hangUp = false;
    // -1 means no stall. --stall-after and --hangup-after both set this value, so the last of them
    // on the command line wins, together with its hang-up choice.
    long stallAfter = -1;
    unsigned long baud = 0;
    unsigned replyDelayMs = 0;
    std::string link, configFile;
    bvsim::FaultOptions faults;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as the option's value. A missing value ends the process with 2
        // right here, because a lambda cannot return from main.
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                Usage((std::string(what) + " needs a value").c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--type") {
            // Any number other than 1 or 1025, or text that is not a number, is bad usage.
            if (!ParseCount(value("--type"), &type) || (type != 1 && type != 1025))
                return Usage("--type is 1 or 1025");
        } else if (a == "--config") {
            configFile = value("--config");
        } else if (a == "--calls") {
            if (!ParseCount(value("--calls"), &calls))
                return Usage("--calls needs a number");
            haveCalls = true;
        } else if (a == "--link") {
            link = value("--link");
        } else if (a == "--drop") {
            if (!ParseRate(value("--drop"), &faults.dropRate))
                return Usage("--drop needs a rate between 0 and 1");
        } else if (a == "--corrupt") {
            if (!ParseRate(value("--corrupt"), &faults.corruptRate))
                return Usage("--corrupt needs a rate between 0 and 1");
        } else if (a == "--seed") {
            if (!ParseCount(value("--seed"), &seed))
                return Usage("--seed needs a number");
        } else if (a == "--ignore") {
            if (!ParseRate(value("--ignore"), &faults.ignoreRate))
                return Usage("--ignore needs a rate between 0 and 1");
        } else if (a == "--stall-after" || a == "--hangup-after") {
            unsigned long n = 0;
            // Counts above one million are refused, which also keeps the later casts to long and
            // int in range.
            if (!ParseCount(value(a.c_str()), &n) || n > 1000000)
                return Usage((a + " needs a number").c_str());
            stallAfter = static_cast<long>(n);
            hangUp = a == "--hangup-after";
        } else if (a == "--reply-delay") {
            char* end = nullptr;
            const char* v = value("--reply-delay");
            const double seconds = std::strtod(v, &end);
            if (!end || *end != '\0' || !(seconds >= 0.0 && seconds <= 86400.0))
                return Usage("--reply-delay needs a number of seconds (0 to 86400)");
            // Rounds to whole milliseconds: 1.2345 s gives 1234.5 + 0.5, truncated to 1235. The
            // negated comparison above also rejects NaN, and the 86400 s limit keeps the result
            // within unsigned.
            replyDelayMs = static_cast<unsigned>(seconds * 1000.0 + 0.5);
        } else if (a == "--baud") {
            if (!ParseCount(value("--baud"), &baud) || baud > 100000000)
                return Usage("--baud needs a number of bits per second");
        } else if (a == "--silent") {
            silent = true;
        } else if (a == "--quiet") {
            quiet = true;
        } else if (a == "-h" || a == "--help") {
            return Usage();
        } else {
            return Usage(("unknown argument " + a).c_str());
        }
    }
    // Only the low 32 bits of the seed are used, so seeds that differ only above them give the
    // same fault sequence.
    faults.seed = static_cast<std::uint32_t>(seed);

    bvsim::PtySimHost host;
    if (!host.Ok()) {
        std::fprintf(stderr, "%s: no pseudo-terminal: %s\n", g_name.c_str(), host.Error().c_str());
        return 1;
    }
    bvsim::DeviceSimulator& app = host.App();
    // The sample is always loaded first and --config loads over it. A file that cannot be loaded
    // ends the program with 1.
    app.LoadSample(static_cast<unsigned>(type));
    if (!configFile.empty()) {
        if (!app.Image().Load(wxString::FromUTF8(configFile))) {
            std::fprintf(stderr, "%s: cannot load %s\n", g_name.c_str(), configFile.c_str());
            return 1;
        }
        app.Image().SetModified(false);
    }
    // --calls replaces the sample's records, so --calls 0 serves none.
    if (haveCalls)
        app.CallRecords() = bvsim::MakeCallRecords(calls);
    // All settings, the log included, reach the host before Start, so the serving thread never
    // runs with the defaults.
    host.SetFaults(faults);
    host.SetSilent(silent);
    host.SetLineSpeed(static_cast<unsigned>(baud));
    host.SetReplyDelay(replyDelayMs);
    if (stallAfter >= 0)
        host.SetStall(static_cast<int>(stallAfter), hangUp);
    if (!quiet)
        host.SetLog([](const std::string& line) {
            std::printf("%s: %s\n", g_name.c_str(), line.c_str());
            std::fflush(stdout);
        });
    // Whatever is already at PATH is removed to make the link. On failure the program ends with 1
    // and the host's error text.
    if (!link.empty() && !host.LinkTo(link)) {
        std::fprintf(stderr, "%s: %s\n", g_name.c_str(), host.Error().c_str());
        return 1;
    }
    // The handlers go in before the host starts, so an early Ctrl+C still stops the loop, and the
    // program exits 0 with the host stopped.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    host.Start();
    // This is the path a client should open: the link if one was asked for, otherwise the terminal
    // itself.
    std::printf("%s\n", link.empty() ? host.SlavePath().c_str() : link.c_str());
    std::fflush(stdout);
    if (!quiet)
        std::printf("%s: device type %u, %zu call records on %s%s\n", g_name.c_str(), app.Image().GetDeviceType(),
                    app.CallRecords().size(), host.SlavePath().c_str(), silent ? " (silent)" : "");
    std::fflush(stdout);
    // The main thread only waits while the host's thread does the serving; Stop joins that thread
    // before the exit code 0.
    while (!g_stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    host.Stop();
    return 0;
}
