/*
 * Builds the dialog for a new extension: a digits-only number field, a port combo box and a kind
 * combo box, each tied by a validator to a member string. On OK the validators copy the fields
 * into those members. The caller's check then receives the number, with port and kind turned into
 * numbers by GetPort and GetKind. Only the check's acceptance lets the dialog close. Port and kind
 * are found again by position and by name in the offered lists.
 */
#include "pages/new_extension_dialog.h"

#include <utility>

#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>

#include "config/bvtext.h"
#include "config/vocabulary.h"
#include "pages/base/validators.h"

namespace bv {

NewExtensionDialog::NewExtensionDialog(wxWindow* parent, const wxArrayString& portNames, bool pointToPoint,
                                       int maxLength, Check check)
    : wxDialog(parent, wxID_ANY, BV_TR("Neue Durchwahl anlegen"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      portNames(portNames), check(std::move(check))
{
    // The first port is preselected; with no ports the combo box starts empty and GetPort yields
    // 0.
    portName = portNames.IsEmpty() ? wxString() : portNames[0];
    // Kind 2 is preselected because it is always the first entry of the kind list.
    kindName = GetEntryKindName(2);
    wxArrayString kinds;
    kinds.Add(GetEntryKindName(2));
    if (pointToPoint)
        kinds.Add(GetEntryKindName(3));
    kinds.Add(GetEntryKindName(4));

    // Two columns, label and field; column 1 grows so the fields stretch with the dialog's width.
    wxFlexGridSizer* grid = new wxFlexGridSizer(2, 4, 8);
    grid->AddGrowableCol(1);
    auto label = [&](const char* text) {
        grid->Add(new wxStaticText(this, wxID_ANY, BV_TR(text)), 0, wxALIGN_CENTER_VERTICAL);
    };
    label(BV_TRN("&Durchwahl"));
    // Digits only: a dial string of the plan.
    grid->Add(new wxTextCtrl(this, kIdNumber, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                             RequiredTextValidator(wxFILTER_DIGITS, &number, maxLength)),
              0, wxEXPAND);
    label(BV_TRN("&Anschluss"));
    grid->Add(new wxComboBox(this, kIdPort, portName, wxDefaultPosition, wxDefaultSize, portNames,
                             wxCB_READONLY | wxCB_DROPDOWN, wxGenericValidator(&portName)),
              0, wxEXPAND);
    label(BV_TRN("A&rt der Durchwahl"));
    grid->Add(new wxComboBox(this, kIdKind, kindName, wxDefaultPosition, wxDefaultSize, kinds,
                             wxCB_READONLY | wxCB_DROPDOWN, wxGenericValidator(&kindName)),
              0, wxEXPAND);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 1, wxEXPAND | wxALL, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(sizer);
    CentreOnParent();
    FindWindow(kIdNumber)->SetFocus();
}

bool NewExtensionDialog::TransferDataFromWindow()
{
    if (!wxDialog::TransferDataFromWindow())
        return false;
    // An empty check accepts any input that passed the validators.
    if (!check || check(this, number, GetPort(), GetKind()))
        return true;
    // Refused: the input stays for correction.
    if (wxTextCtrl* field = dynamic_cast<wxTextCtrl*>(FindWindow(kIdNumber))) {
        field->SetFocus();
        field->SelectAll();
    }
    return false;
}

int NewExtensionDialog::GetPort() const
{
    const int index = portNames.Index(portName);
    // The second name has index 1 and gives port 2; a name not in the list gives 0.
    return index == wxNOT_FOUND ? 0 : index + 1;
}

int NewExtensionDialog::GetKind() const
{
    // Searches kinds 1 to 4 although only 2 to 4 are offered; an empty or unknown name gives 0.
    for (int k = 1; k <= 4; ++k)
        if (GetEntryKindName(k) == kindName)
            return k;
    return 0;
}

} // namespace bv
