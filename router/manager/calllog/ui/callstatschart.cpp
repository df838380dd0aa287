/*
 * Turns call-log statistics into a bar chart and draws it on a window, a PNG or an SVG file.
 * MakeStatsChartData converts the statistics' cents to thousandths: by month it gives a time axis,
 * otherwise it gives ranked groups, largest charges first, with the tail folded into one "Übrige"
 * bar. LayoutStatsChart computes the plot rectangle, the money scale and the bar rectangles for an
 * area. DrawStatsChart folds the ranked bars to what fits, lays them out again and paints
 * background, legend, grid, bars, labels and axes in that order. The file savers and
 * StatsChartWindow all draw through DrawStatsChart, with paper or window colours.
 */
#include "calllog/ui/callstatschart.h"

#include "core/safe_save.h"
#include "config/bvtext.h"
#include "config/vocabulary.h"

#include <algorithm>
#include <cmath>
#include <wx/dcbuffer.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/dcsvg.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/settings.h>

namespace bv {
namespace {

// "Xg" has both a capital and a descender, so its height covers a full text line; at least 1 keeps
// divisions by it safe.
int TextHeight(wxDC& dc)
{
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(wxT("Xg"), &w, &h);
    return std::max(1, static_cast<int>(h));
}

int TextWidth(wxDC& dc, const wxString& text)
{
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(text, &w, &h);
    return static_cast<int>(w);
}

std::int64_t MaxValue(const StatsChartData& data)
{
    // Reads charges[i] and savings[i] for each label, so all three vectors must be equally long.
    std::int64_t max = 0;
    for (std::size_t i = 0; i < data.labels.size(); ++i)
        max = std::max({max, data.charges[i], data.savings[i]});
    return max;
}

// Bar length for value on an axis of length pixels up to axisMax.
int Scaled(std::int64_t value, std::int64_t axisMax, int pixels)
{
    // Rounded proportion, e.g. value 2500 on axisMax 10000 over 200 pixels gives 50; zero or
    // negative values, or an empty axis, give no bar.
    if (value <= 0 || axisMax <= 0)
        return 0;
    return static_cast<int>(std::lround(static_cast<double>(value) * pixels / static_cast<double>(axisMax)));
}

// The text cut (with "…") to fit width.
wxString Fitted(wxDC& dc, const wxString& text, int width)
{
    if (TextWidth(dc, text) <= width)
        return text;
    const wxString ellipsis(wxT("\u2026"));
    wxString cut = text;
    // Drops one character at a time from the end until text plus ellipsis fits; if nothing fits,
    // only the ellipsis remains.
    while (!cut.empty() && TextWidth(dc, cut + ellipsis) > width)
        cut.RemoveLast();
    return cut + ellipsis;
}

// Axis maximum and step for the values of data on an axis of the given
// length with labels about labelSize apart.
void ChooseScale(const StatsChartData& data, int length, int labelSize, ChartLayout* layout)
{
    // The axis reaches at least 1000 thousandths (one currency unit), so an all-zero chart still
    // has a scale.
    const std::int64_t max = std::max<std::int64_t>(MaxValue(data), 1000);
    const int ticks = std::max(1, length / std::max(1, labelSize));
    layout->tickStep = ChartTickStep(max, ticks);
    // Rounds max up to a whole number of steps, e.g. max 23400 with 5 ticks: step 5000, axisMax
    // 25000.
    layout->axisMax = (max + layout->tickStep - 1) / layout->tickStep * layout->tickStep;
}

wxString ChargesText()
{
    return BV_TR("Gebühren");
}

wxString SavingsText()
{
    return BV_TR("Ersparnis");
}

} // namespace

StatsChartData MakeStatsChartData(const CallLogStatistics& stats, std::size_t maxRanked)
{
    StatsChartData data;
    // Months keep calendar order and are never folded; the time axis shows every month MonthAxis
    // yields.
    if (stats.grouping == StatsGrouping::Month) {
        data.timeAxis = true;
        for (const StatsRow& r : MonthAxis(stats)) {
            // Month and the year's last two digits, both zero-padded.
            data.labels.push_back(wxString::Format(wxT("%02d/%02d"), r.month, r.year % 100));
            data.charges.push_back(r.chargesCents * 10);
            data.savings.push_back(r.savingsCents * 10);
        }
        return data;
    }
    std::vector<StatsRow> rows = stats.rows;
    // Descending charges, ties broken by descending savings; stable_sort keeps the statistics'
    // order for full ties.
    std::stable_sort(rows.begin(), rows.end(), [](const StatsRow& a, const StatsRow& b) {
        return a.chargesCents != b.chargesCents ? a.chargesCents > b.chargesCents : a.savingsCents > b.savingsCents;
    });
    // The bars are as long as the table's sums (the cents shown, in
    // thousandths like every amount of the chart).
    for (const StatsRow& r : rows) {
        data.labels.push_back(StatsDisplayKey(r, stats.grouping));
        data.charges.push_back(r.chargesCents * 10);
        data.savings.push_back(r.savingsCents * 10);
    }
    return FoldRankedBars(data, maxRanked);
}

StatsChartData FoldRankedBars(const StatsChartData& data, std::size_t maxBars)
{
    // At least one kept bar plus the rest bar.
    maxBars = std::max<std::size_t>(maxBars, 2);
    const std::size_t n = data.labels.size();
    if (data.timeAxis || n <= maxBars)
        return data;
    StatsChartData folded;
    // The first maxBars - 1 bars are kept as they are; bars from index maxBars - 1 on are summed
    // into the rest bar.
    folded.labels.assign(data.labels.begin(), data.labels.begin() + long(maxBars - 1));
    folded.charges.assign(data.charges.begin(), data.charges.begin() + long(maxBars - 1));
    folded.savings.assign(data.savings.begin(), data.savings.begin() + long(maxBars - 1));
    // A bar that already stands for several groups counts as those.
    int groups = data.restGroups > 0 ? data.restGroups - 1 : 0;
    // An already folded rest bar is always among the summed ones, since it is last; starting at
    // restGroups - 1 and adding 1 for it counts it as the groups it holds. Example: 4 bars with
    // restGroups 7 folded to 3 gives 6 + 2 = 8.
    std::int64_t charges = 0, savings = 0;
    for (std::size_t i = maxBars - 1; i < n; ++i) {
        charges += data.charges[i];
        savings += data.savings[i];
        ++groups;
    }
    folded.labels.push_back(wxString::Format(BV_TR("Übrige (%d)"), groups));
    folded.charges.push_back(charges);
    folded.savings.push_back(savings);
    folded.restGroups = groups;
    return folded;
}

ChartColours ChartColours::Paper()
{
    ChartColours c;
    c.background = *wxWHITE;
    c.text = *wxBLACK;
    c.grid = wxColour(210, 210, 210);
    c.charges = wxColour(200, 70, 50);
    c.savings = wxColour(40, 150, 70);
    return c;
}

ChartColours ChartColours::ForWindow(const wxWindow* window)
{
    // Bar colours stay those of paper; background and text follow the window.
    ChartColours c = Paper();
    c.background = window->GetBackgroundColour();
    c.text = window->GetForegroundColour();
    // The grid between background and text, nearer the background.
    c.grid = wxColour((c.background.Red() * 3 + c.text.Red()) / 4, (c.background.Green() * 3 + c.text.Green()) / 4,
                      (c.background.Blue() * 3 + c.text.Blue()) / 4);
    return c;
}

std::int64_t ChartTickStep(std::int64_t max, int maxTicks)
{
    // Tries steps 10, 20, 50, 100, 200, 500, ... thousandths and returns the first whose number of
    // steps to cover max is at most maxTicks.
    if (maxTicks < 1)
        maxTicks = 1;
    std::int64_t power = 10; // one cent
    while (true) {
        for (int f : {1, 2, 5}) {
            const std::int64_t step = power * f;
            if ((max + step - 1) / step <= maxTicks)
                return step;
        }
        // Stops before power * 100 could overflow; the next power is then taken as the step
        // without checking it.
        if (power > INT64_MAX / 100)
            return power * 10;
        power *= 10;
    }
}

ChartLayout LayoutStatsChart(wxDC& dc, const wxRect& area, const StatsChartData& data, const wxFont& font)
{
    ChartLayout layout;
    dc.SetFont(font);
    const int h = TextHeight(dc);
    const int pad = std::max(2, h / 2);
    const int legend = h + pad;
    const std::size_t n = data.labels.size();
    if (data.timeAxis) {
        // Top leaves room for the legend line, bottom for the month labels under the plot.
        const int top = area.y + pad + legend + pad;
        const int bottom = area.GetBottom() - pad - h - pad / 2;
        // Tick labels need about two text lines of vertical space each.
        ChooseScale(data, bottom - top, 2 * h, &layout);
        int labelWidth = 0;
        for (std::int64_t v = 0; v <= layout.axisMax; v += layout.tickStep)
            labelWidth = std::max(labelWidth, TextWidth(dc, FormatMoneySum(v)));
        // The left margin is the widest money label of any tick, so every label fits left of the
        // axis.
        const int left = area.x + pad + labelWidth + pad;
        layout.plot = wxRect(left, top, std::max(1, area.GetRight() - pad - left), std::max(1, bottom - top));
        if (n == 0)
            return layout;
        // Each month gets an equal slot: its charge bar starts 12% into it and the savings bar
        // follows directly, each 38% wide, leaving 12% at the right.
        const double slot = static_cast<double>(layout.plot.width) / n;
        const int barWidth = std::max(1, static_cast<int>(slot * 0.38));
        int monthLabel = 0;
        for (const wxString& label : data.labels)
            monthLabel = std::max(monthLabel, TextWidth(dc, label));
        // Only every k-th month is labelled so labels plus one text height of gap fit, e.g. slot
        // 20, widest label 40 and h 10 give ceil(2.5) = 3.
        const std::size_t every = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil((monthLabel + h) / slot)));
        for (std::size_t i = 0; i < n; ++i) {
            const int x = layout.plot.x + static_cast<int>(std::lround(i * slot + slot * 0.12));
            const int hc = Scaled(data.charges[i], layout.axisMax, layout.plot.height);
            const int hs = Scaled(data.savings[i], layout.axisMax, layout.plot.height);
            // Bars grow upwards from plot bottom + 1, the row of the x axis line.
            layout.chargeBars.emplace_back(x, layout.plot.GetBottom() + 1 - hc, barWidth, hc);
            layout.savingBars.emplace_back(x + barWidth, layout.plot.GetBottom() + 1 - hs, barWidth, hs);
            if (i % every == 0)
                layout.labelled.push_back(i);
        }
        return layout;
    }
    // Ranked bars: the group texts at the left, the money axis below.
    int labelWidth = 0;
    for (const wxString& label : data.labels)
        labelWidth = std::max(labelWidth, TextWidth(dc, label));
    // Group texts take at most a third of the width; longer ones are cut with an ellipsis when
    // drawn.
    labelWidth = std::min(labelWidth, area.width / 3);
    const int left = area.x + pad + labelWidth + pad;
    const int top = area.y + pad + legend + pad;
    const int bottom = area.GetBottom() - pad - h - pad / 2;
    // The scale for a first guess of the width, then the width that leaves
    // room for half the last tick label.
    const int labelGap = TextWidth(dc, FormatMoneySum(std::max<std::int64_t>(MaxValue(data), 1000))) + 2 * h;
    ChooseScale(data, area.GetRight() - left, labelGap, &layout);
    // Half the last tick label is centred beyond the plot's right edge, so the plot ends that much
    // earlier; that needs the first scale's axisMax.
    const int right = area.GetRight() - pad - TextWidth(dc, FormatMoneySum(layout.axisMax)) / 2;
    layout.plot = wxRect(left, top, std::max(1, right - left), std::max(1, bottom - top));
    // The scale is chosen again for the final, narrower plot width.
    ChooseScale(data, layout.plot.width, labelGap, &layout);
    if (n == 0)
        return layout;
    // Horizontal bars: in each slot the charge bar starts 14% down and the savings bar lies right
    // below it, each 36% of the slot high; every group is labelled.
    const double slot = static_cast<double>(layout.plot.height) / n;
    const int barHeight = std::max(1, static_cast<int>(slot * 0.36));
    for (std::size_t i = 0; i < n; ++i) {
        const int y = layout.plot.y + static_cast<int>(std::lround(i * slot + slot * 0.14));
        layout.chargeBars.emplace_back(left, y, Scaled(data.charges[i], layout.axisMax, layout.plot.width), barHeight);
        layout.savingBars.emplace_back(left, y + barHeight, Scaled(data.savings[i], layout.axisMax, layout.plot.width),
                                       barHeight);
        layout.labelled.push_back(i);
    }
    return layout;
}

void DrawStatsChart(wxDC& dc, const wxRect& area, const StatsChartData& allBars, const ChartColours& colours,
                    const wxFont& font)
{
    // Ranked bars get a text line of room each, so that every bar keeps a
    // readable label; the smallest groups share the last bar.
    StatsChartData data = allBars;
    // With two bars or fewer folding could change nothing, since FoldRankedBars keeps at least
    // two.
    if (!data.timeAxis && data.labels.size() > 2) {
        const ChartLayout first = LayoutStatsChart(dc, area, data, font);
        const int line = TextHeight(dc) * 5 / 4;
        // Allows one bar per 5/4 text line of plot height, e.g. plot 300 high with lines of 15
        // allows 20 bars; the layout is then computed again for the folded data.
        data = FoldRankedBars(data, static_cast<std::size_t>(std::max(1, first.plot.height / std::max(1, line))));
    }
    const ChartLayout layout = LayoutStatsChart(dc, area, data, font);
    dc.SetFont(font);
    const int h = TextHeight(dc);
    const int pad = std::max(2, h / 2);
    dc.SetBackgroundMode(wxTRANSPARENT);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colours.background));
    // The whole area is filled first, so callers need not clear it.
    dc.DrawRectangle(area);
    dc.SetTextForeground(colours.text);

    // Legend, centred above the plot.
    const wxString names[2] = {ChargesText(), SavingsText()};
    const wxColour fills[2] = {colours.charges, colours.savings};
    int legendWidth = 0;
    for (const wxString& name : names)
        legendWidth += h + pad / 2 + TextWidth(dc, name) + 2 * h;
    // The legend is centred, but it starts at least pad from the left edge when it is wider than
    // the area.
    int x = area.x + std::max(pad, (area.width - legendWidth) / 2);
    for (int i = 0; i < 2; ++i) {
        dc.SetBrush(wxBrush(fills[i]));
        dc.DrawRectangle(x, area.y + pad, h, h);
        dc.DrawText(names[i], x + h + pad / 2, area.y + pad);
        x += h + pad / 2 + TextWidth(dc, names[i]) + 2 * h;
    }

    const wxRect& plot = layout.plot;
    // With no bars only the legend and this message are drawn: no grid or axes.
    if (data.labels.empty()) {
        const wxString none = BV_TR("Keine Gespräche im gewählten Zeitraum");
        dc.DrawText(none, plot.x + (plot.width - TextWidth(dc, none)) / 2, plot.y + (plot.height - h) / 2);
        return;
    }

    // Money grid and tick labels.
    const wxPen gridPen(colours.grid, 1);
    // The tickStep check keeps the loop from running forever on a zero step.
    for (std::int64_t v = 0; v <= layout.axisMax && layout.tickStep > 0; v += layout.tickStep) {
        const wxString label = FormatMoneySum(v);
        dc.SetPen(gridPen);
        if (data.timeAxis) {
            // Scaling to height - 1 puts the top tick on the plot's last pixel row instead of one
            // past it.
            const int y = plot.GetBottom() - Scaled(v, layout.axisMax, plot.height - 1);
            dc.DrawLine(plot.x, y, plot.GetRight() + 1, y);
            dc.DrawText(label, plot.x - pad / 2 - TextWidth(dc, label), y - h / 2);
        } else {
            const int gx = plot.x + Scaled(v, layout.axisMax, plot.width - 1);
            dc.DrawLine(gx, plot.y, gx, plot.GetBottom() + 1);
            dc.DrawText(label, gx - TextWidth(dc, label) / 2, plot.GetBottom() + pad / 2);
        }
    }

    dc.SetPen(*wxTRANSPARENT_PEN);
    for (std::size_t i = 0; i < layout.chargeBars.size(); ++i) {
        dc.SetBrush(wxBrush(colours.charges));
        if (layout.chargeBars[i].width > 0 && layout.chargeBars[i].height > 0)
            dc.DrawRectangle(layout.chargeBars[i]);
        dc.SetBrush(wxBrush(colours.savings));
        if (layout.savingBars[i].width > 0 && layout.savingBars[i].height > 0)
            dc.DrawRectangle(layout.savingBars[i]);
    }

    // Group or month labels.
    const int labelRoom = plot.x - area.x - 2 * pad;
    for (std::size_t i : layout.labelled) {
        if (data.timeAxis) {
            const wxRect& bar = layout.chargeBars[i];
            // A month label is centred on the seam between the charge and savings bar.
            const int centre = bar.x + bar.width;
            dc.DrawText(data.labels[i], centre - TextWidth(dc, data.labels[i]) / 2, plot.GetBottom() + pad / 2);
        } else {
            const wxString label = Fitted(dc, data.labels[i], labelRoom);
            const wxRect& bar = layout.chargeBars[i];
            // Group labels end pad left of the axis and are vertically centred on the seam between
            // a group's two bars.
            dc.DrawText(label, plot.x - pad - TextWidth(dc, label), bar.y + bar.height - h / 2);
        }
    }

    // Axes.
    dc.SetPen(wxPen(colours.text, 1));
    // Axes are drawn last so they lie over the grid and the bars' ends.
    dc.DrawLine(plot.x, plot.y, plot.x, plot.GetBottom() + 1);
    dc.DrawLine(plot.x, plot.GetBottom() + 1, plot.GetRight() + 1, plot.GetBottom() + 1);
}

namespace {

wxFont FileFont()
{
    // A fixed 9-point font, so saved charts do not depend on the window's font.
    return wxFont(wxFontInfo(9).Family(wxFONTFAMILY_SWISS));
}

} // namespace

bool SaveStatsChartPng(const wxString& path, const StatsChartData& data, const wxSize& size, wxString* reason)
{
    // A 24-bit bitmap: the PNG carries no alpha channel.
    wxBitmap bitmap(size, 24);
    {
        // The scope ends both contexts, so the bitmap is released before it is converted.
        wxMemoryDC memory(bitmap);
        wxGCDC dc(memory);
        DrawStatsChart(dc, wxRect(size), data, ChartColours::Paper(), FileFont());
    }
    // The PNG handler is registered only once, at the first save that needs it.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxMemoryOutputStream out;
    if (!bitmap.ConvertToImage().SaveFile(out, wxBITMAP_TYPE_PNG)) {
        if (reason)
            *reason = wxT("PNG encoding failed");
        return false;
    }
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(&bytes[0], bytes.size());
    // The encoded bytes go to the target in one step, through WriteFileAtomically.
    return WriteFileAtomically(path, bytes, reason);
}

bool SaveStatsChartSvg(const wxString& path, const StatsChartData& data, const wxSize& size, wxString* reason)
{
    // The SVG context writes its own file: it goes to a temporary file first,
    // whose content then replaces the target in one step.
    const wxString temp = wxFileName::CreateTempFileName(wxT("bvchart"));
    if (temp.empty()) {
        if (reason)
            *reason = wxT("no temporary file");
        return false;
    }
    bool drawn = false;
    {
        // The chart is described at 96 dots per inch.
        wxSVGFileDC dc(temp, size.x, size.y, 96, BV_TR("Statistik"));
        if (dc.IsOk()) {
            DrawStatsChart(dc, wxRect(size), data, ChartColours::Paper(), FileFont());
            drawn = true;
        }
    }
    std::string bytes;
    {
        // Any failure to open or read the temporary file is handled here; wxLogNull keeps wx from
        // showing its own error for it.
        wxLogNull quiet;
        wxFile in;
        if (drawn && in.Open(temp)) {
            bytes.resize(static_cast<std::size_t>(in.Length()));
            // Succeeds only when the whole file was read and it is not empty.
            drawn = in.Read(&bytes[0], bytes.size()) == static_cast<ssize_t>(bytes.size()) && !bytes.empty();
        } else {
            drawn = false;
        }
        // The temporary file is removed on success and on failure alike.
        wxRemoveFile(temp);
    }
    if (!drawn) {
        if (reason)
            *reason = wxT("the SVG drawing failed");
        return false;
    }
    return WriteFileAtomically(path, bytes, reason);
}

StatsChartWindow::StatsChartWindow(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxSize(300, 200), wxFULL_REPAINT_ON_RESIZE)
{
    // The paint style lets wxAutoBufferedPaintDC draw the full window without a separate
    // background erase.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &StatsChartWindow::OnPaint, this);
    Bind(wxEVT_SIZE, &StatsChartWindow::OnSize, this);
}

void StatsChartWindow::SetData(const StatsChartData& data)
{
    m_data = data;
    Refresh();
}

void StatsChartWindow::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC paint(this);
    wxGCDC dc(paint);
    // Colours come from the parent, so the chart matches the page it sits on.
    DrawStatsChart(dc, wxRect(GetClientSize()), m_data, ChartColours::ForWindow(GetParent()), GetFont());
}

void StatsChartWindow::OnSize(wxSizeEvent& event)
{
    Refresh();
    // Skip lets the default size handling run after the repaint is queued.
    event.Skip();
}

} // namespace bv
