#include "core/password.h"

namespace bv {

const wchar_t* const kPasswordAlphabet = L" ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÜß0123456789abcdefghijklmnopqrstuvwxyz";
const wchar_t* const kPasswordTable = L"cCgsÖTmjJoBhNax4f6l08SZqOM1Ü7kwzßWFÄAtUIGYQyLrebRPudipEH23nXKv9 5VD";

wxString ScramblePassword(const wxString& text)
{
    static const wxString alphabet(kPasswordAlphabet);
    static const wxString table(kPasswordTable);
    wxString result;
    result.reserve(text.length());
    for (wxUniChar c : text) {
        const int pos = alphabet.Find(c);
        result += pos == wxNOT_FOUND ? c : table[static_cast<size_t>(pos)];
    }
    return result;
}

bool PasswordMatches(const wxString& entry, const wxString& stored)
{
    return ScramblePassword(entry) == stored;
}

} // namespace bv
