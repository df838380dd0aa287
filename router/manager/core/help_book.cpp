/*
 * Builds up to two candidate paths with BookIn (directory, subdirectory, separator, "manual.htb")
 * and checks that each exists; the fallback is never checked.
 */
#include "core/help_book.h"

#include <wx/filefn.h>
#include <wx/filename.h>

namespace bv {

namespace {
wxString BookIn(const wxString& programDir, const wxString& subdir)
{
    return programDir + subdir + wxFileName::GetPathSeparator() + wxT("manual.htb");
}
} // namespace

wxString LocateHelpBook(const wxString& programDir, const wxString& languageCode)
{
    const wxString book = programDir + wxT("manual.htb");
    // With no language code no file is tested at all.
    if (languageCode.empty())
        return book;
    const wxString own = BookIn(programDir, languageCode);
    if (wxFileExists(own))
        return own;
    // For example "de_AT" with no de_AT book tries programDir + "de/manual.htb" next.
    if (languageCode.Find(wxT('_')) != wxNOT_FOUND) {
        const wxString base = BookIn(programDir, languageCode.BeforeFirst(wxT('_')));
        if (wxFileExists(base))
            return base;
    }
    return book;
}

} // namespace bv
