/*
 * Exercises the binary configuration file that DeviceConfig writes and reads. The file holds, in
 * order, a fixed header block, a fixed main block, a length-prefixed trace, a 32-bit provider
 * count with 44-byte records, and a word table. Helpers in the anonymous namespace fill a record
 * with distinct bytes, move raw bytes to and from files, capture wx log output and provide a
 * throwaway directory. The tests check byte-exact round trips through buffers, files and streams.
 * They check that truncated, inconsistent or oversized input is refused with the record left
 * reset, which log lines each failure produces, and when a damaged dial-plan store blocks sending.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "config/config_file.h"
#include "config/device_config.h"
#include "config/dialplan_store.h"

using bv::DeviceConfig;

namespace {

// Reads the whole file as binary into a string; a file that cannot be opened yields an empty
// string.
std::string ReadFile(const wxString& path)
{
    std::ifstream in(static_cast<const char*>(path.fn_str()), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces the file's contents with exactly these bytes, creating the file if needed.
void WriteFile(const wxString& path, const std::string& bytes)
{
    std::ofstream out(static_cast<const char*>(path.fn_str()), std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// Loads from an in-memory buffer so tests can feed hand-edited byte strings without touching disk.
bool LoadBytes(DeviceConfig& c, const std::string& bytes)
{
    return c.LoadFrom(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// A record with distinct bytes everywhere the file carries.
void Fill(DeviceConfig& c, std::size_t traceLength, int providers)
{
    // Starts from a reset record so providers from an earlier call are not kept underneath the new
    // ones.
    c.Reset();
    std::string h(bv::kHeaderSize, '\0'), m(bv::kMainSize, '\0');
    // Each block gets a different arithmetic pattern, so a byte saved or loaded at the wrong
    // offset changes the output.
    for (std::size_t i = 0; i < h.size(); ++i)
        h[i] = char(i * 7 + 1);
    for (std::size_t i = 0; i < m.size(); ++i)
        m[i] = char(i * 13 + 5);
    c.WriteHeaderBytes(0, reinterpret_cast<const std::uint8_t*>(h.data()), h.size());
    c.WriteMainBytes(0, reinterpret_cast<const std::uint8_t*>(m.data()), m.size());
    // Multiplying by 257 puts the index into both bytes of each word, e.g. word 2 is 517 = 0x0205,
    // so a swapped byte order shows up.
    for (std::size_t i = 0; i < bv::kWordCount; ++i)
        c.SetWord(i, std::uint16_t(i * 257 + 3));
    std::string trace(traceLength, 'x');
    for (std::size_t i = 0; i < traceLength; ++i)
        trace[i] = char(0x20 + i % 200);
    c.SetTraceBytes(trace);
    for (int p = 0; p < providers; ++p) {
        DeviceConfig::ProviderRecord r;
        // Each provider's bytes start at p*31, so records differ from one another and a reordering
        // would be caught.
        for (std::size_t i = 0; i < r.size(); ++i)
            r[i] = std::uint8_t(p * 31 + i);
        c.AddProviders(r.data(), 1);
    }
}

// Collects each formatted log message in order so tests can compare the exact lines a failed load
// or save emits; it must be the active target and be flushed before its messages are read.
class CaptureLog : public wxLog
{
public:
    std::vector<wxString> messages;

protected:
    void DoLogRecord(wxLogLevel, const wxString& msg, const wxLogRecordInfo&) override { messages.push_back(msg); }
};

// Creates a fresh directory from the mkdtemp template and removes it, with everything in it, when
// the object goes out of scope.
class TempDir
{
public:
    TempDir()
    {
        char tmpl[] = "/tmp/bvcfgXXXXXX";
        path = wxString::FromUTF8(mkdtemp(tmpl));
    }
    ~TempDir() { wxFileName::Rmdir(path, wxPATH_RMDIR_RECURSIVE); }
    // Joins with a forward slash, so paths assume a POSIX file system.
    wxString File(const char* name) const { return path + wxT("/") + wxString::FromUTF8(name); }
    wxString path;
};

} // namespace

// Trace lengths below 255 take one length byte; from 255 to 65534 an 0xFF marker and a 16-bit
// little-endian length; from 65535 a three-byte 0xFF marker and a 32-bit little-endian length. The
// cases sit on each boundary, e.g. 70000 = 0x00011170 is written 70 11 01 00 after the marker.
TEST(ConfigFile, LengthEncodingsRoundTrip)
{
    struct Case { std::size_t length; std::string prefix; };
    const Case cases[] = {
        {0, std::string("\x00", 1)},
        {254, std::string("\xFE")},
        {255, std::string("\xFF\xFF\x00", 3)},
        {65534, std::string("\xFF\xFE\xFF")},
        {65535, std::string("\xFF\xFF\xFF\xFF\xFF\x00\x00", 7)},
        {70000, std::string("\xFF\xFF\xFF\x70\x11\x01\x00", 7)},
    };
    for (const Case& k : cases) {
        DeviceConfig c;
        Fill(c, k.length, 3);
        std::string bytes = c.SaveToBuffer();
        // Header 452, main 6434, the length prefix, the trace, the 4-byte provider count, three
        // 44-byte records and the 242-byte word table; for length 0 that is 7265.
        ASSERT_EQ(bytes.size(), 452 + 6434 + k.prefix.size() + k.length + 4 + 3 * 44 + 242) << k.length;
        // The prefix starts right after the two fixed blocks, at offset 6886.
        EXPECT_EQ(bytes.substr(452 + 6434, k.prefix.size()), k.prefix) << k.length;

        DeviceConfig d;
        ASSERT_TRUE(LoadBytes(d, bytes)) << k.length;
        // A loaded trace lands entirely in the second part, whichever part it came from.
        EXPECT_TRUE(d.GetTraceFirst().empty());
        EXPECT_EQ(d.GetTraceSecond().size(), k.length);
        EXPECT_EQ(d.GetProviderCount(), 3);
        // Loading clears the modified flag, and re-saving must reproduce the input byte for byte.
        EXPECT_FALSE(d.IsModified());
        EXPECT_EQ(d.SaveToBuffer(), bytes) << k.length;
    }
}

// Lines appended out of key order are saved sorted, and after a reload they all sit in the second
// part with the first part empty.
TEST(ConfigFile, SplitTraceIsSavedInOrderAndLoadedIntoSecondPart)
{
    DeviceConfig c;
    for (const char* l : {"05 e", "01 a"})
        c.AppendTraceLine(std::string(l));
    DeviceConfig d;
    ASSERT_TRUE(LoadBytes(d, c.SaveToBuffer()));
    EXPECT_EQ(d.GetTraceSecond(), "01 a\n05 e\n");
    EXPECT_TRUE(d.GetTraceFirst().empty());
}

// With an empty trace, its single length byte sits at 6886, the zero count fills 6887 to 6890, and
// the word table begins at 6891 with word 0 stored little-endian.
TEST(ConfigFile, NoProvidersPutsWordTableRightAfterTheCount)
{
    DeviceConfig c;
    c.SetWord(0, 0x1234);
    std::string bytes = c.SaveToBuffer();
    ASSERT_EQ(bytes.size(), 452u + 6434 + 1 + 4 + 242);
    EXPECT_EQ(bytes.substr(6887, 4), std::string(4, '\0'));
    EXPECT_EQ(bytes.substr(6891, 2), std::string("\x34\x12"));
}

TEST(ConfigFile, FileRoundTripAndLongerEncodingAccepted)
{
    TempDir dir;
    DeviceConfig c;
    Fill(c, 300, 12);
    // Saving must clear the flag set here.
    c.SetModified(true);
    ASSERT_TRUE(c.Save(dir.File("a.cnf")));
    EXPECT_FALSE(c.IsModified());
    std::string bytes = ReadFile(dir.File("a.cnf"));
    EXPECT_EQ(bytes, c.SaveToBuffer());

    DeviceConfig d;
    // Load must replace this value, so the re-save below still matches the file.
    d.SetMaxAttempts(9);
    ASSERT_TRUE(d.Load(dir.File("a.cnf")));
    EXPECT_FALSE(d.IsModified());
    ASSERT_TRUE(d.Save(dir.File("b.cnf")));
    EXPECT_EQ(ReadFile(dir.File("b.cnf")), bytes);

    // A short trace written in the three-byte form still loads; a re-save
    // uses the shortest form.
    DeviceConfig e;
    Fill(e, 5, 0);
    std::string shortest = e.SaveToBuffer();
    // Offset 6886 holds the one-byte length 5; it is swapped for the 0xFF marker followed by 5 as
    // a 16-bit value, growing the file by two bytes.
    std::string longer = shortest.substr(0, 6886) + std::string("\xFF\x05\x00", 3) + shortest.substr(6887);
    ASSERT_TRUE(LoadBytes(e, longer));
    // Re-saving shrinks the prefix back to one byte.
    EXPECT_EQ(e.SaveToBuffer(), shortest);

    // Streams.
    std::stringstream ss;
    // Stream save and load use the same format as the buffer and file forms.
    ASSERT_TRUE(c.SaveTo(ss));
    DeviceConfig f;
    ASSERT_TRUE(f.LoadFrom(ss));
    EXPECT_EQ(f.SaveToBuffer(), bytes);
}

// Every prefix shorter than the full file must fail, from empty input up to one byte short.
TEST(ConfigFile, EveryTruncationFailsAndLeavesAResetRecord)
{
    DeviceConfig c;
    Fill(c, 300, 2);
    std::string bytes = c.SaveToBuffer();
    DeviceConfig d;
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        // Defaults for type 257 are applied before every attempt, so the checks below prove that
        // the failed load reset the record rather than finding it already reset.
        d.ApplyDefaults(257);
        ASSERT_FALSE(LoadBytes(d, bytes.substr(0, n))) << n;
        ASSERT_EQ(d.GetProviderCount(), 0) << n;
        // Type 0, OS version 0xFFFF and no trace are the reset values.
        ASSERT_EQ(d.GetDeviceType(), 0u) << n;
        ASSERT_EQ(d.GetOsVersion(), 0xFFFFu) << n;
        ASSERT_TRUE(d.GetTraceText().empty()) << n;
    }
}

TEST(ConfigFile, InconsistentCountsAreRefused)
{
    DeviceConfig c;
    Fill(c, 10, 2);
    std::string good = c.SaveToBuffer();
    // Offset of the 32-bit provider count: the two blocks, one length byte and the 10 trace bytes,
    // i.e. 6897.
    const std::size_t countAt = 452 + 6434 + 1 + 10;

    std::string huge = good;
    // A count of 0x7FFFFFFF records far exceeds the bytes that remain.
    huge.replace(countAt, 4, std::string("\xFF\xFF\xFF\x7F", 4));
    std::string longTrace = good;  // a trace length beyond the file
    // The single length byte becomes the three-byte marker plus a 32-bit length of 0x7FFFFFFF.
    longTrace.replace(6886, 1, std::string("\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 7));

    for (const std::string* bad : {&huge, &longTrace}) {
        DeviceConfig d;
        EXPECT_FALSE(LoadBytes(d, *bad));
        // A refused load leaves no providers behind.
        EXPECT_EQ(d.GetProviderCount(), 0);
    }
    DeviceConfig d;
    EXPECT_TRUE(LoadBytes(d, good));

    // A count one too small is read as the layout says: one record, the
    // word table from where the second record starts, and 44 ignored bytes
    // after it. The file alone cannot tell this from padding.
    std::string one = good;
    // Overwrites the low byte of the count, turning 2 into 1.
    one[countAt] = 1;
    EXPECT_TRUE(LoadBytes(d, one));
    EXPECT_EQ(d.GetProviderCount(), 1);
}

// A missing file logs a summary line and then the open failure with its reason; a too-short file
// logs only the summary. A failed save keeps the modified flag.
TEST(ConfigFile, FailuresAreLoggedAndReported)
{
    TempDir dir;
    // Restored away from before it is deleted, so the log target never points at freed memory.
    CaptureLog* log = new CaptureLog;
    wxLog* old = wxLog::SetActiveTarget(log);
    DeviceConfig c;
    c.ApplyDefaults(1);
    EXPECT_FALSE(c.Load(dir.File("missing.cnf")));
    // Even a failed open leaves no providers.
    EXPECT_EQ(c.GetProviderCount(), 0);
    WriteFile(dir.File("short.cnf"), std::string(100, 'a'));
    EXPECT_FALSE(c.Load(dir.File("short.cnf")));
    // Flushing before restoring the old target makes sure buffered messages reach the capture.
    wxLog::FlushActive();
    wxLog::SetActiveTarget(old);
    // The failure line for each, the missing file with its reason.
    ASSERT_EQ(log->messages.size(), 3u);
    EXPECT_EQ(log->messages[0], wxT("LoadConfig(") + dir.File("missing.cnf") + wxT(") failed"));
    EXPECT_TRUE(log->messages[1].StartsWith(wxT("LoadConfig(") + dir.File("missing.cnf") + wxT("): cannot open")))
        << log->messages[1];
    EXPECT_EQ(log->messages[2], wxT("LoadConfig(") + dir.File("short.cnf") + wxT(") failed"));
    delete log;

    c.ApplyDefaults(1);
    c.SetModified(true);
    // The parent directories do not exist, so the save fails and the unsaved-changes flag stays
    // set.
    EXPECT_FALSE(c.Save(dir.File("no/such/dir/x.cnf")));
    EXPECT_TRUE(c.IsModified());
    // A directory path cannot be written as a file.
    EXPECT_FALSE(c.Save(dir.path));  // a directory
}

// Bytes after the word table belong to no part: the file opens as if they
// were not there, with one log line saying how many were ignored.
TEST(ConfigFile, BytesAfterTheWordTableAreIgnoredWithALogLine)
{
    TempDir dir;
    DeviceConfig c;
    Fill(c, 300, 3);
    const std::string good = c.SaveToBuffer();
    // Trailing bytes from one up to kConfigFileMargin are accepted.
    for (std::size_t extra : {std::size_t(1), std::size_t(16), bv::kConfigFileMargin}) {
        SCOPED_TRACE(extra);
        WriteFile(dir.File("extra.cnf"), good + std::string(extra, '\xA5'));
        CaptureLog log;
        wxLog* old = wxLog::SetActiveTarget(&log);
        DeviceConfig d;
        const bool loaded = d.Load(dir.File("extra.cnf"));
        wxLog::FlushActive();
        wxLog::SetActiveTarget(old);
        ASSERT_TRUE(loaded);
        // The extra bytes are dropped, so a re-save gives the original file.
        EXPECT_EQ(d.SaveToBuffer(), good);
        EXPECT_FALSE(d.IsModified());
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_EQ(log.messages[0], wxString::Format(wxT("LoadConfig: %lu bytes after the word table ignored"),
                                                    static_cast<unsigned long>(extra)));
    }
}

// A file larger than the largest configuration is refused by its size
// alone (a sparse file of that size is never read); one byte less is read.
// Endless input (a device file) is refused once it passes the bound.
TEST(ConfigFile, OversizedFilesAreRefusedWithoutBeingRead)
{
    TempDir dir;
    DeviceConfig c;
    Fill(c, 20, 2);
    const std::string good = c.SaveToBuffer();
    const wxString path = dir.File("big.cnf");
    WriteFile(path, good);
    // truncate extends the file with zeros to exactly the largest accepted size; the zeros follow
    // the word table and are ignored, so the load succeeds.
    ASSERT_EQ(truncate(path.fn_str(), off_t(bv::kMaxConfigFileSize)), 0);
    DeviceConfig d;
    ASSERT_TRUE(d.Load(path)) << "the largest accepted size";
    EXPECT_EQ(d.SaveToBuffer(), good);

    CaptureLog log;
    wxLog* old = wxLog::SetActiveTarget(&log);
    // One byte more must be refused.
    ASSERT_EQ(truncate(path.fn_str(), off_t(bv::kMaxConfigFileSize + 1)), 0);
    // Timing covers both oversized loads; finishing under 200 ms shows the size is checked before
    // any reading.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(d.Load(path));
    // 4 GiB: reading it would take seconds and all the memory.
    ASSERT_EQ(truncate(path.fn_str(), off_t(4) << 30), 0);
    EXPECT_FALSE(d.Load(path));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::milliseconds(200));
    // /dev/zero never ends, so the bound on bytes read must stop it.
    EXPECT_FALSE(d.Load(wxT("/dev/zero")));
    wxLog::FlushActive();
    wxLog::SetActiveTarget(old);
    EXPECT_EQ(d.GetProviderCount(), 0) << "left reset";
    // Three failed loads, each logging the summary line followed by its reason.
    ASSERT_EQ(log.messages.size(), 6u);
    EXPECT_EQ(log.messages[0], wxT("LoadConfig(") + path + wxT(") failed"));
    EXPECT_NE(log.messages[1].Find(wxT("more than any configuration")), wxNOT_FOUND) << log.messages[1];
    // The reason quotes the file's size, here 4 GiB written as 4294967296.
    EXPECT_NE(log.messages[3].Find(wxT("4294967296 bytes")), wxNOT_FOUND) << log.messages[3];
    EXPECT_EQ(log.messages[4], wxT("LoadConfig(/dev/zero) failed"));
    EXPECT_NE(log.messages[5].Find(wxT("more than any configuration")), wxNOT_FOUND) << log.messages[5];

    // The same bound on streams.
    std::ifstream zero("/dev/zero", std::ios::binary);
    // LoadFrom on a stream applies the same limit.
    EXPECT_FALSE(d.LoadFrom(zero));
}

// Sending needs a sound dial-plan store for 1025/1026 only.
TEST(ConfigFile, DamagedDialPlanStoreIsNotSendable)
{
    // Types 1025 and 1026 have a dial-plan store; 1027 and 257 serve as types without one.
    for (unsigned type : {1025u, 1026u, 1027u, 257u}) {
        SCOPED_TRACE(type);
        DeviceConfig c;
        c.ApplyDefaults(type);
        // Starts non-empty so the test sees the function clear it on success.
        std::string why = "stale";
        EXPECT_TRUE(bv::IsDialPlanStoreSendable(c, &why));
        EXPECT_EQ(why, "");
        // The numbering plan's first node points back at itself. For the
        // types without a store these are opaque bytes.
        const bool hasStore = type == 1025 || type == 1026;
        const bv::DialPlanStore& s = c.GetDialPlanStore();
        // For the store types the damage hits the first node of the dial-code list; for the others
        // a fixed word offset with head 0 is used.
        const std::size_t pool = hasStore ? s.PoolBase() : 145;
        const std::uint16_t head = hasStore ? s.ListHeadValue(bv::DialPlanStore::kDialCodeList) : 0;
        // The node's link becomes its own index, little-endian.
        const std::uint8_t self[2] = {std::uint8_t(head & 0xFF), std::uint8_t(head >> 8)};
        // Main-block writes take byte offsets while pool positions count 16-bit words, hence the
        // doubling.
        c.WriteMainBytes(2 * (pool + head), self, 2);
        // Only the store types become unsendable; the others ignore these bytes.
        EXPECT_EQ(bv::IsDialPlanStoreSendable(c, &why), !hasStore);
        if (hasStore) {
            EXPECT_NE(why.find("cycle"), std::string::npos) << why;
        }
    }
}
