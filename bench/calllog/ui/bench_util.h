#pragma once
// Helpers shared by the benchmarks.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <wx/app.h>
#include <wx/config.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/memconf.h>
#include <wx/string.h>
#include <wx/utils.h>

namespace bench {

inline double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

inline std::string Utf8(const wxString& s)
{
    return std::string(s.utf8_str());
}

// Lets the toolkit process what is pending (drawing, sizing).
inline void Pump()
{
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
    }
}

// The statement that fills the store with n calls 97 s apart (about three
// years for a million), forty providers, ten local numbers, all eight types.
inline std::string FillStatement(long n)
{
    return "WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < " + std::to_string(n - 1)
           + ") INSERT INTO PROTOCOL (SEQUENCE, TYPE, EXPORTED, TARIF, COST, SAVINGS, START, DURATION, SERIAL, "
             "EXTNUM, INTNUM, PROVIDER) SELECT i, i % 8, 0, i % 20, (i * 37) % 5000, (i * 11) % 900, "
             "1600000000 + i * 97, i % 3600, '1234567', printf('0301%07d', i), printf('55%02d', i % 10), "
             "printf('010%02d', i % 40) FROM c";
}

class BenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

// Starts the toolkit for a benchmark with windows (log on standard error,
// settings in memory) and checks that the sqlite3 shell is there for the
// baseline. 0 when ready, else the exit code.
inline int StartGuiBench(int argc, char** argv)
{
    wxApp::SetInstance(new BenchApp);
    if (!wxEntryStart(argc, argv))
        return 2;
    wxTheApp->CallOnInit();
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxInitAllImageHandlers();
    delete wxConfigBase::Set(new wxMemoryConfig);
    if (std::system("sqlite3 -version > /dev/null 2>&1") != 0) {
        std::printf("sqlite3 shell not found: no baseline\n");
        return 1;
    }
    return 0;
}

} // namespace bench
