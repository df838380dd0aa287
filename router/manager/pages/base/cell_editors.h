#pragma once
// In-place editors for one cell of a report-style list. Both finish exactly
// once: they hide, give the focus back to the list, send an end-of-label-edit
// list event (id = the list's id, index = row, column, text, mask = text) to
// the list, and delete themselves at the next idle time. The page handling
// that event decides what to store and show.
#include <wx/arrstr.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

namespace bv {

// The rectangle of a list cell in the list's client coordinates: the row's
// bounds, left edge = sum of the widths of the columns before, width = the
// column's width.
wxRect ListCellRect(wxListCtrl* list, int row, int column);
void SendEndLabelEdit(wxListCtrl* list, int row, int column, const wxString& text);

// A text field over the cell that takes typed digits only (the cells it edits
// hold dial strings, which the store keeps as digits), at most maxLength of
// them (0: no limit); a refused key shows a hint naming the rule. Enter
// commits the text; Escape and losing the focus cancel, which still sends the
// event with the initial text.
class CellTextEditor : public wxTextCtrl
{
public:
    CellTextEditor(wxListCtrl* list, int row, int column, const wxString& initialText, bool selectAll,
                   int maxLength = 0);

    bool IsFinished() const { return finished; }
    // Commits (true) or cancels (false); a second call does nothing.
    void Finish(bool commit);

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnTextEnter(wxCommandEvent& event);
    void OnKillFocus(wxFocusEvent& event);

    wxListCtrl* list;
    int row;
    int column;
    wxString initialText;
    bool finished = false;

    wxDECLARE_EVENT_TABLE();
};

// A read-only combo box over the cell. Enter and losing the focus commit the
// current text; Escape cancels without any event.
class CellChoiceEditor : public wxComboBox
{
public:
    CellChoiceEditor(wxListCtrl* list, int row, int column, const wxArrayString& choices);

    bool IsFinished() const { return finished; }
    void Finish(bool commit);

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnDropDown(wxCommandEvent& event);
    void OnCloseUp(wxCommandEvent& event);

    wxListCtrl* list;
    int row;
    int column;
    bool finished = false;
    bool popupOpen = false;  // the drop-down list takes the focus while open

    wxDECLARE_EVENT_TABLE();
};

} // namespace bv
