#pragma once
// Device strings are Windows-1252. These are the only conversions between the
// device's bytes and wxString; call them at the boundaries (record, files, CSV).
#include <string>
#include <wx/string.h>

namespace bv {

// Bytes in cp1252 to text. The five codes that cp1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same value.
wxString FromCp1252(const char* bytes, std::size_t length);
inline wxString FromCp1252(const std::string& bytes) { return FromCp1252(bytes.data(), bytes.size()); }

// Text to cp1252 bytes. A character cp1252 cannot hold becomes '?'.
std::string ToCp1252(const wxString& text);

// One character each way; ToCp1252Char returns -1 when cp1252 lacks it.
wchar_t Cp1252ToUnicode(unsigned char c);
int UnicodeToCp1252(wchar_t c);

} // namespace bv
