// A device read of a configuration with 10 000 call records over a
// pseudo-terminal, through the manager's serial connection (link, protocol,
// call records into the store), against the raw transfer of the very bytes
// the device sent, over the same terminal in the same run: what the framed,
// acknowledged link and the store cost on top of moving the bytes.
//
//   bench_serial_read [calls=10000]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unistd.h>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include "core/settings.h"
#include "calllog/store/calllogdb.h"
#include "com/connection/bvcom.h"
#include "com/link/call_record.h"
#include "com/connection/connection_session.h"
#include "com/transport/serial_port.h"
#include "tools/devsim/sim_host.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Sends bytes from the master side and reads them on the slave with the
// serial port's own reads (64 bytes, 100 ms for the first byte), as the
// connection does.
double RawTransfer(int master, const std::string& slave, const bvsim::Bytes& bytes)
{
    bv::SerialPort port;
    if (!port.Open(wxString::FromUTF8(slave))) {
        std::fprintf(stderr, "raw: %s\n", static_cast<const char*>(port.LastError().utf8_str()));
        std::exit(1);
    }
    const auto t0 = Clock::now();
    std::thread writer([&] {
        std::size_t off = 0;
        while (off < bytes.size()) {
            const ssize_t w = ::write(master, bytes.data() + off, std::min<std::size_t>(4096, bytes.size() - off));
            if (w > 0)
                off += static_cast<std::size_t>(w);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::size_t got = 0;
    std::uint8_t buf[64];
    while (got < bytes.size()) {
        const int n = port.Read(buf, sizeof buf);
        if (n < 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    const double s = Seconds(t0);
    writer.join();
    port.Close();
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer init;
    wxLog::EnableLogging(false);
    const std::size_t calls = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 10000;

    // A private settings store and call-log directory.
    wxString dir = wxFileName::CreateTempFileName(wxT("bvbench"));
    wxRemoveFile(dir);
    wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL);
    wxSetEnv(wxT("XDG_CONFIG_HOME"), dir);
    wxSetEnv(wxT("BV_GLOBAL_CONFIG"), dir + wxT("/global.conf"));
    wxConfigBase* previous = bv::settings::InstallSettingsStore();
    bv::CallLogDatabase::SetDirectory(dir);

    bvsim::PtySimHost host;
    if (!host.Ok()) {
        std::fprintf(stderr, "no pty: %s\n", host.Error().c_str());
        return 1;
    }
    host.App().LoadSample(1);
    host.App().CallRecords() = bvsim::MakeCallRecords(calls);
    host.App().Options().maxItemData = 255;
    host.SetCapture(true);
    host.Start();

    bv::CommandUi quiet;
    double readSeconds = 0;
    std::size_t records = 0;
    std::vector<bv::DeviceCallRecord> received;
    {
        CBVComSerial link;
        link.SetCommandUi(&quiet);
        bv::SerialSelection sel;
        sel.device = wxString::FromUTF8(host.SlavePath());
        link.SetSelection(sel);
        bv::DeviceConfig record;
        const auto t0 = Clock::now();
        const int result = link.ReadConfig(&record);
        readSeconds = Seconds(t0);
        if (result != bv::kCommandSuccess) {
            std::fprintf(stderr, "read failed\n");
            return 1;
        }
        received = link.Session().Protocol().CallRecords();
        records = received.size();
    }
    host.Stop();
    const bvsim::Bytes sent = host.TakeCapture();
    const double rawSeconds = RawTransfer(host.MasterFd(), host.SlavePath(), sent);

    std::printf("serial read: %zu call records, %zu bytes from the device over a pty\n", records, sent.size());
    std::printf("  read through CBVComSerial (link, protocol, store): %8.3f s  (%.0f KiB/s)\n", readSeconds,
                sent.size() / 1024.0 / readSeconds);
    std::printf("  raw transfer of the same bytes, same pty:          %8.3f s  (%.0f KiB/s)\n", rawSeconds,
                sent.size() / 1024.0 / rawSeconds);
    std::printf("  ratio read / raw: %.1f\n", readSeconds / rawSeconds);
    // A pty has no line speed; a real cable moves 10 bits per byte (8N1).
    std::printf("  (the same bytes on a real line at 115 200 bit/s 8N1: %.1f s)\n", sent.size() * 10.0 / 115200.0);

    // Of the read, the part the call-log store takes: the same rows into a
    // fresh store.
    wxString storeDir = dir + wxT("/again");
    wxFileName::Mkdir(storeDir, 0700, wxPATH_MKDIR_FULL);
    bv::CallLogDatabase::SetDirectory(storeDir);
    const auto rows = bv::MakeCallRows(received, nullptr);
    const auto t1 = Clock::now();
    const int inserted = bv::CallLogDatabase::InsertCallRecords(rows).inserted;
    std::printf("  of which storing %d rows in protocol.db:         %8.3f s\n", inserted, Seconds(t1));

    bv::CallLogDatabase::SetDirectory(wxString());
    bv::settings::RestoreSettingsStore(previous);
    wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
    return 0;
}
