/*
 * Places a text field or a read-only choice box over one cell of a report list and turns the end
 * of the edit into the list's end-of-label-edit event. Each editor's key, Enter and focus handlers
 * all lead into its Finish, which the finished flag lets run only once. Finish hides the editor,
 * gives the focus back to the list, sends the event through SendEndLabelEdit and leaves the editor
 * for the application to delete later. ListCellRect gives both editors their place.
 */
#include "pages/base/cell_editors.h"

#include <functional>

#include <wx/app.h>
#include <wx/listctrl.h>

#include "pages/base/validators.h"

namespace bv {

wxRect ListCellRect(wxListCtrl* list, int row, int column)
{
    // Only the row's y and height come from the item bounds; x is the sum of the earlier column
    // widths, so column 2 after widths 80 and 120 starts at x = 200.
    wxRect bounds;
    list->GetItemRect(row, bounds, wxLIST_RECT_BOUNDS);
    int x = 0;
    for (int c = 0; c < column; ++c)
        x += list->GetColumnWidth(c);
    return wxRect(x, bounds.y, list->GetColumnWidth(column), bounds.height);
}

void SendEndLabelEdit(wxListCtrl* list, int row, int column, const wxString& text)
{
    wxListEvent event(wxEVT_LIST_END_LABEL_EDIT, list->GetId());
    event.SetEventObject(list);
    event.m_itemIndex = row;
    event.m_col = column;
    event.m_item.SetId(row);
    event.m_item.SetColumn(column);
    event.m_item.SetText(text);
    event.m_item.SetMask(wxLIST_MASK_TEXT);
    // ProcessEvent runs the list's handlers at once, so the page has handled the text before this
    // returns.
    list->GetEventHandler()->ProcessEvent(event);
}

namespace {

// The keys that end a cell edit: Enter keeps it, Escape drops it; every
// other key goes on to the editor.
void FinishOnEnterOrEscape(wxKeyEvent& event, const std::function<void(bool)>& finish)
{
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        finish(true);
        break;
    case WXK_ESCAPE:
        finish(false);
        break;
    default:
        event.Skip();
    }
}

} // namespace

// ---------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(CellTextEditor, wxTextCtrl)
    EVT_KEY_DOWN(CellTextEditor::OnKeyDown)
    EVT_TEXT_ENTER(wxID_ANY, CellTextEditor::OnTextEnter)
    EVT_KILL_FOCUS(CellTextEditor::OnKillFocus)
wxEND_EVENT_TABLE()

CellTextEditor::CellTextEditor(wxListCtrl* list, int row, int column, const wxString& initialText,
                               bool selectAll, int maxLength)
    : list(list), row(row), column(column), initialText(initialText)
{
    const wxRect cell = ListCellRect(list, row, column);
    Create(list, wxID_ANY, initialText, wxPoint(cell.x - 2, cell.y - 2),
           wxSize(cell.width + 7, cell.height + 6), wxTE_PROCESS_ENTER,
           DigitsValidator(maxLength));
    // Focus first: the toolkit may select the whole text when a field gains
    // the focus.
    SetFocus();
    if (selectAll)
        SelectAll();
    else
        SetInsertionPointEnd();
}

void CellTextEditor::Finish(bool commit)
{
    // A focus change while the list (and so the editor) is being destroyed
    // must not talk to the dying list.
    if (finished || IsBeingDeleted() || list->IsBeingDeleted())
        return;
    // Set before the list takes the focus, because that focus move fires this editor's kill-focus
    // handler, which calls Finish again and must find it already done.
    finished = true;
    // A cancel still sends the event, with the initial text, so the page gets an event on every
    // finish.
    const wxString text = commit ? GetValue() : initialText;
    Hide();
    list->SetFocus();
    SendEndLabelEdit(list, row, column, text);
    // Deletion is deferred because Finish runs inside this control's own event handlers, and
    // deleting it now would leave them running on a freed object.
    wxTheApp->ScheduleForDestruction(this);
}

void CellTextEditor::OnKeyDown(wxKeyEvent& event)
{
    FinishOnEnterOrEscape(event, [this](bool commit) { Finish(commit); });
}

void CellTextEditor::OnTextEnter(wxCommandEvent&)
{
    Finish(true);
}

void CellTextEditor::OnKillFocus(wxFocusEvent& event)
{
    // Skipped so the toolkit's own focus handling still takes place.
    event.Skip();
    Finish(false);
}

// ---------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(CellChoiceEditor, wxComboBox)
    EVT_KEY_DOWN(CellChoiceEditor::OnKeyDown)
    EVT_KILL_FOCUS(CellChoiceEditor::OnKillFocus)
    EVT_COMBOBOX_DROPDOWN(wxID_ANY, CellChoiceEditor::OnDropDown)
    EVT_COMBOBOX_CLOSEUP(wxID_ANY, CellChoiceEditor::OnCloseUp)
wxEND_EVENT_TABLE()

CellChoiceEditor::CellChoiceEditor(wxListCtrl* list, int row, int column, const wxArrayString& choices)
    : list(list), row(row), column(column)
{
    const wxRect cell = ListCellRect(list, row, column);
    const wxString current = list->GetItemText(row, column);
    Create(list, wxID_ANY, current, wxPoint(cell.x, cell.y - 4), wxSize(cell.width + 7, cell.height + 6),
           choices, wxCB_READONLY);
    SetStringSelection(current);
    SetFocus();
}

void CellChoiceEditor::Finish(bool commit)
{
    if (finished || IsBeingDeleted() || list->IsBeingDeleted())
        return;
    finished = true;
    const wxString text = GetValue();
    Hide();
    list->SetFocus();
    // Escape sends no event at all.
    if (commit)
        SendEndLabelEdit(list, row, column, text);
    wxTheApp->ScheduleForDestruction(this);
}

void CellChoiceEditor::OnKeyDown(wxKeyEvent& event)
{
    FinishOnEnterOrEscape(event, [this](bool commit) { Finish(commit); });
}

void CellChoiceEditor::OnKillFocus(wxFocusEvent& event)
{
    event.Skip();
    // While the drop-down list is open it holds the focus, so losing the focus then does not end
    // the edit.
    if (!popupOpen)
        Finish(true);
}

void CellChoiceEditor::OnDropDown(wxCommandEvent& event)
{
    popupOpen = true;
    event.Skip();
}

void CellChoiceEditor::OnCloseUp(wxCommandEvent& event)
{
    popupOpen = false;
    event.Skip();
    // The focus is taken back after the drop-down closes, so that a later loss of focus commits.
    if (!finished)
        SetFocus();
}

} // namespace bv
