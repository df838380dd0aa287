// The frame's document commands: new (5002), open (5000), save (5003),
// save as (5004). Printing (1004) is in print_command.cpp.
//
// The record tracks its own changes (DeviceConfig::IsModified): a new, opened
// or read record starts unmodified, a successful save clears the mark, and
// ConfirmDiscard() asks before unsaved changes would be lost. Saving never
// deletes the old file first: the new content replaces it in one rename, and
// a failed save leaves both the file and the mark as they were.
#include "app/main_frame.h"

#include "core/catalogs.h"
#include "app/dialogs/document_ui.h"
#include "app/manager_app.h"
#include "core/safe_save.h"
#include "config/bvtext.h"
#include "config/device_config.h"
#include "config/vocabulary.h"

#include <wx/choicdlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <algorithm>

using namespace bv;

namespace {

void ShowError(wxWindow* parent, const wxString& text)
{
    wxMessageBox(text, BV_CAPTION, wxOK | wxICON_ERROR | wxCENTRE, parent);
}

// Writes record to path; on failure tells the user and keeps the old file.
bool SaveRecord(wxWindow* parent, DeviceConfig& record, const wxString& path)
{
    wxString reason;
    if (WriteFileAtomically(path, record.SaveToBuffer(), &reason)) {
        record.SetModified(false);
        SetDocumentModified(false);
        return true;
    }
    wxLogMessage(wxT("SaveConfig(%s) failed: %s"), path, reason);
    wxString text = FillIn(BV_TR("Die Konfiguration konnte nicht in der Datei „%s“ gespeichert werden."), path) +
                    wxT("\n") + reason;
    if (wxFileExists(path))
        text += wxT("\n\n") + BV_TR("Die bisherige Datei bleibt unverändert.");
    ShowError(parent, text);
    return false;
}

// The choice of "Neu": the toolkit's single-choice dialog, with its list tall
// enough for every offered type (the toolkit sizes it by text lines, which are
// lower than the list's rows, so the last types would need scrolling).
class DeviceTypeDialog : public wxSingleChoiceDialog
{
public:
    DeviceTypeDialog(wxWindow* parent, const wxArrayString& names)
        : wxSingleChoiceDialog(parent, BV_TR("Leere Konfiguration anlegen (nicht sendbar)"),
                               BV_TR("Neue Konfiguration"), names, nullptr, wxCHOICEDLG_STYLE)
    {
        auto* list = dynamic_cast<wxListBox*>(m_listbox);
        if (!list)
            return;
        // A row of the list: the text line plus the padding of a row.
        const int row = list->GetCharHeight() + 6;
        const int border = list->GetSize().y - list->GetClientSize().y;
        list->SetMinSize(wxSize(list->GetBestSize().x, int(names.size()) * row + std::max(border, 4)));
        GetSizer()->SetSizeHints(this);
        Centre();
    }
};

} // namespace

void MainFrame::NewConfiguration()
{
    // New replaces the pages: not from inside a dialog or command of a page.
    if (!MayReplacePages()) {
        wxBell();
        return;
    }
    // The type is always asked for: a new document need not be of the type of
    // the one open now. That type is preselected; when the list does not
    // offer it (a telephone system opened from a file) it is added at the end,
    // so that "Neu" can still make a blank of it.
    std::vector<unsigned> types = OfferedDeviceTypes();
    int preselect = 0;
    if (config) {
        const unsigned current = config->GetDeviceType();
        auto it = std::find(types.begin(), types.end(), current);
        if (it == types.end())
            it = types.insert(types.end(), current);
        preselect = static_cast<int>(it - types.begin());
    }
    wxArrayString names;
    for (unsigned t : types) {
        const wxString name = GetDeviceTypeName(t);
        names.Add(name.empty() ? wxString::Format(wxT("%u"), t) : name);
    }
    DeviceTypeDialog dialog(this, names);
    dialog.SetSelection(preselect);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const int chosen = dialog.GetSelection();
    if (chosen < 0 || static_cast<size_t>(chosen) >= types.size())
        return;
    const unsigned type = types[static_cast<size_t>(chosen)];
    if (!ConfirmDiscard())
        return;

    ClearDocument();
    if (config)
        config->Reset(); // no providers, trace or block bytes of the old record survive
    else
        config = new DeviceConfig;
    config->ApplyDefaults(type);
    config->SetModified(false);
    BuildTree();
    RestartReadInterval();
}

bool MainFrame::MayOpenDocument()
{
    // Opening replaces the pages: not from inside a dialog or command of a
    // page, and not over changes the user wants to keep.
    if (!MayReplacePages()) {
        wxBell();
        return false;
    }
    return ConfirmDiscard();
}

void MainFrame::OpenConfiguration()
{
    if (!MayOpenDocument())
        return;
    const wxString path = GetDocumentUi().ChooseFileToOpen();
    if (path.empty())
        return;
    LoadDocument(path);
}

bool MainFrame::OpenConfigurationFile(const wxString& path)
{
    if (!MayOpenDocument())
        return false;
    // Saving later must reach the same file whatever the working directory.
    wxFileName absolute(path);
    absolute.MakeAbsolute();
    return LoadDocument(absolute.GetFullPath());
}

bool MainFrame::LoadDocument(const wxString& path)
{
    // The file goes into a record of its own: a file that cannot be read or is
    // damaged leaves the current document as it was.
    auto* opened = new DeviceConfig;
    if (!opened->Load(path)) {
        delete opened;
        ShowError(this, FillIn(BV_TR("Die Datei „%s“ kann nicht gelesen werden oder ist keine gültige "
                                     "Konfigurationsdatei."),
                               path) +
                            wxT("\n\n") + BV_TR("Die aktuellen Daten bleiben unverändert."));
        return false;
    }
    fileName = path;
    ClearDocument();
    delete config;
    config = opened;
    config->SetModified(false);
    BuildTree(); // the tree follows the type found in the file
    RestartReadInterval();
    return true;
}

void MainFrame::SaveConfiguration()
{
    if (!config || fileName.empty())
        return;
    StoreCurrentPage();
    SaveRecord(this, *config, fileName);
}

void MainFrame::SaveConfigurationAs()
{
    if (!config)
        return;
    const wxString path = GetDocumentUi().ChooseFileToSave();
    if (path.empty())
        return;
    StoreCurrentPage();
    // The document takes the new name only once it is really stored there.
    if (SaveRecord(this, *config, path))
        fileName = path;
}
