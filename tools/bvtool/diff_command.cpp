/*
 * Implements `bvtool diff`. It parses the arguments and installs the manager's locale, then loads
 * both files and refuses either one whose dial-plan store is damaged. It compares them with
 * bv::CompareConfigs and prints the differences as the formatted text or as a JSON document. The
 * exit code carries the outcome: kBadArguments covers parse errors, files that cannot be loaded,
 * damaged stores and a failed write to standard output, not only bad arguments.
 */
#include "tools/bvtool/diff_command.h"

#include <cstdio>

#include "config/config_diff.h"
#include "config/device_config.h"
#include "tools/bvtool/command_line.h"
#include "tools/bvtool/file_commands.h"
#include "tools/bvtool/json_output.h"

namespace bvtool {
namespace {

constexpr int kEqual = 0;
constexpr int kDifferent = 1;
constexpr int kBadArguments = 2;

std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }

int BadUsage(const std::string& message)
{
    // Prints the message, then the file subcommands' usage followed by the diff usage, as one
    // block on standard error.
    std::fprintf(stderr, "bvtool: %s\nusage:\n%s%s", message.c_str(), FileUsage().c_str(), DiffUsage().c_str());
    return kBadArguments;
}

// The device type as both its numeric code and its display name, so a JSON reader gets each
// without a lookup.
Json TypeJson(const bv::DeviceConfig& c)
{
    Json j = Json::object();
    j["code"] = c.GetDeviceType();
    j["name"] = Utf8(c.GetDeviceTypeName());
    return j;
}

// Builds the JSON report: both paths, the scope, both device types, and one entry per difference
// in the order CompareConfigs returned them. Page labels use A's IsPbx, so when the types differ
// the labels follow the first file.
std::string DiffJson(const std::string& pathA, const bv::DeviceConfig& a, const std::string& pathB,
                     const bv::DeviceConfig& b, const std::vector<bv::ConfigDifference>& diffs,
                     const bv::DiffOptions& options)
{
    Json j = Json::object();
    j["a"] = pathA;
    j["b"] = pathB;
    // Any scope other than Send is written as "all".
    j["scope"] = options.scope == bv::DiffScope::Send ? "send" : "all";
    j["deviceTypeA"] = TypeJson(a);
    j["deviceTypeB"] = TypeJson(b);
    j["sameDeviceType"] = a.GetDeviceType() == b.GetDeviceType();
    // Matches the exit code: true exactly when the list of differences is empty.
    j["equal"] = diffs.empty();
    Json list = Json::array();
    for (const bv::ConfigDifference& d : diffs) {
        Json e = Json::object();
        e["page"] = bv::GetDiffPageKey(d.page);
        e["pageLabel"] = Utf8(bv::GetDiffPageLabel(d.page, a.IsPbx()));
        // Any kind other than ReadOnly is written as "setting".
        e["kind"] = d.kind == bv::DiffKind::ReadOnly ? "read-only" : "setting";
        e["item"] = Utf8(d.item);
        // "a" and "b" are the difference's before and after values, that is the value in A and the
        // value in B.
        e["a"] = Utf8(d.before);
        e["b"] = Utf8(d.after);
        list.push_back(e);
    }
    j["differences"] = list;
    return JsonText(j);
}

} // namespace

std::string DiffUsage()
{
    return "  bvtool diff A.cnf B.cnf [--scope all|send] [--unfold] [--json]\n"
           "                                      the differences from A to B by page, one line each;\n"
           "                                      --scope send: only what sending A transfers (header and,\n"
           "                                      for a telephone system, main block), so exit 0 means the\n"
           "                                      device would get the same bytes; --unfold: the read-only\n"
           "                                      data (provider list, word table) line by line (exit 0\n"
           "                                      equal, 1 different, 2 bad arguments, a file that cannot\n"
           "                                      be read or whose dial-plan store is damaged)\n";
}

int RunDiffCommand(const std::vector<std::string>& args)
{
    DiffArgs parsed;
    std::string error;
    if (!ParseDiffArgs(args, &parsed, &error))
        return BadUsage(error);
    const bool json = parsed.json;
    const bv::DiffOptions& options = parsed.options;
    const std::vector<std::string>& files = parsed.files;
    UseManagerLocale();
    bv::DeviceConfig a, b;
    // LoadFile prints its own message. The second file is not loaded when the first one fails.
    if (!LoadFile(files[0], a) || !LoadFile(files[1], b))
        return kBadArguments;
    // A damaged dial-plan store would read as an empty plan: refused as
    // `check` and `write` refuse it.
    for (const auto& [path, config] : {std::pair<const std::string&, const bv::DeviceConfig&>(files[0], a),
                                       std::pair<const std::string&, const bv::DeviceConfig&>(files[1], b)}) {
        const std::string damaged = DamagedStoreText(path, config);
        if (!damaged.empty()) {
            std::fprintf(stderr, "bvtool: %s; not compared\n", damaged.c_str());
            return kBadArguments;
        }
    }
    // A type mismatch is only a note on standard error; the comparison still runs.
    if (a.GetDeviceType() != b.GetDeviceType())
        std::fprintf(stderr, "bvtool: note: %s is of device type %u, %s of type %u; only what both share is compared\n",
                     files[0].c_str(), a.GetDeviceType(), files[1].c_str(), b.GetDeviceType());
    const std::vector<bv::ConfigDifference> diffs = bv::CompareConfigs(a, b, options);
    const std::string text =
        json ? DiffJson(files[0], a, files[1], b, diffs, options) : Utf8(bv::FormatDifferences(diffs, a.IsPbx()));
    // A failed write of the output returns 2 even when the files differ, so a caller never reads a
    // truncated result as a verdict.
    if (Print(text) != 0)
        return kBadArguments;
    return diffs.empty() ? kEqual : kDifferent;
}

} // namespace bvtool
