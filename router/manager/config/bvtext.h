#pragma once
// Texts. The sources are UTF-8; the program never relies on the C library's
// locale to turn a char* into a wxString (under the C locale that yields an
// empty string). German user texts are the catalog keys.
#include <wx/string.h>
#include <wx/translation.h>

// A user-visible German text, looked up in the catalogs "manager" and "wxstd".
#define BV_TR(s) wxGetTranslation(wxString::FromUTF8(s))
// Marks a German text for the catalogs where it is kept in a table or passed
// on as a plain char* and translated later with BV_TR(variable); expands to
// the literal itself.
#define BV_TRN(s) s
// A literal that is not translated (log texts, settings keys, file names, SQL).
#define BV_U8(s) wxString::FromUTF8(s)

// The application's caption: frame title and caption of every message box.
#define BV_CAPTION BV_TR("Brindeval Manager")
