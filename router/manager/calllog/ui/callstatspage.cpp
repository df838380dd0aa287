/*
 * Shows call-log statistics for a chosen period (whole range, year, month or span of days) and
 * grouping, as a table and a chart, and prints them or writes them to CSV, PNG or SVG files. Every
 * control's event leads to ShowStatistics, which reads the period, computes the figures from the
 * store, then fills the table and hands chart data to the chart window. m_stats, m_rows and
 * m_periodText keep the figures last shown, and printing and both exports read them. A store
 * change count taken at each computation lets TransferDataToWindow recompute only when the store
 * has changed. CallStatsPrintout draws everything on one page: a title, the table with its row
 * height fitted to the row count, and the chart below it.
 */
#include "calllog/ui/callstatspage.h"

#include "calllog/store/callexport.h"
#include "calllog/store/calllogdb.h"
#include "calllog/ui/calllogprintout.h"
#include "calllog/ui/calllogui.h"
#include "calllog/store/calltypes.h"
#include "config/bvtext.h"
#include "config/vocabulary.h"
#include "controls/date_entry.h"

#include <algorithm>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dc.h>
#include <wx/filename.h>
#include <wx/dcclient.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/utils.h>
#include <wx/wrapsizer.h>

namespace bv {
namespace {

// The size of the chart written to a file, in pixels.
const wxSize kChartFileSize(1000, 600);

// The order must match StatsPeriodKind, because ReadPeriod and EnablePeriodControls treat the
// choice's selection index as that enum. The names are translated when the choice is filled.
const char* const kPeriodNames[] = {BV_TRN("Gesamter Zeitraum"), BV_TRN("Jahr"), BV_TRN("Monat"),
                                    BV_TRN("Von - bis")};

// Each value is a column index of the list control and an index into kColumnRight of the printout;
// kColCount counts the six columns.
enum TableColumn
{
    kColKey,
    kColCalls,
    kColDuration,
    kColCharges,
    kColSavings,
    kColPercent,
    kColCount
};

// The key column's title depends on the grouping. Any column past the savings gets the percent
// title.
wxString ColumnTitle(int column, StatsGrouping grouping)
{
    switch (column) {
    case kColKey: return StatsKeyTitle(grouping);
    case kColCalls: return BV_TR("Gespräche");
    case kColDuration: return BV_TR("Dauer");
    case kColCharges: return BV_TR("Gebühren");
    case kColSavings: return BV_TR("Ersparnis");
    default: return BV_TR("Ersparnis %");
    }
}

// The cells of a table row as the page and the printout show them.
wxString CellText(int column, const StatsRow& row, const wxString& key)
{
    // The default case is the percent column, formatted with the money decimal point.
    switch (column) {
    case kColKey: return key;
    case kColCalls: return wxString::Format(wxT("%lld"), static_cast<long long>(row.calls));
    case kColDuration: return FormatCallDuration(row.seconds);
    // The calls' amounts as the call-log list shows them, summed.
    case kColCharges: return FormatStatsAmount(row.chargesCents);
    case kColSavings: return FormatStatsAmount(row.savingsCents);
    default: return FormatSavingsPercent(row, MoneyDecimalPoint());
    }
}

// "%x" is the locale's date format.
wxString DayText(const CivilTime& t)
{
    return t.Format(wxT("%x"));
}

} // namespace

wxBEGIN_EVENT_TABLE(CallStatsPage, ConfigPage)
    EVT_CHOICE(CallStatsPage::kIdPeriod, CallStatsPage::OnPeriod)
    EVT_CHOICE(CallStatsPage::kIdMonth, CallStatsPage::OnShow)
    EVT_SPINCTRL(CallStatsPage::kIdYear, CallStatsPage::OnYear)
    EVT_CHOICE(CallStatsPage::kIdGrouping, CallStatsPage::OnGrouping)
    EVT_BUTTON(CallStatsPage::kIdShow, CallStatsPage::OnShow)
    EVT_BUTTON(CallStatsPage::kIdPrint, CallStatsPage::OnPrint)
    EVT_BUTTON(CallStatsPage::kIdExport, CallStatsPage::OnExport)
    EVT_MENU(CallStatsPage::kIdExportTable, CallStatsPage::OnExportTable)
    EVT_MENU(CallStatsPage::kIdSaveChart, CallStatsPage::OnSaveChart)
    EVT_SIZE(CallStatsPage::OnSize)
wxEND_EVENT_TABLE()

CallStatsPage::CallStatsPage(wxWindow* parent, DeviceConfig* config) : ConfigPage(parent, config)
{
    m_store = CallLogDatabase::Open();
    // The year and month proposed: those of the latest call, else today's.
    CivilTime latest = CivilTime::FromPcClock();
    std::uint32_t start = 0;
    if (LatestCallStart(m_store, &start))
        latest = CivilTime::FromDeviceSeconds(start);
    // Clearing the time makes the proposed "to" day a whole day. monthStart is then the first of
    // that month, so the span of days proposed runs from the month's start to the latest call's
    // day.
    latest.hour = latest.minute = latest.second = 0;
    CivilTime monthStart = latest;
    monthStart.day = 1;

    wxBoxSizer* page = new wxBoxSizer(wxVERTICAL);
    wxWrapSizer* periodRow = new wxWrapSizer(wxHORIZONTAL);
    periodRow->Add(new wxStaticText(this, wxID_ANY, BV_TR("Zeitraum:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    wxArrayString periods;
    for (const char* name : kPeriodNames)
        periods.Add(BV_TR(name));
    m_period = new wxChoice(this, kIdPeriod, wxDefaultPosition, wxDefaultSize, periods);
    m_period->SetSelection(0);
    periodRow->Add(m_period, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    // The spin control's bounds are 1970 and 2106. Whether a year is accepted is still decided by
    // StatsPeriod::Year.
    m_year = new wxSpinCtrl(this, kIdYear, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1970,
                            2106, latest.year);
    periodRow->Add(m_year, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    wxArrayString months;
    for (int m = 1; m <= 12; ++m)
        months.Add(StatsMonthName(m));
    m_month = new wxChoice(this, kIdMonth, wxDefaultPosition, wxDefaultSize, months);
    // The month is 1..12 and the choice index is 0..11.
    m_month->SetSelection(latest.month - 1);
    periodRow->Add(m_month, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_from = new DateEntryCtrl(this, kIdFrom, monthStart);
    periodRow->Add(m_from, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    m_to = new DateEntryCtrl(this, kIdTo, latest);
    periodRow->Add(m_to, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    // Bound after the fields' own handlers, so called before them: the text
    // typed is looked at before a field puts its last valid day back.
    m_from->Bind(wxEVT_KILL_FOCUS, &CallStatsPage::OnDateLeft, this);
    m_to->Bind(wxEVT_KILL_FOCUS, &CallStatsPage::OnDateLeft, this);
    periodRow->Add(new wxButton(this, kIdShow, BV_TR("&Anzeigen")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    page->Add(periodRow, 0, wxEXPAND);

    wxWrapSizer* actionRow = new wxWrapSizer(wxHORIZONTAL);
    actionRow->Add(new wxStaticText(this, wxID_ANY, BV_TR("Gruppierung:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    wxArrayString groupings;
    for (int g = 0; g < kStatsGroupingCount; ++g)
        groupings.Add(StatsGroupingTitle(static_cast<StatsGrouping>(g)));
    m_grouping = new wxChoice(this, kIdGrouping, wxDefaultPosition, wxDefaultSize, groupings);
    m_grouping->SetSelection(0);
    actionRow->Add(m_grouping, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    actionRow->Add(new wxButton(this, kIdPrint, BV_TR("&Drucken")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    // One button for both files (table and chart) keeps the row within the
    // smallest window; it opens a menu of the two.
    actionRow->Add(new wxButton(this, kIdExport, BV_TR("&Exportieren")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    page->Add(actionRow, 0, wxEXPAND);

    m_status = new wxStaticText(this, wxID_ANY, wxEmptyString);
    page->Add(m_status, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);

    m_table = new wxListCtrl(this, kIdTable, wxDefaultPosition, wxSize(-1, 120), wxLC_REPORT | wxLC_SINGLE_SEL);
    // The columns start with the titles of the month grouping. FillTable retitles them for the
    // grouping actually chosen.
    for (int c = 0; c < kColCount; ++c)
        m_table->AppendColumn(ColumnTitle(c, StatsGrouping::Month), c == kColKey ? wxLIST_FORMAT_LEFT
                                                                                 : wxLIST_FORMAT_RIGHT);
    page->Add(m_table, 1, wxEXPAND | wxALL, 3);
    // Table and chart both have proportion 1, so they share the free height equally.
    m_chart = new StatsChartWindow(this, kIdChart);
    m_chart->SetMinSize(wxSize(200, 160));
    page->Add(m_chart, 1, wxEXPAND | wxALL, 3);

    SetSizer(page);
    // The controls of the selected kind are shown before the first computation, which runs here at
    // construction.
    EnablePeriodControls();
    ShowStatistics();
}

CallStatsPage::~CallStatsPage()
{
    m_store.Release();
}

bool CallStatsPage::TransferDataToWindow()
{
    // The figures are recomputed only when the store's change count differs from the one taken at
    // the last computation.
    if (StoreChangeCount(m_store) != m_storeVersion)
        ShowStatistics();
    return ConfigPage::TransferDataToWindow();
}

void CallStatsPage::EnablePeriodControls()
{
    const int kind = m_period->GetSelection();
    // The year field serves both the year and the month views. Layout lets the sizer reclaim the
    // room of hidden fields.
    m_year->Show(kind == static_cast<int>(StatsPeriodKind::Year) || kind == static_cast<int>(StatsPeriodKind::Month));
    m_month->Show(kind == static_cast<int>(StatsPeriodKind::Month));
    m_from->Show(kind == static_cast<int>(StatsPeriodKind::Days));
    m_to->Show(kind == static_cast<int>(StatsPeriodKind::Days));
    Layout();
}

bool CallStatsPage::ReadPeriod(StatsPeriod* period)
{
    // Swapping takes out any refusal stored by OnDateLeft and leaves m_refusedDate empty, so that
    // message is reported by this call only.
    wxString refused;
    refused.swap(m_refusedDate); // said once, at the next view of days
    // max turns "no selection" (-1) into the first kind, the whole range.
    const StatsPeriodKind kind = static_cast<StatsPeriodKind>(std::max(0, m_period->GetSelection()));
    const int year = m_year->GetValue();
    const int month = m_month->GetSelection() + 1;
    bool ok = true;
    switch (kind) {
    case StatsPeriodKind::All:
        *period = StatsPeriod::All();
        m_periodText = BV_TR("Gesamter Zeitraum");
        break;
    case StatsPeriodKind::Year:
        ok = StatsPeriod::Year(year, period);
        m_periodText = wxString::Format(wxT("%d"), year);
        break;
    case StatsPeriodKind::Month:
        ok = StatsPeriod::Month(year, month, period);
        m_periodText = StatsMonthName(month) + wxString::Format(wxT(" %d"), year);
        break;
    case StatsPeriodKind::Days: {
        // A day typed that is no day is refused with its rule; the fields
        // would otherwise put their last valid day back without a word.
        if (refused.empty())
            refused = RefusedDateText(m_from);
        if (refused.empty())
            refused = RefusedDateText(m_to);
        if (!refused.empty()) {
            SetStatus(refused);
            // The status already holds the refusal, so the general message below is not shown, and
            // m_periodText keeps its earlier value.
            return false;
        }
        const CivilTime first = m_from->GetValue();
        const CivilTime last = m_to->GetValue();
        // Days fails when first lies after last or either lies before 1970, as the message below
        // says.
        ok = StatsPeriod::Days(first, last, period);
        m_periodText = DayText(first) + wxT(" - ") + DayText(last);
        break;
    }
    }
    if (!ok)
        SetStatus(BV_TR("Der Zeitraum ist ungültig: Der erste Tag darf nicht nach dem letzten liegen, und beide nicht vor 1970."));
    return ok;
}

void CallStatsPage::ShowStatistics()
{
    // As in ReadPeriod, no selection becomes the first grouping.
    const StatsGrouping grouping = static_cast<StatsGrouping>(std::max(0, m_grouping->GetSelection()));
    StatsPeriod period;
    // An unreadable period leaves no figures: empty rows, no totals row because ok is false, an
    // empty chart, and the status ReadPeriod set.
    if (!ReadPeriod(&period)) {
        m_stats = CallLogStatistics();
        m_stats.grouping = grouping;
        m_stats.ok = false;
        m_rows.clear();
        FillTable();
        m_chart->SetData(StatsChartData());
        return;
    }
    // The count is taken before computing, so a store change during the computation makes the next
    // TransferDataToWindow compute again.
    m_storeVersion = StoreChangeCount(m_store);
    {
        // The block ends the busy cursor and the progress display before the table is filled.
        wxBusyCursor busy;
        std::unique_ptr<WorkProgress> progress =
            GetCallLogUi().MakeProgress(this, BV_TR("Die Statistik wird berechnet..."), 0, false);
        m_stats = ComputeCallStatistics(m_store, grouping, period, progress.get());
    }
    // No zeros for a view whose figures are not known.
    m_rows = !m_stats.ok ? std::vector<StatsRow>() : grouping == StatsGrouping::Month ? MonthAxis(m_stats) : m_stats.rows;
    if (m_stats.cancelled)
        SetStatus(BV_TR("Die Berechnung wurde abgebrochen."));
    else if (!m_stats.ok)
        SetStatus(BV_TR("Das Gesprächsprotokoll kann nicht gelesen werden."));
    else
        SetStatus(wxString::Format(BV_TR("%s: %lld Gespräche"), m_periodText,
                                   static_cast<long long>(m_stats.totals.calls)));
    FillTable();
    // The chart is built from m_stats itself, not from m_rows.
    m_chart->SetData(m_stats.ok ? MakeStatsChartData(m_stats) : StatsChartData());
}

void CallStatsPage::FillTable()
{
    // Freeze and Thaw bracket the refill so the list is not redrawn after each insert.
    m_table->Freeze();
    m_table->DeleteAllItems();
    // The titles change with the grouping, so they are set anew on each fill.
    for (int c = 0; c < kColCount; ++c) {
        wxListItem item;
        item.SetMask(wxLIST_MASK_TEXT);
        item.SetText(ColumnTitle(c, m_stats.grouping));
        m_table->SetColumn(c, item);
    }
    long index = 0;
    // add inserts a row with its key cell, then sets the other cells. index counts the rows added
    // and is the next row's position.
    auto add = [&](const StatsRow& row, const wxString& key) {
        m_table->InsertItem(index, CellText(kColKey, row, key));
        for (int c = 1; c < kColCount; ++c)
            m_table->SetItem(index, c, CellText(c, row, key));
        ++index;
    };
    for (const StatsRow& row : m_rows)
        add(row, StatsDisplayKey(row, m_stats.grouping));
    // The sums row is added only for known figures, in bold, as the last row (index - 1).
    if (m_stats.ok) {
        add(m_stats.totals, StatsTotalsTitle());
        wxFont bold = m_table->GetFont();
        bold.SetWeight(wxFONTWEIGHT_BOLD);
        m_table->SetItemFont(index - 1, bold);
    }
    // Each column as wide as its title or its widest cell, with room for the
    // bold sums row: all six fit beside the tree of the smallest window.
    wxClientDC dc(m_table);
    dc.SetFont(m_table->GetFont());
    // Each width is the title's extent plus two characters, or the autosized content width plus
    // one character if that is larger. For example, a 60 px title with 7 px characters gives 74;
    // content autosized to 90 gives 97, so 97 is used.
    const int margin = m_table->GetCharWidth() * 2;
    for (int c = 0; c < kColCount; ++c) {
        int width = dc.GetTextExtent(ColumnTitle(c, m_stats.grouping)).x + margin;
        // With no rows at all, autosizing would measure only empty content, so the title width
        // alone is used.
        if (index > 0) {
            m_table->SetColumnWidth(c, wxLIST_AUTOSIZE);
            width = std::max(width, m_table->GetColumnWidth(c) + m_table->GetCharWidth());
        }
        m_table->SetColumnWidth(c, width);
    }
    m_table->Thaw();
}

wxString CallStatsPage::GetStatusText() const
{
    return m_statusText;
}

void CallStatsPage::SetStatus(const wxString& text)
{
    m_statusText = text;
    WrapStatus();
}

void CallStatsPage::WrapStatus()
{
    // A long message (a refused day with its rule) breaks into lines within
    // the page instead of running past its edge.
    const int width = GetClientSize().x - 12;
    m_status->SetLabel(m_statusText);
    if (width > 100)
        m_status->Wrap(width);
    Layout();
}

void CallStatsPage::OnSize(wxSizeEvent& event)
{
    // The check on m_status keeps a size event from reaching the label before it exists. Skip lets
    // the default sizing run.
    if (m_status && !m_statusText.empty())
        WrapStatus();
    event.Skip();
}

wxString CallStatsPage::PeriodText() const
{
    return m_periodText;
}

void CallStatsPage::SetPeriod(StatsPeriodKind kind, int year, int month)
{
    m_period->SetSelection(static_cast<int>(kind));
    // A year of 0 or a month outside 1..12 leaves that field as it is.
    if (year)
        m_year->SetValue(year);
    if (month >= 1 && month <= 12)
        m_month->SetSelection(month - 1);
    EnablePeriodControls();
    ShowStatistics();
}

void CallStatsPage::SetDays(const CivilTime& first, const CivilTime& last)
{
    m_period->SetSelection(static_cast<int>(StatsPeriodKind::Days));
    m_from->SetValue(first);
    m_to->SetValue(last);
    EnablePeriodControls();
    ShowStatistics();
}

void CallStatsPage::SetGrouping(StatsGrouping grouping)
{
    m_grouping->SetSelection(static_cast<int>(grouping));
    ShowStatistics();
}

void CallStatsPage::PrintStatistics()
{
    // The printout uses the figures, rows and period text last shown.
    CallStatsPrintout printout(m_stats, m_rows, m_periodText);
    GetCallLogUi().Print(this, printout);
}

void CallStatsPage::ExportTable()
{
    const wxString path =
        GetCallLogUi().ChooseSaveFile(this, BV_TR("Exportieren"), wxT("statistik.csv"), ExportFileWildcard());
    // An empty path means the dialog was cancelled. RefuseStoreFile keeps the export from being
    // written over the store's own file.
    if (path.empty() || RefuseStoreFile(path))
        return;
    wxString reason;
    if (!WriteStatsTableCsv(path, m_rows, m_stats.totals, m_stats.grouping, &reason))
        GetCallLogUi().ShowError(this, wxString::Format(BV_TR("Die Datei %s konnte nicht geschrieben werden: %s"),
                                                        path, reason));
}

bool CallStatsPage::SaveChartFile(const wxString& path, wxString* reason)
{
    const StatsChartData& data = m_chart->GetData();
    // Only an "svg" extension, in any case, gives SVG; every other path gives PNG.
    if (wxFileName(path).GetExt().Lower() == wxT("svg"))
        return SaveStatsChartSvg(path, data, kChartFileSize, reason);
    return SaveStatsChartPng(path, data, kChartFileSize, reason);
}

void CallStatsPage::SaveChart()
{
    wxString path = GetCallLogUi().ChooseSaveFile(this, BV_TR("Diagramm speichern"), wxT("statistik.png"),
                                                  BV_TR("PNG-Bilder (*.png)|*.png|SVG-Grafiken (*.svg)|*.svg"));
    if (path.empty())
        return;
    // A name without a png or svg extension gets ".png" appended: "bericht" becomes "bericht.png"
    // and "x.txt" becomes "x.txt.png".
    const wxString ext = wxFileName(path).GetExt().Lower();
    if (ext != wxT("png") && ext != wxT("svg"))
        path += wxT(".png");
    // The check comes after the extension is added, so it sees the final name.
    if (RefuseStoreFile(path))
        return;
    wxString reason;
    if (!SaveChartFile(path, &reason))
        GetCallLogUi().ShowError(this, wxString::Format(BV_TR("Die Datei %s konnte nicht geschrieben werden: %s"),
                                                        path, reason));
}

wxString CallStatsPage::RefusedDateText(DateEntryCtrl* field) const
{
    const DateTimeFormat& format = field->GetFieldFormat();
    CivilTime parsed;
    // Text that parses in the field's format to a valid day gives an empty string, meaning nothing
    // is refused.
    if (format.Parse(field->GetText(), CivilTime(), parsed) && parsed.IsValid())
        return wxString();
    // The message names the first and last day of the device-seconds range (0 and 0xFFFFFFFF) and
    // an example day, all written in the field's own format.
    const CivilTime first = CivilTime::FromDeviceSeconds(0);
    const CivilTime last = CivilTime::FromDeviceSeconds(0xFFFFFFFFu);
    CivilTime example;
    example.year = 2024;
    example.month = 12;
    example.day = 31;
    return wxString::Format(BV_TR("„%s“ ist kein gültiger Tag. Erlaubt sind Tage vom %s bis %s, geschrieben "
                                  "wie %s; das Feld zeigt wieder den zuletzt gültigen Tag."),
                            field->GetText(), format.Format(first), format.Format(last), format.Format(example));
}

void CallStatsPage::OnDateLeft(wxFocusEvent& event)
{
    // Any event object other than m_to is taken as m_from.
    DateEntryCtrl* field = event.GetEventObject() == m_to ? m_to : m_from;
    const wxString refused = RefusedDateText(field);
    if (!refused.empty()) {
        // Said at once, and kept for the next "Anzeigen": the figures are not
        // those of the day the field now shows again until asked for.
        m_refusedDate = refused;
        SetStatus(refused);
    }
    // Skip lets the field's own handler run after this one, and that handler puts the last valid
    // day back.
    event.Skip();
}

bool CallStatsPage::RefuseStoreFile(const wxString& path)
{
    CallExportResult refused;
    // A non-empty reason means the path names the store's file; that reason is then shown and the
    // write is refused.
    refused.reason = StoreFileNamedBy(m_store, path);
    if (refused.reason.empty())
        return false;
    refused.outcome = CallExportResult::Outcome::TargetIsStore;
    GetCallLogUi().ShowError(this, CallExportMessage(refused, path, false));
    return true;
}

void CallStatsPage::OnPeriod(wxCommandEvent&)
{
    EnablePeriodControls();
    ShowStatistics();
}

void CallStatsPage::OnGrouping(wxCommandEvent&)
{
    ShowStatistics();
}

void CallStatsPage::OnShow(wxCommandEvent&)
{
    ShowStatistics();
}

void CallStatsPage::OnYear(wxSpinEvent&)
{
    ShowStatistics();
}

void CallStatsPage::OnPrint(wxCommandEvent&)
{
    PrintStatistics();
}

void CallStatsPage::OnExport(wxCommandEvent& event)
{
    wxMenu menu;
    menu.Append(kIdExportTable, BV_TR("&Tabelle (Textdatei, CSV)..."));
    menu.Append(kIdSaveChart, BV_TR("&Diagramm (PNG- oder SVG-Bild)..."));
    wxWindow* button = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (button)
        PopupMenu(&menu, button->GetPosition() + wxPoint(0, button->GetSize().y));
    else
        PopupMenu(&menu);
}

void CallStatsPage::OnExportTable(wxCommandEvent&)
{
    ExportTable();
}

void CallStatsPage::OnSaveChart(wxCommandEvent&)
{
    SaveChart();
}

// ---- printout ---------------------------------------------------------------

namespace {

// These are logical units of the page that ScaleToPage sets up (kPageWidth by kPageHeight). The
// table aims to stay within kTableMaxHeight.
const int kMargin = 1500;
const int kTableTop = 4000;
const int kTableMaxHeight = 11500;
const int kRowHeight = 500;
// Right ends of the number columns, left end of the key column.
const int kColumnRight[kColCount] = {1500, 8500, 11300, 14100, 16800, 19500};

} // namespace

CallStatsPrintout::CallStatsPrintout(const CallLogStatistics& stats, const std::vector<StatsRow>& rows,
                                     const wxString& periodText)
    : wxPrintout(BV_TR("Statistik")), m_stats(stats), m_rows(rows), m_periodText(periodText)
{
}

// The statistics always fit on one page.
void CallStatsPrintout::GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo)
{
    *minPage = *maxPage = *selPageFrom = *selPageTo = 1;
}

bool CallStatsPrintout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    // There is no device context to draw on, or the page is not the only one.
    if (!dc || page != 1)
        return false;
    DrawPage(*dc);
    return true;
}

void CallStatsPrintout::DrawPage(wxDC& dc)
{
    // If the page cannot be scaled, nothing is drawn.
    if (!ScaleToPage(dc, kPageWidth, kPageHeight))
        return;
    dc.SetBackgroundMode(wxTRANSPARENT);
    dc.SetTextForeground(*wxBLACK);

    dc.SetFont(MakePrintFont(dc, 400, true));
    dc.DrawText(BV_TR("Statistik des Gesprächsprotokolls"), kMargin, kMargin);
    dc.SetFont(MakePrintFont(dc, 240, false));
    dc.DrawText(m_periodText + wxT(", ") + StatsGroupingTitle(m_stats.grouping) + wxT(", ")
                    + BV_TR("Alle Beträge in EUR"),
                kMargin, kMargin + 900);

    // The table: header, rows, sums; smaller rows when many must fit.
    const int lines = static_cast<int>(m_rows.size()) + 2;
    // lines counts the rows plus the header and the sums. The row height is 11500 / lines, clamped
    // to 120..500. For example, 10 rows give 12 lines and 958, so 500 is used; 40 rows give 42
    // lines and 273; 100 rows give 102 lines and 112, so 120 is used and the table grows past
    // kTableMaxHeight.
    const int rowHeight = std::max(120, std::min(kRowHeight, kTableMaxHeight / lines));
    // Text is 40 % of the row height.
    const wxFont rowFont = MakePrintFont(dc, rowHeight * 40 / 100, false);
    const wxFont boldFont = MakePrintFont(dc, rowHeight * 40 / 100, true);
    auto drawRow = [&](int y, const wxString (&cells)[kColCount]) {
        for (int c = 0; c < kColCount; ++c) {
            wxCoord w = 0, h = 0;
            dc.GetTextExtent(cells[c], &w, &h);
            // Number cells end at their column's right edge (x = right - width). Every cell is
            // centred vertically in its row.
            const int x = c == kColKey ? kColumnRight[kColKey] : kColumnRight[c] - w;
            dc.DrawText(cells[c], x, y + (rowHeight - h) / 2);
        }
    };
    int y = kTableTop;
    wxString cells[kColCount];
    for (int c = 0; c < kColCount; ++c)
        cells[c] = ColumnTitle(c, m_stats.grouping);
    dc.SetFont(boldFont);
    drawRow(y, cells);
    y += rowHeight;
    // One rule goes under the header and one above the sums.
    dc.SetPen(wxPen(*wxBLACK, 20));
    dc.DrawLine(kMargin, y, kPageWidth - kMargin, y);
    dc.SetFont(rowFont);
    for (const StatsRow& row : m_rows) {
        const wxString key = StatsDisplayKey(row, m_stats.grouping);
        for (int c = 0; c < kColCount; ++c)
            cells[c] = CellText(c, row, key);
        drawRow(y, cells);
        y += rowHeight;
    }
    dc.DrawLine(kMargin, y, kPageWidth - kMargin, y);
    dc.SetFont(boldFont);
    for (int c = 0; c < kColCount; ++c)
        cells[c] = CellText(c, m_stats.totals, StatsTotalsTitle());
    drawRow(y, cells);
    y += rowHeight;

    // The chart fills from 800 units below the table down to the bottom margin. Its area is kept
    // in m_chartArea.
    const int chartTop = y + 800;
    m_chartArea = wxRect(kMargin, chartTop, kPageWidth - 2 * kMargin, kPageHeight - kMargin - chartTop);
    DrawStatsChart(dc, m_chartArea, MakeStatsChartData(m_stats), ChartColours::Paper(), MakePrintFont(dc, 220, false));
}

} // namespace bv
