#pragma once
// Helpers for GUI tests.
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

namespace bvtest {

// Lets the toolkit process pending events for about the given time.
inline void Pump(int ms = 50)
{
    wxStopWatch sw;
    do {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxMilliSleep(5);
    } while (sw.Time() < ms);
}

} // namespace bvtest
