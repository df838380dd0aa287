#pragma once
// A small streaming JSON writer for bvtool's dump: objects, arrays, strings,
// integers and booleans, two-space indentation. Strings are taken as UTF-8
// and escaped ('"', '\\', control characters); bytes that are not valid
// UTF-8 become U+FFFD, so the output is always valid UTF-8.
#include <cstdint>
#include <string>
#include <vector>

namespace bvtool {

class JsonWriter
{
public:
    // Containers. Inside an object every value needs a key first (Key()).
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(const std::string& name);

    JsonWriter& String(const std::string& utf8);
    JsonWriter& Int(std::int64_t value);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();

    // Key and value in one call.
    template <class T>
    JsonWriter& Field(const std::string& name, const T& value)
    {
        Key(name);
        return Value(value);
    }

    // The text written so far (complete once every container is closed),
    // ended by a line feed.
    std::string Text() const { return m_out + "\n"; }

    // Escaped string literal with its quotes.
    static std::string Quote(const std::string& utf8);

private:
    JsonWriter& Value(const std::string& s) { return String(s); }
    JsonWriter& Value(const char* s) { return String(s); }
    JsonWriter& Value(bool b) { return Bool(b); }
    template <class T>
    JsonWriter& Value(T n) { return Int(static_cast<std::int64_t>(n)); }

    void BeforeValue();
    void Open(char c);
    void Close(char c);
    void NewLine();

    struct Level
    {
        bool isObject;
        bool empty;
    };
    std::string m_out;
    std::vector<Level> m_levels;
    bool m_afterKey = false;
};

} // namespace bvtool
