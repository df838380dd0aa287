/*
 * Builds the send group shared by the connection settings dialogs, and writes its check box back
 * to the settings store. The caller keeps the box returned through check and passes it to
 * ApplySendCheck when OK is pressed.
 */
#include "com/ui/send_check_group.h"

#include <wx/checkbox.h>
#include <wx/statbox.h>

#include "core/settings.h"
#include "config/bvtext.h"
#include "pages/base/page_util.h"

namespace bv {

wxStaticBoxSizer* SendCheckGroup(wxWindow* parent, wxCheckBox** check)
{
    auto* group = new wxStaticBoxSizer(wxHORIZONTAL, parent, BV_TR("Konfiguration übertragen"));
    wxStaticBox* box = group->GetStaticBox();
    AddLabel(group, box, BV_TR("Gerät vorher auslesen"));
    *check = new wxCheckBox(box, wxID_ANY, BV_TR("Vor dem Übertragen &Unterschiede anzeigen"));
    (*check)->SetValue(settings::Read(settings::DiffBeforeSend));
    group->Add(*check, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    return group;
}

void ApplySendCheck(const wxCheckBox* check)
{
    settings::Write(settings::DiffBeforeSend, check->GetValue());
}

} // namespace bv
