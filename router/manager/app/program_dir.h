#pragma once
// The program directory: where the manager keeps its catalogs, help book,
// call-log database, print assets and crash report.
#include <wx/string.h>

namespace bv {

// Directory of the running executable with a trailing separator, taken from
// /proc/self/exe (the first argument may be a bare name found through PATH);
// falls back to the toolkit's executable path.
wxString ProgramDirectory();

// ProgramDirectory() + name.
wxString ProgramFile(const wxString& name);

} // namespace bv
