#pragma once
// One CAPI application of a device connection: the five operations the CAPI
// connections run their message loops on, over the system's CAPI 2.0 library
// (CapiLibrary). The GUI-side connection classes hold one of these.
//
// Message loop, in outline:
//     if (!capi.RegisterApplication()) return 2;       // nothing was sent
//     running = true; ...send the first messages...
//     while (running) {
//         if (!capi.WaitForSignal()) continue;        // <= 50 ms, then the hook
//         const std::uint8_t* msg = capi.GetMessage(); // only after a ready wait
//         if (msg) ...dispatch CapiMessageView(msg)...
//     }
//     capi.ReleaseApplication();
//
// GetMessage() is called only after WaitForSignal() reported a message: with
// the remote-CAPI module (network CAPI, "REMOTE rcapi HOST PORT" in
// ~/.capi20rc) the library's get reads its socket and blocks while nothing
// is queued; only its wait honours a time-out.
//
// Waiting never blocks for long: WaitForSignal() waits at most one slice
// (kWaitSliceMs) and then calls the yield hook, in which the GUI-thread caller
// processes pending UI events (so the transfer dialog keeps painting) and
// events handed over from the timer thread. The loop checks its own flag
// between slices.
//
// Threads: SendMessage() (and SendDataB3Request()) may be called from another
// thread while the loop waits; puts are serialised here. RegisterApplication(),
// GetMessage(), WaitForSignal() and ReleaseApplication() belong to the thread
// that runs the loop.
#include "com/transport/capi_library.h"
#include "com/transport/capi_message.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <wx/string.h>

namespace bv {

// The reference of SendMessage: where a response takes its message number
// from. A received message (its number, offset 6, is copied: the response
// answers that indication) or a plain number. Requests ignore it.
class CapiRef
{
public:
    CapiRef(int number) : m_number(static_cast<std::uint16_t>(number)) {}
    CapiRef(unsigned number) : m_number(static_cast<std::uint16_t>(number)) {}
    CapiRef(const std::uint8_t* message) : m_number(CapiMessageView(message).Number()) {}
    CapiRef(std::nullptr_t) {}
    std::uint16_t Number() const { return m_number; }

private:
    std::uint16_t m_number = 0;
};

class CapiApplication
{
public:
    // Registration parameters: message buffer size (not used by the Linux
    // library, which manages its own), logical connections, B3 data blocks
    // and bytes per block.
    static constexpr unsigned kMessageBufferSize = 0x2000;
    static constexpr unsigned kMaxLogicalConnections = 1;
    static constexpr unsigned kMaxB3Blocks = 2;
    static constexpr unsigned kMaxB3BlockSize = 1024;
    static constexpr int kWaitSliceMs = 50;

    // Loads CapiLibrary::ConfiguredPath() (or the given library), silently.
    CapiApplication();
    explicit CapiApplication(const wxString& libraryPath);
    // Releases a still registered application, then unloads the library.
    ~CapiApplication();
    CapiApplication(const CapiApplication&) = delete;
    CapiApplication& operator=(const CapiApplication&) = delete;

    bool IsLoaded() const { return m_library->IsLoaded(); }
    const CapiLibrary& Library() const { return *m_library; }

    // Registers one application (1 logical connection, 2 B3 blocks of 1024
    // bytes) and resets the message number to 0. False at once, without any
    // other CAPI call, when the library is not loaded; false when no CAPI
    // controller is installed or the registration fails (info != 0 or
    // application id 0). An application still registered is released first.
    bool RegisterApplication();

    // Builds the message (format directives in capi_message.h) and puts it.
    // Message number: for a request (subcommand 0x80) the counter AND 0x7FFF,
    // then the counter grows by one; for any other subcommand the reference's
    // number. False when not registered, when the message cannot be built
    // (nothing is put, the counter stays) or when the library refuses it.
    bool SendMessage(CapiRef ref, std::uint16_t commandWord, const char* format, std::initializer_list<CapiArg> args);
    template <typename... Args>
    bool SendMessage(CapiRef ref, std::uint16_t commandWord, const char* format, Args&&... args)
    {
        return SendMessage(ref, commandWord, format, {CapiArg(std::forward<Args>(args))...});
    }

    // DATA_B3_REQ the way this platform's library takes it: NCCI, a zero
    // 32-bit Data field, length, data handle, flags and the 64-bit Data64
    // field with the buffer's address. The library copies the data while
    // putting; the caller keeps its buffer until DATA_B3_CONF all the same.
    bool SendDataB3Request(std::uint32_t ncci, const std::uint8_t* data, std::uint16_t length,
                           std::uint16_t dataHandle, std::uint16_t flags = 0);

    // The next received message, or null when none is waiting (or not
    // registered). Call it only after WaitForSignal() returned true: the
    // library may block until a message arrives. Valid until the next
    // GetMessage() or ReleaseApplication().
    // A message shorter than its header is dropped with a log line.
    const std::uint8_t* GetMessage();

    // Waits at most maxMs (one slice) for a message, then calls the yield
    // hook. True when a message is waiting. Without a registered application
    // it sleeps the slice and returns false, so a loop cannot spin; so it
    // does after a GetMessage() that found nothing although the wait had
    // reported a message (a remote CAPI server that closed its connection
    // looks so).
    bool WaitForSignal(int maxMs = kWaitSliceMs);

    // Releases the application (when registered); the id becomes 0.
    void ReleaseApplication();

    // Called after each wait slice on the waiting thread; empty = none.
    void SetYieldHook(std::function<void()> hook) { m_yield = std::move(hook); }

    std::uint32_t ApplId() const { return m_applId; }
    // The counter the next request takes its number from.
    std::uint16_t MessageNumber() const;
    // The info of the last failing CAPI call and a readable reason.
    unsigned LastInfo() const;
    wxString LastError() const;

private:
    void SetError(unsigned info, const wxString& text);

    std::unique_ptr<CapiLibrary> m_library;
    std::atomic<std::uint32_t> m_applId{0};
    std::uint16_t m_messageNumber = 0;
    std::function<void()> m_yield;
    bool m_getFoundNothing = false; // the last GetMessage() after a ready wait had none
    mutable std::mutex m_putLock; // numbering, build buffer, put
    mutable std::mutex m_errorLock;
    unsigned m_lastInfo = 0;
    wxString m_lastError;
    std::uint8_t m_buffer[kCapiMessageMax] = {};
};

} // namespace bv
