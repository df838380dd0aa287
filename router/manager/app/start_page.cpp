/*
 * Builds the start panel at the parent's client size, with the start picture at 350 by 371 pixels
 * between two stretch spacers that centre it vertically.
 */
#include "app/start_page.h"

#include "resources/pictures.h"

#include <wx/sizer.h>
#include <wx/statbmp.h>

StartPage::StartPage(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, parent->GetClientSize(), wxTAB_TRAVERSAL | wxNO_BORDER)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddStretchSpacer();
    sizer->Add(new wxStaticBitmap(this, wxID_ANY, bv::LoadPicture(bv::kStartPicture), wxDefaultPosition, wxSize(350, 371)),
               0, wxALIGN_CENTER_HORIZONTAL);
    sizer->AddStretchSpacer();
    SetSizer(sizer);
}
