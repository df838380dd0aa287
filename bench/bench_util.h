#pragma once
// Helpers shared by the benchmarks.
#include <chrono>
#include <string>
#include <wx/app.h>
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

} // namespace bench
