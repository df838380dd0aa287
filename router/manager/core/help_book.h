#pragma once
// Where the help book "manual.htb" is found: in the subdirectory of the
// language in use when one holds it, else in the program directory.
#include <wx/string.h>

namespace bv {

// programDir ends with a separator. languageCode is the short name of the
// language in use ("de", "en", "de_AT"; empty = none): programDir +
// languageCode + "/manual.htb" wins when it exists, then programDir + the part
// before the first underscore + "/manual.htb"; otherwise programDir +
// "manual.htb", whether it exists or not.
wxString LocateHelpBook(const wxString& programDir, const wxString& languageCode);

} // namespace bv
