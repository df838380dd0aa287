// The in-place list editors: placement, how they finish, and the event the
// list receives.
#include <gtest/gtest.h>
#include <vector>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/weakref.h>

#include "pages/base/cell_editors.h"
#include "pages/page_test_util.h"

using namespace bv;

namespace {

// One end-of-edit event as the list received it: window id, row, column, text and item mask.
struct EndEdit
{
    int id;
    long row;
    int column;
    wxString text;
    long mask;
};

class CellEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxT("cells"), wxDefaultPosition, wxSize(500, 300));
        // The id 1234 lets the tests check that the editor's event carries the list's own id.
        list = new wxListCtrl(frame, 1234, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
        // Columns 90, 120 and 100 pixels wide put column 1 at x 90 and column 2 at x 210, the
        // offsets the placement tests expect.
        list->AppendColumn(wxT("Nummer"), wxLIST_FORMAT_LEFT, 90);
        list->AppendColumn(wxT("Name"), wxLIST_FORMAT_LEFT, 120);
        list->AppendColumn(wxT("Port"), wxLIST_FORMAT_LEFT, 100);
        for (int i = 0; i < 4; ++i) {
            list->InsertItem(i, wxString::Format(wxT("%d"), 20 + i));
            list->SetItem(i, 1, wxString::Format(wxT("Name %d"), i));
            list->SetItem(i, 2, wxT("Analog 1"));
        }
        // Every end-of-edit event the list receives is recorded for the tests to inspect.
        list->Bind(wxEVT_LIST_END_LABEL_EDIT, [this](wxListEvent& e) {
            events.push_back({e.GetId(), e.GetIndex(), e.GetColumn(), e.GetItem().GetText(), e.GetItem().GetMask()});
        });
        // A second control that can take the focus, for the focus-loss cases.
        other = new wxTextCtrl(frame, wxID_ANY, wxEmptyString, wxPoint(0, 250));
        wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(list, 1, wxEXPAND);
        sizer->Add(other, 0, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Raise();
        // Events are pumped so the frame is shown and laid out before an editor measures a cell
        // rectangle.
        bvtest::Pump(150);
    }
    void TearDown() override
    {
        // Destroy is deferred, so events are pumped once more to complete it.
        frame->Destroy();
        bvtest::Pump(30);
    }

    wxFrame* frame = nullptr;
    wxListCtrl* list = nullptr;
    wxTextCtrl* other = nullptr;
    std::vector<EndEdit> events;
};

TEST_F(CellEditorTest, TextEditorSitsOverTheCell)
{
    // Row 2, column 1, with the last argument true.
    CellTextEditor* editor = new CellTextEditor(list, 2, 1, wxT("Name 2"), true);
    bvtest::Pump(80);
    wxRect row;
    list->GetItemRect(2, row);
    // The editor reaches 2 pixels left of and above the cell. It is 7 pixels wider and 6 higher,
    // so 127 wide and the row height plus 6 high.
    EXPECT_EQ(90 - 2, editor->GetPosition().x);
    EXPECT_EQ(row.y - 2, editor->GetPosition().y);
    EXPECT_EQ(120 + 7, editor->GetSize().x);
    EXPECT_EQ(row.height + 6, editor->GetSize().y);
    long from = 0, to = 0;
    editor->GetSelection(&from, &to);
    EXPECT_EQ(0, from);
    // With the last argument true, the whole text is selected: all 6 characters.
    EXPECT_EQ(6, to);
    // The editor is closed before TearDown runs.
    editor->Finish(false);
}

TEST_F(CellEditorTest, TextEditorEnterCommitsTypedText)
{
    CellTextEditor* editor = new CellTextEditor(list, 1, 0, wxT("21"), false);
    bvtest::Pump(80);
    ASSERT_TRUE(editor->HasFocus());
    long from = 0, to = 0;
    editor->GetSelection(&from, &to);
    EXPECT_EQ(from, to);
    // With the last argument false, nothing is selected and the caret sits after the 2 characters.
    EXPECT_EQ(2, editor->GetInsertionPoint());
    // Dial strings: only digits are typed, also none of the characters a
    // numeric filter would let through.
    bvtest::TypeInto(editor, wxT("5x+-.,e"));
    bvtest::PressKey(editor, WXK_RETURN);
    // Only the 5 got through, so Enter commits 21 followed by 5.
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(1234, events[0].id);
    EXPECT_EQ(1, events[0].row);
    EXPECT_EQ(0, events[0].column);
    EXPECT_EQ(wxT("215"), events[0].text);
    // The event's item carries only the text.
    EXPECT_EQ(wxLIST_MASK_TEXT, events[0].mask);
    wxWindow* focus = wxWindow::FindFocus();
    // The focus may land on a child window of the list, so the parents are walked up until the
    // list is reached.
    while (focus && focus != list)
        focus = focus->GetParent();
    EXPECT_EQ(list, focus);
}

TEST_F(CellEditorTest, TextEditorEscapeAndFocusLossDeliverTheInitialText)
{
    CellTextEditor* editor = new CellTextEditor(list, 0, 0, wxT("20"), true);
    bvtest::Pump(80);
    bvtest::TypeInto(editor, wxT("99"));
    // Escape still sends an event, but it carries the starting text and not the typed 99.
    bvtest::PressKey(editor, WXK_ESCAPE);
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(wxT("20"), events[0].text);

    editor = new CellTextEditor(list, 3, 0, wxT("23"), true);
    bvtest::Pump(80);
    bvtest::TypeInto(editor, wxT("7"));
    // Moving the focus away does the same: one more event, for row 3, with its starting text 23.
    other->SetFocus();
    bvtest::Pump(100);
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(3, events[1].row);
    EXPECT_EQ(wxT("23"), events[1].text);
}

TEST_F(CellEditorTest, EditorsFinishOnceAndDeleteThemselves)
{
    wxWindowID id = wxID_NONE;
    {
        CellTextEditor* editor = new CellTextEditor(list, 0, 1, wxT("Name 0"), true);
        id = editor->GetId();
        // A second Finish must not send a second event.
        editor->Finish(true);
        editor->Finish(false);
        // The editor hides at once but is deleted later, as the id lookup after pumping shows.
        EXPECT_FALSE(editor->IsShown());
    }
    EXPECT_EQ(1u, events.size());
    bvtest::Pump(100);
    EXPECT_EQ(nullptr, wxWindow::FindWindowById(id, list));
}

TEST_F(CellEditorTest, ChoiceEditorEscapeSendsNothing)
{
    wxArrayString choices;
    choices.Add(wxT("Analog 1"));
    choices.Add(wxT("Analog 2"));
    CellChoiceEditor* editor = new CellChoiceEditor(list, 1, 2, choices);
    bvtest::Pump(80);
    wxRect row;
    list->GetItemRect(1, row);
    // 90 + 120 = 210 is where column 2 starts. The choice editor has no left offset and sits 4
    // pixels above the row.
    EXPECT_EQ(210, editor->GetPosition().x);
    EXPECT_EQ(row.y - 4, editor->GetPosition().y);
    EXPECT_EQ(wxT("Analog 1"), editor->GetValue());
    editor->SetSelection(1);
    // A weak reference turns null when the editor is deleted, so it can be checked without
    // touching freed memory.
    wxWeakRef<CellChoiceEditor> alive(editor);
    bvtest::PressKey(editor, WXK_ESCAPE);
    EXPECT_FALSE(alive);  // finished and deleted at the next idle time
    // Unlike the text editor, the choice editor sends no event on Escape, even after its selection
    // changed.
    EXPECT_TRUE(events.empty());
}

TEST_F(CellEditorTest, ChoiceEditorEnterAndFocusLossCommit)
{
    wxArrayString choices;
    choices.Add(wxT("Analog 1"));
    choices.Add(wxT("ISDN"));
    CellChoiceEditor* editor = new CellChoiceEditor(list, 2, 2, choices);
    bvtest::Pump(80);
    // Index 1 is ISDN. Enter commits it for row 2, column 2.
    editor->SetSelection(1);
    bvtest::PressKey(editor, WXK_RETURN);
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(2, events[0].row);
    EXPECT_EQ(2, events[0].column);
    EXPECT_EQ(wxT("ISDN"), events[0].text);

    editor = new CellChoiceEditor(list, 3, 2, choices);
    bvtest::Pump(80);
    editor->SetSelection(1);
    // Focus loss commits the selection too, here for row 3.
    other->SetFocus();
    bvtest::Pump(100);
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(3, events[1].row);
    EXPECT_EQ(wxT("ISDN"), events[1].text);
}

TEST_F(CellEditorTest, ChoiceEditorStaysOpenWhileItsListIsDroppedDown)
{
    wxArrayString choices;
    choices.Add(wxT("Analog 1"));
    choices.Add(wxT("ISDN"));
    CellChoiceEditor* editor = new CellChoiceEditor(list, 0, 2, choices);
    bvtest::Pump(80);
    // While its list is dropped down, the editor must not treat the popup as a loss of focus.
    editor->Popup();
    bvtest::Pump(200);
    EXPECT_FALSE(editor->IsFinished());
    editor->SetSelection(1);
    // Closing the list neither commits nor cancels. Enter afterwards commits the chosen entry.
    editor->Dismiss();
    bvtest::Pump(200);
    EXPECT_FALSE(editor->IsFinished());
    EXPECT_TRUE(events.empty());
    bvtest::PressKey(editor, WXK_RETURN);
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(wxT("ISDN"), events[0].text);
}

TEST_F(CellEditorTest, DestroyingTheListWithAnOpenEditorSendsNothing)
{
    wxArrayString choices;
    choices.Add(wxT("ISDN"));
    new CellChoiceEditor(list, 1, 2, choices);
    bvtest::Pump(80);
    // Destroying the list while a choice editor is open must send no event.
    list->Destroy();
    bvtest::Pump(80);

    // A second list with its own recorder, this time with a text editor open.
    list = new wxListCtrl(frame, 1235, wxDefaultPosition, wxSize(300, 200), wxLC_REPORT);
    list->AppendColumn(wxT("Nummer"), wxLIST_FORMAT_LEFT, 90);
    list->InsertItem(0, wxT("20"));
    // Any event at all counts, so the recorder pushes an empty entry.
    list->Bind(wxEVT_LIST_END_LABEL_EDIT, [this](wxListEvent&) { events.push_back({}); });
    new CellTextEditor(list, 0, 0, wxT("20"), true);
    bvtest::Pump(80);
    list->Destroy();
    bvtest::Pump(80);
    EXPECT_TRUE(events.empty());
}

} // namespace
