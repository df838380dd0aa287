/*
 * Encodes and decodes CAPI messages. BuildCapiMessage walks a format string of directives, taking
 * one or two arguments per directive. It appends little-endian integers, structures or raw bytes
 * through a bounded Writer that starts after the header. The header (total length, application id,
 * command word and number) is written last. CapiMessageView reads fields by offset, gives 0 for
 * any read beyond the message's length, and locates a DATA_B3 indication's payload.
 */
#include "com/transport/capi_message.h"

#include <cstring>

namespace bv {
namespace {

class Writer
{
public:
    explicit Writer(std::uint8_t* out) : m_out(out) {}

    bool Put(std::uint64_t value, std::size_t bytes)
    {
        if (!Room(bytes))
            return false;
        for (std::size_t i = 0; i < bytes; ++i)
            m_out[m_pos++] = static_cast<std::uint8_t>(value >> (8 * i));
        return true;
    }
    bool PutBytes(const void* data, std::size_t bytes)
    {
        if (!Room(bytes))
            return false;
        if (bytes)
            std::memcpy(m_out + m_pos, data, bytes);
        m_pos += bytes;
        return true;
    }
    std::size_t Size() const { return m_pos; }

private:
    // Written as a subtraction so a large byte count cannot overflow a sum. m_pos never exceeds
    // kCapiMessageMax, so the difference cannot wrap.
    bool Room(std::size_t bytes) const { return bytes <= kCapiMessageMax - m_pos; }

    std::uint8_t* m_out;
    // Parameters start after the header, whose fields BuildCapiMessage fills once the total is
    // known.
    std::size_t m_pos = kCapiHeaderSize;
};

// A pointer argument; an integer 0 counts as a null pointer as well.
bool AsPointer(const CapiArg& arg, const void*& p)
{
    switch (arg.kind()) {
    case CapiArg::Kind::Pointer:
        p = arg.pointer();
        return true;
    case CapiArg::Kind::Null:
        p = nullptr;
        return true;
    case CapiArg::Kind::Integer:
        p = nullptr;
        // Only the literal 0 counts as null; any other integer is rejected.
        return arg.value() == 0;
    }
    return false;
}

} // namespace

std::size_t BuildCapiMessage(std::uint8_t* out, std::uint16_t applId, std::uint16_t commandWord, std::uint16_t number,
                             const char* format, std::initializer_list<CapiArg> args, wxString* error)
{
    auto fail = [&](const wxString& why) -> std::size_t {
        if (error)
            *error = wxString::Format(wxT("CAPI message 0x%04X \"%s\" not sent: "), commandWord,
                                      wxString::FromUTF8(format ? format : "")) + why;
        return 0;
    };

    Writer w(out);
    const CapiArg* arg = args.begin();
    auto next = [&](const CapiArg*& a) {
        if (arg == args.end())
            return false;
        a = arg++;
        return true;
    };
    const wxString tooLong = wxString::Format(wxT("parameters longer than %u bytes"), unsigned(kCapiParamMax));

    for (const char* f = format ? format : ""; *f; ++f) {
        const char directive = *f;
        // Integer widths are b 1, w 2 and d 4 bytes. s, S and m take pointers, and any other
        // character is skipped without consuming an argument.
        std::size_t width = directive == 'b' ? 1 : directive == 'w' ? 2 : directive == 'd' ? 4 : 0;
        if (width == 0 && directive != 's' && directive != 'S' && directive != 'm')
            continue;
        const CapiArg* a = nullptr;
        if (!next(a))
            return fail(wxString::Format(wxT("too few arguments for '%c'"), directive));
        if (width) {
            if (a->kind() != CapiArg::Kind::Integer)
                return fail(wxString::Format(wxT("'%c' needs an integer"), directive));
            if (!w.Put(a->value(), width))
                return fail(tooLong);
            continue;
        }
        if (directive == 'm') {
            const CapiArg* pa = nullptr;
            const void* p = nullptr;
            if (a->kind() != CapiArg::Kind::Integer)
                return fail(wxT("'m' needs a length first"));
            if (!next(pa))
                return fail(wxT("too few arguments for 'm'"));
            // A null pointer is allowed only with length 0, which writes nothing.
            if (!AsPointer(*pa, p) || (!p && a->value() != 0))
                return fail(wxT("'m' needs a pointer after its length"));
            // The length is checked against kCapiParamMax before the cast to size_t, so an
            // oversized value cannot wrap.
            if (a->value() > kCapiParamMax || !w.PutBytes(p, static_cast<std::size_t>(a->value())))
                return fail(tooLong);
            continue;
        }
        const void* p = nullptr;
        if (!AsPointer(*a, p))
            return fail(wxString::Format(wxT("'%c' needs a pointer"), directive));
        bool ok;
        if (!p) {
            // A null structure is written as the single byte 0, an empty CAPI structure.
            ok = w.Put(0, 1);
        } else if (directive == 's') {
            const auto* s = static_cast<const std::uint8_t*>(p);
            // A prebuilt structure is copied together with its length byte; e.g. s[0] = 3 copies 4
            // bytes.
            ok = w.PutBytes(s, std::size_t(s[0]) + 1);
        } else {
            const char* text = static_cast<const char*>(p);
            std::size_t n = std::strlen(text);
            // A C string becomes a structure whose one length byte can hold at most 255.
            if (n > 255)
                return fail(wxString::Format(wxT("text of %u characters does not fit a structure"), unsigned(n)));
            ok = w.Put(n, 1) && w.PutBytes(text, n);
        }
        if (!ok)
            return fail(tooLong);
    }
    // Leftover arguments are an error as well, so arguments must match directives exactly, with m
    // taking two.
    if (arg != args.end())
        return fail(wxT("more arguments than directives"));

    const std::size_t total = w.Size();
    // The total counts the header too, because the Writer started at the header's end.
    out[0] = static_cast<std::uint8_t>(total);
    out[1] = static_cast<std::uint8_t>(total >> 8);
    out[2] = static_cast<std::uint8_t>(applId);
    out[3] = static_cast<std::uint8_t>(applId >> 8);
    out[4] = static_cast<std::uint8_t>(commandWord);
    out[5] = static_cast<std::uint8_t>(commandWord >> 8);
    out[6] = static_cast<std::uint8_t>(number);
    out[7] = static_cast<std::uint8_t>(number >> 8);
    return total;
}

std::uint64_t CapiMessageView::Read(std::size_t offset, std::size_t bytes) const
{
    // A read crossing Length() yields 0, so a short message reads as zeros rather than past its
    // end.
    if (!m_msg || offset + bytes > Length())
        return 0;
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        v |= std::uint64_t(m_msg[offset + i]) << (8 * i);
    return v;
}

std::uint8_t CapiMessageView::U8(std::size_t offset) const { return static_cast<std::uint8_t>(Read(offset, 1)); }
std::uint16_t CapiMessageView::U16(std::size_t offset) const { return static_cast<std::uint16_t>(Read(offset, 2)); }
std::uint32_t CapiMessageView::U32(std::size_t offset) const { return static_cast<std::uint32_t>(Read(offset, 4)); }
std::uint64_t CapiMessageView::U64(std::size_t offset) const { return Read(offset, 8); }

const std::uint8_t* CapiMessageView::DataB3Payload() const
{
    if (!IsValid() || CommandWord() != CapiCommandWord(0x86, kCapiInd))
        return nullptr;
    // The library puts the data behind the message and, on 64-bit systems,
    // its address into Data64; the 32-bit Data field cannot hold it there.
    if (std::uint64_t data64 = U64(22))
        return reinterpret_cast<const std::uint8_t*>(static_cast<std::uintptr_t>(data64));
    // Only on 32-bit builds can the 32-bit Data field at offset 12 hold an address.
    if (sizeof(void*) == 4)
        if (std::uint32_t data = U32(12))
            return reinterpret_cast<const std::uint8_t*>(static_cast<std::uintptr_t>(data));
    // When neither address field is set, the data is taken to follow the message directly,
    // Length() bytes from its start.
    return m_msg + Length();
}

} // namespace bv
