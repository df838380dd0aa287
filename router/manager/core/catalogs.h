#pragma once
// Language choice and message catalogs. The German texts are the catalog
// keys; catalogs are looked up as <program dir>/<lang>/manager.mo and
// <program dir>/<lang>/wxstd.mo (or .../<lang>/LC_MESSAGES/...).
#include <wx/string.h>

namespace bv {

// Language code for the system language's canonical name ("de_DE" -> "de"):
// the part before the first underscore, or "en" when the program directory
// has no subdirectory of that name (or the name is empty).
wxString ChooseLanguage(const wxString& programDir, const wxString& canonicalName);

// The canonical name of the system language as the toolkit sees it (from the
// environment; no system locale of that name needs to exist).
wxString SystemLanguageName();

// Installs the process-wide translations for the language with the catalogs
// "manager" and "wxstd" from the program directory. Needs no system locale
// and shows no message box.
void InstallCatalogs(const wxString& programDir, const wxString& language);

// Replaces the first "%s" of a translated text by an argument. Use it instead
// of wxString::Format for texts that may hold non-ASCII characters.
wxString FillIn(const wxString& text, const wxString& argument);

} // namespace bv
