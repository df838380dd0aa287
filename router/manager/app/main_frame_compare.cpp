// The main frame's comparisons: the current configuration against a file
// ("Vergleichen..."), against the device ("Mit Gerät vergleichen") and, when
// the setting asks for it, before "Konfiguration senden". The other side is
// always a record of its own that is never adopted. The first two show
// everything a read brings; the check before sending only what a send
// transfers, so "nothing to transfer" means the device has those bytes.
#include "app/main_frame.h"

#include <memory>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include "core/catalogs.h"
#include "app/dialogs/compare_dialog.h"
#include "app/dialogs/document_ui.h"
#include "app/page_descriptor.h"
#include "com/connection/commands.h"
#include "config/bvtext.h"
#include "config/config_diff.h"
#include "config/config_file.h"
#include "config/device_config.h"

using namespace bv;

namespace {

// Depth-first search for the item with this label below parent.
wxTreeItemId FindItem(wxTreeCtrl* tree, const wxTreeItemId& parent, const wxString& label)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree->GetFirstChild(parent, cookie); item.IsOk();
         item = tree->GetNextChild(parent, cookie)) {
        if (tree->GetItemText(item) == label)
            return item;
        const wxTreeItemId found = FindItem(tree, item, label);
        if (found.IsOk())
            return found;
    }
    return wxTreeItemId();
}

} // namespace

bool MainFrame::SelectPageByLabel(const wxString& label)
{
    if (!tree || !tree->GetRootItem().IsOk())
        return false;
    const wxTreeItemId item = FindItem(tree, tree->GetRootItem(), label);
    if (!item.IsOk())
        return false;
    tree->SelectItem(item);
    tree->EnsureVisible(item);
    return true;
}

int MainFrame::ShowDifferences(const DeviceConfig& other, const wxString& otherTitle, bool askBeforeSending)
{
    DiffOptions options;
    options.scope = askBeforeSending ? DiffScope::Send : DiffScope::All;
    if (!askBeforeSending) {
        // A damaged dial-plan store would read as an empty plan: not
        // compared, as it is not sent. (Before sending, the device's store
        // is compared as bytes, so a damaged one can still be replaced.)
        std::string why;
        const bool currentSound = IsDialPlanStoreSendable(*config, &why);
        if (!currentSound || !IsDialPlanStoreSendable(other, &why)) {
            const wxString text =
                currentSound ? FillIn(BV_TR("Die Telefonanlagen-Daten von „%s“ sind beschädigt:"), otherTitle)
                             : BV_TR("Die Telefonanlagen-Daten der aktuellen Konfiguration sind beschädigt:");
            wxLogMessage(wxT("Compare refused: dial-plan store damaged: %s"), wxString::FromUTF8(why));
            wxMessageBox(text + wxT("\n") + wxString::FromUTF8(why) + wxT("\n") +
                             BV_TR("Sie würden als leerer Rufnummernplan erscheinen; es wird deshalb nicht verglichen."),
                         BV_CAPTION, wxOK | wxICON_ERROR | wxCENTRE, this);
            return wxID_CANCEL;
        }
    }
    const std::vector<ConfigDifference> diffs = CompareConfigs(*config, other, options);
    if (diffs.empty()) {
        wxMessageBox(askBeforeSending ? BV_TR("Die Konfiguration im Gerät stimmt mit der aktuellen überein. "
                                              "Es gibt nichts zu übertragen.")
                                      : BV_TR("Keine Unterschiede gefunden."),
                     BV_CAPTION, wxOK | wxICON_INFORMATION | wxCENTRE, this);
        return wxID_CANCEL;
    }
    std::vector<ConfigDifference> unfolded;
    if (!askBeforeSending) {
        options.unfold = true;
        unfolded = CompareConfigs(*config, other, options);
    }
    CompareDialog dialog(this, diffs, config->IsPbx(), BV_TR("Aktuelle Konfiguration"), otherTitle,
                         askBeforeSending ? CompareDialog::kAskBeforeSending : CompareDialog::kShow,
                         askBeforeSending ? nullptr : &unfolded);
    dialog.SetPageChooser([this](const wxString& page) { SelectPageByLabel(page); });
    return dialog.ShowModal();
}

void MainFrame::CompareWithFile()
{
    if (!config)
        return;
    StoreCurrentPage(); // the comparison sees what the page shows
    const wxString path = GetDocumentUi().ChooseFileToCompare();
    if (path.empty())
        return;
    DeviceConfig other;
    if (!other.Load(path)) {
        wxMessageBox(FillIn(BV_TR("Die Datei „%s“ kann nicht gelesen werden oder ist keine gültige "
                                  "Konfigurationsdatei."),
                            path),
                     BV_CAPTION, wxOK | wxICON_ERROR | wxCENTRE, this);
        return;
    }
    ShowDifferences(other, wxFileName(path).GetFullName(), false);
}

void MainFrame::CompareWithDevice()
{
    if (!config || !link)
        return;
    StoreCurrentPage();
    // A read of its own: the current record and the pages stay as they are;
    // the call records the device sends are stored as after any command.
    DeviceConfig device;
    if (link->ReadConfig(&device) != kCommandSuccess)
        return; // the command layer has told the user
    ShowDifferences(device, BV_TR("Gerät"), false);
}

bool MainFrame::ConfirmSendAfterCompare()
{
    DeviceConfig device;
    if (link->ReadConfig(&device) != kCommandSuccess)
        return false;
    return ShowDifferences(device, BV_TR("Gerät"), true) == wxID_OK;
}
