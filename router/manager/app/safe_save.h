#pragma once
// Replacing a file without ever losing it: the new content goes into a
// temporary file beside the target, which is flushed to disk and then
// renamed over the target in one step. When anything fails the temporary
// file is removed and the target is left exactly as it was.
#include <string>

#include <wx/string.h>

namespace bv {

// Writes bytes to path as described above. The new file keeps the access
// rights of the file it replaces (a new file gets the usual rights under the
// process umask); a symbolic link stays a link and its target is replaced.
// On failure returns false and, when reason is given, stores
// the system's text for the cause.
bool WriteFileAtomically(const wxString& path, const std::string& bytes, wxString* reason = nullptr);

} // namespace bv
