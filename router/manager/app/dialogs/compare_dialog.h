#pragma once
// "Unterschiede": the differences between two configurations in a list, one
// row each, grouped by the page that shows the value (the page's tree label
// in the first row of its group), with the item and both values.
// Double-clicking a row (or Enter on it) asks the frame to select that page
// in the tree; the dialog stays open.
//
// As the question before sending it has "Übertragen" and "Abbrechen"
// (ShowModal returns wxID_OK or wxID_CANCEL); otherwise only "Schließen".
#include <functional>
#include <vector>

#include <wx/dialog.h>

#include "config/config_diff.h"

class wxListCtrl;

class CompareDialog : public wxDialog
{
public:
    enum Purpose { kShow, kAskBeforeSending };

    // beforeTitle/afterTitle head the two value columns (e.g. "Aktuelle
    // Konfiguration", the other file's name, "Gerät"). isPbx chooses the
    // labels of the device-information page.
    CompareDialog(wxWindow* parent, const std::vector<bv::ConfigDifference>& diffs, bool isPbx,
                  const wxString& beforeTitle, const wxString& afterTitle, Purpose purpose);

    // Called with the tree label of the page of a double-clicked row.
    void SetPageChooser(std::function<void(const wxString& pageLabel)> chooser) { m_chooser = std::move(chooser); }

    wxListCtrl* GetList() const { return m_list; }
    // The tree label of the page of a row.
    wxString GetRowPage(long row) const;
    // What a double-click on the row does.
    void ChooseRow(long row);

private:
    std::vector<wxString> m_rowPages;
    std::function<void(const wxString&)> m_chooser;
    wxListCtrl* m_list = nullptr;
};
