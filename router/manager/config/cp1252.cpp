/*
 * Converts between Windows-1252 bytes and wide characters. Only bytes 0x80..0x9F differ from the
 * identity mapping, and those are looked up in a 32-entry table. The string functions apply the
 * single-character mappings one character at a time.
 */
#include "config/cp1252.h"

namespace bv {
namespace {

// 0x80..0x9F; zero marks an undefined code.
const wchar_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

} // namespace

wchar_t Cp1252ToUnicode(unsigned char c)
{
    if (c >= 0x80 && c < 0xA0 && kHigh[c - 0x80] != 0)
        return kHigh[c - 0x80];
    return static_cast<wchar_t>(c);
}

int UnicodeToCp1252(wchar_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    // A character outside both identity ranges is searched for in the table; a hit at index i
    // gives byte 0x80 + i.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return 0x80 + i;
    // A C1 control whose table entry is zero maps back to itself, so FromCp1252 output converts
    // back to the same byte.
    if (c >= 0x80 && c < 0xA0 && kHigh[c - 0x80] == 0)
        return static_cast<int>(c);
    return -1;
}

wxString FromCp1252(const char* bytes, std::size_t length)
{
    wxString out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i)
        out += Cp1252ToUnicode(static_cast<unsigned char>(bytes[i]));
    return out;
}

std::string ToCp1252(const wxString& text)
{
    std::string out;
    out.reserve(text.length());
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        int b = UnicodeToCp1252(static_cast<wchar_t>((*it).GetValue()));
        // -1 becomes '?', so the output has exactly one byte per wxString character.
        out += static_cast<char>(b < 0 ? '?' : b);
    }
    return out;
}

} // namespace bv
