// Writes the seed files of fuzz/corpus/fuzz_config_file and
// fuzz/corpus/fuzz_dialplan_store: seed_config_corpus <corpus folder>.
#include <cstdio>
#include <fstream>
#include <string>

#include <wx/init.h>

#include "config/device_config.h"
#include "config/dialplan_store.h"

namespace {

void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: seed_config_corpus <corpus folder>\n");
        return 2;
    }
    wxInitializer init;
    const std::string dir = argv[1];
    for (unsigned type : {257u, 1025u, 1026u}) {
        bv::DeviceConfig c;
        c.ApplyDefaults(type);
        c.AppendTraceLine(std::string("0001 trace line"));
        if (type != 257) {
            bv::DialPlanStore& s = c.GetDialPlanStore();
            s.AssignToMsn("5550", "21");
            s.SetMsnBusy("5551", 1);
            s.SetDiversion("22", "0301234", 1);
            s.SetTextAttribute("21", 1, "112");
            s.SetSpeedDial(7, "0891234");
        }
        Write(dir + "/fuzz_config_file/type" + std::to_string(type) + ".cnf", c.SaveToBuffer());
    }
    // Store scripts: a script length, operations, then no overlay (a sound
    // store) or a small overlay that damages one list head.
    const std::string ops("\x04" "\x02" "21\x01" "\x00" "\x00" "\x09\x03" "555" "\x02" "40" "\x01" "\x0a\x01" "7\x00\x05", 21);
    Write(dir + "/fuzz_dialplan_store/ops", std::string(1, char(ops.size())) + ops);
    Write(dir + "/fuzz_dialplan_store/damaged", std::string(1, char(ops.size())) + ops + std::string("\x14\x01\x00\x00", 4));
    return 0;
}
