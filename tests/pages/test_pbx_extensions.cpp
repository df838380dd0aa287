// The extensions page on a type-1025 record: filling, new extensions and
// their refusals, options on several selected extensions, diversions, port
// changes, deleting, and what the saved file holds afterwards.
#include <gtest/gtest.h>
#include <functional>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "config/vocabulary.h"
#include "pages/base/cell_editors.h"
#include "pages/extensions_page.h"
#include "pages/new_extension_dialog.h"
#include "test_pbx_util.h"

using namespace bv;
using namespace pbxtest;

namespace {

// Builds a mask with only bit n set, for example Bit(11) is 0x800 and Bit(27) is 0x08000000; n
// must stay in 0..31, because a larger shift of a 32-bit value is undefined.
constexpr std::uint32_t Bit(int n) { return std::uint32_t(1) << n; }

// Each test gets a fresh configuration from MakePbx and a host showing one ExtensionsPage on it.
// Pointers to the extension list and the diversion list are cached. The helpers drive the page by
// sending events to its controls, so the page's own handlers do the work.
class ExtensionsPageTest : public ::testing::Test
{
protected:
    // The page is created with the host's area as parent, so the host's window tree owns it. The
    // two list pointers are looked up after Show, so they point into this page.
    void SetUp() override
    {
        config = MakePbx();
        host = std::make_unique<bvtest::PageHost>();
        page = new ExtensionsPage(host->Area(), config.get());
        host->Show(page);
        list = Find<wxListCtrl>(page, ExtensionsPage::kIdList);
        diversions = Find<wxListCtrl>(page, ExtensionsPage::kIdDiversions);
    }
    // Destroying the host explicitly removes the page and its windows while config, which the page
    // was given as a raw pointer, still exists.
    void TearDown() override { host.reset(); }
    // A new page for what the store holds now.
    void Rebuild()
    {
        // The host lets go of the page before it is destroyed. The pump lets pending events of the
        // old page run out before the replacement is built.
        host->Leave(page);
        page->Destroy();
        bvtest::Pump(20);
        page = new ExtensionsPage(host->Area(), config.get());
        host->Show(page);
        // The old list pointers belonged to the destroyed page, so both must be looked up again in
        // the new one.
        list = Find<wxListCtrl>(page, ExtensionsPage::kIdList);
        diversions = Find<wxListCtrl>(page, ExtensionsPage::kIdDiversions);
    }

    // Tests change the store directly through this reference; the page shows such changes only
    // after Rebuild or a new selection.
    DialPlanStore& Store() { return config->GetDialPlanStore(); }
    // Searches the page's rows in display order and returns the index of the first match, or -1. A
    // port of -1 matches any port, so a number listed on two ports yields its first row.
    long RowOf(const std::string& number, int port = -1)
    {
        const auto& rows = page->GetRows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].number == number && (port < 0 || rows[i].port == port))
                return long(i);
        return -1;
    }
    // Each number maps through RowOf to its first row, so a number on two ports selects only one
    // of them. A number that is not listed passes -1 along.
    void Select(const std::vector<std::string>& numbers)
    {
        std::vector<long> rows;
        for (const std::string& n : numbers)
            rows.push_back(RowOf(n));
        SelectRows(list, rows);
    }
    wxCheckBox* Box(int id) { return Find<wxCheckBox>(page, id); }
    // Clicks "&Neu" and fills the dialog with number, port name and kind name.
    // answer: the answer to a message that follows, or 0 for none.
    void NewExtension(DialogScript& script, const wxString& number, const wxString& port, const wxString& kind,
                      int answer = 0)
    {
        // This script step runs while the new-extension dialog is open. It fills number, port and
        // kind, then returns OK only if validation and transfer succeed, and otherwise Cancel. The
        // EXPECT catches a kind name the combo does not offer. The port selection result is not
        // checked.
        script.Then([=](wxDialog* dialog) {
            Find<wxTextCtrl>(dialog, NewExtensionDialog::kIdNumber)->SetValue(number);
            Find<wxComboBox>(dialog, NewExtensionDialog::kIdPort)->SetStringSelection(port);
            EXPECT_TRUE(Find<wxComboBox>(dialog, NewExtensionDialog::kIdKind)->SetStringSelection(kind)) << Utf8(kind);
            if (!dialog->Validate() || !dialog->TransferDataFromWindow())
                return int(wxID_CANCEL);
            return int(wxID_OK);
        });
        // The answer is queued after the dialog step, so it dismisses the message the page shows
        // once the dialog has returned OK, such as a refusal warning.
        if (answer)
            script.Answer(answer);
        Click(ExtensionsPage::kIdNew);
    }
    void Click(int id)
    {
        // The button event goes straight to the control's handler, which needs neither mouse nor
        // focus. The pump then lets follow-up events and message boxes run before the test checks
        // anything.
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(page->FindWindow(id));
        page->FindWindow(id)->GetEventHandler()->ProcessEvent(event);
        bvtest::Pump(30);
    }
    // Opens the diversion editor on row t, replaces its text and presses a key.
    void EditDiversion(int t, const wxString& text, int key = WXK_RETURN)
    {
        // The row is selected and then activated to open the in-place editor. The ASSERT returns
        // only from this helper, so a missing editor fails the test but the caller goes on.
        diversions->SetItemState(t, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        Activate(diversions, t);
        CellTextEditor* editor = OpenEditor<CellTextEditor>(diversions);
        ASSERT_NE(nullptr, editor);
        // With Escape the editor's text is left untouched, so a cancel never depends on typed
        // content.
        if (key != WXK_ESCAPE)
            editor->SetValue(text);
        bvtest::PressKey(editor, key);
        // The editor deletes itself once finished; finish it here only when
        // the key did not reach it (no keyboard focus on this display).
        if (CellTextEditor* still = OpenEditor<CellTextEditor>(diversions))
            still->Finish(key != WXK_ESCAPE);
        bvtest::Pump(60);
    }
    // Column 1 holds the diversion target. It shows "KEINE" when there is none and "---" when the
    // selected extensions differ, as the tests below check.
    wxString DiversionCell(int t) { return diversions->GetItemText(t, 1); }

    // Declared first, so it is destroyed after the host and the page that read it.
    std::unique_ptr<DeviceConfig> config;
    std::unique_ptr<bvtest::PageHost> host;
    // The host's window tree owns the page; this is a non-owning pointer.
    ExtensionsPage* page = nullptr;
    wxListCtrl* list = nullptr;
    wxListCtrl* diversions = nullptr;
};

TEST_F(ExtensionsPageTest, ListsEveryExtensionOncePerPortWithTheFirstSelected)
{
    // 21-24 on the analog ports, 29 remote change, 40-49 ISDN, 50-59 Data.
    ASSERT_EQ(25, list->GetItemCount());
    // The analog numbers 21-24 fill rows 0-3, so 29 sits at row 4. The remote-change row shows its
    // kind name instead of a port name. 4 analog + 1 + 10 ISDN + 10 Data gives the 25 rows.
    EXPECT_EQ("21", Utf8(list->GetItemText(0, 0)));
    EXPECT_EQ("Analog 1", Utf8(list->GetItemText(0, 1)));
    EXPECT_EQ("29", Utf8(list->GetItemText(4, 0)));
    EXPECT_EQ(Utf8(GetEntryKindName(4)), Utf8(list->GetItemText(4, 1)));
    EXPECT_EQ("ISDN", Utf8(list->GetItemText(5, 1)));
    EXPECT_EQ("Data", Utf8(list->GetItemText(24, 1)));
    // After filling, the first row is selected, so the option controls show the values of 21.
    EXPECT_EQ(wxLIST_STATE_SELECTED, list->GetItemState(0, wxLIST_STATE_SELECTED));
    // Defaults of a number without stored flags: CLIP, COLP, analog CLIP,
    // international, call waiting, external calls, LCR, blocked list.
    EXPECT_TRUE(Box(1106)->GetValue());
    EXPECT_TRUE(Box(1105)->GetValue());
    // Box 1103 is do not disturb (see the options test), which is off by default.
    EXPECT_FALSE(Box(1103)->GetValue());
    EXPECT_TRUE(Find<wxRadioButton>(page, 1112)->GetValue());
    EXPECT_EQ("KEINE", Utf8(DiversionCell(0)));
    // With a single extension selected the emergency-number field is enabled; with two it is
    // disabled, as a later test shows.
    EXPECT_TRUE(Find<wxTextCtrl>(page, 1120)->IsEnabled());
    // The list is as wide as its two columns and two scroll bars, also in
    // the smallest frame.
    EXPECT_GE(list->GetSize().x, list->GetColumnWidth(0) + list->GetColumnWidth(1));
    // The sizer's minimum width fits the client width, so no column or control is clipped
    // sideways.
    EXPECT_LE(page->GetSizer()->CalcMin().x, page->GetClientSize().x);



    // Column 0 is exactly as wide as ten zeros in the list's font; a different font or digit count
    // breaks this equality.
    EXPECT_EQ(list->GetTextExtent(wxT("0000000000")).x, list->GetColumnWidth(0));
}

// The option labels stay on one line in the smallest frame and in a large
// one, and the page fits the smallest frame's area.
TEST_F(ExtensionsPageTest, OptionLabelsNeverFold)
{
    // Counts the option checkboxes whose label contains a line break, which means the label was
    // folded onto two lines.
    auto folded = [&] {
        int n = 0;
        for (int id : {1103, 1104, 1105, 1106, 1107, 1108, 1113, 1114, 1115, 1116, 1117, 1118, 1119})
            n += Box(id)->GetLabel().Find('\n') != wxNOT_FOUND;
        return n;
    };
    EXPECT_EQ(0, folded());
    // The pumps let the frame's size events run before the page is sized to the area and its sizer
    // is measured again.
    host->Frame()->SetSize(1400, 800);
    bvtest::Pump(150);
    page->SetSize(host->Area()->GetClientSize());
    bvtest::Pump(100);
    EXPECT_EQ(0, folded());
    EXPECT_LE(page->GetSizer()->CalcMin().x, page->GetClientSize().x);
    // The small frame is checked in height too, so the whole page fits there.
    host->Frame()->SetSize(800, 600);
    bvtest::Pump(150);
    page->SetSize(host->Area()->GetClientSize());
    bvtest::Pump(100);
    EXPECT_EQ(0, folded());
    EXPECT_LE(page->GetSizer()->CalcMin().x, page->GetClientSize().x);
    EXPECT_LE(page->GetSizer()->CalcMin().y, page->GetClientSize().y);
}

TEST_F(ExtensionsPageTest, NewExtensionIsStoredAndListedInOrder)
{
    DialogScript script;
    NewExtension(script, wxT("25"), wxT("Analog 3"), GetEntryKindName(2));
    // Exactly one dialog means no warning followed the new-extension dialog; the streamed
    // Message(1) shows any warning that did appear.
    EXPECT_TRUE(script.Dialogs().size() == 1) << script.Message(1);
    // HasEntry takes number, kind and port: kind 2 on port 3 for "Analog 3".
    EXPECT_TRUE(Store().HasEntry("25", 2, 3));
    const long row = RowOf("25");
    // Rows follow numeric order, so 25 lands at index 4, after 24 at index 3 and before 29.
    ASSERT_EQ(4, row);  // after 24, before 29
    EXPECT_EQ("Analog 3", Utf8(list->GetItemText(row, 1)));
    // The new row becomes the only selection.
    EXPECT_EQ(1, list->GetSelectedItemCount());
    EXPECT_EQ(wxLIST_STATE_SELECTED, list->GetItemState(row, wxLIST_STATE_SELECTED));

    // The same number on another port is a second row.
    NewExtension(script, wxT("21"), wxT("Analog 2"), GetEntryKindName(2));
    EXPECT_TRUE(Store().HasEntry("21", 2, 2));
    EXPECT_EQ("21", page->GetRows()[1].number);
    EXPECT_EQ(2, page->GetRows()[1].port);

    // A remote-change number goes to port 0.
    NewExtension(script, wxT("7"), wxT("Analog 1"), GetEntryKindName(4));
    EXPECT_TRUE(Store().HasEntry("7", 4, 0));
    EXPECT_EQ(GetEntryKindName(4), list->GetItemText(RowOf("7"), 1));
    // No script step or answer is left unused.
    EXPECT_EQ(0u, script.Pending());

    // The save-and-reload round trip shows the changes reached the written record, not only the
    // in-memory store.
    auto saved = SaveAndReload(*config, "newext");
    EXPECT_TRUE(saved->GetDialPlanStore().HasEntry("25", 2, 3));
    EXPECT_TRUE(saved->GetDialPlanStore().HasEntry("21", 2, 2));
    EXPECT_TRUE(saved->GetDialPlanStore().HasEntry("7", 4, 0));
}

TEST_F(ExtensionsPageTest, NewExtensionRefusals)
{
    struct Case
    {
        const char* number;
        const char* port;
        int kind;
        const char* message;
    };
    // Every case except the first expects this same warning.
    const char* taken = "Diese Durchwahl ist bereits belegt.";
    // Each refused number is either taken outright or in a prefix relation with an existing
    // number, in either direction. Kind 4 is checked against the ordinary extensions as well.
    const Case cases[] = {
        {"05", "Analog 1", 2, "Eine externe Rufnummer kann keine Durchwahl sein."},  // line access 0
        {"21", "Analog 1", 2, taken},  // same number, same port
        {"2", "Analog 3", 2, taken},   // prefix of 21
        {"210", "Analog 3", 2, taken}, // 21 is a prefix of it
        {"29", "Analog 3", 2, taken},  // the remote-change number
        {"2", "Analog 1", 4, taken},   // remote change: prefix of extensions
        {"215", "Analog 1", 4, taken}, // remote change: an extension is its prefix
        {"21", "Analog 1", 4, taken},  // remote change equal to an extension
    };
    // Snapshot of the whole main block: no refused attempt may change any of its kMainSize bytes.
    const std::string before(reinterpret_cast<const char*>(config->GetMainBlock()), kMainSize);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // A fresh script per case makes the Dialogs() indices start at zero each time.
        DialogScript script;
        NewExtension(script, wxString::FromUTF8(c.number), wxString::FromUTF8(c.port), GetEntryKindName(c.kind),
                     wxID_OK);
        // Index 0 is the new-extension dialog and index 1 the warning that the queued OK
        // dismisses.
        ASSERT_EQ(2u, script.Dialogs().size());
        EXPECT_EQ(c.message, script.Message(1));
        EXPECT_EQ("Brindeval Manager", script.Dialogs()[1].caption);
        EXPECT_TRUE(script.Dialogs()[1].style & wxICON_WARNING);
    }
    EXPECT_EQ(before, std::string(reinterpret_cast<const char*>(config->GetMainBlock()), kMainSize));
    EXPECT_EQ(25, list->GetItemCount());

    // An empty number: OK does nothing (the validator refuses).
    DialogScript script;
    // The untouched dialog must fail validation. The step then cancels, and the byte comparison
    // below confirms that the click wrote nothing.
    script.Then([](wxDialog* dialog) {
        EXPECT_FALSE(dialog->Validate());
        return int(wxID_CANCEL);
    });
    Click(ExtensionsPage::kIdNew);
    EXPECT_EQ(before, std::string(reinterpret_cast<const char*>(config->GetMainBlock()), kMainSize));
}

TEST_F(ExtensionsPageTest, WithoutLineAccessPrefixA0NumberIsAnExtension)
{
    // Removing the "0" line-access entry (kind 1, port 1) and rebuilding makes "05" an ordinary
    // extension, unlike the first refusal case above.
    ASSERT_TRUE(Store().RemoveEntry("0", 1, 1));
    Rebuild();
    DialogScript script;
    NewExtension(script, wxT("05"), wxT("Analog 1"), GetEntryKindName(2));
    EXPECT_EQ(1u, script.Dialogs().size());
    EXPECT_TRUE(Store().HasEntry("05", 2, 1));
}

TEST_F(ExtensionsPageTest, OperatorKindOnlyOnPointToPointLine)
{
    for (bool ptp : {false, true}) {
        // Bit 0 of the PBX flags and the dialog's third argument are set together for each pass.
        // Kind 3 appears only when point-to-point is on: three kinds instead of two.
        Store().SetPbxFlags(ptp ? 1 : 0);
        NewExtensionDialog dialog(page, wxArrayString(), ptp);
        wxComboBox* kinds = Find<wxComboBox>(&dialog, NewExtensionDialog::kIdKind);
        EXPECT_EQ(ptp ? 3u : 2u, kinds->GetCount());
        EXPECT_EQ(ptp, kinds->FindString(GetEntryKindName(3)) != wxNOT_FOUND);
    }
}

TEST_F(ExtensionsPageTest, OptionsOnTwoSelectedExtensionsWriteOneWord)
{
    // 22 differs from the defaults only in Bit(21), so call waiting (1105) shows unchecked for the
    // pair while CLIP (1106) agrees.
    Store().SetExtensionFlags("22", DialPlanStore::kDefaultExtensionFlags & ~Bit(21));
    Select({"21", "22"});
    EXPECT_FALSE(Box(1105)->GetValue());  // call waiting differs
    EXPECT_TRUE(Box(1106)->GetValue());   // CLIP agrees
    // With two rows selected, the per-extension controls are disabled: the default box 1119, the
    // emergency field 1120 and the MSN list 1122.
    EXPECT_FALSE(Box(1119)->IsEnabled()); // one default per port
    EXPECT_FALSE(Find<wxTextCtrl>(page, 1120)->IsEnabled());
    EXPECT_FALSE(Find<wxListBox>(page, 1122)->IsEnabled());

    // One click writes the pair's combined state as a whole word to every selected extension. For
    // 21, which had full defaults, the result is defaults & ~Bit(21) | Bit(27), so 21 loses call
    // waiting as well.
    bvtest::Click(Box(1103));  // do not disturb on
    const std::uint32_t expected = (DialPlanStore::kDefaultExtensionFlags & ~Bit(21)) | Bit(27);
    EXPECT_EQ(expected, Store().GetExtensionFlags("21"));
    EXPECT_EQ(expected, Store().GetExtensionFlags("22"));
    // The unselected 23 keeps its defaults.
    EXPECT_EQ(DialPlanStore::kDefaultExtensionFlags, Store().GetExtensionFlags("23"));

    // The permission level goes to both as well.
    Find<wxRadioButton>(page, 1110)->SetValue(true);
    // SetValue on a radio button emits no event, so the radio event is built and sent by hand.
    wxCommandEvent radio(wxEVT_RADIOBUTTON, 1110);
    radio.SetEventObject(page->FindWindow(1110));
    page->FindWindow(1110)->GetEventHandler()->ProcessEvent(radio);
    // The permission level sits in bits 16-17, and radio 1110 stores level 1 in every selected
    // extension.
    EXPECT_EQ(1u, (Store().GetExtensionFlags("22") >> 16) & 3);
    EXPECT_EQ(Store().GetExtensionFlags("21"), Store().GetExtensionFlags("22"));

    auto saved = SaveAndReload(*config, "flags");
    EXPECT_EQ(Store().GetExtensionFlags("21"), saved->GetDialPlanStore().GetExtensionFlags("21"));
    EXPECT_EQ(Store().GetExtensionFlags("22"), saved->GetDialPlanStore().GetExtensionFlags("22"));
}

TEST_F(ExtensionsPageTest, EnablingFollowsThePortKinds)
{
    // Enabling is recomputed on each selection, without Rebuild.
    Select({"29"});  // remote change
    for (int id : {1103, 1106, 1113, 1119})
        EXPECT_FALSE(Box(id)->IsEnabled()) << id;
    EXPECT_FALSE(Box(1105)->GetValue());
    EXPECT_FALSE(Find<wxRadioButton>(page, 1109)->IsEnabled());
    EXPECT_FALSE(diversions->IsEnabled());

    // For ISDN only some options are disabled, while do not disturb, CLIP and default stay
    // enabled, as does the diversion list.
    Select({"40"});  // ISDN
    for (int id : {1108, 1114, 1116})
        EXPECT_FALSE(Box(id)->IsEnabled()) << id;
    for (int id : {1103, 1106, 1113, 1119})
        EXPECT_TRUE(Box(id)->IsEnabled()) << id;
    EXPECT_TRUE(diversions->IsEnabled());

    // With nothing selected, these boxes stay enabled and unchecked, and radio 1109 is the checked
    // one.
    Select({});
    for (int id : {1103, 1108, 1119})
        EXPECT_TRUE(Box(id)->IsEnabled() && !Box(id)->GetValue()) << id;
    EXPECT_TRUE(Find<wxRadioButton>(page, 1109)->GetValue());
}

TEST_F(ExtensionsPageTest, DefaultExtensionIsUniquePerPort)
{
    // 31 is added on port 1 and 22 is on port 2, both with the default bit 11 set. The page is
    // rebuilt so that 31 is listed.
    ASSERT_TRUE(Store().AddEntry("31", 2, 1));
    Store().SetExtensionFlags("31", DialPlanStore::kDefaultExtensionFlags | Bit(11));
    Store().SetExtensionFlags("22", DialPlanStore::kDefaultExtensionFlags | Bit(11));  // port 2
    Rebuild();
    Select({"21"});
    // Making 21 the default clears bit 11 on 31 on the same port only, and leaves 22 on port 2 as
    // it was.
    bvtest::Click(Box(1119));
    EXPECT_TRUE(Store().GetExtensionFlags("21") & Bit(11));
    EXPECT_FALSE(Store().GetExtensionFlags("31") & Bit(11));  // same port: taken away
    EXPECT_TRUE(Store().GetExtensionFlags("22") & Bit(11));   // other port: kept
}

TEST_F(ExtensionsPageTest, SetAndClearADiversion)
{
    Select({"21"});
    // Diversion slot 0 is set to 22, which exists as an internal extension, so it is accepted.
    EditDiversion(0, wxT("22"));
    EXPECT_EQ("22", Store().GetDiversion("21", 0));
    EXPECT_EQ("22", Utf8(DiversionCell(0)));

    // Behind the line-access prefix: stored without a check.
    EditDiversion(1, wxT("0711123"));
    EXPECT_EQ("0711123", Store().GetDiversion("21", 1));

    // An unknown internal target is refused with a warning.
    DialogScript script;
    // The answer is queued before the edit so it dismisses the warning that the refused target
    // brings up.
    script.Answer(wxID_OK);
    EditDiversion(2, wxT("77"));
    ASSERT_EQ(1u, script.Dialogs().size());
    EXPECT_EQ("Diese interne Durchwahl existiert nicht. Umleitung wird nicht eingerichtet.", script.Message(0));
    EXPECT_EQ("Warnung", script.Dialogs()[0].caption);
    // A refused target leaves the slot empty and the cell at "KEINE".
    EXPECT_EQ("", Store().GetDiversion("21", 2));
    EXPECT_EQ("KEINE", Utf8(DiversionCell(2)));

    // Clearing shows "KEINE" and removes the diversion.
    EditDiversion(0, wxString());
    EXPECT_EQ("", Store().GetDiversion("21", 0));
    EXPECT_EQ("KEINE", Utf8(DiversionCell(0)));

    auto saved = SaveAndReload(*config, "diversion");
    // The cleared slot 0 and the kept slot 1 both survive the round trip.
    EXPECT_EQ("", saved->GetDialPlanStore().GetDiversion("21", 0));
    EXPECT_EQ("0711123", saved->GetDialPlanStore().GetDiversion("21", 1));
}

TEST_F(ExtensionsPageTest, ADiversionWithOtherCharactersThanDigitsIsRefusedWithAMessage)
{
    Select({"21"});
    // Slot 1 is seeded with a valid number, so each refusal can be seen to keep it.
    EditDiversion(1, wxT("0711123"));
    // What a numeric filter lets through (pasted text still gets into the editor).
    for (const wxChar* text : {wxT("+49711"), wxT("0711-5"), wxT("0711.5"), wxT("0711,5"), wxT("07e11")}) {
        SCOPED_TRACE(Utf8(text));
        DialogScript script;
        script.Answer(wxID_OK);
        EditDiversion(1, text);
        ASSERT_EQ(1u, script.Dialogs().size());
        EXPECT_EQ("Eine Rufnummer darf nur aus Ziffern bestehen. Änderung nicht durchgeführt.", script.Message(0));
        EXPECT_EQ("Brindeval Manager", script.Dialogs()[0].caption);
        // Both the store and the cell keep the earlier target.
        EXPECT_EQ("0711123", Store().GetDiversion("21", 1));
        EXPECT_EQ("0711123", Utf8(DiversionCell(1)));
    }
}

TEST_F(ExtensionsPageTest, DifferingDiversionsShowDashesAndEscapeChangesNothing)
{
    // 21 and 22 have different slot-0 targets and both have an empty slot 1, so cell 0 shows
    // dashes and cell 1 "KEINE".
    Store().SetDiversion("21", "23", 0);
    Store().SetDiversion("22", "24", 0);
    Select({"21", "22"});
    EXPECT_EQ("---", Utf8(DiversionCell(0)));
    EXPECT_EQ("KEINE", Utf8(DiversionCell(1)));
    EXPECT_FALSE(Find<wxTextCtrl>(page, 1120)->IsEnabled());
    EXPECT_EQ("", Utf8(Find<wxTextCtrl>(page, 1120)->GetValue()));

    // Escape on the dashed cell leaves both stored targets as they were.
    EditDiversion(0, wxString(), WXK_ESCAPE);
    EXPECT_EQ("23", Store().GetDiversion("21", 0));
    EXPECT_EQ("24", Store().GetDiversion("22", 0));

    // A target for both; an extension is never diverted to itself.
    EditDiversion(0, wxT("22"));
    EXPECT_EQ("22", Store().GetDiversion("21", 0));
    EXPECT_EQ("24", Store().GetDiversion("22", 0));
}

TEST_F(ExtensionsPageTest, PortChangeThroughTheChoiceEditor)
{
    Select({"23"});
    // Activating a row of the extension list opens a choice editor offering six port names.
    Activate(list, RowOf("23"));
    CellChoiceEditor* editor = OpenEditor<CellChoiceEditor>(list);
    ASSERT_NE(nullptr, editor);
    EXPECT_EQ(6u, editor->GetCount());
    editor->SetStringSelection(wxT("Analog 1"));
    // Committing moves the entry from port 3 to port 1; the second check confirms the port-3 entry
    // is gone.
    editor->Finish(true);
    bvtest::Pump(60);
    EXPECT_TRUE(Store().HasEntry("23", 2, 1));
    EXPECT_FALSE(Store().HasEntry("23", 2, 3));
    EXPECT_EQ("Analog 1", Utf8(list->GetItemText(RowOf("23"), 1)));

    // Escape: no event, nothing changes.
    Activate(list, RowOf("23"));
    editor = OpenEditor<CellChoiceEditor>(list);
    ASSERT_NE(nullptr, editor);
    editor->SetStringSelection(wxT("Data"));
    // Escape follows the same path as in EditDiversion, with Finish(false) when the key did not
    // reach the editor.
    bvtest::PressKey(editor, WXK_ESCAPE);
    if (CellChoiceEditor* still = OpenEditor<CellChoiceEditor>(list))
        still->Finish(false);
    bvtest::Pump(60);
    EXPECT_TRUE(Store().HasEntry("23", 2, 1));
    EXPECT_EQ("Analog 1", Utf8(list->GetItemText(RowOf("23"), 1)));

    // Onto a port that already has the number: the cell keeps the stored port.
    ASSERT_TRUE(Store().AddEntry("23", 2, 2));
    Activate(list, RowOf("23"));
    editor = OpenEditor<CellChoiceEditor>(list);
    ASSERT_NE(nullptr, editor);
    editor->SetStringSelection(wxT("Analog 2"));
    editor->Finish(true);
    bvtest::Pump(60);
    EXPECT_TRUE(Store().HasEntry("23", 2, 1));
    EXPECT_EQ("Analog 1", Utf8(list->GetItemText(RowOf("23"), 1)));

    // The remote-change row has no port to choose.
    Activate(list, RowOf("29"));
    EXPECT_EQ(nullptr, OpenEditor<CellChoiceEditor>(list));

    auto saved = SaveAndReload(*config, "port");
    EXPECT_TRUE(saved->GetDialPlanStore().HasEntry("23", 2, 1));
    EXPECT_FALSE(saved->GetDialPlanStore().HasEntry("23", 2, 3));
}

TEST_F(ExtensionsPageTest, DeleteAsksFirst)
{
    Select({"22", "23"});
    DialogScript script;
    // Two answers are queued: No for the first click, which keeps both entries, and Yes for the
    // second, which deletes them.
    script.Answer(wxID_NO).Answer(wxID_YES);
    Click(ExtensionsPage::kIdDelete);
    ASSERT_EQ(1u, script.Dialogs().size());
    // With two rows selected, the question names the count.
    EXPECT_EQ("Wirklich die 2 markierten Einträge löschen?", script.Message(0));
    EXPECT_TRUE(script.Dialogs()[0].style & wxICON_QUESTION);
    EXPECT_TRUE(Store().HasEntry("22", 2, 2));

    Click(ExtensionsPage::kIdDelete);
    EXPECT_FALSE(Store().HasEntry("22", 2, 2));
    EXPECT_FALSE(Store().HasEntry("23", 2, 3));
    EXPECT_EQ(-1, RowOf("22"));
    // Two of the 25 rows are gone, leaving 23.
    EXPECT_EQ(23, list->GetItemCount());

    Select({"24"});
    // The script keeps recording across clicks, so the third click's question is Message(2); with
    // one row selected it is worded in the singular.
    script.Answer(wxID_YES);
    Click(ExtensionsPage::kIdDelete);
    EXPECT_EQ("Wirklich den markierten Eintrag löschen?", script.Message(2));
    auto saved = SaveAndReload(*config, "delete");
    EXPECT_FALSE(saved->GetDialPlanStore().HasEntry("24", 2, 4));
    EXPECT_TRUE(saved->GetDialPlanStore().HasEntry("21", 2, 1));
}

TEST_F(ExtensionsPageTest, EmergencyNumberAndOutgoingMsn)
{
    // 21 gets two MSNs and 7788 is added without an assignment, so 21's list should hold the
    // placeholder and its own two.
    Store().AssignToMsn("3344", "21");
    Store().AssignToMsn("5566", "21");
    Store().AddMsn("7788");
    // Selecting 22 and then 21 makes the page reload 21's controls after the store changed,
    // without Rebuild.
    Select({"22"});
    Select({"21"});
    wxTextCtrl* emergency = Find<wxTextCtrl>(page, 1120);
    // SetValue on a text control emits a text event, so the emergency number is written to
    // attribute 1 of 21 at once.
    emergency->SetValue(wxT("110"));
    EXPECT_EQ("110", Store().GetTextAttribute("21", 1));

    wxListBox* msns = Find<wxListBox>(page, 1122);
    // 7788 is not offered because it is not assigned to 21.
    ASSERT_EQ(3u, msns->GetCount());  // "---", 3344, 5566
    EXPECT_EQ("---", Utf8(msns->GetStringSelection()));
    msns->SetSelection(2);
    // SetSelection emits no event, so a listbox event carrying the index and string is sent by
    // hand; the chosen 5566 goes to attribute 2.
    wxCommandEvent event(wxEVT_LISTBOX, 1122);
    event.SetEventObject(msns);
    event.SetInt(2);
    event.SetString(msns->GetString(2));
    msns->GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ("5566", Store().GetTextAttribute("21", 2));

    // On a point-to-point line no outgoing MSN can be chosen.
    Store().SetPbxFlags(Store().GetPbxFlags() | 1);
    Select({"22"});
    Select({"21"});
    EXPECT_FALSE(msns->IsEnabled());
    EXPECT_EQ("110", Utf8(emergency->GetValue()));

    auto saved = SaveAndReload(*config, "attributes");
    EXPECT_EQ("110", saved->GetDialPlanStore().GetTextAttribute("21", 1));
    EXPECT_EQ("5566", saved->GetDialPlanStore().GetTextAttribute("21", 2));
}

TEST_F(ExtensionsPageTest, AFullStoreRefusesSaysSoAndThePageShowsTheStoredState)
{
    // FillStore leaves the dial-plan store without room, and Rebuild makes the fill label read
    // full.
    FillStore(Store());
    Rebuild();
    auto* fill = dynamic_cast<wxStaticText*>(page->FindWindow(wxT("storeFill")));
    ASSERT_NE(nullptr, fill);
    EXPECT_EQ("Wählplan-Speicher: voll", Utf8(fill->GetLabel()));
    // Snapshot: none of the refused edits below may change a byte.
    const std::string before(reinterpret_cast<const char*>(config->GetMainBlock()), kMainSize);
    const std::string full = "Der Wählplan-Speicher der Telefonanlage ist voll: Die Eingabe wurde nicht übernommen.\n"
                             "Es ist kein Platz mehr frei.";
    // "Neu" refuses inside its dialog, which the user can then cancel.
    DialogScript script;
    // The full-store message comes while the dialog is still open, and the queued OK dismisses it;
    // no row for the number appears.
    NewExtension(script, wxT("2612345678"), wxT("Analog 1"), GetEntryKindName(2), wxID_OK);
    EXPECT_EQ(-1, RowOf("2612345678"));
    ASSERT_EQ(2u, script.Dialogs().size());
    // Position 0 means the message begins with the full-store text; more may follow it.
    EXPECT_EQ(0u, script.Message(1).find(full)) << script.Message(1);

    // Clear resets the recorded dialogs so the indices restart at 0. The two OKs answer the
    // diversion refusal and the emergency refusal.
    script.Clear();
    script.Answer(wxID_OK).Answer(wxID_OK);
    Select({"21"});
    // The long target needs room the full store lacks, so the cell stays "KEINE".
    EditDiversion(0, wxT("0987654321987"));
    EXPECT_EQ("KEINE", Utf8(DiversionCell(0)));
    wxTextCtrl* emergency = Find<wxTextCtrl>(page, 1120);
    // SetValue triggers a write attempt; it is refused and the field falls back to the stored
    // empty value.
    emergency->SetValue(wxT("1122334455667"));
    bvtest::Pump(60);
    EXPECT_EQ("", Utf8(emergency->GetValue()));
    ASSERT_EQ(2u, script.Dialogs().size());
    EXPECT_EQ(0u, script.Message(0).find(full)) << script.Message(0);
    EXPECT_EQ(0u, script.Message(1).find(full)) << script.Message(1);
    EXPECT_EQ(before, std::string(reinterpret_cast<const char*>(config->GetMainBlock()), kMainSize));
    std::string why;
    // CheckInvariants fills why with the reason if the store is inconsistent after the refusals.
    EXPECT_TRUE(Store().CheckInvariants(&why)) << why;
}

// "Neu" on a number that is taken: the message comes while the real dialog
// is still open, the typed number stays there (selected) for correction, and
// the corrected number is taken.
TEST_F(ExtensionsPageTest, NewExtensionDialogStaysOpenOnADuplicateWithTheInputKept)
{
    // Presses OK by event the way the real button would, and pumps so the page's check and any
    // warning run.
    auto clickOk = [](wxDialog* dialog) {
        wxWindow* ok = dialog->FindWindow(wxID_OK);
        ASSERT_NE(nullptr, ok);
        wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
        event.SetEventObject(ok);
        ok->GetEventHandler()->ProcessEvent(event);
        bvtest::Pump(60);
    };
    bool openAfterRefusal = false, closedAtTheEnd = false;
    wxString keptNumber, keptPort;
    long selectedFrom = -1, selectedTo = -1;
    DialogScript script;
    // Returning wxID_NONE lets the dialog run modally for real. The CallAfter body then runs
    // inside its modal loop and drives it from there.
    script.Then([&](wxDialog* dialog) {
        dialog->CallAfter([&, dialog] {
            auto* number = Find<wxTextCtrl>(dialog, NewExtensionDialog::kIdNumber);
            auto* port = Find<wxComboBox>(dialog, NewExtensionDialog::kIdPort);
            port->SetStringSelection(wxT("Analog 1"));
            // 21 on Analog 1 is taken, so this first OK brings up the warning that the OK queued
            // below dismisses.
            bvtest::TypeInto(number, wxT("21"));
            clickOk(dialog);
            openAfterRefusal = dialog->IsModal() && dialog->IsShown();
            keptNumber = number->GetValue();
            keptPort = port->GetValue();
            // The selection 0..2 covers both typed characters of "21".
            number->GetSelection(&selectedFrom, &selectedTo);
            // Typing replaces the selected number.
            bvtest::TypeInto(number, wxT("26"));
            clickOk(dialog);
            closedAtTheEnd = !dialog->IsModal();
            // If the second OK did not close the dialog, it is ended here so the Click call can
            // return.
            if (dialog->IsModal())
                dialog->EndModal(wxID_CANCEL);
        });
        return int(wxID_NONE);  // the dialog runs for real
    });
    script.Answer(wxID_OK);  // "Diese Durchwahl ist bereits belegt."
    Click(ExtensionsPage::kIdNew);
    EXPECT_EQ(0u, script.Pending());
    ASSERT_EQ(2u, script.Dialogs().size());
    EXPECT_EQ("Diese Durchwahl ist bereits belegt.", script.Message(1));
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(wxT("21"), keptNumber);
    EXPECT_EQ(wxT("Analog 1"), keptPort);
    EXPECT_EQ(0, selectedFrom);
    EXPECT_EQ(2, selectedTo);
    EXPECT_TRUE(closedAtTheEnd);
    // The corrected 26 is stored as kind 2 on port 1 and listed.
    EXPECT_TRUE(Store().HasEntry("26", 2, 1));
    EXPECT_GE(RowOf("26"), 0);
}

// A type-1027 record gets a read-only page with a notice instead of the list. Leaving is allowed,
// no byte changes, and the modified flag stays clear.
TEST(ExtensionsPageNoStore, Type1027ShowsANoticeAndLeavesTheRecordAlone)
{
    auto config = MakePbx(1027);
    const std::string before(reinterpret_cast<const char*>(config->GetMainBlock()), kMainSize);
    bvtest::PageHost host;
    auto* page = new ExtensionsPage(host.Area(), config.get());
    host.Show(page);
    EXPECT_FALSE(page->IsEditable());
    EXPECT_EQ(nullptr, page->FindWindow(ExtensionsPage::kIdList));
    EXPECT_NE(nullptr, page->FindWindow(wxT("storeNotice")));
    EXPECT_TRUE(host.Leave(page));
    EXPECT_EQ(before, std::string(reinterpret_cast<const char*>(config->GetMainBlock()), kMainSize));
    EXPECT_FALSE(config->IsModified());
}

TEST(ExtensionsPageNoStore, ADamagedStoreShowsANoticeAndIsNotTouched)
{
    auto config = MakePbx(1025);
    // The string-list head points outside the node pool.
    const std::size_t head = config->GetDialPlanStore().ControlBase();
    const std::uint8_t bad[2] = {0xFE, 0x7F};
    config->WriteMainBytes(head * 2, bad, 2);
    // The modified flag is cleared after the deliberate damage, and the store must now report
    // itself unusable.
    config->SetModified(false);
    ASSERT_FALSE(config->GetDialPlanStore().IsUsable());
    const std::string before(reinterpret_cast<const char*>(config->GetMainBlock()), kMainSize);
    bvtest::PageHost host;
    auto* page = new ExtensionsPage(host.Area(), config.get());
    host.Show(page);
    EXPECT_FALSE(page->IsEditable());
    auto* notice = dynamic_cast<wxStaticText*>(page->FindWindow(wxT("storeNotice")));
    ASSERT_NE(nullptr, notice);
    // The notice says the store is damaged, and the record is left exactly as it was found.
    EXPECT_NE(std::string::npos, Utf8(notice->GetLabel()).find("beschädigt"));
    EXPECT_TRUE(host.Leave(page));
    EXPECT_EQ(before, std::string(reinterpret_cast<const char*>(config->GetMainBlock()), kMainSize));
}

TEST_F(ExtensionsPageTest, Screenshot)
{
    // Gives 21 a slot-1 diversion and selects it so the screenshot shows filled option and
    // diversion controls.
    Store().SetDiversion("21", "22", 1);
    Select({"21"});
    pbxtest::Screenshot(*host, "pbx_extensions");
}

} // namespace
