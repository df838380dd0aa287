// The speed-dial and blocked-number pages on a type-1025 record: the grid's
// shape, typing on number cells, names in the settings store, the Delete key,
// a full store, and the saved file.
#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/stattext.h>
#include <algorithm>

#include "pages/base/input_hint.h"
#include "pages/number_list_page.h"
#include "test_pbx_util.h"

using namespace bv;
using namespace pbxtest;

namespace {

// Each test gets a new temporary settings file installed as the global wxConfig, a new type-1025
// device config and a new page host; Build then sets page and grid, and TearDown undoes the rest
// in reverse order.
class NumberListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fresh temporary file means names written by one test never reach another test or the
        // user's real settings.
        settingsPath = wxFileName::CreateTempFileName(wxT("h12names"));
        // wxConfigBase::Set returns the config it replaces, so that one is deleted here;
        // wxCONFIG_USE_LOCAL_FILE makes settingsPath the file behind every Read and Write.
        delete wxConfigBase::Set(new wxFileConfig(wxT("test"), wxEmptyString, settingsPath, wxEmptyString,
                                                  wxCONFIG_USE_LOCAL_FILE));
        config = MakePbx();
        host = std::make_unique<bvtest::PageHost>();
    }
    void TearDown() override
    {
        // The host, and the page it holds, goes first, so nothing on the page outlives the
        // settings object installed in SetUp.
        host.reset();
        // Set(nullptr) hands back the file config from SetUp, which is deleted before its file is
        // removed.
        delete wxConfigBase::Set(nullptr);
        wxRemoveFile(settingsPath);
    }
    template <class Page>
    void Build()
    {
        // The page is a child of the host's area, so wx owns it; any Store() or settings seeding
        // must come before this call for the page to show it.
        page = new Page(host->Area(), config.get());
        host->Show(page);
        // grid belongs to the current page; after host->Leave, Build must run again before grid is
        // used.
        grid = page->GetGrid();
    }
    DialPlanStore& Store() { return config->GetDialPlanStore(); }
    // The empty default makes a missing key read as "", which is what the tests compare against
    // after a name is removed.
    wxString Setting(const wxString& key) { return wxConfigBase::Get()->Read(key, wxString()); }
    // Edits a cell through its editor, as typing and Enter do.
    void Edit(int row, int col, const wxString& text)
    {
        // A read-only cell, such as a name cell without a number, fails the ASSERT, which returns
        // only from Edit; the calling test carries on.
        grid->SetGridCursor(row, col);
        ASSERT_TRUE(grid->CanEnableCellControl()) << row << "," << col;
        grid->EnableCellEditControl();
        wxGridCellEditor* editor = grid->GetCellEditor(row, col);
        // Setting the text straight into the editor's control skips the key filter, so Edit can
        // put in text that typing could not, like a paste.
        static_cast<wxTextCtrl*>(editor->GetControl())->SetValue(text);
        // GetCellEditor hands out a reference, and DecRef gives it back.
        editor->DecRef();
        // Closing the editor commits the value as Enter would, and the pump lets the page's
        // handlers run.
        grid->DisableCellEditControl();
        bvtest::Pump(30);
    }
    std::string Cell(int row, int col) { return Utf8(grid->GetCellValue(row, col)); }
    // The Delete key as the grid passes it to its parent first.
    void PressDelete()
    {
        grid->SetFocus();
        bvtest::Pump(30);
        wxUIActionSimulator sim;
        sim.Char(WXK_DELETE);
        bvtest::Pump(120);
    }

    wxString settingsPath;
    std::unique_ptr<DeviceConfig> config;
    std::unique_ptr<bvtest::PageHost> host;
    NumberListPage* page = nullptr;
    wxGrid* grid = nullptr;
};

TEST_F(NumberListTest, GridsHaveTheirFixedRowsAndLabels)
{
    // Seeded before Build, so the page reads row 5 when it is made.
    Store().SetSpeedDial(5, "0711123");
    // Names are keyed by the number, not by the row, under the speed-dial page's group.
    wxConfigBase::Get()->Write(wxT("/Kurzwahlen/0711123"), wxT("Praxis"));
    Build<SpeedDialPage>();
    EXPECT_EQ(100, grid->GetNumberRows());
    EXPECT_EQ(2, grid->GetNumberCols());
    EXPECT_EQ("00", Utf8(grid->GetRowLabelValue(0)));
    EXPECT_EQ("99", Utf8(grid->GetRowLabelValue(99)));
    EXPECT_EQ("Rufnummer", Utf8(grid->GetColLabelValue(0)));
    EXPECT_EQ("Bezeichnung", Utf8(grid->GetColLabelValue(1)));
    EXPECT_EQ("0711123", Cell(5, 0));
    EXPECT_EQ("Praxis", Cell(5, 1));
    // A name cell is editable only on a row that holds a number.
    EXPECT_FALSE(grid->IsReadOnly(5, 1));
    EXPECT_TRUE(grid->IsReadOnly(6, 1));
    // The two columns share the width (once the grid has its final size).
    bvtest::Pump(150);
    EXPECT_EQ(grid->GetColSize(0), grid->GetColSize(1));
    // Splitting the width between two columns can lose a pixel or two to rounding, hence the
    // tolerance of 3.
    EXPECT_NEAR(grid->GetClientSize().x - grid->GetRowLabelSize(), 2 * grid->GetColSize(0), 3);

    host->Leave(page);
    Build<BlockedNumbersPage>();
    EXPECT_EQ(20, grid->GetNumberRows());
    EXPECT_EQ("19", Utf8(grid->GetRowLabelValue(19)));
}

TEST_F(NumberListTest, OnlyDigitsOpenTheNumberEditor)
{
    Build<SpeedDialPage>();
    // A standalone editor tests the key filter without a grid; the real typing follows below.
    DigitCellEditor editor;
    for (int key : {int('a'), int('X'), int('-')}) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = key;
        event.m_uniChar = key;
        EXPECT_FALSE(editor.IsAcceptedKey(event)) << key;
    }
    for (int key : {int('0'), int('7'), int(WXK_NUMPAD3)}) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = key;
        // Numpad keys have no ASCII code, so the character is derived: WXK_NUMPAD3 gives '0' + 3,
        // that is '3'.
        event.m_uniChar = key < 128 ? key : '0' + (key - WXK_NUMPAD0);
        EXPECT_TRUE(editor.IsAcceptedKey(event)) << key;
    }
    // Typed for real on a number cell.
    grid->SetGridCursor(3, 0);
    grid->SetFocus();
    bvtest::Pump(60);
    wxUIActionSimulator sim;
    sim.Char('q');
    bvtest::Pump(100);
    EXPECT_FALSE(grid->IsCellEditControlShown());
    sim.Char('4');
    bvtest::Pump(100);
    EXPECT_TRUE(grid->IsCellEditControlShown());
    // Enter is sent only if the editor opened, so a failed check above does not send it somewhere
    // else.
    if (grid->IsCellEditControlShown()) {
        sim.Char(WXK_RETURN);
        bvtest::Pump(100);
        EXPECT_EQ("4", Cell(3, 0));
        EXPECT_EQ("4", Store().GetSpeedDial(3));
    }
}

TEST_F(NumberListTest, NamesFollowTheirNumbersUnderThePagesOwnGroup)
{
    wxConfigBase::Get()->Write(wxT("/Kurzwahlen/0301234"), wxT("Berlin"));
    wxConfigBase::Get()->Write(wxT("/Sperrnummern/0900"), wxT("Teuer"));
    Build<SpeedDialPage>();
    Edit(2, 0, wxT("0301234"));
    EXPECT_EQ("Berlin", Cell(2, 1));
    EXPECT_EQ("0301234", Store().GetSpeedDial(2));
    // "0900" is named only under the blocked-numbers group, which the speed-dial page does not
    // read.
    Edit(4, 0, wxT("0900"));  // a name of the other page does not count
    EXPECT_EQ("", Cell(4, 1));

    // Naming row 3 when rows 3 and 7 hold the same number.
    Edit(3, 0, wxT("5550"));
    Edit(7, 0, wxT("5550"));
    // The name is written under the number 5550, so row 7, which holds the same number, shows it
    // as well.
    Edit(3, 1, wxT("Nachbar"));
    EXPECT_EQ("Nachbar", Cell(7, 1));
    EXPECT_EQ("Nachbar", Utf8(Setting(wxT("/Kurzwahlen/5550"))));
    EXPECT_EQ("Teuer", Utf8(Setting(wxT("/Sperrnummern/0900"))));

    // Clearing a number keeps its name visible but read-only.
    Edit(3, 0, wxString());
    EXPECT_EQ("", Store().GetSpeedDial(3));
    EXPECT_EQ("Nachbar", Cell(3, 1));
    EXPECT_TRUE(grid->IsReadOnly(3, 1));
    EXPECT_EQ("Nachbar", Utf8(Setting(wxT("/Kurzwahlen/5550"))));

    // The saved file holds only numbers; row 3's name stays in the settings alone.
    auto saved = SaveAndReload(*config, "speeddial");
    EXPECT_EQ("0301234", saved->GetDialPlanStore().GetSpeedDial(2));
    EXPECT_EQ("", saved->GetDialPlanStore().GetSpeedDial(3));
    EXPECT_EQ("5550", saved->GetDialPlanStore().GetSpeedDial(7));
}

TEST_F(NumberListTest, DeletingWholeRowsMovesTheRestUp)
{
    // Rows 0 to 7 hold 01900 to 01907.
    for (int i = 0; i < 8; ++i)
        Store().SetBlockedNumber(i, "0190" + std::to_string(i));
    wxConfigBase::Get()->Write(wxT("/Sperrnummern/01905"), wxT("Fünf"));
    Build<BlockedNumbersPage>();
    // Rows 2 to 4 across both columns count as whole rows, which are removed, not just emptied.
    grid->SelectBlock(2, 0, 4, 1);
    PressDelete();
    EXPECT_EQ(20, grid->GetNumberRows());
    // Once 01902 to 01904 are gone, 01905 moves up from row 5 to row 2 and its name comes with it,
    // since names follow numbers.
    EXPECT_EQ("01905", Cell(2, 0));
    EXPECT_EQ("Fünf", Cell(2, 1));
    EXPECT_EQ("01907", Cell(4, 0));
    EXPECT_EQ("", Cell(5, 0));
    EXPECT_EQ("", Cell(19, 0));
    // Labels count positions, so the row count stays 20 and the labels stay 00 to 19 after the
    // move.
    EXPECT_EQ("02", Utf8(grid->GetRowLabelValue(2)));
    EXPECT_EQ("19", Utf8(grid->GetRowLabelValue(19)));
    EXPECT_TRUE(grid->IsReadOnly(19, 1));
    EXPECT_FALSE(grid->IsReadOnly(2, 1));
    EXPECT_FALSE(grid->IsCellEditControlShown());
    const char* expected[] = {"01900", "01901", "01905", "01906", "01907", "", ""};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(expected[i], Store().GetBlockedNumber(i)) << i;

    // Only the number cell: the row empties; only the name cell: the name
    // goes from the settings and from every row with that number.
    Edit(6, 0, wxT("01905"));
    grid->ClearSelection();
    grid->SelectBlock(0, 0, 0, 0);
    // The true adds to the selection, so it holds the cells (0,0) and (6,1), neither of them a
    // whole row.
    grid->SelectBlock(6, 1, 6, 1, true);
    PressDelete();
    EXPECT_EQ("", Cell(0, 0));
    EXPECT_EQ("", Store().GetBlockedNumber(0));
    EXPECT_EQ("", Cell(2, 1));
    EXPECT_EQ("", Cell(6, 1));
    EXPECT_EQ("", Utf8(Setting(wxT("/Sperrnummern/01905"))));

    // Removing a name touches only the settings, so both copies of 01905 stay in the saved file.
    auto saved = SaveAndReload(*config, "blocked");
    EXPECT_EQ("", saved->GetDialPlanStore().GetBlockedNumber(0));
    EXPECT_EQ("01905", saved->GetDialPlanStore().GetBlockedNumber(2));
    EXPECT_EQ("01905", saved->GetDialPlanStore().GetBlockedNumber(6));
}

// A number the full store cannot take never vanishes without a word: the
// row shows the stored number again, a message says how much room is left,
// and the line below the grid shows how full the store is.
TEST_F(NumberListTest, AFullStoreRefusesANumberWithAMessageNamingTheRoomLeft)
{
    // Row 1 is set before the store is filled, so there is a number to delete later to make room.
    Store().SetSpeedDial(1, "0711");
    FillStore(Store());
    Build<SpeedDialPage>();
    auto* fill = dynamic_cast<wxStaticText*>(page->FindWindow(wxT("storeFill")));
    ASSERT_NE(nullptr, fill);
    EXPECT_EQ("Wählplan-Speicher: voll", Utf8(fill->GetLabel()));
    const std::string full = "Der Wählplan-Speicher der Telefonanlage ist voll: Die Eingabe wurde nicht übernommen.\n"
                             "Es ist kein Platz mehr frei.\n"
                             "Löschen Sie nicht mehr benötigte Kurzwahlen, Sperrnummern, MSNs oder Durchwahlen, um "
                             "Platz zu schaffen.";
    {
        // Each script answers and records the dialogs shown while it is in scope, so each block
        // counts only its own messages.
        DialogScript script;
        script.Answer(wxID_OK);
        // The refused number is not kept: the cell shows the stored "0711" again.
        Edit(1, 0, wxT("0987654321012"));
        bvtest::Pump(60);
        EXPECT_EQ("0711", Cell(1, 0));
        EXPECT_EQ("0711", Store().GetSpeedDial(1));
        ASSERT_EQ(1u, script.Dialogs().size());
        EXPECT_EQ(full, script.Message(0));
        EXPECT_TRUE(script.Dialogs()[0].style & wxICON_WARNING);
    }
    const int row = 99;  // FillStore leaves the last slots empty only when it stopped early
    const std::string stored = Store().GetSpeedDial(row);
    {
        DialogScript script;
        script.Answer(wxID_OK);
        Edit(row, 0, wxT("0987654321013"));
        bvtest::Pump(60);
        EXPECT_EQ(stored, Cell(row, 0));
        // The name cell is read-only exactly when the restored number is empty.
        EXPECT_EQ(stored.empty(), grid->IsReadOnly(row, 1));
        EXPECT_EQ(1u, script.Dialogs().size());
    }

    // Deleting a number makes room: the line and the message follow.
    {
        DialogScript script;
        // Clearing a number frees room and shows no dialog.
        Edit(1, 0, wxEmptyString);
        EXPECT_TRUE(script.Dialogs().empty());
    }
    const DialPlanStore::Room room = Store().GetRoom();
    ASSERT_GT(room.LongestNewString(), 0u);
    EXPECT_EQ(wxString::Format(wxT("Wählplan-Speicher: %u %% belegt"), room.PercentUsed()), fill->GetLabel());
    // The room check is tested only if it allows fewer digits than the length limit: if room
    // allows 5, then six 5s are refused with a message naming 5, and five 5s are taken without
    // one. Otherwise longest + 1 would hit the length rule instead.
    const unsigned longest = std::min<unsigned>(room.LongestNewString(), DialPlanStore::kMaxNumberLength);
    if (longest < unsigned(DialPlanStore::kMaxNumberLength)) {
        DialogScript script;
        script.Answer(wxID_OK);
        Edit(1, 0, wxString(wxT('5'), longest + 1));
        bvtest::Pump(60);
        ASSERT_EQ(1u, script.Dialogs().size());
        EXPECT_NE(std::string::npos,
                  script.Message(0).find("eine neue Rufnummer darf höchstens " + std::to_string(longest) + " Ziffern"))
            << script.Message(0);
    }
    // This script gives no answers, so any dialog shown from here on fails the check below.
    DialogScript quiet;
    Edit(1, 0, wxString(wxT('5'), longest));
    EXPECT_EQ(std::string(longest, '5'), Store().GetSpeedDial(1));
    EXPECT_TRUE(quiet.Dialogs().empty());
}

// A number cell takes no more digits than the store's numbers have: typing
// stops there with a hint, and a longer pasted number is refused with a
// message; both pages alike.
TEST_F(NumberListTest, NumberCellsStopAtTheStoresNumberLength)
{
    const std::string longest(DialPlanStore::kMaxNumberLength, '1');
    Build<BlockedNumbersPage>();
    grid->SetGridCursor(3, 0);
    grid->SetFocus();
    bvtest::Pump(60);
    // Any hint left from before is hidden, so CurrentInputHint shows only what this typing
    // produced.
    HideInputHint();
    wxUIActionSimulator sim;
    // Four digits beyond the limit are typed; the editor stops at the limit, shows the hint, and
    // Enter stores exactly the longest number.
    sim.Text((longest + "2345").c_str());
    bvtest::Pump(150);
    ASSERT_TRUE(grid->IsCellEditControlShown());
    EXPECT_EQ(wxString::Format(wxT("Nur Ziffern, höchstens %d."), DialPlanStore::kMaxNumberLength),
              CurrentInputHint());
    sim.Char(WXK_RETURN);
    bvtest::Pump(100);
    EXPECT_EQ(longest, Cell(3, 0));
    EXPECT_EQ(longest, Store().GetBlockedNumber(3));

    host->Leave(page);
    Build<SpeedDialPage>();
    DialogScript script;
    script.Answer(wxID_OK);
    // A number one digit too long goes in as a paste would, so the check on commit refuses it and
    // row 4 stays empty.
    Edit(4, 0, wxString::FromUTF8((longest + "2").c_str()));
    bvtest::Pump(60);
    EXPECT_EQ("", Cell(4, 0));
    EXPECT_EQ("", Store().GetSpeedDial(4));
    ASSERT_EQ(1u, script.Dialogs().size());
    EXPECT_EQ("Eine Rufnummer darf höchstens " + std::to_string(DialPlanStore::kMaxNumberLength) +
                  " Ziffern haben. Änderung nicht durchgeführt.",
              script.Message(0));
}

// No fixture, so no settings file is installed; with type 1027 both pages show a notice instead of
// a grid.
TEST(NumberListNoStore, Type1027ShowsANotice)
{
    auto config = MakePbx(1027);
    bvtest::PageHost host;
    auto* speed = new SpeedDialPage(host.Area(), config.get());
    host.Show(speed);
    EXPECT_FALSE(speed->IsEditable());
    EXPECT_NE(nullptr, speed->FindWindow(wxT("storeNotice")));
    host.Leave(speed);
    auto* blocked = new BlockedNumbersPage(host.Area(), config.get());
    host.Show(blocked);
    EXPECT_FALSE(blocked->IsEditable());
    // Showing both pages without a store leaves the config unmodified.
    EXPECT_FALSE(config->IsModified());
}

TEST_F(NumberListTest, Screenshots)
{
    Store().SetSpeedDial(0, "0711123456");
    Store().SetSpeedDial(1, "0301234");
    wxConfigBase::Get()->Write(wxT("/Kurzwahlen/0711123456"), wxT("Büro Stuttgart"));
    Build<SpeedDialPage>();
    pbxtest::Screenshot(*host, "pbx_speeddial");
    host->Leave(page);
    // Seeded after Leave and before Build, so the blocked-numbers page reads it when it is made.
    Store().SetBlockedNumber(0, "0190");
    wxConfigBase::Get()->Write(wxT("/Sperrnummern/0190"), wxT("Mehrwertdienste"));
    Build<BlockedNumbersPage>();
    pbxtest::Screenshot(*host, "pbx_blocked");
}

} // namespace
