#pragma once
// "Unterschiede": the differences between two configurations in a list, one
// row each, grouped by the page that shows the value (the group's label in
// the first row of its group), with the item and both values. The settings
// come first; data that no page edits and no send transfers (provider list,
// word table) follows, folded into one row per block. When the unfolded
// rows are given, the check box "Nur gelesene Daten einzeln zeigen" switches
// between the two.
// Double-clicking a row (or Enter on it) asks the frame to select that page
// in the tree; the dialog stays open.
//
// As the question before sending it has "Übertragen" and "Abbrechen"
// (ShowModal returns wxID_OK or wxID_CANCEL); otherwise only "Schließen".
#include <functional>
#include <vector>

#include <wx/dialog.h>

#include "config/config_diff.h"

class wxCheckBox;
class wxListCtrl;
class wxStaticText;

class CompareDialog : public wxDialog
{
public:
    enum Purpose { kShow, kAskBeforeSending };

    // beforeTitle/afterTitle head the two value columns (e.g. "Aktuelle
    // Konfiguration", the other file's name, "Gerät"). isPbx chooses the
    // labels of the device-information page. unfolded: the same comparison
    // with the read-only blocks line by line (none: no check box).
    CompareDialog(wxWindow* parent, const std::vector<bv::ConfigDifference>& diffs, bool isPbx,
                  const wxString& beforeTitle, const wxString& afterTitle, Purpose purpose,
                  const std::vector<bv::ConfigDifference>* unfolded = nullptr);

    // Called with the tree label of the page of a double-clicked row.
    void SetPageChooser(std::function<void(const wxString& pageLabel)> chooser) { m_chooser = std::move(chooser); }

    wxListCtrl* GetList() const { return m_list; }
    // The check box that unfolds the read-only data (null when there is none).
    wxCheckBox* GetUnfoldCheck() const { return m_unfold; }
    // The tree label of the page of a row.
    wxString GetRowPage(long row) const;
    // What a double-click on the row does.
    void ChooseRow(long row);

private:
    void Fill(const std::vector<bv::ConfigDifference>& diffs);

    std::vector<bv::ConfigDifference> m_folded, m_unfolded;
    bool m_isPbx;
    Purpose m_purpose;
    std::vector<wxString> m_rowPages;
    std::function<void(const wxString&)> m_chooser;
    wxListCtrl* m_list = nullptr;
    wxStaticText* m_intro = nullptr;
    wxCheckBox* m_unfold = nullptr;
};
