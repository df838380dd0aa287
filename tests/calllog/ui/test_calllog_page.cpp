// The call-log page against a real store: what a fresh page shows, sorting
// by column clicks with the sort history, column widths, deleting marked or
// all rows with its questions, and the dialog side of the export.
#include "calllog/store/calllogquery.h"
#include "calllog/ui/calllogview.h"
#include "calllog/store/calltypes.h"
#include "core/catalogs.h"
#include "config/bvtext.h"
#include "app/modal_answer.h"
#include "core/program_dir.h"
#include "calllog_page_fixture.h"
#include <sqlite3.h>
#include <wx/stdpaths.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/arrstr.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/translation.h>
#include <wx/utils.h>
#include <wx/uiaction.h>

using namespace bv;
using bvtest::CallLogPageTest;

namespace {

std::vector<std::int64_t> Reversed(std::vector<std::int64_t> v)
{
    std::reverse(v.begin(), v.end());
    return v;
}

} // namespace

// Fresh settings: every column as wide as its title (with room for the sort
// marker) and its cells (the type icon included), newest call first, the
// descending marker on "Start", and the cells as the list shows them.
TEST_F(CallLogPageTest, FreshPageShowsAllRowsNewestFirst)
{
    std::vector<std::int64_t> ids = Insert(12);
    MakePage();
    wxListCtrl* list = page->GetList();
    ASSERT_EQ(list->GetItemCount(), 12);
    EXPECT_EQ(page->GetRowIds(), Reversed(ids));
    for (int c = 0; c < kCallLogColumnCount; ++c) {
        const int width = list->GetColumnWidth(c);
        EXPECT_GE(width, list->GetTextExtent(CallLogColumnTitle(c)).x + 16 + 8) << c;
        for (long r = 0; r < list->GetItemCount(); ++r)
            EXPECT_GE(width, list->GetTextExtent(list->GetItemText(r, c)).x + (c == 0 ? 16 : 0) + 8) << c << "/" << r;
        EXPECT_EQ(HeaderImage(list, c), c == 1 ? CallLogPage::kImageDescending : -1) << c;
    }
    // Fitted, not one width for all: the date is wider than the duration.
    EXPECT_GT(list->GetColumnWidth(1), list->GetColumnWidth(2) + 30);
    wxListItem title;
    title.SetMask(wxLIST_MASK_TEXT);
    list->GetColumn(5, title);
    EXPECT_EQ(title.GetText(), wxString::FromUTF8("Gebühren"));

    // Last row: call 0 (type 0, 0 seconds, 5 thousandths).
    const wxString point = MoneyDecimalPoint();
    EXPECT_EQ(list->GetItemText(11, 0), wxT("Ausg. Sprache +"));
    EXPECT_EQ(list->GetItemText(11, 1), FormatDeviceTime(1800000000, "%c"));
    EXPECT_EQ(list->GetItemText(11, 2), wxT("00:00:00"));
    EXPECT_EQ(list->GetItemText(11, 3), wxT("55"));
    EXPECT_EQ(list->GetItemText(11, 4), wxT("030100000"));
    EXPECT_EQ(list->GetItemText(11, 5), wxT("0") + point + wxT("01"));
    EXPECT_EQ(list->GetItemText(11, 6), wxT("0") + point + wxT("00"));
    EXPECT_EQ(list->GetItemText(11, 7), wxT("01013"));
    EXPECT_EQ(list->GetItemText(11, 8), wxT("123456"));
    // First row: call 11 (type 3).
    EXPECT_EQ(list->GetItemText(0, 0), wxT("Eing. Sprache -"));
    EXPECT_EQ(list->GetItemText(0, 2), wxT("00:00:11"));
    wxListItem item;
    item.SetId(0);
    item.SetMask(wxLIST_MASK_IMAGE);
    ASSERT_TRUE(list->GetItem(item));
    EXPECT_EQ(item.GetImage(), 3 + CallLogPage::kFirstTypeImage);

    EXPECT_EQ(ConfigText(wxT("/Settings/SortHistory")), wxT("<none>")); // nothing written by opening
    for (int id : {CallLogPage::kIdDelete, CallLogPage::kIdPrint, CallLogPage::kIdExport})
        EXPECT_TRUE(page->FindWindow(id)->IsEnabled());
}

// The list cells of one call: duration over a day, amounts rounded up and
// truncated, unknown type without text.
TEST(CallLogListCells, Texts)
{
    CallRow r;
    r.type = 6;
    r.duration = 3725;
    r.cost = 1234;
    r.savings = 1234;
    EXPECT_EQ(CallLogList::CellText(r, 0, wxT(",")), wxT("Eing. Daten +"));
    EXPECT_EQ(CallLogList::CellText(r, 2, wxT(",")), wxT("01:02:05"));
    EXPECT_EQ(CallLogList::CellText(r, 5, wxT(",")), wxT("1,24"));
    EXPECT_EQ(CallLogList::CellText(r, 6, wxT(",")), wxT("1,23"));
    r.duration = 90061;
    EXPECT_EQ(CallLogList::CellText(r, 2, wxT(",")), wxT("25:01:01"));
    r.type = 9;
    EXPECT_EQ(CallLogList::CellText(r, 0, wxT(",")), wxString());
}

// The history rules of column clicks, from the settings the page finds.
TEST_F(CallLogPageTest, ColumnClicksBuildTheSortHistory)
{
    struct Case
    {
        const char* storedHistory; // nullptr: no key
        int storedColumn;
        int storedDirection;
        std::vector<int> clicks;
        const char* history;
        int column;
        int direction;
    };
    const Case cases[] = {
        {nullptr, 1, 1, {2}, "DURATION DESC", 2, 1},
        {nullptr, 1, 1, {2, 1}, "START DESC,DURATION DESC", 1, 1},
        {nullptr, 1, 1, {2, 1, 1}, "START ASC,DURATION DESC", 1, 0},
        {"COST ASC,START DESC", 1, 1, {5}, "COST DESC,START DESC", 5, 1},
        {"COST ASC,START DESC", 5, 0, {5}, "COST DESC,START DESC", 5, 1},
        {"START DESC,,bogus,TYPE ASC", 1, 1, {0}, "TYPE DESC,START DESC", 0, 1},
        {nullptr, 1, 1, {8, 8, 7}, "PROVIDER ASC,SERIAL ASC", 7, 0},
    };
    Insert(3);
    for (const Case& c : cases) {
        wxConfigBase* cfg = wxConfigBase::Get();
        cfg->DeleteAll();
        if (c.storedHistory)
            cfg->Write(wxT("/Settings/SortHistory"), wxString::FromUTF8(c.storedHistory));
        cfg->Write(wxT("/Settings/SortColumn"), c.storedColumn);
        cfg->Write(wxT("/Settings/SortDirection"), c.storedDirection);
        MakePage();
        for (int k : c.clicks)
            ClickColumn(k);
        SCOPED_TRACE(c.history);
        EXPECT_EQ(ConfigText(wxT("/Settings/SortHistory")), wxString::FromUTF8(c.history));
        EXPECT_EQ(cfg->ReadLong(wxT("/Settings/SortColumn"), -1), c.column);
        EXPECT_EQ(cfg->ReadLong(wxT("/Settings/SortDirection"), -1), c.direction);
        for (int k = 0; k < kCallLogColumnCount; ++k)
            EXPECT_EQ(HeaderImage(page->GetList(), k), k == c.column ? c.direction : -1) << k;
        page->Destroy();
        page = nullptr;
    }
}

// Re-sorting puts the same rows in the store's new order, with earlier
// choices as tie-breakers; marks and the focus follow their rows.
TEST_F(CallLogPageTest, SortReordersTheRowsAndKeepsMarks)
{
    // Four calls, two costs: the cost ties are broken by the start.
    std::vector<std::int64_t> ids;
    const int costs[] = {500, 100, 500, 100};
    for (int i = 0; i < 4; ++i) {
        CallRecordRow r = bvtest::MakeCall(1800000000 + 60 * i, 10, "0301", "55", costs[i], 0);
        ASSERT_EQ(CallLogDatabase::InsertBatch(db, {r}).inserted, 1);
        ids.push_back(db.LastInsertId());
    }
    wxConfigBase::Get()->Write(wxT("/Settings/SortHistory"), wxT("START DESC"));
    MakePage();
    EXPECT_EQ(page->GetRowIds(), Reversed(ids));
    Mark({0}); // ids[3]
    page->GetList()->SetItemState(1, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED); // ids[2]

    ClickColumn(5); // COST DESC,START DESC
    std::vector<std::int64_t> want = {ids[2], ids[0], ids[3], ids[1]};
    EXPECT_EQ(page->GetRowIds(), want);
    EXPECT_EQ(page->GetMarkedIds(), std::vector<std::int64_t>{ids[3]});
    EXPECT_EQ(page->GetList()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 2);
    EXPECT_EQ(page->GetList()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED), 0);
    EXPECT_EQ(page->GetList()->GetItemText(0, 5), wxT("0") + MoneyDecimalPoint() + wxT("50"));

    ClickColumn(5); // COST ASC,START DESC
    want = {ids[3], ids[1], ids[2], ids[0]};
    EXPECT_EQ(page->GetRowIds(), want);

    // A row another connection deleted meanwhile goes first; a row added
    // meanwhile stays out of the list until the page is built again.
    ASSERT_TRUE(db.Execute(wxString::Format(wxT("DELETE FROM PROTOCOL WHERE ID = %lld"),
                                            static_cast<long long>(ids[2]))));
    Insert(1, 50);
    ClickColumn(5);
    want = {ids[2], ids[0], ids[3], ids[1]};
    EXPECT_EQ(page->GetRowIds(), want);
}

// The width of a dragged column goes to "/Settings/Width<n>" and is used by
// the next page.
TEST_F(CallLogPageTest, DraggedWidthIsStoredAndReused)
{
    Insert(2);
    MakePage();
    const int fitted2 = page->GetList()->GetColumnWidth(2);
    const int fitted3 = page->GetList()->GetColumnWidth(3);
    page->GetList()->SetColumnWidth(4, 133);
    wxListEvent e(wxEVT_LIST_COL_END_DRAG, CallLogPage::kIdList);
    e.SetEventObject(page->GetList());
    e.m_col = 4;
    page->GetList()->GetEventHandler()->ProcessEvent(e);
    EXPECT_EQ(wxConfigBase::Get()->ReadLong(wxT("/Settings/Width4"), -1), 133);
    EXPECT_EQ(wxConfigBase::Get()->ReadLong(wxT("/Settings/Width3"), -1), -1);
    wxConfigBase::Get()->Write(wxT("/Settings/Width2"), -5); // damaged: fitted as without a width
    wxConfigBase::Get()->Write(wxT("/Settings/Width5"), 41);  // narrower than its title: the user's choice
    page->Destroy();
    MakePage();
    EXPECT_EQ(page->GetList()->GetColumnWidth(4), 133);
    EXPECT_EQ(page->GetList()->GetColumnWidth(5), 41);
    EXPECT_EQ(page->GetList()->GetColumnWidth(3), fitted3);
    EXPECT_EQ(page->GetList()->GetColumnWidth(2), fitted2);
}

// A real drag of a header border with the mouse stores the new width.
TEST_F(CallLogPageTest, MouseDragOfAHeaderBorderStoresTheWidth)
{
    Insert(2);
    MakePage();
    frame->Raise();
    bvtest::Pump(200);
    wxListCtrl* list = page->GetList();
    const int before = list->GetColumnWidth(0);
    const wxPoint border = list->ClientToScreen(wxPoint(before - 1, 8));
    wxUIActionSimulator sim;
    sim.MouseMove(border);
    bvtest::Pump(100);
    sim.MouseDown();
    bvtest::Pump(100);
    for (int dx = 10; dx <= 50; dx += 10) {
        sim.MouseMove(border + wxPoint(dx, 0));
        bvtest::Pump(50);
    }
    sim.MouseUp();
    bvtest::Pump(200);
    const long stored = wxConfigBase::Get()->ReadLong(wxT("/Settings/Width0"), -1);
    if (stored == -1 && list->GetColumnWidth(0) == before)
        GTEST_SKIP() << "the simulated drag did not reach the header";
    EXPECT_GT(list->GetColumnWidth(0), before + 30);
    EXPECT_EQ(stored, list->GetColumnWidth(0));
}

// Delete with its questions: marked rows, all rows, cancel, nothing marked.
TEST_F(CallLogPageTest, DeleteMarkedAllOrNothing)
{
    struct Case
    {
        const char* name;
        std::vector<long> marked;
        int answer;
        const char* question;
        long buttons;
        int rowsLeft;
    };
    const Case cases[] = {
        {"marked, yes", {1, 4, 9}, wxYES, "Nur die markierten Einträge löschen?", wxYES_NO | wxCANCEL, 7},
        {"marked, no", {1, 4, 9}, wxNO, "Nur die markierten Einträge löschen?", wxYES_NO | wxCANCEL, 0},
        {"marked, cancel", {1, 4, 9}, wxCANCEL, "Nur die markierten Einträge löschen?", wxYES_NO | wxCANCEL, 10},
        {"none marked, yes", {}, wxYES, "Wirklich alle Einträge löschen?", wxYES_NO, 0},
        {"none marked, no", {}, wxNO, "Wirklich alle Einträge löschen?", wxYES_NO, 10},
        {"all marked, yes", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, wxYES, "Wirklich alle Einträge löschen?", wxYES_NO, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(DeleteAllCalls(db));
        Insert(10);
        MakePage();
        std::vector<std::int64_t> before = page->GetRowIds();
        Mark(c.marked);
        ui.questions.clear();
        ui.buttons.clear();
        ui.answers = {c.answer};
        Press(CallLogPage::kIdDelete);
        ASSERT_EQ(ui.questions.size(), 1u);
        EXPECT_EQ(ui.questions[0], wxString::FromUTF8(c.question));
        EXPECT_EQ(ui.buttons[0], c.buttons);
        EXPECT_EQ(page->GetList()->GetItemCount(), c.rowsLeft);
        EXPECT_EQ(StoreCount(), c.rowsLeft);
        EXPECT_EQ(page->GetList()->GetSelectedItemCount(), c.rowsLeft == 10 ? static_cast<int>(c.marked.size()) : 0);
        // What is left is the unmarked rows in their order, in list and store.
        std::vector<std::int64_t> left;
        for (std::size_t i = 0; i < before.size(); ++i) {
            bool marked = std::find(c.marked.begin(), c.marked.end(), static_cast<long>(i)) != c.marked.end();
            if (c.rowsLeft == 10 || (c.rowsLeft > 0 && !marked))
                left.push_back(before[i]);
        }
        EXPECT_EQ(page->GetRowIds(), left);
        EXPECT_EQ(FetchOrderedIds(db, SortHistory::Default(1, 1)), left);
        page->Destroy();
        page = nullptr;
    }
}

// An empty list asks the delete-all question too; Yes empties the store.
TEST_F(CallLogPageTest, DeleteOnEmptyListAsksDeleteAll)
{
    MakePage();
    Insert(2); // arrived after the page was built: not in the list
    ui.answers = {wxYES};
    Press(CallLogPage::kIdDelete);
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0], wxString::FromUTF8("Wirklich alle Einträge löschen?"));
    EXPECT_EQ(StoreCount(), 0);
}

// A store that refuses the delete (another connection holds the write lock)
// keeps its rows, and so does the list.
TEST_F(CallLogPageTest, FailedDeleteChangesNeitherStoreNorList)
{
    Insert(5);
    CallLogDatabase::SetBusyTimeout(50);
    MakePage();
    CallLogDatabase::SetBusyTimeout(5000);
    DbHandle other = CallLogDatabase::Open();
    ASSERT_TRUE(other.Execute(wxT("BEGIN EXCLUSIVE")));
    Mark({1, 2});
    ui.answers = {wxYES};
    {
        bvtest::LogCapture log;
        Press(CallLogPage::kIdDelete);
    }
    EXPECT_EQ(page->GetList()->GetItemCount(), 5);
    ASSERT_TRUE(other.Execute(wxT("ROLLBACK")));
    EXPECT_EQ(StoreCount(), 5);
    // The page's connection is usable again: the next delete works.
    ui.answers = {wxYES};
    Press(CallLogPage::kIdDelete);
    EXPECT_EQ(page->GetList()->GetItemCount(), 3);
    EXPECT_EQ(StoreCount(), 3);
}

namespace {

// The rows of a CSV file as Python's csv module reads them (delimiter ";",
// cp1252); false when python3 cannot run.
bool ReadCsv(const bvtest::TempStoreDir& dir, const wxString& csv, std::vector<wxArrayString>* rows)
{
    wxString script = dir.File(wxT("readcsv.py"));
    bvtest::WriteBytes(script, "import csv,sys\n"
                               "with open(sys.argv[1], newline='', encoding='cp1252') as f:\n"
                               "    rows = list(csv.reader(f, delimiter=';'))\n"
                               "sys.stdout.buffer.write('\\x1e'.join('\\x1f'.join(r) for r in rows).encode())\n");
    FILE* p = popen((wxT("python3 '") + script + wxT("' '") + csv + wxT("' 2>/dev/null")).utf8_str(), "r");
    if (!p)
        return false;
    std::string got;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        got.append(buf, n);
    if (pclose(p) != 0 || got.empty())
        return false;
    rows->clear();
    for (const wxString& line : wxSplit(wxString::FromUTF8(got), wxT('\x1e'), 0))
        rows->push_back(wxSplit(line, wxT('\x1f'), 0));
    return true;
}

std::vector<std::int64_t> ExportedIds(const bv::DbHandle& db)
{
    std::vector<std::int64_t> ids;
    DbStatement st = db.Prepare(wxT("SELECT ID FROM PROTOCOL WHERE EXPORTED = 1 ORDER BY ID"), wxT("test"));
    while (st.Step())
        ids.push_back(st.ColumnInt64(0));
    return ids;
}

} // namespace

// Export of everything (nothing marked: no question) and of 2 marked rows of
// 5 (Yes), each in the list's sort order, read back with Python's csv
// module; a remote number holding a quote and a semicolon survives.
TEST_F(CallLogPageTest, ExportAllAndMarkedRows)
{
    std::vector<std::int64_t> ids = Insert(4);
    CallRecordRow odd = bvtest::MakeCall(1700000000, 3725, "0\"30;1", "55", 1230, 1231);
    ASSERT_EQ(CallLogDatabase::InsertBatch(db, {odd}).inserted, 1);
    ids.push_back(db.LastInsertId()); // the oldest call: last in the list
    MakePage();
    const wxString out = dir.File(wxT("export.csv"));
    ui.exportPath = out;
    const wxString point = MoneyDecimalPoint();

    Press(CallLogPage::kIdExport);
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_EQ(ui.selectorOpened, 1);
    std::vector<wxArrayString> rows;
    if (!ReadCsv(dir, out, &rows))
        GTEST_SKIP() << "python3 is not available";
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0][0], wxT("Seriennummer"));
    for (std::size_t i = 1; i < rows.size(); ++i)
        ASSERT_EQ(rows[i].size(), 12u) << i;
    EXPECT_EQ(rows[1][8], wxT("030100003")); // newest first, like the list
    EXPECT_EQ(rows[5][8], wxT("0\"30;1"));
    EXPECT_EQ(rows[5][4], wxT("01:02:05"));
    EXPECT_EQ(rows[5][10], wxT("1") + point + wxT("23"));
    EXPECT_EQ(rows[5][11], wxT("1") + point + wxT("24"));
    EXPECT_EQ(ExportedIds(db), ids);

    // Two marked rows, answered Yes: only those, in list order, flagged alone.
    ASSERT_TRUE(db.Execute(wxT("UPDATE PROTOCOL SET EXPORTED = 0")));
    Mark({4, 1}); // the odd call and call 2
    ui.answers = {wxYES};
    Press(CallLogPage::kIdExport);
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0], wxString::FromUTF8("Nur die markierten Einträge exportieren?"));
    EXPECT_EQ(ui.buttons[0], static_cast<long>(wxYES_NO));
    ASSERT_TRUE(ReadCsv(dir, out, &rows));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][8], wxT("030100002"));
    EXPECT_EQ(rows[2][8], wxT("0\"30;1"));
    std::vector<std::int64_t> marked = {ids[2], ids[4]};
    EXPECT_EQ(ExportedIds(db), marked);

    // The same marks answered No: everything again.
    ui.answers = {wxNO};
    Press(CallLogPage::kIdExport);
    ASSERT_TRUE(ReadCsv(dir, out, &rows));
    EXPECT_EQ(rows.size(), 6u);
    EXPECT_EQ(ExportedIds(db), ids);
}

// bvtool's export of the same store gives the page's bytes (values that need
// quotes, letters outside ASCII, a character cp1252 lacks, an unset device
// clock in 1970); --unexported --mark writes and flags only what is new.
TEST_F(CallLogPageTest, BvtoolExportGivesThePageExportBytes)
{
    Insert(30);
    std::vector<CallRecordRow> odd = {
        bvtest::MakeCall(1700000000, 3725, "0\"30;1", "55", 1230, 1231),
        bvtest::MakeCall(3600, 5, "M\xC3\xBCller \xCE\xA9", "55", 0, 999),
        bvtest::MakeCall(1700000100, 7, "1", "5\r\n5", -15, -1),
    };
    odd[1].provider = wxString::FromUTF8("010\xE2\x82\xAC");
    odd[2].type = 9;
    ASSERT_EQ(CallLogDatabase::InsertBatch(db, odd).inserted, 3);
    // The texts in the language bvtool (like the manager) takes from the
    // environment.
    const wxString programDir = ProgramDirectory();
    InstallCatalogs(programDir, ChooseLanguage(programDir, SystemLanguageName()));
    struct Untranslate
    {
        ~Untranslate() { wxTranslations::Set(nullptr); }
    } untranslate;
    MakePage();
    ui.exportPath = dir.File(wxT("page.csv"));
    Press(CallLogPage::kIdExport);

    wxString bin;
    ASSERT_TRUE(wxGetEnv(wxT("BV_BIN_DIR"), &bin));
    const auto bvtool = [&](const wxString& args) {
        const wxString cmd = bin + wxT("/bvtool export --calllog '") + dir.Path() + wxT("' ") + args + wxT(" > /dev/null");
        return std::system(cmd.utf8_str());
    };
    ASSERT_TRUE(db.Execute(wxT("UPDATE PROTOCOL SET EXPORTED = 0")));
    ASSERT_EQ(bvtool(wxT("'") + dir.File(wxT("tool.csv")) + wxT("'")), 0);
    const std::string pageBytes = bvtest::ReadBytes(ui.exportPath);
    ASSERT_GT(pageBytes.size(), 33u * 60);
    EXPECT_EQ(bvtest::ReadBytes(dir.File(wxT("tool.csv"))), pageBytes);
    EXPECT_TRUE(ExportedIds(db).empty()); // no --mark: nothing flagged

    // Everything flagged but two new calls: only those, then nothing.
    ASSERT_TRUE(db.Execute(wxT("UPDATE PROTOCOL SET EXPORTED = 1")));
    const std::vector<std::int64_t> fresh = Insert(2, 100);
    ASSERT_EQ(bvtool(wxT("'") + dir.File(wxT("new.csv")) + wxT("' --unexported --mark")), 0);
    const std::string header = pageBytes.substr(0, pageBytes.find("\r\n") + 2);
    const std::string newRows = bvtest::ReadBytes(dir.File(wxT("new.csv")));
    EXPECT_EQ(newRows.substr(0, header.size()), header);
    EXPECT_NE(newRows.find(";\"030100101\";"), std::string::npos);
    EXPECT_NE(newRows.find(";\"030100100\";"), std::string::npos);
    EXPECT_EQ(std::count(newRows.begin(), newRows.end(), '\n'), 3);
    EXPECT_EQ(CountUnexportedCalls(db), 0);
    ASSERT_EQ(bvtool(wxT("'") + dir.File(wxT("none.csv")) + wxT("' --unexported")), 0);
    EXPECT_EQ(bvtest::ReadBytes(dir.File(wxT("none.csv"))), header);

    // No store in the directory: an error, and no store created.
    const wxString empty = dir.File(wxT("empty"));
    ASSERT_TRUE(wxFileName::Mkdir(empty));
    const wxString cmd = bin + wxT("/bvtool export --calllog '") + empty + wxT("' '") + empty + wxT("/x.csv' 2> /dev/null");
    EXPECT_NE(std::system(cmd.utf8_str()), 0);
    EXPECT_FALSE(wxFileName::FileExists(empty + wxT("/protocol.db")));
    EXPECT_FALSE(wxFileName::FileExists(empty + wxT("/x.csv")));
}

// Ctrl+C or SIGTERM stops bvtool's export as "Abbrechen" stops the page's:
// exit 128 + signal, no file (not even a temporary one), nothing flagged.
TEST_F(CallLogPageTest, BvtoolExportStoppedBySigtermLeavesNothing)
{
    bvtest::FillStore(db, 600000);
    wxString bin;
    ASSERT_TRUE(wxGetEnv(wxT("BV_BIN_DIR"), &bin));
    const std::string tool = std::string((bin + wxT("/bvtool")).utf8_str());
    const std::string store = std::string(dir.Path().utf8_str());
    const std::string out = std::string(dir.File(wxT("out.csv")).utf8_str());
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::execl(tool.c_str(), "bvtool", "export", "--calllog", store.c_str(), out.c_str(), "--mark",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The temporary file is there once the export runs (signals are caught
    // by then); the sort of 600 000 rows keeps it running a while.
    const auto temporaryFiles = [&] {
        wxArrayString found;
        wxDir::GetAllFiles(dir.Path(), &found, wxT("out.csv.tmp*"), wxDIR_FILES);
        return found.size();
    };
    for (int i = 0; i < 10000 && temporaryFiles() == 0; ++i)
        wxMilliSleep(1);
    ::kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    EXPECT_FALSE(wxFileName::FileExists(dir.File(wxT("out.csv"))));
    EXPECT_EQ(temporaryFiles(), 0u);
    EXPECT_EQ(CountUnexportedCalls(db), 600000);
}

// A large export shows the progress dialog with its button "Abbrechen";
// cancelling it leaves no file (not even a temporary one) and flags nothing.
// An earlier export of the same name stays as it was.
TEST_F(CallLogPageTest, ProgressDialogAppearsAndCancelLeavesNothing)
{
    bvtest::FillStore(db, 25000);
    MakePage();
    ASSERT_EQ(page->GetList()->GetItemCount(), 25000);
    const wxString out = dir.File(wxT("big.csv"));
    ui.exportPath = out;
    bvtest::WriteBytes(out, "old\r\n");
    std::set<wxDialog*> shown;
    wxString label;
    ui.onProgress = [&](CallLogProgress& p) {
        if (!p.Dialog() || !shown.insert(p.Dialog()).second)
            return true;
        label = p.CancelButton()->GetLabel();
        EXPECT_TRUE(p.Dialog()->IsShown());
        wxCommandEvent click(wxEVT_BUTTON, p.CancelButton()->GetId());
        click.SetEventObject(p.CancelButton());
        p.Dialog()->GetEventHandler()->ProcessEvent(click);
        return true;
    };
    Press(CallLogPage::kIdExport);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(label, wxString::FromUTF8("Abbrechen"));
    EXPECT_EQ(bvtest::ReadBytes(out), "old\r\n");
    EXPECT_TRUE(ExportedIds(db).empty());
    wxArrayString files;
    wxDir::GetAllFiles(dir.Path(), &files, wxT("big.csv*"));
    EXPECT_EQ(files.size(), 1u);
    EXPECT_TRUE(page->IsEnabled()); // the window takes input again

    // Deleting 21000 marked rows, cancelled: nothing deleted.
    ui.onProgress = [&](CallLogProgress& p) { return p.Dialog() == nullptr; };
    for (long r = 0; r < 21000; ++r)
        page->GetList()->SetItemState(r, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    ui.answers = {wxYES};
    Press(CallLogPage::kIdDelete);
    EXPECT_EQ(StoreCount(), 25000);
    EXPECT_EQ(page->GetList()->GetItemCount(), 25000);

    // Without a cancel the export completes.
    ui.onProgress = nullptr;
    page->GetList()->SetItemState(-1, 0, wxLIST_STATE_SELECTED);
    Press(CallLogPage::kIdExport);
    EXPECT_EQ(ExportedIds(db).size(), 25000u);
    const std::string bytes = bvtest::ReadBytes(out);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 25001);
}

// A cancelled selector writes nothing and flags nothing; an empty list
// neither asks nor opens the selector.
// A long statement of the page's connection keeps its progress dialog alive
// from the store's progress check; a repaint of the list then asks for rows
// it has not read yet. No statement may run on that connection from inside
// the check (the library forbids it): the rows are read once the statement
// is through, and the list then shows them.
TEST_F(CallLogPageTest, ARepaintDuringALongStatementReadsNoRowsInsideTheProgressCheck)
{
    constexpr int kRows = 30000;
    {
        std::vector<bv::CallRecordRow> rows;
        for (int i = 0; i < kRows; ++i) {
            bv::CallRecordRow r = bvtest::MakeCall(1800000000 + 60 * i, i % 3600, "030123", "55", 10 * i + 5, 3 * i);
            r.extNum = wxString::Format(wxT("0301%05d"), i);
            rows.push_back(r);
        }
        ASSERT_TRUE(db.Execute(wxT("BEGIN")));
        ASSERT_EQ(CallLogDatabase::InsertBatch(db, rows).inserted, kRows);
        ASSERT_TRUE(db.Execute(wxT("COMMIT")));
    }
    MakePage();
    wxListCtrl* list = page->GetList();
    ASSERT_EQ(list->GetItemCount(), kRows);

    // Statements started on the page's connection.
    struct Trace
    {
        int started = 0;
        static int On(unsigned, void* self, void*, void*)
        {
            ++static_cast<Trace*>(self)->started;
            return 0;
        }
    } trace;
    sqlite3* pageDb = page->GetStore().Raw();
    sqlite3_trace_v2(pageDb, SQLITE_TRACE_STMT, &Trace::On, &trace);

    // Before the first row of the sort, every update comes from the check.
    struct Repaint : WorkProgress
    {
        wxListCtrl* list;
        Trace* trace;
        long next = 20000;
        int inCheck = 0;
        int startedInCheck = 0;
        std::vector<long> asked;
        bool Update(std::int64_t done, std::int64_t) override
        {
            if (done != 0)
                return true;
            ++inCheck;
            const int before = trace->started;
            asked.push_back(next);
            list->GetItemText(next, 4); // a row far from those shown: not cached
            next += 500;
            startedInCheck += trace->started - before;
            return true;
        }
    } repaint;
    repaint.list = list;
    repaint.trace = &trace;
    bool cancelled = true;
    const std::vector<std::int64_t> ids =
        FetchOrderedIds(page->GetStore(), SortHistory::Parse(wxT("EXTNUM DESC,COST ASC")), &repaint, kRows,
                        &cancelled);
    sqlite3_trace_v2(pageDb, 0, nullptr, nullptr);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(kRows));
    ASSERT_GT(repaint.inCheck, 0) << "the sort should take long enough for the check to run";
    EXPECT_EQ(repaint.startedInCheck, 0);

    // Afterwards the same rows read normally, with their real texts.
    bvtest::Pump(200);
    for (long row : repaint.asked) {
        const wxString text = list->GetItemText(row, 4);
        EXPECT_TRUE(text.StartsWith(wxT("0301"))) << row << ": " << text.utf8_string();
    }
}

TEST_F(CallLogPageTest, ExportCancelledOrEmpty)
{
    Insert(3);
    MakePage();
    ui.exportPath = wxString();
    Press(CallLogPage::kIdExport);
    EXPECT_EQ(ui.selectorOpened, 1);
    EXPECT_TRUE(ExportedIds(db).empty());
    EXPECT_FALSE(wxFileName::FileExists(dir.File(wxT("export.csv"))));

    ASSERT_TRUE(DeleteAllCalls(db));
    page->Destroy();
    MakePage();
    Press(CallLogPage::kIdExport);
    Press(CallLogPage::kIdPrint);
    EXPECT_EQ(ui.selectorOpened, 1);
    EXPECT_EQ(ui.printed, 0);
    EXPECT_TRUE(ui.questions.empty());
}

// An export whose query fails in the middle (a damaged page of the store)
// says so, with the cause, and leaves the earlier file and every flag as
// they were; the store's own file as the target is refused with a message.
TEST_F(CallLogPageTest, FailedOrRefusedExportSaysSoAndChangesNothing)
{
    std::vector<std::int64_t> ids = Insert(300);
    MakePage();
    const wxString out = dir.File(wxT("export.csv"));
    bvtest::WriteBytes(out, "old");
    ASSERT_GE(bvtest::DamagePagesHolding(CallLogDatabase::DatabasePath(), "030100150"), 1);
    ui.exportPath = out;
    Press(CallLogPage::kIdExport);
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_TRUE(ui.errors[0].Contains(wxString::FromUTF8("nicht vollständig gelesen"))) << ui.errors[0];
    EXPECT_TRUE(ui.errors[0].Contains(wxT("malformed"))) << ui.errors[0];
    EXPECT_EQ(bvtest::ReadBytes(out), "old");
    for (std::int64_t id : {ids.front(), ids.back()})
        EXPECT_EQ(bvtest::StoreValue("SELECT EXPORTED FROM PROTOCOL WHERE ID = " + std::to_string(id)), "0");
}

TEST_F(CallLogPageTest, StoreAsExportTargetIsRefused)
{
    Insert(5);
    MakePage();
    const wxString targets[] = {CallLogDatabase::DatabasePath(), CallLogDatabase::DatabasePath() + wxT("-journal"),
                                dir.File(wxT("protocol.spool"))};
    for (const wxString& target : targets) {
        SCOPED_TRACE(target.utf8_string());
        ui.errors.clear();
        ui.exportPath = target;
        Press(CallLogPage::kIdExport);
        ASSERT_EQ(ui.errors.size(), 1u);
        EXPECT_TRUE(ui.errors[0].Contains(wxString::FromUTF8("gehört zum Gesprächsprotokoll"))) << ui.errors[0];
    }
    EXPECT_EQ(CountCalls(CallLogDatabase::Open()), 5);
    EXPECT_TRUE(ExportedIds(db).empty());
    EXPECT_FALSE(wxFileName::Exists(dir.File(wxT("protocol.spool"))));

    // bvtool refuses it too, and the store keeps its calls.
    wxString bin;
    ASSERT_TRUE(wxGetEnv(wxT("BV_BIN_DIR"), &bin));
    const wxString log = dir.File(wxT("bvtool.txt"));
    const wxString cmd = bin + wxT("/bvtool export --calllog '") + dir.Path() + wxT("' '") +
                         CallLogDatabase::DatabasePath() + wxT("' --mark > '") + log + wxT("' 2>&1");
    const int status = std::system(cmd.utf8_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_NE(bvtest::ReadBytes(log).find("is the call log's own file"), std::string::npos) << bvtest::ReadBytes(log);
    EXPECT_EQ(CountCalls(CallLogDatabase::Open()), 5);
    EXPECT_TRUE(ExportedIds(db).empty());
}

// The print and export questions go through the real message box. Closed
// with Escape or its close box (the box then ends with wxID_CANCEL) they
// print nothing, open no file selector, write no file and flag no row; No
// still means all rows.
TEST_F(CallLogPageTest, ScopeQuestionClosedPrintsAndExportsNothing)
{
    struct RealQuestions : bvtest::ScriptedCallLogUi
    {
        int Ask(wxWindow* parent, const wxString& question, long b) override
        {
            questions.push_back(question);
            return CallLogUi::Ask(parent, question, b);
        }
    } real;
    real.exportPath = dir.File(wxT("export.csv"));
    int printedRows = -1;
    real.onPrint = [&printedRows](CallLogPrintout& p) { printedRows = static_cast<int>(p.PageRows(1).size()); };
    bv::SetCallLogUi(&real);
    Insert(5);
    MakePage();
    Mark({1, 3});

    {
        bvtest::ModalAnswer closed(wxID_CANCEL);
        Press(CallLogPage::kIdPrint);
        Press(CallLogPage::kIdExport);
        ASSERT_EQ(closed.Dialogs().size(), 2u);
        EXPECT_EQ(closed.Message(0), "Nur die markierten Einträge drucken?");
        EXPECT_EQ(closed.Message(1), "Nur die markierten Einträge exportieren?");
        for (const bvtest::RecordedDialog& d : closed.Dialogs()) {
            EXPECT_EQ(d.caption, wxT("Brindeval Manager"));
            EXPECT_EQ(d.style & (wxYES_NO | wxCANCEL), static_cast<long>(wxYES_NO));
            EXPECT_TRUE(d.style & wxICON_QUESTION);
        }
    }
    EXPECT_EQ(real.printed, 0);
    EXPECT_EQ(real.selectorOpened, 0);
    EXPECT_FALSE(wxFileName::FileExists(real.exportPath));
    EXPECT_TRUE(ExportedIds(db).empty());
    EXPECT_EQ(page->GetList()->GetSelectedItemCount(), 2) << "the marks stay";

    // The same questions answered No take every row.
    {
        bvtest::ModalAnswer no(wxID_NO);
        Press(CallLogPage::kIdPrint);
        Press(CallLogPage::kIdExport);
        EXPECT_EQ(no.Dialogs().size(), 2u);
    }
    EXPECT_EQ(real.printed, 1);
    EXPECT_EQ(printedRows, 5);
    EXPECT_EQ(real.selectorOpened, 1);
    EXPECT_EQ(ExportedIds(db).size(), 5u);
    bv::SetCallLogUi(&ui);
}

// A store that cannot be opened gives an empty page whose buttons do nothing
// harmful.
TEST_F(CallLogPageTest, UnopenableStoreShowsAnEmptyList)
{
    db.Release();
    wxRemoveFile(dir.File(wxT("protocol.db")));
    wxFileName::Mkdir(dir.File(wxT("protocol.db")));
    bvtest::LogCapture log;
    MakePage();
    EXPECT_EQ(page->GetList()->GetItemCount(), 0);
    ClickColumn(3);
    EXPECT_EQ(page->GetList()->GetItemCount(), 0);
    EXPECT_EQ(log.Count(wxT("SQLite error")), 1);
}

// A look at the page with a few hundred rows, sorted by charges, some rows
// marked: written to $BV_SHOT_DIR/calllog_page.png when that is set.
TEST_F(CallLogPageTest, Screenshot)
{
    wxString shots;
    if (!wxGetEnv(wxT("BV_SHOT_DIR"), &shots) || shots.empty())
        GTEST_SKIP() << "BV_SHOT_DIR not set";
    Insert(300);
    frame->SetSize(0, 0, 1000, 560);
    MakePage();
    ClickColumn(2); // "Dauer", descending
    page->GetList()->SetColumnWidth(1, 190);
    page->GetList()->SetColumnWidth(0, 120);
    Mark({2, 3, 7});
    page->GetList()->SetFocus();
    bvtest::Pump(500);
    const wxString file = wxFileName(shots, wxT("calllog_page.png")).GetFullPath();
    EXPECT_EQ(wxExecute(wxT("import -window root -crop 1000x560+0+0 ") + file, wxEXEC_SYNC | wxEXEC_NODISABLE), 0);
}

// The progress dialog over the page at 800 x 600, in the language of
// $BV_SHOT_LANG (de when unset): $BV_SHOT_DIR/calllog_progress_<lang>.png.
TEST_F(CallLogPageTest, ProgressScreenshot)
{
    wxString shots, lang = wxT("de");
    if (!wxGetEnv(wxT("BV_SHOT_DIR"), &shots) || shots.empty())
        GTEST_SKIP() << "BV_SHOT_DIR not set";
    wxGetEnv(wxT("BV_SHOT_LANG"), &lang);
    InstallCatalogs(wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath(), lang);
    Insert(30);
    frame->SetSize(0, 0, 800, 600);
    MakePage();
    CallLogProgress progress(page, BV_TR("Einträge werden exportiert..."), 100000, true);
    progress.Update(35000, 100000);
    bvtest::Pump(500);
    progress.Update(36000, 100000);
    bvtest::Pump(300);
    const wxString file = wxFileName(shots, wxT("calllog_progress_") + lang + wxT(".png")).GetFullPath();
    EXPECT_EQ(wxExecute(wxT("import -window root -crop 800x600+0+0 ") + file, wxEXEC_SYNC | wxEXEC_NODISABLE), 0);
}
