/*
 * Picks a language code from the toolkit's view of the system language and installs the
 * process-wide translations from the program directory. It also fills a single argument into a
 * translated text.
 */
#include "core/catalogs.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/translation.h>
#include <wx/uilocale.h>

namespace bv {

wxString ChooseLanguage(const wxString& programDir, const wxString& canonicalName)
{
    // "de_DE" gives "de", and a name without '_' is used whole; programDir is joined with no
    // separator, so it must already end in one.
    wxString code = canonicalName.BeforeFirst(wxT('_'));
    if (code.empty() || !wxFileName::DirExists(programDir + code))
        return wxT("en");
    return code;
}

wxString SystemLanguageName()
{
    int lang = wxUILocale::GetSystemLanguage();
    // An unknown or default language gives an empty name, which ChooseLanguage turns into "en".
    if (lang == wxLANGUAGE_UNKNOWN || lang == wxLANGUAGE_DEFAULT)
        return wxString();
    return wxUILocale::GetLanguageCanonicalName(lang);
}

void InstallCatalogs(const wxString& programDir, const wxString& language)
{
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(programDir);
    auto* translations = new wxTranslations;
    wxTranslations::Set(translations); // deletes the previous one
    translations->SetLanguage(language);
    // The manager's keys are German, the toolkit's English.
    translations->AddCatalog(wxT("manager"), wxLANGUAGE_GERMAN);
    translations->AddCatalog(wxT("wxstd"), wxLANGUAGE_ENGLISH_US);
}

wxString FillIn(const wxString& text, const wxString& argument)
{
    wxString result = text;
    // Replaces only the first "%s" and reads no other format codes, so any other '%' in the text
    // or the argument stays as it is.
    result.Replace(wxT("%s"), argument, false);
    return result;
}

} // namespace bv
