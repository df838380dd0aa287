#pragma once
// "Statistik": the call log summed up. A period (everything, a year, a
// month, or from one day to another) and a grouping (by month, provider,
// local number or call type) choose a view; the page shows its sums as a
// table with a sums row and as a chart below it, and prints both on one A4
// page, exports the table as a semicolon-separated file and the chart as a
// PNG or SVG picture.
//
// Each view is one aggregate query of the store (calllog/callstats.h); on a
// large store it runs behind the progress of the call-log page, which keeps
// the window drawn and can stop it.
#include "calllog/store/callstats.h"
#include "calllog/ui/callstatschart.h"
#include "calllog/store/dbhandle.h"
#include "pages/base/config_page.h"

#include <wx/print.h>

class wxChoice;
class wxListCtrl;
class wxSpinCtrl;
class wxSpinEvent;
class wxStaticText;

namespace bv {

class DateEntryCtrl;

enum class StatsPeriodKind
{
    All,
    Year,
    Month,
    Days,
};

class CallStatsPage : public ConfigPage
{
public:
    enum
    {
        kIdPeriod = 1120,
        kIdYear,
        kIdMonth,
        kIdFrom,
        kIdTo,
        kIdShow,
        kIdGrouping,
        kIdPrint,
        kIdExport,      // the button: a menu of the two below
        kIdExportTable,
        kIdSaveChart,
        kIdTable,
        kIdChart,
    };

    CallStatsPage(wxWindow* parent, DeviceConfig* config);
    ~CallStatsPage() override;

    // Shown again: the figures are computed anew when the store has changed
    // since (the call-log page deleted rows, a transfer stored calls).
    bool TransferDataToWindow() override;

    // Chooses the view as the controls would (and shows it).
    void SetPeriod(StatsPeriodKind kind, int year = 0, int month = 0);
    void SetDays(const CivilTime& first, const CivilTime& last);
    void SetGrouping(StatsGrouping grouping);
    // Runs the view's query again and fills table and chart.
    void ShowStatistics();

    const CallLogStatistics& GetStatistics() const { return m_stats; }
    // The table's rows (for a month view every month of the axis) and sums.
    const std::vector<StatsRow>& GetTableRows() const { return m_rows; }
    wxListCtrl* GetTable() const { return m_table; }
    StatsChartWindow* GetChart() const { return m_chart; }
    // The line under the controls: the period shown, or why nothing is.
    wxString GetStatusText() const;

    // The actions of the buttons.
    void PrintStatistics();
    void ExportTable();
    void SaveChart();
    // The chart as a file: PNG, or SVG when the name ends in ".svg".
    bool SaveChartFile(const wxString& path, wxString* reason = nullptr);

    // The period of the controls; false (with a message on the status line)
    // for an invalid one.
    bool ReadPeriod(StatsPeriod* period);
    // The period shown, as text ("Gesamter Zeitraum", "2024", "März 2024",
    // "01.03.2024 - 31.03.2024").
    wxString PeriodText() const;

private:
    void OnPeriod(wxCommandEvent& event);
    void OnGrouping(wxCommandEvent& event);
    void OnShow(wxCommandEvent& event);
    void OnYear(wxSpinEvent& event);
    void OnPrint(wxCommandEvent& event);
    void OnExport(wxCommandEvent& event);
    void OnExportTable(wxCommandEvent& event);
    void OnSaveChart(wxCommandEvent& event);
    void EnablePeriodControls();
    void FillTable();
    // True (after telling the user) when path names a file of the call log.
    bool RefuseStoreFile(const wxString& path);
    // Why the text of a date field is no day (with the rule), empty when it is one.
    wxString RefusedDateText(DateEntryCtrl* field) const;
    void OnDateLeft(wxFocusEvent& event);
    void OnSize(wxSizeEvent& event);
    // The line under the controls, wrapped to the page's width.
    void SetStatus(const wxString& text);
    void WrapStatus();

    DbHandle m_store;
    wxChoice* m_period = nullptr;
    wxSpinCtrl* m_year = nullptr;
    wxChoice* m_month = nullptr;
    DateEntryCtrl* m_from = nullptr;
    DateEntryCtrl* m_to = nullptr;
    wxChoice* m_grouping = nullptr;
    wxStaticText* m_status = nullptr;
    wxListCtrl* m_table = nullptr;
    StatsChartWindow* m_chart = nullptr;
    CallLogStatistics m_stats;
    std::vector<StatsRow> m_rows;
    wxString m_periodText;
    std::int64_t m_storeVersion = -1; // the store's change count the figures belong to
    wxString m_refusedDate; // a day typed and refused, said again at the next view
    wxString m_statusText;  // the line under the controls, unwrapped

    wxDECLARE_EVENT_TABLE();
};

// The statistics on one A4 page: a title, the period and grouping, the table
// (its rows set smaller when there are many) and the chart below it.
class CallStatsPrintout : public wxPrintout
{
public:
    static constexpr int kPageWidth = 21000; // hundredths of a millimetre
    static constexpr int kPageHeight = 29700;

    CallStatsPrintout(const CallLogStatistics& stats, const std::vector<StatsRow>& rows, const wxString& periodText);
    bool HasPage(int page) override { return page == 1; }
    void GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) override;
    bool OnPrintPage(int page) override;
    // Draws the page onto dc, scaled to the dc's whole size.
    void DrawPage(wxDC& dc);
    // Where the chart went on the page drawn last, in page units.
    const wxRect& ChartArea() const { return m_chartArea; }

private:
    CallLogStatistics m_stats;
    std::vector<StatsRow> m_rows;
    wxString m_periodText;
    std::int64_t m_storeVersion = -1; // the store's change count the figures belong to
    wxRect m_chartArea;
};

} // namespace bv
