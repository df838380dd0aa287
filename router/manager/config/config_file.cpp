// The *.cnf file: header block, main block, trace text with its length in one
// of three encodings, provider records and the word table, little-endian,
// without magic or version.
#include "config/config_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/log.h>

#include "config/bvtext.h"
#include "config/device_config.h"
#include "config/dialplan_store.h"

namespace bv {
namespace {

// Writes the value low byte first, as the whole file is little-endian: 0x1234 becomes 0x34 then
// 0x12.
void PutU16(std::string& out, std::uint16_t v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}

// Four bytes, lowest first: 0x01020304 becomes 04 03 02 01.
void PutU32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

// A cursor over the file's bytes that never reads past the end.
class Reader
{
public:
    // Keeps only a pointer to the bytes, so the buffer must outlive the reader.
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool Take(std::size_t n, const std::uint8_t** p)
    {
        // Compares against the bytes left rather than computing m_pos + n, so a huge n read from
        // the file (a trace length of 0xFFFFFFFF) cannot wrap around. On failure the position
        // stays where it was, and m_pos never passes m_size.
        if (m_size - m_pos < n)
            return false;
        *p = m_data + m_pos;
        m_pos += n;
        return true;
    }
    bool U8(std::uint32_t* v)
    {
        const std::uint8_t* p;
        if (!Take(1, &p))
            return false;
        *v = p[0];
        return true;
    }
    bool U16(std::uint32_t* v)
    {
        const std::uint8_t* p;
        if (!Take(2, &p))
            return false;
        *v = std::uint32_t(p[0] | (p[1] << 8));
        return true;
    }
    bool U32(std::uint32_t* v)
    {
        const std::uint8_t* p;
        if (!Take(4, &p))
            return false;
        *v = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
             (std::uint32_t(p[3]) << 24);
        return true;
    }
    std::size_t Left() const { return m_size - m_pos; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// One byte; 0xFF means a u16 follows in its place, 0xFFFF a u32.
bool ReadTraceLength(Reader& r, std::uint32_t* length)
{
    // Traced: a length of 300 is stored as FF 2C 01; a length of 70000 as FF FF FF then the u32. A
    // length of exactly 255 cannot be one byte, because 0xFF is the escape.
    std::uint32_t v;
    if (!r.U8(&v))
        return false;
    if (v == 0xFF) {
        if (!r.U16(&v))
            return false;
        // A u16 of 0xFFFF is itself the second escape, so at most 1 + 2 + 4 = 7 bytes of prefix
        // are read.
        if (v == 0xFFFF && !r.U32(&v))
            return false;
    }
    *length = v;
    return true;
}

} // namespace

std::string DeviceConfig::SaveToBuffer() const
{
    std::string out;
    std::string trace = GetTraceBytes();
    // The 7 is that widest length prefix and the 4 is the provider count, so the buffer is
    // reserved once for the whole file.
    out.reserve(kHeaderSize + kMainSize + 7 + trace.size() + 4 + m_providers.size() * kProviderRecordSize +
                kWordTableSize);
    out.append(reinterpret_cast<const char*>(m_header.data()), m_header.size());
    out.append(reinterpret_cast<const char*>(m_main.data()), m_main.size());
    std::size_t len = trace.size();
    // The three cases mirror ReadTraceLength: 254 takes one byte, 255 takes FF plus a u16, and
    // 65535 already needs the u32 form, since a u16 of 0xFFFF would read as the escape.
    if (len < 0xFF) {
        out.push_back(char(len));
    } else if (len < 0xFFFF) {
        out.push_back(char(0xFF));
        PutU16(out, std::uint16_t(len));
    } else {
        // The first 0xFF escapes to a u16, and the next two spell the u16 0xFFFF that escapes to
        // the u32.
        out.append(3, char(0xFF));
        PutU32(out, std::uint32_t(len));
    }
    out += trace;
    // The count is written as a u32, and LoadFrom checks it against the bytes actually present.
    PutU32(out, std::uint32_t(m_providers.size()));
    for (const ProviderRecord& r : m_providers)
        out.append(reinterpret_cast<const char*>(r.data()), r.size());
    std::array<std::uint8_t, kWordTableSize> words = GetWordTableBytes();
    out.append(reinterpret_cast<const char*>(words.data()), words.size());
    return out;
}

// Unlike Save, this leaves m_modified unchanged.
bool DeviceConfig::SaveTo(std::ostream& out) const
{
    std::string bytes = SaveToBuffer();
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.flush();
    return bool(out);
}

bool DeviceConfig::Save(const wxString& path)
{
    std::string bytes = SaveToBuffer();
    std::ofstream out(static_cast<const char*>(path.fn_str()), std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    // close() flushes the remaining buffer, so write errors that only show at the flush are caught
    // here.
    if (out.fail())
        return false;
    // The record counts as unmodified only once the whole file has been written.
    m_modified = false;
    return true;
}

bool DeviceConfig::LoadFrom(const std::uint8_t* data, std::size_t size)
{
    // Parse completely first; the record takes the contents only when the
    // whole file is consistent, so a damaged file leaves it reset.
    Reset();
    // Null data returns false, with the record already reset.
    if (!data)
        return false;
    Reader r(data, size);
    const std::uint8_t *header = nullptr, *main = nullptr, *trace = nullptr, *providers = nullptr, *words = nullptr;
    std::uint32_t traceLength = 0, count = 0;
    // The parts are taken in file order, and each step fails when too few bytes remain, so a
    // truncated file returns false without touching the record beyond the reset.
    if (!r.Take(kHeaderSize, &header) || !r.Take(kMainSize, &main) || !ReadTraceLength(r, &traceLength) ||
        !r.Take(traceLength, &trace) || !r.U32(&count))
        return false;
    // The provider count must fit in what is left before the word table.
    // Bytes after the word table belong to no part: they are ignored.
    if (r.Left() < kWordTableSize || (r.Left() - kWordTableSize) / kProviderRecordSize < count)
        return false;
    // The results are not checked because the test above guarantees these bytes exist.
    r.Take(std::size_t(count) * kProviderRecordSize, &providers);
    r.Take(kWordTableSize, &words);
    if (r.Left() > 0)
        wxLogMessage(wxT("LoadConfig: %lu bytes after the word table ignored"), static_cast<unsigned long>(r.Left()));

    std::memcpy(m_header.data(), header, kHeaderSize);
    std::memcpy(m_main.data(), main, kMainSize);
    m_traceSecond.assign(reinterpret_cast<const char*>(trace), traceLength);
    m_providers.resize(count);
    for (std::uint32_t i = 0; i < count; ++i)
        std::memcpy(m_providers[i].data(), providers + std::size_t(i) * kProviderRecordSize, kProviderRecordSize);
    // Each word is a little-endian u16 at byte offset 2*i.
    for (std::size_t i = 0; i < kWordCount; ++i)
        m_words[i] = std::uint16_t(words[2 * i] | (words[2 * i + 1] << 8));
    // Set because the main block was replaced by new bytes.
    m_storeStale = true;
    m_modified = false;
    return true;
}

bool DeviceConfig::LoadFrom(std::istream& in)
{
    // Never more than the largest file: a stream without end is refused once
    // it has passed the bound.
    std::string bytes;
    char chunk[64 * 1024];
    // Stops once the size has passed the bound, so at most one chunk beyond kMaxConfigFileSize is
    // held. The gcount() test keeps the final short read, where read() sets eof but still returns
    // bytes.
    while (bytes.size() <= kMaxConfigFileSize && in.read(chunk, sizeof chunk).gcount() > 0)
        bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
    // Only bad() counts as a read error; the failbit set at end of stream is normal.
    if (in.bad() || bytes.size() > kMaxConfigFileSize) {
        Reset();
        return false;
    }
    return LoadFrom(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

bool DeviceConfig::Load(const wxString& path)
{
    // Resetting first leaves the record empty even when reading the file fails before LoadFrom is
    // reached.
    Reset();
    std::string bytes, reason;
    const bool ok = ReadConfigFileBytes(path, &bytes, &reason) &&
                    LoadFrom(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    if (!ok) {
        wxLogMessage(BV_U8("LoadConfig(%s) failed"), path);
        if (!reason.empty())
            wxLogMessage(wxT("LoadConfig(%s): %s"), path, wxString::FromUTF8(reason));
    }
    return ok;
}

bool ReadConfigFileBytes(const wxString& path, std::string* bytes, std::string* reason)
{
    bytes->clear();
    std::string why;
    // Not blocking on open: a named pipe without a writer reads as empty.
    const int fd = ::open(static_cast<const char*>(path.fn_str()), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat st;
    if (fd < 0) {
        why = std::string("cannot open the file: ") + std::strerror(errno);
    } else if (fstat(fd, &st) != 0) {
        why = std::string("cannot examine the file: ") + std::strerror(errno);
    } else if (S_ISDIR(st.st_mode)) {
        why = "is a directory";
    } else if (S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_size) > kMaxConfigFileSize) {
        // Refused by its size alone: nothing of it is read.
        why = "the file has " + std::to_string(static_cast<unsigned long long>(st.st_size)) +
              " bytes, more than any configuration (at most " + std::to_string(kMaxConfigFileSize) + ")";
    } else {
        // Blocking mode is restored after the checks, so later reads from a pipe wait for data
        // instead of failing with EAGAIN.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        // Only a regular file has a meaningful st_size to reserve for.
        if (S_ISREG(st.st_mode))
            bytes->reserve(static_cast<std::size_t>(st.st_size));
        char chunk[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            // A read interrupted by a signal is retried rather than reported.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                why = std::string("cannot read the file: ") + std::strerror(errno);
                break;
            }
            if (n == 0)
                break;
            bytes->append(chunk, static_cast<std::size_t>(n));
            if (bytes->size() > kMaxConfigFileSize) {
                // A file that grew, or no file at all (a device, a pipe).
                why = "more than " + std::to_string(kMaxConfigFileSize) + " bytes, more than any configuration";
                break;
            }
        }
    }
    if (fd >= 0)
        ::close(fd);
    if (why.empty())
        return true;
    // On any failure the partial bytes are dropped and their memory released, so callers never see
    // a prefix of the file.
    bytes->clear();
    bytes->shrink_to_fit();
    if (reason)
        *reason = why;
    return false;
}

bool IsDialPlanStoreSendable(const DeviceConfig& config, std::string* why)
{
    if (why)
        why->clear();
    // Device types without a store geometry have no dial-plan store to check, so they always pass.
    if (!DialPlanStore::GeometryFor(config.GetDeviceType()))
        return true;
    return config.GetDialPlanStore().CheckInvariants(why);
}

} // namespace bv
