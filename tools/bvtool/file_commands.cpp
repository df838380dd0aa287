/*
 * Implements the configuration-file subcommands and a few helpers the other subcommands share.
 * RunFileCommand parses the arguments and dispatches by name; any name not matched earlier runs
 * check, so the parser decides which names reach it. Loading reads the bytes with the manager's
 * size bound. When the model rejects them, DescribeDamage walks the file layout to name the part
 * that is short or left over. Export opens an existing call log, installs signal handlers and maps
 * each export outcome to a message and an exit code.
 */
#include "tools/bvtool/file_commands.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <wx/filename.h>
#include <wx/log.h>

#include "core/catalogs.h"
#include "core/program_dir.h"
#include "core/safe_save.h"
#include "calllog/store/callexport.h"
#include "calllog/store/calllogdb.h"
#include "config/config_file.h"
#include "config/device_config.h"
#include "config/dialplan_store.h"
#include "config/vocabulary.h"
#include "tools/bvtool/command_line.h"
#include "tools/bvtool/config_json.h"
#include "tools/bvtool/signals.h"

namespace bvtool {
namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }
wxString PathOf(const std::string& arg) { return wxString::FromUTF8(arg.c_str()); }

int Fail(const std::string& message)
{
    std::fprintf(stderr, "bvtool: %s\n", message.c_str());
    return kFailed;
}

int BadUsage(const std::string& message)
{
    std::fprintf(stderr, "bvtool: %s\nusage:\n%s", message.c_str(), FileUsage().c_str());
    return kBadUsage;
}

// Why the file's bytes do not make a complete configuration: walks the layout
// far enough to name the part that is missing or left over.
std::string DescribeDamage(const std::string& bytes)
{
    const std::size_t size = bytes.size();
    const auto at = [&](std::size_t i) { return std::size_t(static_cast<unsigned char>(bytes[i])); };
    // The layout walked here is fixed-size header and main blocks, then a trace text with a
    // variable-width length, then a four-byte little-endian count of provider records, the records
    // themselves, and the word table.
    const std::size_t blocks = bv::kHeaderSize + bv::kMainSize;
    // The minimum quoted in the message assumes a one-byte zero trace length, a zero provider
    // count and the word table. The test itself only needs the first length byte after the blocks.
    if (size < blocks + 1)
        return "file is too short for the header and main blocks (" + std::to_string(size) + " bytes, at least " +
               std::to_string(blocks + 1 + 4 + bv::kWordTableSize) + " needed)";
    std::size_t pos = blocks;
    std::size_t length = at(pos++);
    // Length escapes: a single byte, except that 0xFF announces a two-byte little-endian length,
    // whose value 0xFFFF in turn announces a four-byte one. For example, the bytes FF 2C 01 give
    // 0x012C = 300.
    if (length == 0xFF) {
        if (size < pos + 2)
            return "file ends inside the length of the trace text";
        length = at(pos) | (at(pos + 1) << 8);
        pos += 2;
        if (length == 0xFFFF) {
            if (size < pos + 4)
                return "file ends inside the length of the trace text";
            length = at(pos) | (at(pos + 1) << 8) | (at(pos + 2) << 16) | (at(pos + 3) << 24);
            pos += 4;
        }
    }
    // The preceding checks keep pos within size, so the remaining byte count is compared with the
    // announced length instead of adding the length to pos.
    if (size - pos < length)
        return "file ends inside the trace text (" + std::to_string(length) + " bytes announced, " +
               std::to_string(size - pos) + " present)";
    pos += length;
    if (size - pos < 4)
        return "file ends before the number of provider records";
    const std::size_t count = at(pos) | (at(pos + 1) << 8) | (at(pos + 2) << 16) | (at(pos + 3) << 24);
    pos += 4;
    const std::size_t expected = pos + count * bv::kProviderRecordSize + bv::kWordTableSize;
    // A count the remaining bytes cannot hold fails the division test on its own, without relying
    // on the product in expected.
    if (count > (size - pos) / bv::kProviderRecordSize || size < expected)
        return "file ends before the end of its " + std::to_string(count) + " provider records and the word table (" +
               std::to_string(size) + " bytes, " + std::to_string(expected) + " expected)";
    // Every part fits at this point, so the surplus past the word table is named. For example, a
    // file 10 bytes longer than expected gives "file has 10 bytes after the word table".
    return "file has " + std::to_string(size - expected) + " bytes after the word table";
}

int New(const FileArgs& args)
{
    const unsigned type = args.type;
    const wxString path = PathOf(args.file);
    // Without --force an existing file stops the command before anything is written; with it, the
    // atomic write replaces the file.
    if (!args.force && wxFileName::Exists(path))
        return Fail(args.file + ": the file exists (give --force to replace it)");
    bv::DeviceConfig config;
    // Reset runs first so the type's defaults are applied to a cleared record.
    config.Reset();
    config.ApplyDefaults(type);
    wxString reason;
    if (!bv::WriteFileAtomically(path, config.SaveToBuffer(), &reason))
        return Fail(args.file + ": cannot write the file: " + Utf8(reason));
    std::printf("%s: new configuration of type %u (%s)\n", args.file.c_str(), type,
                Utf8(bv::GetDeviceTypeName(type)).c_str());
    return kOk;
}

int Report(const std::string& path)
{
    // The locale is installed before loading so the report's money, dates and texts match the
    // manager's printout. The exit code is Print's.
    UseManagerLocale();
    bv::DeviceConfig config;
    if (!LoadFile(path, config))
        return kFailed;
    return Print(Utf8(config.BuildReport()));
}

} // namespace

std::string DamagedStoreText(const std::string& path, const bv::DeviceConfig& config)
{
    std::string why;
    // An empty string means the store passed IsDialPlanStoreSendable; callers test for emptiness,
    // and otherwise get the path-prefixed reason.
    if (bv::IsDialPlanStoreSendable(config, &why))
        return std::string();
    return path + ": the dial-plan store of the main block is damaged: " + why;
}

namespace {

// Unlike report, dump does not install the manager's locale before producing its output.
int Dump(const std::string& path)
{
    bv::DeviceConfig config;
    if (!LoadFile(path, config))
        return kFailed;
    return Print(ConfigToJson(config));
}

int Check(const std::string& path)
{
    bv::DeviceConfig config;
    if (!LoadFile(path, config))
        return kFailed;
    const unsigned type = config.GetDeviceType();
    // A file that loads but has a damaged store still fails check with exit 1.
    const std::string damaged = DamagedStoreText(path, config);
    if (!damaged.empty())
        return Fail(damaged);
    const wxString name = bv::GetDeviceTypeName(type);
    // A type without a name prints " unknown" in its place, for example "x.cnf: OK (type 7
    // unknown, 3 providers)".
    std::printf("%s: OK (type %u%s, %d providers)\n", path.c_str(), type,
                name.empty() ? " unknown" : (" " + Utf8(name)).c_str(), config.GetProviderCount());
    return kOk;
}

// export [--calllog DIR] OUT.csv [--unexported] [--mark]: the call-log page's
// export of every row (or of the rows not exported yet) in the page's default
// order, "Start" descending.
int Export(const FileArgs& args)
{
    const bool unexported = args.unexported, mark = args.mark;
    UseManagerLocale();
    bv::DbHandle db = OpenExistingCallLog(args.callLogDir);
    if (!db.IsOpen())
        return kFailed;
    // Ctrl+C or SIGTERM stops the export: no file, no flags.
    SignalProgress progress;
    // The progress object exists before the handlers are installed, and both are in place before
    // the export starts, so a signal at any point during the export is seen by it.
    CatchSignals();
    bv::CallExportOptions options;
    options.unexportedOnly = unexported;
    options.flag = mark;
    options.progress = &progress;
    // Rows are written in SortHistory order, the page's default.
    const bv::CallExportResult result = bv::WriteCallLogExport(db, PathOf(args.file), bv::SortHistory(), options);
    using Outcome = bv::CallExportResult::Outcome;
    const std::string why = Utf8(result.reason);
    // Each failing outcome returns before the summary line, so the summary is printed only for
    // Written and FlagFailed.
    switch (result.outcome) {
    case Outcome::Cancelled:
        return CancelledExit();
    case Outcome::TargetIsStore:
        return Fail(args.file + ": is the call log's own file " + why +
                    "; nothing written (give the export another file name)");
    case Outcome::NotCreated:
        return Fail(args.file + ": cannot create the file: " + why);
    case Outcome::StoreBusy:
        return Fail(args.file + ": the call log is locked by another program (" + why +
                    "); nothing written or flagged, try again in a moment");
    case Outcome::ReadFailed:
        return Fail(args.file + ": the call log could not be read completely (" + why +
                    "); nothing written or flagged (is protocol.db damaged? restore it from a backup)");
    case Outcome::WriteFailed:
        return Fail(args.file + ": cannot write the file: " + why + "; nothing flagged");
    case Outcome::Written:
    // FlagFailed still wrote the file, so it falls through to the summary, which says the rows
    // stay unexported.
    case Outcome::FlagFailed:
        break;
    }
    std::printf("%s: %lld call records exported%s\n", args.file.c_str(), static_cast<long long>(result.rowsWritten),
                mark ? (result.flagged ? ", flagged as exported"
                                       : (", NOT flagged (" + why + "; they stay unexported)").c_str())
                     : "");
    // With --mark, a file written but not flagged exits 1, so scripts do not take the rows as
    // marked.
    return mark && !result.flagged ? kFailed : kOk;
}

} // namespace

// Writes the text to standard output; a failed write (a full disk, a closed
// pipe) is a failure, not a success.
int Print(const std::string& text)
{
    // A short fwrite and a failed fflush both count, because buffered output can fail only at the
    // flush.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        return Fail("cannot write the output");
    return kOk;
}

// Loads the file into config; on failure prints why and returns false.
bool LoadFile(const std::string& path, bv::DeviceConfig& config)
{
    // Read with the manager's bound: an oversized file is refused unread.
    std::string bytes, reason;
    if (!bv::ReadConfigFileBytes(PathOf(path), &bytes, &reason)) {
        Fail(path + ": " + reason);
        return false;
    }
    // LoadFrom works on the raw bytes. DescribeDamage runs only after LoadFrom has rejected them,
    // to explain why.
    if (!config.LoadFrom(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())) {
        Fail(path + ": not a complete configuration file: " + DescribeDamage(bytes));
        return false;
    }
    return true;
}

void UseManagerLocale()
{
    // The empty locale name takes the environment's locale for money and dates. The catalogs are
    // then chosen from the program directory for the environment's language.
    std::setlocale(LC_ALL, "");
    const wxString dir = bv::ProgramDirectory();
    bv::InstallCatalogs(dir, bv::ChooseLanguage(dir, bv::SystemLanguageName()));
}

bv::DbHandle OpenExistingCallLog(const std::string& given)
{
    // An empty --calllog value falls back to the manager's data directory.
    const std::string dir = given.empty() ? Utf8(bv::DataDirectory()) : given;
    const wxString path = PathOf(dir);
    // The file's existence is checked before Open, so a missing protocol.db is reported as a
    // mistake in the path instead of being opened.
    if (!wxFileName::FileExists(wxFileName(path, wxT("protocol.db")).GetFullPath())) {
        Fail(dir + ": no call log (protocol.db) in this directory");
        return bv::DbHandle();
    }
    bv::DbHandle db = bv::CallLogDatabase::Open(path);
    if (!db.IsOpen())
        Fail(dir + ": cannot open the call log");
    return db;
}

std::string FileUsage()
{
    std::string types;
    for (unsigned t : CreatableTypes())
        types += (types.empty() ? "" : ", ") + std::to_string(t);
    return "  bvtool new TYPE FILE.cnf [--force]  new configuration (TYPE: " + types +
           ")\n"
           "  bvtool report FILE.cnf              print the configuration report\n"
           "  bvtool dump FILE.cnf                print the record's fields as JSON\n"
           "  bvtool check FILE.cnf               check that the file is complete and sound\n"
           "  bvtool export [--calllog DIR] OUT.csv [--unexported] [--mark]\n"
           "                                      the call log in DIR (default: the manager's) as\n"
           "                                      the manager exports it; --mark flags exactly the\n"
           "                                      rows written; OUT may not be a file of the call log\n";
}

int RunFileCommand(const std::vector<std::string>& args)
{
    FileArgs parsed;
    std::string error;
    if (!ParseFileArgs(args, &parsed, &error))
        return BadUsage(error);
    const std::string& name = parsed.name;
    if (name == "new")
        return New(parsed);
    if (name == "export")
        return Export(parsed);
    if (name == "report")
        return Report(parsed.file);
    if (name == "dump")
        return Dump(parsed.file);
    // Every name not matched above reaches Check, so ParseFileArgs must only let through names
    // this function handles.
    return Check(parsed.file);
}

} // namespace bvtool
