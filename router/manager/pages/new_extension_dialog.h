#pragma once
// "Neue Durchwahl anlegen": asks for the number, port and kind of a new
// extension. The dialog only collects the input; the extensions page checks
// it against the dial plan and stores it.
#include <wx/arrstr.h>
#include <wx/dialog.h>

namespace bv {

class NewExtensionDialog : public wxDialog
{
public:
    enum { kIdNumber = 1200, kIdPort = 1201, kIdKind = 1202 };

    // portNames: the device's ports in port order. The kind "Zentrale" is
    // offered only on a point-to-point line.
    NewExtensionDialog(wxWindow* parent, const wxArrayString& portNames, bool pointToPoint);

    const wxString& GetNumber() const { return number; }
    // 1-based port of the chosen port name (0 when none matches).
    int GetPort() const;
    // The entry kind (2 to 4) of the chosen kind name (0 when none matches).
    int GetKind() const;

private:
    wxArrayString portNames;
    wxString number;
    wxString portName;
    wxString kindName;
};

} // namespace bv
