// The line and PBX settings page on a type-1025 record: MSNs (create, rename,
// delete, prefix conflicts, the editor's Escape), their extensions and busy
// flag, the line-type question, the PIN dialogs, the language notice, the
// settings check boxes and validators, and the saved file.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>

#include "config/report.h"
#include "pages/base/cell_editors.h"
#include "pages/base/input_hint.h"
#include "pages/base/money_text.h"
#include "pages/pbx_settings_page.h"
#include "test_pbx_util.h"

using namespace bv;
using namespace pbxtest;

namespace {

// Fixture for the page tests: SetUp builds a fresh type-1025 record, and Build puts the page into
// a host. The helpers drive the page through events. The store readers look at the dial-plan store
// rather than the widgets, so each test checks both what the page shows and what it stored.
class PbxSettingsPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Money conventions are set before the record and host exist; TearDown resets them by
        // passing nullptr to OverrideMoneyConventions.
        bvtest::UseGermanMoney(false);
        config = MakePbx();
        host = std::make_unique<bvtest::PageHost>();
    }
    void TearDown() override
    {
        // The host goes first and the money conventions are reset after it, the reverse of SetUp's
        // order.
        host.reset();
        OverrideMoneyConventions(nullptr);
    }
    // Tests that seed the store call Build afterwards, so the page fills itself from the seeded
    // record. The fixture keeps the page and its two lists as plain pointers and never deletes
    // them.
    void Build()
    {
        page = new PbxSettingsPage(host->Area(), config.get());
        host->Show(page);
        msns = Find<wxListCtrl>(page, PbxSettingsPage::kIdMsnList);
        assigned = Find<wxListBox>(page, PbxSettingsPage::kIdAssigned);
    }
    // A reference into config, valid as long as the fixture's record lives.
    DialPlanStore& Store() { return config->GetDialPlanStore(); }
    // Precondition: id must name a window inside the page. The button event is sent straight to
    // that window's handler, then the pump lets the page finish what the handler started, such as
    // scripted dialogs.
    void Click(int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(page->FindWindow(id));
        page->FindWindow(id)->GetEventHandler()->ProcessEvent(event);
        bvtest::Pump(40);
    }
    // The radio is set before the event so the handler sees it checked. When the handler declines
    // the change, the page itself sets the radio back, as the line-type test shows.
    void Radio(int id)
    {
        auto* radio = Find<wxRadioButton>(page, id);
        radio->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, id);
        event.SetEventObject(radio);
        event.SetInt(1);
        radio->GetEventHandler()->ProcessEvent(event);
        bvtest::Pump(30);
    }
    // Finishes the open MSN editor with text (Enter) or by Escape.
    void FinishEditor(const wxString& text, bool escape = false)
    {
        // An editor must already be open, from the New button or from Activate; otherwise the
        // assertion ends the test.
        CellTextEditor* editor = OpenEditor<CellTextEditor>(msns);
        ASSERT_NE(nullptr, editor);
        // With Escape the editor's text is left untouched, so an empty new row stays empty.
        if (!escape)
            editor->SetValue(text);
        bvtest::PressKey(editor, escape ? WXK_ESCAPE : WXK_RETURN);
        // Finished editors delete themselves: look again instead of using the old pointer.
        if (CellTextEditor* still = OpenEditor<CellTextEditor>(msns))
            still->Finish(!escape);
        // Lets the page apply the finished edit (store update, refusal message) before the caller
        // checks anything.
        bvtest::Pump(60);
    }
    // The New button opens an editor on a new row; an Escape there is expected to remove that row
    // again.
    void NewMsn(const wxString& text, bool escape = false)
    {
        Click(PbxSettingsPage::kIdNewMsn);
        FinishEditor(text, escape);
    }
    // Kept in the order ListMsns returns, unlike Assigned, so the expectations here also fix the
    // store's MSN order.
    std::vector<std::string> StoredMsns()
    {
        std::vector<std::string> out;
        Store().ListMsns(out);
        return out;
    }
    // Sorted, so comparisons don't depend on the order the store keeps extensions in.
    std::vector<std::string> Assigned(const std::string& msn)
    {
        std::vector<std::string> out;
        Store().ListAssigned(msn, out);
        std::sort(out.begin(), out.end());
        return out;
    }
    // First-column texts of the MSN list in row order, as UTF-8, for comparison with plain
    // strings.
    std::vector<std::string> ListTexts()
    {
        std::vector<std::string> out;
        for (long i = 0; i < msns->GetItemCount(); ++i)
            out.push_back(Utf8(msns->GetItemText(i)));
        return out;
    }
    // Selects exactly the given extensions in the assignment list.
    void AssignOnly(const std::vector<wxString>& numbers)
    {
        // Everything is cleared first. SetSelection on a multiple-selection list adds to the
        // selection without deselecting others or sending events.
        for (unsigned i = 0; i < assigned->GetCount(); ++i)
            assigned->Deselect(int(i));
        for (const wxString& n : numbers)
            assigned->SetSelection(assigned->FindString(n));
        // One list event after all changes, since none of the calls above send any; the page reads
        // the whole selection from it. An empty vector leaves nothing selected.
        wxCommandEvent event(wxEVT_LISTBOX, PbxSettingsPage::kIdAssigned);
        event.SetEventObject(assigned);
        assigned->GetEventHandler()->ProcessEvent(event);
    }

    // Owned by the fixture; the page is created on this record and reads from and writes to its
    // store.
    std::unique_ptr<DeviceConfig> config;
    std::unique_ptr<bvtest::PageHost> host;
    // Set by Build, together with msns and assigned; they stay null in tests that never call
    // Build.
    PbxSettingsPage* page = nullptr;
    wxListCtrl* msns = nullptr;
    wxListBox* assigned = nullptr;
};

using V = std::vector<std::string>;

TEST_F(PbxSettingsPageTest, FillsFromTheRecord)
{
    // One MSN with extension 21, and one, 5566, with no extension at all.
    Store().AssignToMsn("3344", "21");
    Store().AddMsn("5566");
    // With language 3 stored, list 1115 is expected at index 2 below.
    config->SetAnnouncementLanguage(3);
    Build();
    EXPECT_TRUE(Find<wxRadioButton>(page, 1100)->GetValue());
    EXPECT_EQ((V{"3344", "5566"}), ListTexts());
    // The first row is selected after building, so the assignment list shows 3344's extensions: 21
    // selected, 22 not.
    EXPECT_EQ(0, msns->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
    EXPECT_TRUE(Find<wxCheckBox>(page, 1110)->GetValue());   // template: hold in the exchange
    EXPECT_TRUE(Find<wxCheckBox>(page, 1111)->GetValue());   // music on hold (bit 2 clear)
    EXPECT_FALSE(Find<wxCheckBox>(page, 1109)->GetValue());
    EXPECT_EQ(2, Find<wxListBox>(page, 1115)->GetSelection());
    // The pulse price shows with a decimal comma; the settings test stores "0,12" as 120.
    EXPECT_EQ("0,06", Utf8(Find<wxTextCtrl>(page, 1114)->GetValue()));
    EXPECT_TRUE(Find<wxCheckBox>(page, 1117)->IsEnabled());  // 1025 has an ISDN port
    // The main-number field is disabled on this line type; it becomes enabled after switching to
    // point-to-point.
    EXPECT_FALSE(Find<wxTextCtrl>(page, 1107)->IsEnabled());
    // Every internal number on a port (the remote-change number has port 0).
    EXPECT_EQ(25u, assigned->GetCount());
    EXPECT_TRUE(assigned->IsEnabled());
    EXPECT_TRUE(assigned->IsSelected(assigned->FindString(wxT("21"))));
    EXPECT_FALSE(assigned->IsSelected(assigned->FindString(wxT("22"))));
}

TEST_F(PbxSettingsPageTest, CreateRenameAndDeleteMsns)
{
    Build();
    // A new MSN goes into the store and the list at once, with no save step.
    NewMsn(wxT("3344"));
    EXPECT_EQ((V{"3344"}), StoredMsns());
    EXPECT_EQ((V{"3344"}), ListTexts());
    AssignOnly({wxT("21"), wxT("22")});
    EXPECT_EQ((V{"21", "22"}), Assigned("3344"));
    // The busy box starts clear, so one click gives a busy value of 1.
    bvtest::Click(Find<wxCheckBox>(page, PbxSettingsPage::kIdBusy));
    EXPECT_EQ(1u, Store().GetMsnBusy("3344"));

    // Prefix conflicts and a second 3344 are refused with a message naming
    // the rule; the new row goes away again.
    const struct
    {
        // Each case is typed as a new MSN while 3344 exists: a shorter prefix of it, a longer
        // number starting with it, and an exact duplicate.
        const wchar_t* text;
        const char* message;
    } conflicts[] = {
        {L"33", "Die MSN 33 überschneidet sich mit der MSN 3344: Keine MSN darf mit einer anderen beginnen. "
                "Änderung nicht durchgeführt."},
        {L"33445", "Die MSN 33445 überschneidet sich mit der MSN 3344: Keine MSN darf mit einer anderen "
                   "beginnen. Änderung nicht durchgeführt."},
        {L"3344", "Diese MSN gibt es bereits. Änderung nicht durchgeführt."},
    };
    // Each case scripts one OK for the refusal box; exactly one dialog must appear, and neither
    // the store nor the list may change.
    for (const auto& c : conflicts) {
        SCOPED_TRACE(Utf8(c.text));
        DialogScript script;
        script.Answer(wxID_OK);
        NewMsn(c.text);
        EXPECT_EQ((V{"3344"}), StoredMsns());
        EXPECT_EQ((V{"3344"}), ListTexts());
        ASSERT_EQ(1u, script.Dialogs().size());
        EXPECT_EQ(c.message, script.Message(0));
    }
    // "&Neu" and Escape: the empty row is removed, the store unchanged.
    NewMsn(wxString(), true);
    EXPECT_EQ((V{"3344"}), ListTexts());

    // Enter or Escape without a change keeps the MSN and its extensions.
    SelectRows(msns, {0});
    Activate(msns, 0);
    FinishEditor(wxString(), true);
    Activate(msns, 0);
    FinishEditor(wxT("3344"));
    EXPECT_EQ((V{"3344"}), StoredMsns());
    EXPECT_EQ((V{"21", "22"}), Assigned("3344"));

    // Renaming moves the assignments (and the busy flag).
    Activate(msns, 0);
    FinishEditor(wxT("3345"));
    EXPECT_EQ((V{"3345"}), StoredMsns());
    EXPECT_EQ((V{"21", "22"}), Assigned("3345"));
    EXPECT_EQ(1u, Store().GetMsnBusy("3345"));
    EXPECT_EQ((V{"3345"}), ListTexts());

    NewMsn(wxT("5566"));
    AssignOnly({wxT("23")});
    // The saved file must keep the rename; 5566's extension 23 is not checked here.
    auto saved = SaveAndReload(*config, "msns");
    std::vector<std::string> savedMsns, savedAssigned;
    saved->GetDialPlanStore().ListMsns(savedMsns);
    EXPECT_EQ((V{"3345", "5566"}), savedMsns);
    saved->GetDialPlanStore().ListAssigned("3345", savedAssigned);
    std::sort(savedAssigned.begin(), savedAssigned.end());
    EXPECT_EQ((V{"21", "22"}), savedAssigned);

    // Emptying an MSN deletes it with its assignments; "&Löschen" as well.
    SelectRows(msns, {0});
    Activate(msns, 0);
    FinishEditor(wxString());
    EXPECT_EQ((V{"5566"}), StoredMsns());
    EXPECT_EQ((V{"5566"}), ListTexts());
    SelectRows(msns, {0});
    // Deleting the last row empties the list, and the delete button is expected disabled with no
    // row left.
    Click(PbxSettingsPage::kIdDeleteMsn);
    EXPECT_TRUE(StoredMsns().empty());
    EXPECT_EQ(0, msns->GetItemCount());
    EXPECT_FALSE(Find<wxButton>(page, PbxSettingsPage::kIdDeleteMsn)->IsEnabled());
    saved = SaveAndReload(*config, "msns_deleted");
    saved->GetDialPlanStore().ListMsns(savedMsns);
    EXPECT_TRUE(savedMsns.empty());
}

TEST_F(PbxSettingsPageTest, ReturningShowsTheSelectedMsnsExtensions)
{
    Store().AssignToMsn("3344", "21");
    Store().AssignToMsn("5566", "22");
    Build();
    // Row 1 is 5566. Leaving and showing the page again must show that row's extensions, not the
    // first row's.
    SelectRows(msns, {1});
    host->Leave(page);
    host->Show(page);
    EXPECT_TRUE(assigned->IsSelected(assigned->FindString(wxT("22"))));
    EXPECT_FALSE(assigned->IsSelected(assigned->FindString(wxT("21"))));
    // The selection applies only to the selected MSN; 3344 keeps its 21.
    AssignOnly({wxT("22"), wxT("40")});
    EXPECT_EQ((V{"22", "40"}), Assigned("5566"));
    EXPECT_EQ((V{"21"}), Assigned("3344"));

    // A double click only points to the extensions page.
    DialogScript script;
    script.Answer(wxID_OK);
    // A double click produces one notice and leaves the assignments as they were.
    wxCommandEvent dclick(wxEVT_LISTBOX_DCLICK, PbxSettingsPage::kIdAssigned);
    dclick.SetEventObject(assigned);
    assigned->GetEventHandler()->ProcessEvent(dclick);
    ASSERT_EQ(1u, script.Dialogs().size());
    EXPECT_EQ("Die Einstellungen für Durchwahlen können Sie auf der Seite 'Durchwahlen' verändern.",
              script.Message(0));
    EXPECT_EQ((V{"22", "40"}), Assigned("5566"));
}

TEST_F(PbxSettingsPageTest, LineTypeSwitchAsksAndNoKeepsEverything)
{
    Build();
    // Taken before the switch, so the No answer can be checked to leave the flags unchanged.
    const std::uint32_t before = Store().GetPbxFlags();
    DialogScript script;
    script.Answer(wxID_NO);
    // No on the question: flags, radio buttons and the enabled MSN list all stay as they were.
    Radio(PbxSettingsPage::kIdPointToPoint);
    ASSERT_EQ(1u, script.Dialogs().size());
    EXPECT_EQ("Sind Sie sicher, dass Sie die Anschlussart umstellen wollen?\nDas kann zur Folge haben, dass Sie "
              "überhaupt nicht mehr erreichbar sind, wenn die Einstellung falsch ist!",
              script.Message(0));
    EXPECT_TRUE(script.Dialogs()[0].style & wxYES_NO);
    EXPECT_EQ(before, Store().GetPbxFlags());
    EXPECT_TRUE(Find<wxRadioButton>(page, 1100)->GetValue());
    EXPECT_FALSE(Find<wxRadioButton>(page, 1106)->GetValue());
    EXPECT_TRUE(msns->IsEnabled());

    script.Answer(wxID_YES);
    // Yes sets bit 0 of the flags, disables the MSN list and enables the main-number field.
    Radio(PbxSettingsPage::kIdPointToPoint);
    EXPECT_EQ(before | 1u, Store().GetPbxFlags());
    EXPECT_FALSE(msns->IsEnabled());
    EXPECT_TRUE(Find<wxTextCtrl>(page, 1107)->IsEnabled());

    // The main number is stored through its validator.
    Find<wxTextCtrl>(page, 1107)->ChangeValue(wxT("0711555"));
    EXPECT_TRUE(host->Leave(page));
    EXPECT_EQ("0711555", Store().GetMainNumber());
    auto saved = SaveAndReload(*config, "linetype");
    EXPECT_EQ(before | 1u, saved->GetDialPlanStore().GetPbxFlags());
    EXPECT_EQ("0711555", saved->GetDialPlanStore().GetMainNumber());
}

TEST_F(PbxSettingsPageTest, OperatorExtensionsAreListedOnAPointToPointLine)
{
    // Bit 0 is set before building, so the page starts on the point-to-point line type.
    Store().SetPbxFlags(Store().GetPbxFlags() | 1);
    // The entry for 30, added with the arguments 3 and 1, is the one the operator list is expected
    // to show.
    ASSERT_TRUE(Store().AddEntry("30", 3, 1));
    Store().AssignToMsn("3344", "21");
    Build();
    EXPECT_EQ(0, msns->GetItemCount());  // no MSN list on a system line
    wxListBox* operators = Find<wxListBox>(page, PbxSettingsPage::kIdOperators);
    ASSERT_EQ(1u, operators->GetCount());
    EXPECT_EQ("30", Utf8(operators->GetString(0)));
}

TEST_F(PbxSettingsPageTest, PinIsEnteredTwice)
{
    const char* const kKeypad = "Eine PIN besteht aus Zeichen, die ein Telefon wählen kann: Ziffern 0 bis 9, * und #. "
                                "Änderung nicht durchgeführt.";
    Build();
    struct Case
    {
        // Texts for the successive prompts in order; nullptr cancels at that step.
        std::vector<const char*> entries;  // nullptr: Cancel
        const char* message;                // refusal shown, or nullptr
        const char* stored;
    };
    // The stored PIN carries over from case to case, so every refused or cancelled case expects
    // the "1234" set by the first case.
    const Case cases[] = {
        {{"1234", "1234"}, nullptr, "1234"},
        {{"5678", "5679"}, "Die PINs stimmen nicht überein. Änderung nicht durchgeführt.", "1234"},
        {{"12"}, "Die PIN muss aus mindestens vier Zeichen bestehen. Änderung nicht durchgeführt.", "1234"},
        {{nullptr}, nullptr, "1234"},
        {{"9999", nullptr}, nullptr, "1234"},
        // A PIN is dialled on a telephone: digits, star and hash only.
        {{"12ab"}, kKeypad, "1234"},
        {{"12\u0142" "4"}, kKeypad, "1234"},
        {{"\u20AC\u00E4" "12"}, kKeypad, "1234"},
        {{"12 4"}, kKeypad, "1234"},
        {{"*#09", "*#09"}, nullptr, "*#09"},
    };
    // The PIN from the record's defaults, before any case changes it.
    EXPECT_EQ("3952", Store().GetPin());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries[0] ? c.entries[0] : "cancel");
        DialogScript script;
        for (const char* entry : c.entries) {
            if (entry)
                script.Type(wxString::FromUTF8(entry));
            else
                script.Answer(wxID_CANCEL);
        }
        // A refusal is one more dialog and needs its own OK.
        if (c.message)
            script.Answer(wxID_OK);
        const std::string before = Store().GetPin();
        Click(PbxSettingsPage::kIdPin);
        // Every scripted action must have been used. An extra dialog would meet an empty queue and
        // fail the test on its own.
        EXPECT_EQ(0u, script.Pending());
        EXPECT_EQ("Bitte geben Sie die neue PIN ein", script.Message(0));
        EXPECT_EQ("Brindeval Manager", script.Dialogs()[0].caption);
        // The repeat prompt is checked only when the case has two entries and the first was not
        // cancelled.
        if (c.entries.size() > 1 && c.entries[0]) {
            EXPECT_EQ("Bitte wiederholen Sie die neue PIN", script.Message(1));
        }
        if (c.message) {
            // A refusal is the last dialog shown.
            EXPECT_EQ(c.message, script.Message(script.Dialogs().size() - 1));
        }
        EXPECT_EQ(c.stored, Store().GetPin());
        (void)before;
    }

    // Both fields take four characters: a fifth typed one does not appear,
    // so nothing typed is cut off silently.
    DialogScript script;
    // Keys go in one at a time, so the field's four-character limit cuts "123456" to "1234". That
    // matches the second entry, so no refusal is shown and only two dialogs appear.
    script.TypeKeys(wxT("123456")).TypeKeys(wxT("1234"));
    // A different PIN first, so storing "1234" is a visible change.
    Store().SetPin("9876");
    Click(PbxSettingsPage::kIdPin);
    EXPECT_EQ(0u, script.Pending());
    EXPECT_EQ(2u, script.Dialogs().size());
    EXPECT_EQ("1234", Store().GetPin());

    auto saved = SaveAndReload(*config, "pin");
    EXPECT_EQ("1234", saved->GetDialPlanStore().GetPin());
}

// Typed for real: the PIN field refuses what a keypad cannot dial and says
// what it takes.
TEST_F(PbxSettingsPageTest, PinFieldTakesOnlyKeypadCharactersAndHintsAtTheRule)
{
    Build();
    wxString typed, hint, tip;
    DialogScript script;
    // The first prompt is handled by hand: the dialog is shown, its text field is found and real
    // keystrokes are typed into it.
    script.Then([&](wxDialog* dialog) {
        dialog->Show();
        bvtest::Pump(100);
        wxTextCtrl* field = nullptr;
        for (wxWindow* child : dialog->GetChildren())
            if (auto* text = dynamic_cast<wxTextCtrl*>(child))
                field = text;
        if (!field)
            return int(wxID_CANCEL);
        field->SetFocus();
        field->Clear();
        // Clears any earlier hint, so the hint read below comes from this typing.
        HideInputHint();
        // "1a2#b*5": the letters are refused and 5 would be the fifth character, so "12#*"
        // remains.
        bvtest::TypeInto(field, wxT("1a2#b*5"));
        typed = field->GetValue();
        hint = CurrentInputHint();
        tip = field->GetToolTipText();
        dialog->Hide();
        dialog->TransferDataFromWindow();
        return int(wxID_OK);
    });
    // The repeat prompt gets the same four characters, so the PIN is stored.
    script.Type(wxT("12#*"));
    Click(PbxSettingsPage::kIdPin);
    EXPECT_EQ(0u, script.Pending());
    EXPECT_EQ(wxT("12#*"), typed);
    EXPECT_EQ(wxT("Nur Ziffern und die Zeichen * #, höchstens 4."), hint);
    EXPECT_EQ(hint, tip);
    EXPECT_EQ("12#*", Store().GetPin());
}

TEST_F(PbxSettingsPageTest, APinTheStoreRefusesIsReported)
{
    Build();
    // The store is damaged after the page was built: every setter refuses.
    const std::uint8_t bad[2] = {0xFE, 0x7F};
    // Two bytes written into the main block at twice ControlBase(); after that the store must
    // report itself unusable.
    config->WriteMainBytes(Store().ControlBase() * 2, bad, 2);
    ASSERT_FALSE(Store().IsUsable());
    DialogScript script;
    // Both entries match, so the third dialog is the store's refusal, answered with OK.
    script.Type(wxT("4321")).Type(wxT("4321")).Answer(wxID_OK);
    Click(PbxSettingsPage::kIdPin);
    EXPECT_EQ(0u, script.Pending());
    ASSERT_EQ(3u, script.Dialogs().size());
    EXPECT_EQ("Die PIN konnte nicht gespeichert werden. Änderung nicht durchgeführt.", script.Message(2));
    EXPECT_EQ("Brindeval Manager", script.Dialogs()[2].caption);
}

TEST_F(PbxSettingsPageTest, AnMsnWithOtherCharactersThanDigitsIsRefusedWithAMessage)
{
    Store().AssignToMsn("3344", "21");
    Build();
    // What a numeric filter lets through (pasted text still gets into the editor).
    for (const wxChar* text : {wxT("+493012"), wxT("30-12"), wxT("30.12"), wxT("30,12"), wxT("3e12")}) {
        SCOPED_TRACE(Utf8(text));
        DialogScript script;
        script.Answer(wxID_OK);
        NewMsn(text);
        ASSERT_EQ(1u, script.Dialogs().size());
        EXPECT_EQ("Eine Rufnummer darf nur aus Ziffern bestehen. Änderung nicht durchgeführt.", script.Message(0));
        EXPECT_EQ("Brindeval Manager", script.Dialogs()[0].caption);
        EXPECT_EQ((V{"3344"}), StoredMsns());
        EXPECT_EQ((V{"3344"}), ListTexts());

        // Renaming keeps the old MSN with its extensions.
        script.Clear();
        script.Answer(wxID_OK);
        SelectRows(msns, {0});
        Activate(msns, 0);
        FinishEditor(text);
        ASSERT_EQ(1u, script.Dialogs().size());
        EXPECT_EQ((V{"3344"}), StoredMsns());
        EXPECT_EQ((V{"3344"}), ListTexts());
        EXPECT_EQ((V{"21"}), Assigned("3344"));
    }
}

TEST_F(PbxSettingsPageTest, TheAssignmentEqualsTheSelectionAlsoForDeletedExtensions)
{
    // 77 was an extension assigned to the MSN and has been deleted since
    // (the extensions page removes only its entry).
    ASSERT_TRUE(Store().AddEntry("77", 2, 1));
    Store().AssignToMsn("3344", "21");
    Store().AssignToMsn("3344", "77");
    // The entry is removed while the MSN still lists 77 as assigned.
    ASSERT_TRUE(Store().RemoveEntry("77", 2, 1));
    Build();
    // 77 is not offered in the list, so it can't be selected.
    EXPECT_EQ(wxNOT_FOUND, assigned->FindString(wxT("77")));
    // The assignment is replaced by the selection, so the hidden 77 disappears with it.
    AssignOnly({wxT("21"), wxT("22")});
    EXPECT_EQ((V{"21", "22"}), Assigned("3344"));

    auto saved = SaveAndReload(*config, "assigned");
    std::vector<std::string> savedAssigned;
    saved->GetDialPlanStore().ListAssigned("3344", savedAssigned);
    std::sort(savedAssigned.begin(), savedAssigned.end());
    EXPECT_EQ((V{"21", "22"}), savedAssigned);

    // The printout lists the MSN's extensions as the list box selects them.
    MoneyConventions money;
    const std::vector<std::string> lines = BuildReportLines(*config, money, nullptr);
    // The report block is taken as the first line mentioning MSN 3344 and at most three lines
    // after it.
    const auto msnLine = std::find_if(lines.begin(), lines.end(),
                                      [](const std::string& l) { return l.find("MSN 3344") != std::string::npos; });
    ASSERT_NE(lines.end(), msnLine);
    std::string block;
    for (auto it = msnLine; it != lines.end() && it != msnLine + 4; ++it)
        block += *it + "\n";
    // Spaces on both sides, so 21 is not matched inside a longer number.
    EXPECT_NE(std::string::npos, block.find(" 21 ")) << block;
    EXPECT_NE(std::string::npos, block.find(" 22 ")) << block;
    EXPECT_EQ(std::string::npos, block.find("77")) << block;

    // Deselecting everything leaves no assignment at all.
    AssignOnly({});
    EXPECT_TRUE(Assigned("3344").empty());
}

TEST_F(PbxSettingsPageTest, LanguageChangeShowsTheNoticeOnce)
{
    Build();
    wxListBox* language = Find<wxListBox>(page, PbxSettingsPage::kIdLanguage);
    // SetSelection sends no event, so the list event is built by hand with the index.
    auto choose = [&](int i) {
        language->SetSelection(i);
        wxCommandEvent event(wxEVT_LISTBOX, PbxSettingsPage::kIdLanguage);
        event.SetEventObject(language);
        event.SetInt(i);
        language->GetEventHandler()->ProcessEvent(event);
    };
    DialogScript script;
    script.Answer(wxID_OK);
    choose(1);
    ASSERT_EQ(1u, script.Dialogs().size());
    EXPECT_EQ("Die Änderung der Sprachansagen wird erst mit dem nächsten Fernupdate wirksam.", script.Message(0));
    // Index 1 in the list is stored as language 2.
    EXPECT_EQ(2, config->GetAnnouncementLanguage());
    // Choosing the same entry again must show nothing more; the one scripted answer is used up, so
    // any extra dialog would also fail.
    choose(1);
    EXPECT_EQ(1u, script.Dialogs().size());
    auto saved = SaveAndReload(*config, "language");
    EXPECT_EQ(2, saved->GetAnnouncementLanguage());
}

TEST_F(PbxSettingsPageTest, SettingsCheckBoxesAndPulsePrice)
{
    Build();
    const std::uint32_t before = Store().GetPbxFlags();
    const bool busBefore = config->GetRouterFlag(rflag::deactivateBus);
    // Box 1117 mirrors the router flag deactivateBus, so clicking it inverts that flag.
    EXPECT_EQ(busBefore, Find<wxCheckBox>(page, 1117)->GetValue());
    bvtest::Click(Find<wxCheckBox>(page, 1109));
    bvtest::Click(Find<wxCheckBox>(page, 1111));  // music off: bit 2 set
    bvtest::Click(Find<wxCheckBox>(page, 1110));  // hold off
    bvtest::Click(Find<wxCheckBox>(page, 1113));
    bvtest::Click(Find<wxCheckBox>(page, 1116));
    bvtest::Click(Find<wxCheckBox>(page, 1117));
    // Relative to the start: bits 1, 2 and 21 set and bit 17 cleared.
    const std::uint32_t expected = ((before | 2u | 4u | (1u << 21)) & ~(1u << 17));
    EXPECT_EQ(expected, Store().GetPbxFlags());
    EXPECT_TRUE(config->GetRouterFlag(rflag::ignoreIsdnTime));
    EXPECT_EQ(!busBefore, config->GetRouterFlag(rflag::deactivateBus));

    // "0,12" is stored as charge unit 120 once Leave runs the validators.
    Find<wxTextCtrl>(page, 1114)->ChangeValue(wxT("0,12"));
    EXPECT_TRUE(host->Leave(page));
    EXPECT_EQ(120u, Store().GetChargeUnit());
    auto saved = SaveAndReload(*config, "settings");
    EXPECT_EQ(expected, saved->GetDialPlanStore().GetPbxFlags());
    EXPECT_EQ(120u, saved->GetDialPlanStore().GetChargeUnit());
    EXPECT_EQ(!busBefore, saved->GetRouterFlag(rflag::deactivateBus));
}

TEST_F(PbxSettingsPageTest, AFullStoreKeepsTheStoredStateAndSaysSo)
{
    FillStore(Store());
    Build();
    const long count = msns->GetItemCount();
    // A byte copy of the whole main block, compared after the refused edits.
    const std::string before(reinterpret_cast<const char*>(config->GetMainBlock()), kMainSize);
    const std::string full = "Der Wählplan-Speicher der Telefonanlage ist voll: Die Eingabe wurde nicht übernommen.";
    DialogScript script;
    // Three refusals are expected: the new MSN, the rename and the main number.
    script.Answer(wxID_OK).Answer(wxID_OK).Answer(wxID_OK);
    NewMsn(wxT("123456789012"));
    EXPECT_EQ(count, msns->GetItemCount());
    // Renaming into a full store keeps the old MSN.
    SelectRows(msns, {0});
    const wxString first = msns->GetItemText(0);
    Activate(msns, 0);
    FinishEditor(wxT("8123456789012345"));
    EXPECT_EQ(first, msns->GetItemText(0));
    EXPECT_EQ(before, std::string(reinterpret_cast<const char*>(config->GetMainBlock()), kMainSize));

    // Switch to a system line: a main number the store cannot take is not shown.
    Store().SetPbxFlags(Store().GetPbxFlags() | 1);
    wxTextCtrl* main = Find<wxTextCtrl>(page, 1107);
    main->ChangeValue(wxT("07115550123456789"));
    host->Leave(page);
    // A main number the full store can't take leaves both the field and the store empty.
    EXPECT_EQ("", Utf8(main->GetValue()));
    EXPECT_EQ("", Store().GetMainNumber());
    ASSERT_EQ(3u, script.Dialogs().size());
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(0u, script.Message(i).find(full)) << script.Message(i);
}

TEST(PbxSettingsPageNoStore, Type1027ShowsANotice)
{
    // A type-1027 record: the page is expected to show a notice instead of the MSN controls.
    auto config = MakePbx(1027);
    const std::string before(reinterpret_cast<const char*>(config->GetMainBlock()), kMainSize);
    bvtest::PageHost host;
    auto* page = new PbxSettingsPage(host.Area(), config.get());
    host.Show(page);
    EXPECT_FALSE(page->IsEditable());
    EXPECT_EQ(nullptr, page->FindWindow(PbxSettingsPage::kIdMsnList));
    EXPECT_NE(nullptr, page->FindWindow(wxT("storeNotice")));
    EXPECT_TRUE(host.Leave(page));
    host.Show(page);
    // Leaving and showing the page again must leave the main block byte for byte unchanged.
    EXPECT_EQ(before, std::string(reinterpret_cast<const char*>(config->GetMainBlock()), kMainSize));
    pbxtest::Screenshot(host, "pbx_notice_1027");
}

// Writes a PNG only when BV_PAGE_SHOTS is set; otherwise it only builds the seeded page.
TEST_F(PbxSettingsPageTest, Screenshot)
{
    Store().AssignToMsn("3344", "21");
    Store().AssignToMsn("3344", "22");
    Store().AddMsn("5566");
    Build();
    pbxtest::Screenshot(*host, "pbx_settings");
}

} // namespace
