#pragma once
// "Neue Durchwahl anlegen": asks for the number, port and kind of a new
// extension. The dialog collects the input; the extensions page checks it
// against the dial plan (through the check given to the dialog) and stores
// it. OK closes the dialog only when the check accepts the input; otherwise
// the check has said why and the dialog stays open with the input kept, the
// number selected for correction.
#include <functional>
#include <wx/arrstr.h>
#include <wx/dialog.h>

namespace bv {

class NewExtensionDialog : public wxDialog
{
public:
    enum { kIdNumber = 1200, kIdPort = 1201, kIdKind = 1202 };

    // number, 1-based port (0 when none matches), kind (0 when none matches).
    // Returns true to accept; on false it has told the user why.
    using Check = std::function<bool(wxWindow* dialog, const wxString& number, int port, int kind)>;

    // portNames: the device's ports in port order. The kind "Zentrale" is
    // offered only on a point-to-point line. The number takes digits only,
    // at most maxLength of them (0: no limit).
    NewExtensionDialog(wxWindow* parent, const wxArrayString& portNames, bool pointToPoint, int maxLength = 0,
                       Check check = Check());

    // The toolkit's transfer, then the check.
    bool TransferDataFromWindow() override;

    const wxString& GetNumber() const { return number; }
    // 1-based port of the chosen port name (0 when none matches).
    int GetPort() const;
    // The entry kind (2 to 4) of the chosen kind name (0 when none matches).
    int GetKind() const;

private:
    wxArrayString portNames;
    Check check;
    wxString number;
    wxString portName;
    wxString kindName;
};

} // namespace bv
