/*
 * A streaming JSON writer that appends to a text buffer. The Begin and End calls push and pop
 * nesting levels, and every value call first runs BeforeValue to add the comma and the indented
 * new line. Key sets a flag so that the next value follows on the same line. Quote makes a JSON
 * string literal: valid UTF-8 sequences pass through unchanged and each invalid byte becomes
 * U+FFFD. Callers must pair each Begin with its End and give a Key before each value inside an
 * object; the writer itself does not check this.
 */
#include "tools/bvtool/json_writer.h"

#include <cstdio>

namespace bvtool {
namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 when it is not one.
std::size_t Utf8SequenceLength(const std::string& s, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    std::size_t n;
    std::uint32_t cp;
    if (c < 0x80)
        return 1;
    // Lead bytes 0xC0 and 0xC1 can only start overlong two-byte forms, and 0xF5 and above would
    // exceed U+10FFFF, so none of them is accepted.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the string counts as invalid.
    if (i + n > s.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        // Example: E2 82 AC gives 0x2, then 0x82, then 0x20AC. That is at least 0x800, so the
        // length 3 is returned.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // No overlong forms, no surrogates, nothing above U+10FFFF.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

} // namespace

std::string JsonWriter::Quote(const std::string& utf8)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        const std::size_t n = Utf8SequenceLength(utf8, i);
        // Only one byte is skipped, so the next byte is tried as the start of a new sequence.
        if (n == 0) {
            out += "\xEF\xBF\xBD"; // U+FFFD
            ++i;
            continue;
        }
        if (n > 1) {
            out.append(utf8, i, n);
        } else if (c == '"') {
            out += "\\\"";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
        i += n;
    }
    out += '"';
    return out;
}

void JsonWriter::NewLine()
{
    m_out += '\n';
    // Indentation is two spaces per open level. Close pops the level before calling this, so a
    // closing bracket lines up with its parent.
    m_out.append(m_levels.size() * 2, ' ');
}

void JsonWriter::BeforeValue()
{
    // A value right after a key stays on the key's line with no comma.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    // At the top level a value gets neither a comma nor a new line.
    if (!m_levels.empty()) {
        if (!m_levels.back().empty)
            m_out += ',';
        m_levels.back().empty = false;
        NewLine();
    }
}

void JsonWriter::Open(char c)
{
    BeforeValue();
    m_out += c;
    // Each level records whether it is an object and whether it is still empty; the empty flag
    // decides the comma before each later value.
    m_levels.push_back({c == '{', true});
}

void JsonWriter::Close(char c)
{
    const bool empty = m_levels.back().empty;
    m_levels.pop_back();
    // A container that received no values closes on the same line, giving {} or [].
    if (!empty)
        NewLine();
    m_out += c;
}

JsonWriter& JsonWriter::BeginObject()
{
    Open('{');
    return *this;
}

JsonWriter& JsonWriter::EndObject()
{
    Close('}');
    return *this;
}

JsonWriter& JsonWriter::BeginArray()
{
    Open('[');
    return *this;
}

JsonWriter& JsonWriter::EndArray()
{
    Close(']');
    return *this;
}

JsonWriter& JsonWriter::Key(const std::string& name)
{
    BeforeValue();
    m_out += Quote(name);
    m_out += ": ";
    m_afterKey = true;
    return *this;
}

JsonWriter& JsonWriter::String(const std::string& utf8)
{
    BeforeValue();
    m_out += Quote(utf8);
    return *this;
}

JsonWriter& JsonWriter::Int(std::int64_t value)
{
    BeforeValue();
    m_out += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value)
{
    BeforeValue();
    m_out += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Null()
{
    BeforeValue();
    m_out += "null";
    return *this;
}

} // namespace bvtool
