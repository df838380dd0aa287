#include "core/password.h"

#include "core/settings.h"

#include <wx/log.h>

#include <crypt.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

namespace bv {

const std::vector<const char*> kPasswordHashMethods = {"$y$", "$6$"};

const wchar_t* const kPasswordAlphabet = L" ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÜß0123456789abcdefghijklmnopqrstuvwxyz";
const wchar_t* const kPasswordTable = L"cCgsÖTmjJoBhNax4f6l08SZqOM1Ü7kwzßWFÄAtUIGYQyLrebRPudipEH23nXKv9 5VD";

namespace {

// crypt's working area is large (tens of kilobytes) and must start zeroed;
// it holds traces of the phrase afterwards, so it is cleared on the way out.
struct CryptArea
{
    CryptArea() : data(std::make_unique<crypt_data>()) {}
    ~CryptArea() { explicit_bzero(data.get(), sizeof(crypt_data)); }
    std::unique_ptr<crypt_data> data;
};

// The hash of phrase with the method and salt of setting, or empty when
// crypt refuses the setting (an unknown method, a damaged value).
std::string Crypt(const std::string& phrase, const char* setting)
{
    CryptArea area;
    const char* out = crypt_rn(phrase.c_str(), setting, area.data.get(), sizeof(crypt_data));
    // Failure is a null pointer, or with some libraries a text starting with '*'.
    if (!out || out[0] != '$')
        return std::string();
    return out;
}

// Equal contents, in a time that depends only on the lengths.
bool SameBytes(const std::string& a, const std::string& b)
{
    const std::size_t n = a.size() > b.size() ? a.size() : b.size();
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= static_cast<unsigned char>(x ^ y);
    }
    return diff == 0;
}

std::string Utf8(const wxString& text)
{
    const wxScopedCharBuffer buf = text.utf8_str();
    return std::string(buf.data(), buf.length());
}

} // namespace

bool HashPassword(const wxString& text, wxString* hash, wxString* error, const std::vector<const char*>& methods)
{
    if (text.empty()) {
        *hash = wxString();
        return true;
    }
    std::string phrase = Utf8(text);
    wxString reasons;
    for (const char* method : methods) {
        // A null random source makes the library take the salt from the
        // kernel's random generator.
        char setting[CRYPT_GENSALT_OUTPUT_SIZE];
        errno = 0;
        if (!crypt_gensalt_rn(method, 0, nullptr, 0, setting, sizeof setting)) {
            const int err = errno;
            reasons += wxString::Format(wxT("%s%s: no salt (%s)"), reasons.empty() ? wxT("") : wxT("; "),
                                        wxString::FromUTF8(method), wxString::FromUTF8(std::strerror(err)));
            continue;
        }
        const std::string out = Crypt(phrase, setting);
        if (out.empty()) {
            reasons += wxString::Format(wxT("%s%s: crypt refused the method"), reasons.empty() ? wxT("") : wxT("; "),
                                        wxString::FromUTF8(method));
            continue;
        }
        explicit_bzero(phrase.data(), phrase.size());
        *hash = wxString::FromUTF8(out.c_str());
        return true;
    }
    explicit_bzero(phrase.data(), phrase.size());
    *error = reasons.empty() ? wxString(wxT("no hash method given")) : reasons;
    return false;
}

bool IsPasswordHash(const wxString& stored)
{
    // Every modern crypt string is "$<method>$..."; the old form never has a
    // '$' (the change dialog lets only letters and digits through).
    return stored.length() > 2 && stored[0] == '$' && stored.find('$', 1) != wxString::npos;
}

PasswordMatch MatchPassword(const wxString& entry, const wxString& stored)
{
    if (stored.empty())
        return entry.empty() ? PasswordMatch::Yes : PasswordMatch::No;
    if (IsPasswordHash(stored)) {
        std::string phrase = Utf8(entry);
        const std::string expected = Utf8(stored);
        const std::string got = Crypt(phrase, expected.c_str());
        explicit_bzero(phrase.data(), phrase.size());
        return !got.empty() && SameBytes(got, expected) ? PasswordMatch::Yes : PasswordMatch::No;
    }
    return SameBytes(Utf8(ScramblePassword(entry)), Utf8(stored)) ? PasswordMatch::YesOldForm : PasswordMatch::No;
}

bool CheckStoredPassword(const wxString& entry)
{
    const wxString stored = settings::Read(settings::Password);
    const PasswordMatch match = MatchPassword(entry, stored);
    if (match == PasswordMatch::YesOldForm) {
        wxString error;
        if (StorePassword(entry, &error))
            wxLogMessage(wxT("manager password: the old reversible form was replaced by a salted hash"));
        else
            wxLogMessage(wxT("manager password: kept in the old reversible form, no hash could be made: %s"), error);
    }
    return match != PasswordMatch::No;
}

bool StorePassword(const wxString& text, wxString* error)
{
    wxString hash;
    if (!HashPassword(text, &hash, error))
        return false;
    settings::Write(settings::Password, hash);
    return true;
}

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

} // namespace bv
