// The statistics page on a large store: each view (grouping and period) as
// the page shows it (the aggregate query, the table filled, the chart drawn)
// against the sqlite3 shell running the same aggregate on the same file in
// the same run. Also the query alone (the store's part of a view), and the
// shell running the aggregate without the sums in cents of the list (the
// thousandths alone), which shows what summing each call's shown cents costs.
// Needs a display (xvfb-run). Usage: bench_calllog_stats [rows] (default
// 1000000; not part of any test run).
#include "calllog/store/calllogdb.h"
#include "calllog/store/calllogquery.h"
#include "calllog/store/callstats.h"
#include "calllog/ui/callstatspage.h"
#include "calllog/ui/calllogui.h"
#include "bench_util.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <wx/app.h>
#include <wx/config.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/memconf.h>

using namespace bv;
using bench::Pump;
using bench::Seconds;
using bench::Utf8;

namespace {

// The shell running one statement on the store, its output thrown away; the
// best of three runs (the file is in the page cache for both sides).
double Shell(const std::string& db, const std::string& sql)
{
    double best = -1;
    for (int i = 0; i < 3; ++i) {
        const std::string cmd = "sqlite3 '" + db + "' \"" + sql + "\" > /dev/null";
        auto t0 = std::chrono::steady_clock::now();
        if (std::system(cmd.c_str()) != 0)
            return -1;
        const double s = Seconds(t0);
        best = best < 0 || s < best ? s : best;
    }
    return best;
}

template <class F>
double Best(F f)
{
    double best = -1;
    for (int i = 0; i < 3; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        f();
        const double s = Seconds(t0);
        best = best < 0 || s < best ? s : best;
    }
    return best;
}

// The view's aggregate without the sums of the cents the list shows (the
// thousandths alone, as the statistics summed before): what the cents cost.
std::string PlainSums(std::string sql)
{
    const std::string cents = ", SUM(CASE WHEN COST < 0 THEN -((9 - COST) / 10) ELSE (COST + 9) / 10 END), "
                              "SUM(SAVINGS / 10)";
    const std::size_t at = sql.find(cents);
    if (at != std::string::npos)
        sql.erase(at, cents.size());
    return sql;
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(bench::BenchApp);

int main(int argc, char** argv)
{
    if (const int rc = bench::StartGuiBench(argc, argv))
        return rc;
    const long n = argc > 1 ? std::atol(argv[1]) : 1000000;

    wxString dir = wxFileName::CreateTempFileName(wxT("bvbench"));
    wxRemoveFile(dir);
    wxFileName::Mkdir(dir, 0700);
    CallLogDatabase::SetDirectory(dir);
    const std::string dbPath = Utf8(CallLogDatabase::DatabasePath());
    {
        DbHandle db = CallLogDatabase::Open();
        auto t0 = std::chrono::steady_clock::now();
        const std::string fill = bench::FillStatement(n);
        if (std::system(("sqlite3 '" + dbPath + "' \"" + fill + "\"").c_str()) != 0)
            std::printf("filling the store failed\n");
        std::printf("store of %lld rows filled in %.2f s\n", static_cast<long long>(CountCalls(db)), Seconds(t0));
    }

    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("bench"), wxDefaultPosition, wxSize(800, 600));
    frame->Show();
    Pump();
    CallStatsPage* page = new CallStatsPage(frame, nullptr);
    page->SetSize(frame->GetClientSize());
    Pump();
    DbHandle db = CallLogDatabase::Open();

    struct View
    {
        const char* name;
        StatsGrouping grouping;
        StatsPeriodKind kind;
        int year;
    };
    const View views[] = {
        {"by month, all time", StatsGrouping::Month, StatsPeriodKind::All, 0},
        {"by provider, all time", StatsGrouping::Provider, StatsPeriodKind::All, 0},
        {"by local number, all time", StatsGrouping::Extension, StatsPeriodKind::All, 0},
        {"by call type, all time", StatsGrouping::Type, StatsPeriodKind::All, 0},
        {"by month, year 2021", StatsGrouping::Month, StatsPeriodKind::Year, 2021},
        {"by provider, year 2021", StatsGrouping::Provider, StatsPeriodKind::Year, 2021},
    };
    std::printf("%-28s %10s %10s %10s %10s %8s %8s %8s\n", "view", "page s", "query s", "sqlite3 s", "plain s",
                "page/sh", "query/sh", "sh/plain");
    double worst = 0, worstCents = 0;
    for (const View& v : views) {
        page->SetGrouping(v.grouping);
        page->SetPeriod(v.kind, v.year);
        Pump();
        StatsPeriod period;
        page->ReadPeriod(&period);
        // The view as the page shows it: query, table, chart drawn.
        const double shown = Best([&] {
            page->ShowStatistics();
            page->GetChart()->Update();
            page->GetTable()->Update();
        });
        const double query = Best([&] { ComputeCallStatistics(db, v.grouping, period); });
        const std::string sql = Utf8(StatsQueryText(v.grouping, period));
        const double shell = Shell(dbPath, sql);
        const double plain = Shell(dbPath, PlainSums(sql));
        const double ratio = shell > 0 ? shown / shell : 0;
        const double cents = plain > 0 ? shell / plain : 0;
        worst = ratio > worst ? ratio : worst;
        worstCents = cents > worstCents ? cents : worstCents;
        std::printf("%-28s %10.3f %10.3f %10.3f %10.3f %8.2f %8.2f %8.2f\n", v.name, shown, query, shell, plain, ratio,
                    shell > 0 ? query / shell : 0, cents);
    }
    std::printf("largest ratio page/sqlite3: %.2f (target <= 2)\n", worst);
    std::printf("largest ratio sqlite3 with the cents / thousandths alone: %.2f\n", worstCents);
    db.Release();
    frame->Destroy();
    Pump();
    CallLogDatabase::SetDirectory(wxString());
    wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
    wxEntryCleanup();
    return 0;
}
