// A fake of the system's CAPI 2.0 library for the transport tests; see fake_capi.h.
// Built a second time with FAKE_CAPI_NO_WAIT to stand for a library that
// lacks one of the entry points.
#include "fake_capi.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <sys/time.h>
#include <vector>

namespace {

// Info values returned by the entry points; 0 means success.
constexpr unsigned kNoError = 0x0000;
constexpr unsigned kIllegalApplId = 0x1101;
constexpr unsigned kQueueEmpty = 0x1104;
constexpr unsigned kMessageTooShort = 0x1102; // "illegal command or subcommand or message length"

using Bytes = std::vector<unsigned char>;

// All state of the fake, guarded by lock; arrived wakes wait-for-message when a message is queued
// or an application is released.
struct Fake
{
    std::mutex lock;
    std::condition_variable arrived;
    unsigned installed = 0;
    unsigned registerInfo = 0;
    unsigned registerId = 1;
    unsigned lastRegister[3] = {0, 0, 0};
    std::set<unsigned> registered;
    // Every put that passed the registration and length checks, in order, with DATA_B3_REQ data
    // appended.
    std::vector<Bytes> puts;
    std::deque<Bytes> queue;
    // The message last handed out by get-message; the caller's pointer points into it and stays
    // valid only until the next get.
    Bytes current;
    std::map<std::string, unsigned> calls;
    fakecapi_responder responder = nullptr;
    void* responderContext = nullptr;
    unsigned refusedCommand = 0;
    unsigned refusedInfo = 0;
};

// A function-local static, so each loaded copy of the library has exactly one Fake, built on first
// use.
Fake& State()
{
    static Fake fake;
    return fake;
}

// Total message length from bytes 0 and 1, little-endian.
unsigned Len(const unsigned char* m) { return m[0] | (m[1] << 8); }
// Reads eight bytes little-endian: bytes 01 00 00 00 00 00 00 00 at off give 1.
std::uint64_t U64(const unsigned char* m, unsigned off)
{
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | m[off + i];
    return v;
}
// Byte 4 is the CAPI command (0x86 is DATA_B3), byte 5 the subcommand.
bool IsDataB3(const unsigned char* m, unsigned char sub) { return m[4] == 0x86 && m[5] == sub; }

} // namespace

extern "C" {

void fakecapi_reset(void)
{
    Fake& f = State();
    std::lock_guard<std::mutex> g(f.lock);
    f.installed = 0;
    f.registerInfo = 0;
    f.registerId = 1;
    std::memset(f.lastRegister, 0, sizeof f.lastRegister);
    f.registered.clear();
    f.puts.clear();
    f.queue.clear();
    f.current.clear();
    f.calls.clear();
    f.responder = nullptr;
    f.responderContext = nullptr;
    f.refusedCommand = 0;
    f.refusedInfo = 0;
}

// commandWord is matched against byte 4 | byte 5 << 8, so DATA_B3_REQ is 0x8086.
void fakecapi_refuse_put(unsigned commandWord, unsigned info)
{
    Fake& f = State();
    std::lock_guard<std::mutex> g(f.lock);
    f.refusedCommand = commandWord;
    f.refusedInfo = info;
}

void fakecapi_set_installed(unsigned info)
{
    std::lock_guard<std::mutex> g(State().lock);
    State().installed = info;
}

void fakecapi_set_register(unsigned info, unsigned applId)
{
    std::lock_guard<std::mutex> g(State().lock);
    State().registerInfo = info;
    State().registerId = applId;
}

// Copies the message, then notifies outside the lock so a waiter can take it at once.
void fakecapi_queue(const unsigned char* msg, unsigned length)
{
    Fake& f = State();
    {
        std::lock_guard<std::mutex> g(f.lock);
        f.queue.emplace_back(msg, msg + length);
    }
    f.arrived.notify_all();
}

void fakecapi_set_responder(fakecapi_responder responder, void* context)
{
    std::lock_guard<std::mutex> g(State().lock);
    State().responder = responder;
    State().responderContext = context;
}

unsigned fakecapi_put_count(void)
{
    std::lock_guard<std::mutex> g(State().lock);
    return static_cast<unsigned>(State().puts.size());
}

// Returns the full length even when fewer bytes were copied, so a caller can tell when max was too
// small.
unsigned fakecapi_put_record(unsigned index, unsigned char* out, unsigned max)
{
    std::lock_guard<std::mutex> g(State().lock);
    if (index >= State().puts.size())
        return 0;
    const Bytes& r = State().puts[index];
    std::memcpy(out, r.data(), r.size() < max ? r.size() : max);
    return static_cast<unsigned>(r.size());
}

unsigned fakecapi_calls(const char* name)
{
    std::lock_guard<std::mutex> g(State().lock);
    // Uses find rather than operator[], so asking about a name never adds it.
    auto it = State().calls.find(name);
    return it == State().calls.end() ? 0 : it->second;
}

void fakecapi_last_register(unsigned out[3])
{
    std::lock_guard<std::mutex> g(State().lock);
    std::memcpy(out, State().lastRegister, sizeof State().lastRegister);
}

unsigned fakecapi_registered(void)
{
    std::lock_guard<std::mutex> g(State().lock);
    return static_cast<unsigned>(State().registered.size());
}

// --- the CAPI 2.0 entry points ---

unsigned capi20_isinstalled(void)
{
    std::lock_guard<std::mutex> g(State().lock);
    ++State().calls["isinstalled"];
    return State().installed;
}

// The arguments are recorded before any check, so a refused registration still shows them.
unsigned capi20_register(unsigned maxLogicalConnection, unsigned maxBDataBlocks, unsigned maxBDataLen, unsigned* applId)
{
    Fake& f = State();
    std::lock_guard<std::mutex> g(f.lock);
    ++f.calls["register"];
    f.lastRegister[0] = maxLogicalConnection;
    f.lastRegister[1] = maxBDataBlocks;
    f.lastRegister[2] = maxBDataLen;
    // installed is checked before registerInfo, so an uninstalled library answers first.
    if (f.installed != kNoError)
        return f.installed;
    if (f.registerInfo != kNoError)
        return f.registerInfo;
    *applId = f.registerId;
    // An id of 0 is handed out but not registered, so later calls with it get kIllegalApplId.
    if (f.registerId != 0)
        f.registered.insert(f.registerId);
    return kNoError;
}

unsigned capi20_release(unsigned applId)
{
    Fake& f = State();
    unsigned info;
    {
        std::lock_guard<std::mutex> g(f.lock);
        ++f.calls["release"];
        info = f.registered.erase(applId) ? kNoError : kIllegalApplId;
    }
    // Wakes a waiter on the released id, whose ready check then sees it gone.
    f.arrived.notify_all();
    return info;
}

unsigned capi20_put_message(unsigned applId, unsigned char* msg)
{
    Fake& f = State();
    fakecapi_responder responder;
    void* context;
    Bytes record;
    {
        std::lock_guard<std::mutex> g(f.lock);
        ++f.calls["put"];
        if (!f.registered.count(applId))
            return kIllegalApplId;
        unsigned len = Len(msg);
        // Eight bytes is the CAPI message header.
        if (len < 8)
            return kMessageTooShort;
        record.assign(msg, msg + len);
        // For a DATA_B3_REQ of at least 22 bytes, data of the length in bytes 16 and 17 is
        // appended. It comes from right behind the message, or from the Data64 field at 22 when
        // the message is 30 bytes or longer and that field is not 0.
        if (IsDataB3(msg, 0x80) && len >= 22) {
            const unsigned char* data = msg + len;
            if (len >= 30 && U64(msg, 22) != 0)
                data = reinterpret_cast<const unsigned char*>(static_cast<std::uintptr_t>(U64(msg, 22)));
            unsigned dataLen = msg[16] | (msg[17] << 8);
            record.insert(record.end(), data, data + dataLen);
        }
        // Recorded before the refusal check, so a refused put still counts in fakecapi_put_count.
        f.puts.push_back(record);
        // A refused put returns its info without calling the responder.
        if (f.refusedCommand != 0 && static_cast<unsigned>(msg[4] | (msg[5] << 8)) == f.refusedCommand)
            return f.refusedInfo;
        responder = f.responder;
        context = f.responderContext;
    }
    // The responder runs after the lock is released, so it may call fakecapi_queue, which takes
    // the same lock.
    if (responder)
        responder(record.data(), static_cast<unsigned>(record.size()), context);
    return kNoError;
}

unsigned capi20_get_message(unsigned applId, unsigned char** msg)
{
    Fake& f = State();
    std::lock_guard<std::mutex> g(f.lock);
    ++f.calls["get"];
    if (!f.registered.count(applId))
        return kIllegalApplId;
    if (f.queue.empty())
        return kQueueEmpty;
    // Replaces the previous message, so an earlier pointer from get-message no longer holds its
    // bytes.
    f.current = std::move(f.queue.front());
    f.queue.pop_front();
    unsigned char* m = f.current.data();
    // For a DATA_B3_IND of at least 30 bytes, Data64 is set little-endian to the address just
    // behind the message: with Len 30, to m + 30.
    if (f.current.size() >= 30 && Len(m) >= 30 && IsDataB3(m, 0x82)) {
        std::uint64_t address = reinterpret_cast<std::uintptr_t>(m + Len(m));
        for (int i = 0; i < 8; ++i)
            m[22 + i] = static_cast<unsigned char>(address >> (8 * i));
    }
    *msg = m;
    return kNoError;
}

#ifndef FAKE_CAPI_NO_WAIT
unsigned capi20_waitformessage(unsigned applId, struct timeval* timeout)
{
    Fake& f = State();
    std::unique_lock<std::mutex> g(f.lock);
    ++f.calls["wait"];
    if (!f.registered.count(applId))
        return kIllegalApplId;
    auto until = std::chrono::steady_clock::now();
    // A null timeout waits with no limit.
    if (timeout)
        until += std::chrono::seconds(timeout->tv_sec) + std::chrono::microseconds(timeout->tv_usec);
    auto ready = [&] { return !f.queue.empty() || !f.registered.count(applId); };
    if (timeout)
        f.arrived.wait_until(g, until, ready);
    else
        f.arrived.wait(g, ready);
    // Release is checked before the queue, so a released application gets kIllegalApplId even with
    // messages queued; an empty queue after waking means the time ran out.
    if (!f.registered.count(applId))
        return kIllegalApplId;
    return f.queue.empty() ? kQueueEmpty : kNoError;
}
#endif

} // extern "C"
