// The call-log page on a large store, each step against the sqlite3 shell
// running the same query on the same file in the same run:
//   open    building the page (sorted IDs, first screen drawn) vs the shell
//           listing the page's rows (all columns) in the same order;
//   re-sort a column click (IDs in the new order, rows rearranged) vs the
//           shell listing the IDs in that order;
//   export  the page's export of all rows to a CSV file vs the shell writing
//           the export query's rows to a file;
//   print   computing every print page (page count, each page's 44 rows)
//           and drawing the first and last page into an A4 bitmap vs the
//           shell listing the print query's rows.
// Also the page's resident size (VmRSS) once it is open, each size in a
// fresh process.
// Needs a display (xvfb-run). Usage: bench_calllog_page [rows...] (default
// 100000 and 1000000, about a minute; not part of any test run).
#include "calllog/store/callexport.h"
#include "calllog/store/calllogdb.h"
#include "calllog/ui/calllogpage.h"
#include "calllog/ui/calllogprintout.h"
#include "calllog/store/calllogquery.h"
#include "calllog/ui/calllogui.h"
#include "bench_util.h"
#include "config/bvtext.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/config.h>
#include <wx/dcmemory.h>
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

// Runs the shell on the store with one statement, output to outFile.
double Shell(const std::string& db, const std::string& sql, const std::string& outFile = "/dev/null")
{
    std::string cmd = "sqlite3 -separator ';' '" + db + "' \"" + sql + "\" > '" + outFile + "'";
    auto t0 = std::chrono::steady_clock::now();
    int rc = std::system(cmd.c_str());
    double s = Seconds(t0);
    return rc == 0 ? s : -1;
}

void Report(const char* what, double ours, double shell)
{
    std::printf("  %-46s page %8.3f s   sqlite3 %8.3f s   ratio %.2f\n", what, ours, shell,
                shell > 0 ? ours / shell : 0.0);
}

// The process's resident size in MB (VmRSS), -1 when unknown.
double ResidentMb()
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    double mb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmRSS:", 6) == 0)
            mb = std::atof(line + 6) / 1024.0;
    std::fclose(f);
    return mb;
}

class FileUi : public CallLogUi
{
public:
    wxString path;
    wxString ChooseExportFile(wxWindow*) override { return path; }
    int Ask(wxWindow*, const wxString&, long) override { return wxNO; }
    bool Print(wxWindow*, wxPrintout&) override { return true; }
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(bench::BenchApp);

int RunSize(long n);

int main(int argc, char** argv)
{
    if (const int rc = bench::StartGuiBench(argc, argv))
        return rc;
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atol(argv[i]));
    int rc = 0;
    if (sizes.empty()) {
        // Each size in a process of its own, so that the resident size of
        // one is not the left-over of the other.
        for (long n : {100000L, 1000000L}) {
            std::fflush(stdout);
            const std::string cmd = std::string("'") + argv[0] + "' " + std::to_string(n);
            rc |= std::system(cmd.c_str()) != 0;
        }
        wxEntryCleanup();
        return rc;
    }
    for (long n : sizes)
        rc |= RunSize(n);
    wxEntryCleanup();
    return rc;
}

int RunSize(long n)
{
    wxString dir = wxFileName::CreateTempFileName(wxT("bvbench"));
    wxRemoveFile(dir);
    wxFileName::Mkdir(dir, 0700);
    const std::string d = Utf8(dir);
    CallLogDatabase::SetDirectory(dir);
    {
        // The shell fills the store (created with its schema here), so that
        // the memory of the fill is not counted as the page's.
        DbHandle db = CallLogDatabase::Open();
        auto t0 = std::chrono::steady_clock::now();
        const std::string fill = bench::FillStatement(n);
        if (Shell(Utf8(CallLogDatabase::DatabasePath()), fill) < 0)
            std::printf("filling the store failed\n");
        std::printf("store of %lld rows filled in %.2f s\n", static_cast<long long>(CountCalls(db)), Seconds(t0));
    }
    const std::string dbPath = Utf8(CallLogDatabase::DatabasePath());
    FileUi ui;
    SetCallLogUi(&ui);

    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("bench"), wxDefaultPosition, wxSize(1000, 700));
    frame->Show();
    Pump();

    const double residentBefore = ResidentMb();
    // Open.
    auto t0 = std::chrono::steady_clock::now();
    CallLogPage* page = new CallLogPage(frame, nullptr);
    page->SetSize(frame->GetClientSize());
    page->GetList()->Update();
    Pump();
    double open = Seconds(t0);
    const double resident = ResidentMb();
    const std::string order1 = Utf8(page->CurrentOrder().OrderBy());
    double shellOpen = Shell(dbPath, Utf8(BV_U8(kSelectPageRows)) + order1);
    double shellOpenIds = Shell(dbPath, "SELECT ID FROM PROTOCOL ORDER BY " + order1);

    // Re-sort by charges.
    t0 = std::chrono::steady_clock::now();
    page->SortBy(5);
    page->GetList()->Update();
    Pump();
    double sort = Seconds(t0);
    const std::string order2 = Utf8(page->CurrentOrder().OrderBy());
    double shellSort = Shell(dbPath, "SELECT ID FROM PROTOCOL ORDER BY " + order2);

    // The same column again: the direction flips, a stable sort of the
    // present order.
    t0 = std::chrono::steady_clock::now();
    page->SortBy(5);
    page->GetList()->Update();
    Pump();
    double sortAgain = Seconds(t0);
    const std::string order3 = Utf8(page->CurrentOrder().OrderBy());
    double shellSortAgain = Shell(dbPath, "SELECT ID FROM PROTOCOL ORDER BY " + order3);
    page->SortBy(5); // back to the order the rest measures
    const double residentSorted = ResidentMb();

    // Export of everything.
    ui.path = dir + wxT("/export.csv");
    t0 = std::chrono::steady_clock::now();
    page->ExportEntries();
    double exp = Seconds(t0);
    double shellExport = Shell(dbPath, Utf8(BV_U8(kSelectExportRows)) + order2, d + "/shell.csv");
    // The shell doing the same work as the page: the rows, then every row
    // flagged by the same statement (the flags cleared first, untimed).
    Shell(dbPath, "UPDATE PROTOCOL SET EXPORTED = 0");
    double shellExportFlag = Shell(dbPath, Utf8(BV_U8(kSelectExportRows)) + order2 + "; " +
                                               Utf8(BV_U8(kMarkAllExported)),
                                   d + "/shell2.csv");
    // The same file again without the EXPORTED update (the shell sets no flag).
    CallExportOptions fileOnly;
    fileOnly.flag = false;
    t0 = std::chrono::steady_clock::now();
    WriteCallLogExport(page->GetStore(), dir + wxT("/export2.csv"), page->CurrentOrder(), fileOnly);
    double expFile = Seconds(t0);

    // Print pages.
    t0 = std::chrono::steady_clock::now();
    CallLogPrintout printout(page->GetStore(), {}, page->CurrentOrder(), CallLogColumnTitle(5));
    long rows = 0;
    for (int p = 1; p <= printout.GetPageCount(); ++p)
        rows += static_cast<long>(printout.PageRows(p).size());
    double compute = Seconds(t0);
    wxBitmap bmp(827, 1169, 24);
    t0 = std::chrono::steady_clock::now();
    {
        wxMemoryDC dc(bmp);
        printout.DrawPage(dc, 1);
        printout.DrawPage(dc, printout.GetPageCount());
    }
    double draw = Seconds(t0) / 2;
    double shellPrint = Shell(dbPath, Utf8(BV_U8(kSelectPrintRows)) + order2);

    std::printf("call-log page, %ld rows (ratio: page time / sqlite3 shell time)\n", n);
    Report("open (sorted IDs, first screen)", open, shellOpen);
    std::printf("  %-46s                   sqlite3 %8.3f s (IDs only)\n", "", shellOpenIds);
    Report("re-sort: click \"Gebuehren\"", sort, shellSort);
    Report("re-sort: click \"Gebuehren\" again", sortAgain, shellSortAgain);
    Report("export: the file alone", expFile, shellExport);
    Report("export: file + UPDATE ... SET EXPORTED = 1", exp, shellExportFlag);
    Report("print: every page's rows read", compute, shellPrint);
    std::printf("  %-46s %ld pages, %ld rows; one page drawn in %.3f s\n", "", static_cast<long>(printout.GetPageCount()),
                rows, draw);
    std::printf("  %-46s %.1f MB (%.1f MB before the page; %.1f MB after the re-sorts)\n",
                "VmRSS with the page open", resident, residentBefore, residentSorted);

    page->Destroy();
    frame->Destroy();
    Pump();
    SetCallLogUi(nullptr);
    wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
    CallLogDatabase::SetDirectory(wxString());
    return rows == n ? 0 : 1;
}
