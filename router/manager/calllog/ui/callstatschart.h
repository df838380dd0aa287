#pragma once
// The chart of the call-log statistics. By month: charges and savings of
// every month as a pair of bars over a time axis. Otherwise: the groups
// ranked by their charges as horizontal bars, charges and savings one above
// the other. A money axis with round ticks, a legend.
//
// One layout serves every output: the window (through a graphics context,
// anti-aliased), the printout, the PNG file (a graphics context on a
// bitmap) and the SVG file (the toolkit's SVG context).
#include "calllog/store/callstats.h"

#include <cstdint>
#include <vector>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>
#include <wx/window.h>

class wxDC;

namespace bv {

// What the chart shows, in drawing order.
struct StatsChartData
{
    bool timeAxis = false; // month bars over time; otherwise ranked bars
    std::vector<wxString> labels;
    std::vector<std::int64_t> charges;
    std::vector<std::int64_t> savings;
    int restGroups = 0; // ranked: the groups the last bar "Übrige (n)" stands for, 0 for none
};

// The month axis of a month view (gaps filled), or the groups ranked by
// charges (then savings, then key); more groups than maxRanked are shown as
// the first maxRanked - 1 and one bar "Übrige" with the rest.
StatsChartData MakeStatsChartData(const CallLogStatistics& stats, std::size_t maxRanked = 15);
// Ranked bars cut to at most maxBars (at least 2): the last one becomes
// "Übrige (n)" with the sums of the groups it takes in.
StatsChartData FoldRankedBars(const StatsChartData& data, std::size_t maxBars);

struct ChartColours
{
    wxColour background;
    wxColour text;
    wxColour grid;
    wxColour charges;
    wxColour savings;

    // Black on white (printout and files).
    static ChartColours Paper();
    // The colours of window's page.
    static ChartColours ForWindow(const wxWindow* window);
};

// Where everything goes in an area.
struct ChartLayout
{
    wxRect plot;                 // the bars' area inside the axes
    std::int64_t axisMax = 0;    // the value at the top (right) end of the money axis
    std::int64_t tickStep = 0;   // distance of the money ticks, thousandths
    std::vector<wxRect> chargeBars;
    std::vector<wxRect> savingBars;
    std::vector<std::size_t> labelled; // the bars (time axis) that carry their label
};

// A tick distance of 1, 2 or 5 times a power of ten (at least a cent) that
// divides 0..max into at most maxTicks steps.
std::int64_t ChartTickStep(std::int64_t max, int maxTicks);

// Lays out data in area with font (measured on dc). DrawStatsChart first
// folds ranked bars to as many as have a text line of room each.
ChartLayout LayoutStatsChart(wxDC& dc, const wxRect& area, const StatsChartData& data, const wxFont& font);
// Draws data into area of dc.
void DrawStatsChart(wxDC& dc, const wxRect& area, const StatsChartData& data, const ChartColours& colours,
                     const wxFont& font);

// The chart as a picture of size pixels (white background), written safely
// (the old file stays when writing fails). false and *reason on failure.
bool SaveStatsChartPng(const wxString& path, const StatsChartData& data, const wxSize& size,
                       wxString* reason = nullptr);
bool SaveStatsChartSvg(const wxString& path, const StatsChartData& data, const wxSize& size,
                       wxString* reason = nullptr);

// The chart on a page: drawn through a graphics context and again whenever
// the window changes its size.
class StatsChartWindow : public wxWindow
{
public:
    StatsChartWindow(wxWindow* parent, wxWindowID id);
    void SetData(const StatsChartData& data);
    const StatsChartData& GetData() const { return m_data; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    StatsChartData m_data;
};

} // namespace bv
