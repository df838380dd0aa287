// The statistics chart rendered into bitmaps (bar lengths measured in
// pixels), its PNG and SVG files, and the "Statistik" page on a store of a
// few thousand calls: table, sums, groupings, periods, export and printout.
#include "core/catalogs.h"
#include "calllog/store/calllogquery.h"
#include "calllog/ui/callstatschart.h"
#include "calllog/store/callexport.h"
#include "calllog/ui/calllogprintout.h"
#include "calllog/ui/callstatspage.h"
#include "controls/entry_test_util.h"
#include "calllog/ui/calllogui.h"
#include "calllog/store/calltypes.h"
#include "calllog/store/calllog_test_util.h"
#include "config/bvtext.h"
#include "config/cp1252.h"
#include "config/vocabulary.h"
#include "support/gui_test_util.h"

#include <clocale>
#include <unistd.h>
#include <cmath>
#include <fstream>
#include <iterator>
#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/memconf.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>
#include <wx/utils.h>

using namespace bv;

namespace {

const wxSize kBitmap(800, 400);

bool Near(const wxColour& a, const wxColour& b)
{
    return std::abs(a.Red() - b.Red()) + std::abs(a.Green() - b.Green()) + std::abs(a.Blue() - b.Blue()) < 40;
}

wxImage Render(const StatsChartData& data, ChartLayout* layout)
{
    wxBitmap bitmap(kBitmap, 24);
    {
        wxMemoryDC memory(bitmap);
        wxGCDC dc(memory);
        const wxFont font(wxFontInfo(9).Family(wxFONTFAMILY_SWISS));
        DrawStatsChart(dc, wxRect(kBitmap), data, ChartColours::Paper(), font);
        *layout = LayoutStatsChart(dc, wxRect(kBitmap), data, font);
    }
    return bitmap.ConvertToImage();
}

wxColour Pixel(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Pixels of colour in column x (or row y) counted from the axis.
int RunUp(const wxImage& image, int x, int bottom, const wxColour& colour)
{
    int n = 0;
    for (int y = bottom; y >= 0 && Near(Pixel(image, x, y), colour); --y)
        ++n;
    return n;
}

int RunRight(const wxImage& image, int left, int y, const wxColour& colour)
{
    int n = 0;
    for (int x = left; x < image.GetWidth() && Near(Pixel(image, x, y), colour); ++x)
        ++n;
    return n;
}

StatsChartData MonthData()
{
    StatsChartData data;
    data.timeAxis = true;
    const std::int64_t charges[] = {1000, 2000, 0, 4000, 3300};
    const std::int64_t savings[] = {500, 0, 0, 1000, 2500};
    for (int i = 0; i < 5; ++i) {
        data.labels.push_back(wxString::Format(wxT("%02d/24"), i + 1));
        data.charges.push_back(charges[i]);
        data.savings.push_back(savings[i]);
    }
    return data;
}

} // namespace

TEST(StatsChart, MonthBarsAreAsHighAsTheirValues)
{
    const StatsChartData data = MonthData();
    ChartLayout layout;
    const wxImage image = Render(data, &layout);
    const ChartColours colours = ChartColours::Paper();
    ASSERT_EQ(layout.chargeBars.size(), 5u);
    ASSERT_GT(layout.axisMax, 0);
    const int bottom = layout.plot.GetBottom();
    const double perValue = static_cast<double>(layout.plot.height) / layout.axisMax;
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const wxRect& c = layout.chargeBars[i];
        const wxRect& s = layout.savingBars[i];
        const int hc = RunUp(image, c.x + c.width / 2, bottom, colours.charges);
        const int hs = RunUp(image, s.x + s.width / 2, bottom, colours.savings);
        EXPECT_NEAR(hc, data.charges[i] * perValue, 2.0);
        EXPECT_NEAR(hs, data.savings[i] * perValue, 2.0);
    }
    // The heights compare as the values do, and a month of zero has no bar.
    const auto height = [&](std::size_t i) {
        const wxRect& c = layout.chargeBars[i];
        return RunUp(image, c.x + c.width / 2, bottom, colours.charges);
    };
    EXPECT_NEAR(height(1), 2 * height(0), 2);
    EXPECT_NEAR(height(3), 4 * height(0), 3);
    EXPECT_EQ(height(2), 0);
    // The axis reaches past the largest value with a round step.
    EXPECT_GE(layout.axisMax, 4000);
    EXPECT_EQ(layout.axisMax % layout.tickStep, 0);
}

TEST(StatsChart, RankedBarsAreAsLongAsTheirValues)
{
    CallLogStatistics stats;
    stats.grouping = StatsGrouping::Provider;
    const std::int64_t charges[] = {700, 5000, 2500, 0};
    for (int i = 0; i < 4; ++i) {
        StatsRow r;
        r.key = wxString::Format(wxT("0100%d"), i);
        r.charges = charges[i];
        r.savings = charges[i] / 2;
        r.chargesCents = r.charges / 10; // the bars show the cents of the table
        r.savingsCents = r.savings / 10;
        stats.rows.push_back(r);
    }
    const StatsChartData data = MakeStatsChartData(stats);
    // Ranked by charges.
    ASSERT_EQ(data.labels.size(), 4u);
    EXPECT_EQ(data.labels[0], wxT("01001"));
    EXPECT_EQ(data.labels[1], wxT("01002"));
    EXPECT_EQ(data.labels[3], wxT("01003"));
    ChartLayout layout;
    const wxImage image = Render(data, &layout);
    const double perValue = static_cast<double>(layout.plot.width) / layout.axisMax;
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const wxRect& c = layout.chargeBars[i];
        const wxRect& s = layout.savingBars[i];
        EXPECT_NEAR(RunRight(image, layout.plot.x + 1, c.y + c.height / 2, ChartColours::Paper().charges),
                    data.charges[i] * perValue, 2.0);
        EXPECT_NEAR(RunRight(image, layout.plot.x + 1, s.y + s.height / 2, ChartColours::Paper().savings),
                    data.savings[i] * perValue, 2.0);
    }

    // Many groups: the smallest go into one bar "Übrige (n)".
    for (int i = 0; i < 20; ++i) {
        StatsRow r;
        r.key = wxString::Format(wxT("x%d"), i);
        r.charges = 10;
        r.chargesCents = 1;
        stats.rows.push_back(r);
    }
    const StatsChartData many = MakeStatsChartData(stats, 10);
    ASSERT_EQ(many.labels.size(), 10u);
    EXPECT_EQ(many.labels.back(), wxString::FromUTF8("Übrige (15)"));
    std::int64_t sum = 0;
    for (std::int64_t c : many.charges)
        sum += c;
    EXPECT_EQ(sum, 700 + 5000 + 2500 + 20 * 10);
    // Folded again for a low chart: the last bar counts every group it holds.
    const StatsChartData fewer = FoldRankedBars(many, 4);
    ASSERT_EQ(fewer.labels.size(), 4u);
    EXPECT_EQ(fewer.labels.back(), wxString::FromUTF8("Übrige (21)"));
    EXPECT_EQ(fewer.restGroups, 21);
    sum = 0;
    for (std::int64_t c : fewer.charges)
        sum += c;
    EXPECT_EQ(sum, 700 + 5000 + 2500 + 20 * 10);
}

TEST(StatsChart, TickStepsAreRound)
{
    const struct
    {
        std::int64_t max;
        int ticks;
        std::int64_t step;
    } cases[] = {
        {1000, 5, 200}, {4000, 5, 1000}, {4001, 5, 1000}, {4001, 4, 2000}, {7, 5, 10},
        {123456789, 8, 20000000}, {1000, 1, 1000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChartTickStep(c.max, c.ticks), c.step) << c.max << " in " << c.ticks;
}

TEST(StatsChart, PngAndSvgFilesHoldTheChart)
{
    bvtest::TempStoreDir dir;
    const StatsChartData data = MonthData();
    const wxString png = dir.File(wxT("chart.png"));
    const wxString svg = dir.File(wxT("chart.svg"));
    ASSERT_TRUE(SaveStatsChartPng(png, data, wxSize(640, 360)));
    ASSERT_TRUE(SaveStatsChartSvg(svg, data, wxSize(640, 360)));
    wxImage image;
    ASSERT_TRUE(image.LoadFile(png, wxBITMAP_TYPE_PNG));
    EXPECT_EQ(image.GetSize(), wxSize(640, 360));
    std::ifstream in(svg.utf8_string());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<svg"), std::string::npos);
    EXPECT_NE(text.find("03/24"), std::string::npos);
    // The bars in the two colours of the legend.
    EXPECT_NE(text.find("#C84632"), std::string::npos);
    EXPECT_NE(text.find("#289646"), std::string::npos);
    // A file that cannot be written leaves nothing and says why.
    wxString reason;
    EXPECT_FALSE(SaveStatsChartSvg(dir.Path() + wxT("/missing/chart.svg"), data, wxSize(640, 360), &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_FALSE(SaveStatsChartPng(dir.Path() + wxT("/missing/chart.png"), data, wxSize(640, 360)));
}

// ---- the page ---------------------------------------------------------------

namespace {

class StatsUi : public CallLogUi
{
public:
    wxString savePath;
    std::vector<wxString> titles;
    std::vector<wxString> errors;
    wxImage printed;
    wxRect chartArea;

    wxString ChooseSaveFile(wxWindow*, const wxString& title, const wxString&, const wxString&) override
    {
        titles.push_back(title);
        return savePath;
    }
    void ShowError(wxWindow*, const wxString& message) override { errors.push_back(message); }
    bool Print(wxWindow*, wxPrintout& printout) override
    {
        // An A4 page at 60 dots per inch.
        wxBitmap page(496, 702, 24);
        {
            wxMemoryDC dc(page);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            auto& stats = static_cast<CallStatsPrintout&>(printout);
            stats.DrawPage(dc);
            chartArea = stats.ChartArea();
        }
        printed = page.ConvertToImage();
        return true;
    }
};

class StatsPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldConfig = wxConfigBase::Set(new wxMemoryConfig);
        SetCallLogUi(&ui);
        db = CallLogDatabase::Open();
        ASSERT_TRUE(db.IsOpen());
        frame = new wxFrame(nullptr, wxID_ANY, wxT("stats"), wxDefaultPosition, wxSize(800, 600));
        frame->Show();
    }
    void TearDown() override
    {
        frame->Destroy();
        bvtest::Pump(20);
        db.Release();
        SetCallLogUi(nullptr);
        delete wxConfigBase::Set(m_oldConfig);
    }
    CallStatsPage* MakePage()
    {
        page = new CallStatsPage(frame, nullptr);
        page->SetSize(frame->GetClientSize());
        bvtest::Pump(30);
        return page;
    }
    std::string Sql(const std::string& sql) { return bvtest::StoreValue(sql); }

    bvtest::TempStoreDir dir;
    DbHandle db;
    StatsUi ui;
    wxFrame* frame = nullptr;
    CallStatsPage* page = nullptr;

private:
    wxConfigBase* m_oldConfig = nullptr;
};

} // namespace

TEST_F(StatsPageTest, TableShowsTheSumsOfEachView)
{
    bvtest::FillStore(db, 3000); // 3000 calls 97 s apart: 2020-09-13 .. 2020-09-16
    MakePage();
    // By month over everything: one month, then the sums row.
    wxListCtrl* table = page->GetTable();
    ASSERT_EQ(table->GetItemCount(), 2);
    EXPECT_EQ(table->GetItemText(0, 0), StatsDisplayKey(page->GetTableRows()[0], StatsGrouping::Month));
    EXPECT_EQ(table->GetItemText(1, 0), wxT("Summe"));
    EXPECT_EQ(table->GetItemText(1, 1), wxT("3000"));
    // The amounts of the calls as the list shows them, summed.
    const CallTotals shown = SumCalls(db);
    EXPECT_EQ(table->GetItemText(1, 3), FormatStatsAmount(shown.costCents));
    EXPECT_EQ(table->GetItemText(1, 4), FormatStatsAmount(shown.savingsCents));

    // By provider: forty providers and the sums row; the chart ranks them.
    page->SetGrouping(StatsGrouping::Provider);
    EXPECT_EQ(table->GetItemCount(), 41);
    EXPECT_EQ(page->GetStatistics().rows.size(), 40u);
    EXPECT_EQ(page->GetChart()->GetData().timeAxis, false);
    EXPECT_EQ(table->GetItemText(0, 1),
              wxString::FromUTF8(Sql("SELECT COUNT(*) FROM PROTOCOL WHERE PROVIDER = '01000'")));

    // By type for one day, its limits included.
    page->SetGrouping(StatsGrouping::Type);
    CivilTime day = CivilTime::FromDeviceSeconds(1600000000 + 1000 * 97);
    page->SetDays(day, day);
    day.hour = day.minute = day.second = 0;
    std::uint32_t from = 0;
    ASSERT_TRUE(day.ToDeviceSeconds(&from));
    const std::string inDay = "FROM PROTOCOL WHERE START BETWEEN " + std::to_string(from) + " AND " +
                              std::to_string(from + 86399);
    EXPECT_EQ(page->GetStatistics().totals.calls, std::atoll(Sql("SELECT COUNT(*) " + inDay).c_str()));
    EXPECT_EQ(table->GetItemText(0, 0), CallTypeText(0));
    EXPECT_TRUE(page->GetStatusText().Contains(wxString::Format(wxT("%lld"),
                                                                std::atoll(Sql("SELECT COUNT(*) " + inDay).c_str()))));

    // A month of the year: the month axis has its one month.
    page->SetGrouping(StatsGrouping::Month);
    page->SetPeriod(StatsPeriodKind::Year, 2020);
    EXPECT_EQ(page->GetTableRows().size(), 12u); // every month of 2020, most of them zero
    EXPECT_EQ(page->GetChart()->GetData().labels.size(), 12u);
    page->SetPeriod(StatsPeriodKind::Month, 2021, 1);
    EXPECT_EQ(page->GetStatistics().totals.calls, 0);
    EXPECT_EQ(table->GetItemText(table->GetItemCount() - 1, 1), wxT("0"));

    // A first day after the last: no figures, a message instead.
    CivilTime later = day;
    later.day += 1;
    page->SetDays(later, day);
    EXPECT_FALSE(page->GetStatistics().ok);
    EXPECT_EQ(table->GetItemCount(), 0);
    EXPECT_TRUE(page->GetStatusText().Contains(wxT("ungültig")));
}

// The same calls sum to the same figures on the statistics page (its sums
// row, its table file) as in the call-log printout's "G E S A M T S U M M E":
// both add up each call's amounts as the list shows them.
TEST_F(StatsPageTest, SumsAreThoseOfTheCallLogPrintout)
{
    bvtest::FillStore(db, 3000);
    CallLogPrintout printout(db, {}, SortHistory::Parse(wxT("START DESC")), wxT("Start"));
    ASSERT_EQ(printout.GetPageCount(), 69);
    {
        wxBitmap bitmap(210, 297, 24);
        wxMemoryDC dc(bitmap);
        printout.ResetTotals();
        for (int n = 1; n <= printout.GetPageCount(); ++n)
            printout.DrawPage(dc, n);
    }
    ASSERT_EQ(printout.LastPage().footText, wxT("G E S A M T S U M M E"));
    const wxString charges = printout.LastPage().footCharges;
    const wxString savings = printout.LastPage().footSavings;

    MakePage();
    for (StatsGrouping g : {StatsGrouping::Month, StatsGrouping::Provider, StatsGrouping::Type}) {
        SCOPED_TRACE(static_cast<int>(g));
        page->SetGrouping(g);
        wxListCtrl* table = page->GetTable();
        const long sums = table->GetItemCount() - 1;
        ASSERT_EQ(table->GetItemText(sums, 0), wxT("Summe"));
        EXPECT_EQ(table->GetItemText(sums, 3), charges);
        EXPECT_EQ(table->GetItemText(sums, 4), savings);
    }
    // The table file's sums row carries the same figures.
    ui.savePath = dir.File(wxT("stats.csv"));
    page->ExportTable();
    const std::string csv = bvtest::ReadBytes(ui.savePath);
    EXPECT_NE(csv.find(";" + charges.utf8_string() + ";" + savings.utf8_string() + ";"), std::string::npos) << csv;
}

// A day typed into a period field that is no day is refused where it was
// typed: the line under the fields names it and the rule, and the page shows
// no figures for a period the user did not ask for.
TEST_F(StatsPageTest, BadDayTypedIntoThePeriodIsRefusedWithItsRule)
{
    bvtest::FillStore(db, 500);
    MakePage();
    CivilTime first = CivilTime::FromDeviceSeconds(1600000000), last = first;
    first.hour = first.minute = first.second = 0;
    last.day += 1;
    page->SetDays(first, last);
    ASSERT_TRUE(page->GetStatistics().ok);
    const std::int64_t calls = page->GetStatistics().totals.calls;
    ASSERT_GT(calls, 0);

    auto* from = dynamic_cast<DateEntryCtrl*>(page->FindWindow(CallStatsPage::kIdFrom));
    ASSERT_TRUE(from);
    const wxString shown = from->GetText();
    // Into text mode (a click a while after the focus), then the typing.
    entrytest::Focus(from);
    bvtest::Pump(150);
    entrytest::ClickAt(from, 2);
    ASSERT_EQ(from->GetMode(), DateTimeEntryCtrl::ModeText);
    entrytest::Type(from, wxT("31.02.20x4"));
    EXPECT_EQ(from->GetText(), wxT("31.02.20x4"));
    entrytest::Blur(from);
    // Said at once: what was typed, and the days allowed.
    const wxString status = page->GetStatusText();
    EXPECT_TRUE(status.Contains(wxString::FromUTF8("„31.02.20x4“ ist kein gültiger Tag"))) << status;
    EXPECT_TRUE(status.Contains(from->GetFieldFormat().Format(CivilTime::FromDeviceSeconds(0)))) << status;
    EXPECT_EQ(from->GetText(), shown) << "the field shows its last valid day again";

    // "Anzeigen" right after: the refusal stands, no figures.
    wxCommandEvent show(wxEVT_BUTTON, CallStatsPage::kIdShow);
    page->GetEventHandler()->ProcessEvent(show);
    EXPECT_FALSE(page->GetStatistics().ok);
    EXPECT_EQ(page->GetTable()->GetItemCount(), 0);
    EXPECT_TRUE(page->GetStatusText().Contains(wxString::FromUTF8("ist kein gültiger Tag")));
    // Asked again: the figures of the days the fields show.
    page->GetEventHandler()->ProcessEvent(show);
    ASSERT_TRUE(page->GetStatistics().ok);
    EXPECT_EQ(page->GetStatistics().totals.calls, calls);
}

// The table and chart files can never replace the call log's database.
TEST_F(StatsPageTest, StoreFileAsTargetIsRefused)
{
    bvtest::FillStore(db, 50);
    MakePage();
    ui.savePath = CallLogDatabase::DatabasePath();
    page->ExportTable();
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_TRUE(ui.errors[0].Contains(wxString::FromUTF8("gehört zum Gesprächsprotokoll"))) << ui.errors[0];
    // A picture name that is a link to the database.
    ui.savePath = dir.File(wxT("chart.png"));
    ASSERT_EQ(::symlink(CallLogDatabase::DatabasePath().fn_str(), ui.savePath.fn_str()), 0);
    page->SaveChart();
    ASSERT_EQ(ui.errors.size(), 2u);
    EXPECT_TRUE(ui.errors[1].Contains(wxT("protocol.db"))) << ui.errors[1];
    EXPECT_EQ(CountCalls(CallLogDatabase::Open()), 50);
    // Beside the store, any other name is fine.
    ui.savePath = dir.File(wxT("protocol.db.png"));
    page->SaveChart();
    EXPECT_EQ(ui.errors.size(), 2u);
    EXPECT_TRUE(wxFileExists(ui.savePath));
}

TEST_F(StatsPageTest, ExportPrintAndChartFiles)
{
    bvtest::FillStore(db, 2000);
    MakePage();
    page->SetGrouping(StatsGrouping::Extension);

    ui.savePath = dir.File(wxT("stats.csv"));
    page->ExportTable();
    std::ifstream in(ui.savePath.utf8_string(), std::ios::binary);
    const std::string csv((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(csv, StatsTableCsv(page->GetTableRows(), page->GetStatistics().totals, StatsGrouping::Extension,
                                 MoneyDecimalPoint()));
    EXPECT_EQ(csv.compare(0, 12, "Lokale Nr.;G"), 0);
    EXPECT_NE(csv.find("\r\n\"Summe\";2000;"), std::string::npos);

    // A file that cannot be written: the user is told.
    ui.savePath = dir.Path() + wxT("/missing/stats.csv");
    page->ExportTable();
    ASSERT_EQ(ui.errors.size(), 1u);
    // Cancelled selector: nothing happens.
    ui.savePath.clear();
    page->ExportTable();
    page->SaveChart();
    EXPECT_EQ(ui.errors.size(), 1u);

    // The chart: PNG by default (a name without extension gets ".png"), SVG by name.
    ui.savePath = dir.File(wxT("chart"));
    page->SaveChart();
    EXPECT_TRUE(wxFileExists(dir.File(wxT("chart.png"))));
    ui.savePath = dir.File(wxT("chart.svg"));
    page->SaveChart();
    EXPECT_TRUE(wxFileExists(ui.savePath));
    EXPECT_EQ(ui.titles.back(), wxT("Diagramm speichern"));

    // The printout: one page with the chart in its lower part.
    page->PrintStatistics();
    ASSERT_TRUE(ui.printed.IsOk());
    EXPECT_GT(ui.chartArea.y, 4000);
    EXPECT_LT(ui.chartArea.GetBottom(), CallStatsPrintout::kPageHeight);
    int coloured = 0;
    const wxColour charges = ChartColours::Paper().charges;
    for (int y = 0; y < ui.printed.GetHeight(); ++y)
        for (int x = 0; x < ui.printed.GetWidth(); ++x)
            coloured += Near(Pixel(ui.printed, x, y), charges) ? 1 : 0;
    EXPECT_GT(coloured, 100);
    wxString shots;
    if (wxGetEnv(wxT("BV_SHOT_DIR"), &shots) && !shots.empty()) {
        ui.printed.SaveFile(wxFileName(shots, wxT("statistics_print.png")).GetFullPath(), wxBITMAP_TYPE_PNG);
        wxCopyFile(dir.File(wxT("chart.svg")), wxFileName(shots, wxT("statistics_chart.svg")).GetFullPath());
    }
}

// The page at 800 x 600 with a few thousand calls, in the language of
// $BV_SHOT_LANG (de when unset): $BV_SHOT_DIR/statistics_<lang>.png.
TEST_F(StatsPageTest, Screenshot)
{
    wxString shots, lang = wxT("de");
    if (!wxGetEnv(wxT("BV_SHOT_DIR"), &shots) || shots.empty())
        GTEST_SKIP() << "BV_SHOT_DIR not set";
    wxGetEnv(wxT("BV_SHOT_LANG"), &lang);
    InstallCatalogs(wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath(), lang);
    // Money in the form of the language's locale ($BV_SHOT_LOCALE).
    wxString locale;
    wxGetEnv(wxT("BV_SHOT_LOCALE"), &locale);
    const std::string oldLocale = std::setlocale(LC_ALL, nullptr);
    if (!locale.empty())
        std::setlocale(LC_ALL, locale.utf8_str());
    struct Untranslate
    {
        std::string locale;
        ~Untranslate()
        {
            wxTranslations::Set(nullptr);
            std::setlocale(LC_ALL, locale.c_str());
        }
    } untranslate{oldLocale};
    // Calls over fourteen months, about every three hours.
    std::vector<CallRecordRow> rows;
    const char* providers[] = {"01013", "01070", "01088", "010012", "01019"};
    for (int i = 0; i < 3400; ++i) {
        CallRecordRow r = bvtest::MakeCall(1704067200 + i * 11000 + (i * 7919) % 3000, 30 + (i * 37) % 900, "030",
                                           i % 3 ? "55" : "56", 20 + (i * 53) % 400 + (i / 300) * 15,
                                           (i * 29) % 160);
        r.provider = wxString::FromUTF8(providers[(i * 7) % 5]);
        r.extNum = wxString::Format(wxT("030%06d"), i);
        rows.push_back(r);
    }
    ASSERT_EQ(CallLogDatabase::InsertBatch(db, rows).inserted, 3400);
    frame->SetSize(0, 0, 800, 600);
    MakePage();
    bvtest::Pump(500);
    const wxString file = wxFileName(shots, wxT("statistics_") + lang + wxT(".png")).GetFullPath();
    EXPECT_EQ(wxExecute(wxT("import -window root -crop 800x600+0+0 ") + file, wxEXEC_SYNC | wxEXEC_NODISABLE), 0);
    page->SetGrouping(StatsGrouping::Provider);
    bvtest::Pump(300);
    const wxString ranked = wxFileName(shots, wxT("statistics_provider_") + lang + wxT(".png")).GetFullPath();
    EXPECT_EQ(wxExecute(wxT("import -window root -crop 800x600+0+0 ") + ranked, wxEXEC_SYNC | wxEXEC_NODISABLE), 0);
    // The size the page gets beside the tree of an 800 x 600 main window,
    // with the two date fields.
    frame->SetSize(0, 0, 590, 520);
    page->SetSize(frame->GetClientSize());
    CivilTime first = CivilTime::FromDeviceSeconds(1704067200), last = first;
    last.month = 6;
    page->SetDays(first, last);
    bvtest::Pump(300);
    const wxString narrow = wxFileName(shots, wxT("statistics_narrow_") + lang + wxT(".png")).GetFullPath();
    EXPECT_EQ(wxExecute(wxT("import -window root -crop 590x520+0+0 ") + narrow, wxEXEC_SYNC | wxEXEC_NODISABLE), 0);
    // A day typed that is no day: the refusal on the line under the fields.
    auto* from = dynamic_cast<DateEntryCtrl*>(page->FindWindow(CallStatsPage::kIdFrom));
    ASSERT_TRUE(from);
    entrytest::Focus(from);
    bvtest::Pump(150);
    entrytest::ClickAt(from, 2);
    entrytest::Type(from, wxT("31.02.2024"));
    entrytest::Blur(from);
    wxCommandEvent show(wxEVT_BUTTON, CallStatsPage::kIdShow);
    page->GetEventHandler()->ProcessEvent(show);
    bvtest::Pump(300);
    const wxString refused = wxFileName(shots, wxT("statistics_refused_") + lang + wxT(".png")).GetFullPath();
    EXPECT_EQ(wxExecute(wxT("import -window root -crop 590x520+0+0 ") + refused, wxEXEC_SYNC | wxEXEC_NODISABLE), 0);
}

TEST_F(StatsPageTest, ShownAgainAfterTheStoreChangedShowsTheNewFigures)
{
    bvtest::FillStore(db, 100);
    MakePage();
    EXPECT_EQ(page->GetStatistics().totals.calls, 100);
    // Another connection (the device transfer, the call-log page) adds and
    // deletes calls; the page notices when it is shown again.
    ASSERT_EQ(CallLogDatabase::InsertCallRecords({bvtest::MakeCall(1700000000, 5, "1", "55", 10, 1)}).inserted, 1);
    EXPECT_EQ(page->GetStatistics().totals.calls, 100);
    page->TransferDataToWindow();
    EXPECT_EQ(page->GetStatistics().totals.calls, 101);
    DbHandle other = CallLogDatabase::Open();
    ASSERT_TRUE(DeleteAllCalls(other));
    page->TransferDataToWindow();
    EXPECT_EQ(page->GetStatistics().totals.calls, 0);
    EXPECT_EQ(page->GetTable()->GetItemText(page->GetTable()->GetItemCount() - 1, 1), wxT("0"));
}
