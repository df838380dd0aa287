/*
 * Shows the differences between two configurations, one row each, and lets a row lead to its page.
 * The constructor builds the list, an unfold check box only when the unfolded list differs in
 * length, and the buttons for the chosen purpose, then fills the list with the folded differences.
 * The check box refills the list from m_unfolded or m_folded. Fill rebuilds the rows and
 * m_rowPages together, so an activated row index finds its label through GetRowPage, and ChooseRow
 * hands that label to the callback set with SetPageChooser.
 */
#include "app/dialogs/compare_dialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "config/bvtext.h"

CompareDialog::CompareDialog(wxWindow* parent, const std::vector<bv::ConfigDifference>& diffs, bool isPbx,
                             const wxString& beforeTitle, const wxString& afterTitle, Purpose purpose,
                             const std::vector<bv::ConfigDifference>* unfolded)
    : wxDialog(parent, wxID_ANY, BV_TR("Unterschiede"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, wxT("dialog"))
    , m_folded(diffs)
    , m_isPbx(isPbx)
    , m_purpose(purpose)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_intro = new wxStaticText(this, wxID_ANY, wxString());
    top->Add(m_intro, 0, wxALL, 5);

    m_list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(720, 320)),
                            wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN, wxDefaultValidator, wxT("differences"));
    m_list->AppendColumn(BV_TR("Seite"), wxLIST_FORMAT_LEFT, FromDIP(140));
    m_list->AppendColumn(BV_TR("Eintrag"), wxLIST_FORMAT_LEFT, FromDIP(260));
    m_list->AppendColumn(beforeTitle, wxLIST_FORMAT_LEFT, FromDIP(150));
    m_list->AppendColumn(afterTitle, wxLIST_FORMAT_LEFT, FromDIP(150));
    // Rows are inserted at their index in the shown vector, so the event's index is also the index
    // into m_rowPages.
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& event) { ChooseRow(event.GetIndex()); });
    top->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 5);

    // Only where unfolding changes something.
    if (unfolded && unfolded->size() != diffs.size()) {
        // Copied, so the dialog keeps no pointer into the caller's vector.
        m_unfolded = *unfolded;
        m_unfold = new wxCheckBox(this, wxID_ANY, BV_TR("Nur gelesene Daten &einzeln zeigen"), wxDefaultPosition,
                                  wxDefaultSize, 0, wxDefaultValidator, wxT("unfold"));
        // Each refill clears and rebuilds both the rows and the page labels, so row indices always
        // follow the vector now shown.
        m_unfold->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) { Fill(event.IsChecked() ? m_unfolded : m_folded); });
        top->Add(m_unfold, 0, wxLEFT | wxRIGHT | wxTOP, 5);
    }

    auto* buttons = new wxStdDialogButtonSizer;
    if (purpose == kAskBeforeSending) {
        top->Add(new wxStaticText(this, wxID_ANY, BV_TR("Die Konfiguration jetzt in das Gerät übertragen?")), 0,
                 wxLEFT | wxRIGHT | wxTOP, 5);
        buttons->AddButton(new wxButton(this, wxID_OK, BV_TR("&Übertragen")));
        buttons->AddButton(new wxButton(this, wxID_CANCEL, BV_TR("Abbrechen")));
    } else {
        buttons->AddButton(new wxButton(this, wxID_CANCEL, BV_TR("&Schließen")));
    }
    buttons->Realize();
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    // Starts with the folded rows, which matches the unchecked state of the check box.
    Fill(m_folded);
    SetSizerAndFit(top);
    // Escape ends the dialog with wxID_CANCEL, a button that exists in both button sets.
    SetEscapeId(wxID_CANCEL);
    if (purpose == kAskBeforeSending) {
        SetAffirmativeId(wxID_OK);
        FindWindow(wxID_CANCEL)->SetFocus();  // sending needs a deliberate choice
    }
    CentreOnParent();
}

void CompareDialog::Fill(const std::vector<bv::ConfigDifference>& diffs)
{
    // Only the plain view states the count; as the question before sending, the text stays fixed.
    m_intro->SetLabel(m_purpose == kAskBeforeSending
                          ? BV_TR("Das Senden ändert im Gerät folgende Einstellungen:")
                          : wxString::Format(BV_TR("Gefundene Unterschiede: %zu. Ein Doppelklick auf eine Zeile "
                                                   "zeigt ihre Seite."),
                                             diffs.size()));
    m_list->DeleteAllItems();
    m_rowPages.clear();
    for (std::size_t i = 0; i < diffs.size(); ++i) {
        // The group label appears only where the page or kind differs from the row above; three
        // differences on one page give one label and two blank cells.
        const bool first = i == 0 || diffs[i].page != diffs[i - 1].page || diffs[i].kind != diffs[i - 1].kind;
        const long row = m_list->InsertItem(long(i), first ? bv::GetDiffGroupLabel(diffs[i], m_isPbx) : wxString());
        m_list->SetItem(row, 1, diffs[i].item);
        m_list->SetItem(row, 2, diffs[i].before);
        m_list->SetItem(row, 3, diffs[i].after);
        // Grows in step with the rows, index for index.
        m_rowPages.push_back(bv::GetDiffPageLabel(diffs[i].page, m_isPbx));
    }
    // The page column as wide as its longest label (within bounds), taken
    // from the two value columns, so that "(nur gelesen)" shows.
    const int base = FromDIP(140), most = FromDIP(240);
    // Example at 100% scale: a 200 px label gives wanted = 216, and each value column shrinks by
    // 38, so the total width stays 140 + 150 + 150.
    int wanted = base;
    for (long r = 0; r < m_list->GetItemCount(); ++r)
        wanted = std::max(wanted, m_list->GetTextExtent(m_list->GetItemText(r, 0)).x + FromDIP(16));
    // The cap at 240 keeps each value column at 100 px or more at 100% scale; the +1 in column 3
    // takes the odd pixel, so both shrinks add up to the growth.
    wanted = std::min(wanted, most);
    m_list->SetColumnWidth(0, wanted);
    m_list->SetColumnWidth(2, FromDIP(150) - (wanted - base) / 2);
    m_list->SetColumnWidth(3, FromDIP(150) - (wanted - base + 1) / 2);
}

wxString CompareDialog::GetRowPage(long row) const
{
    // Out-of-range rows, including -1 for no row, give an empty label.
    return row >= 0 && std::size_t(row) < m_rowPages.size() ? m_rowPages[std::size_t(row)] : wxString();
}

void CompareDialog::ChooseRow(long row)
{
    const wxString page = GetRowPage(row);
    // Does nothing for an empty label or when no chooser has been set.
    if (!page.empty() && m_chooser)
        m_chooser(page);
}
