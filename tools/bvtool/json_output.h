#pragma once
// bvtool's JSON output (dump, diff --json) through nlohmann/json. Objects
// keep the order in which their fields are set. Strings are taken as UTF-8;
// bytes that are not valid UTF-8 come out as U+FFFD, so the text is always
// valid JSON.
#include <string>

#include <nlohmann/json.hpp>

namespace bvtool {

using Json = nlohmann::ordered_json;

// The value as text with two-space indentation, ended by a line feed.
inline std::string JsonText(const Json& value)
{
    return value.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

} // namespace bvtool
