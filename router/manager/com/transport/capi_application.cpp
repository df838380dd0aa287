/*
 * Wraps one CAPI application over the loaded library: registration, numbered sends, receives and
 * sliced waits. m_putLock serialises sends and also guards the request counter and the shared
 * build buffer. Error info has a lock of its own, so any thread can read it. The loop thread pairs
 * WaitForSignal with GetMessage; a get that finds nothing sets m_getFoundNothing, which makes the
 * next wait sleep instead of asking the library. The application id is atomic, so a sender on
 * another thread sees a release at once.
 */
#include "com/transport/capi_application.h"

#include <chrono>
#include <thread>
#include <utility>
#include <wx/log.h>

namespace bv {

CapiApplication::CapiApplication() : m_library(std::make_unique<CapiLibrary>()) {}

CapiApplication::CapiApplication(const wxString& libraryPath) : m_library(std::make_unique<CapiLibrary>(libraryPath)) {}

CapiApplication::~CapiApplication()
{
    ReleaseApplication();
}

void CapiApplication::SetError(unsigned info, const wxString& text)
{
    std::lock_guard<std::mutex> lock(m_errorLock);
    m_lastInfo = info;
    m_lastError = text;
}

unsigned CapiApplication::LastInfo() const
{
    std::lock_guard<std::mutex> lock(m_errorLock);
    return m_lastInfo;
}

std::uint16_t CapiApplication::MessageNumber() const
{
    std::lock_guard<std::mutex> lock(m_putLock);
    return m_messageNumber;
}

wxString CapiApplication::LastError() const
{
    std::lock_guard<std::mutex> lock(m_errorLock);
    return m_lastError;
}

bool CapiApplication::RegisterApplication()
{
    // Releasing first means a second registration never keeps the earlier id registered. The
    // counter reset follows, so the first request goes out as number 0.
    ReleaseApplication();
    {
        std::lock_guard<std::mutex> lock(m_putLock);
        m_messageNumber = 0;
    }
    if (!IsLoaded()) {
        SetError(kCapiNotInstalled, wxT("No CAPI library: ") + m_library->Error());
        return false;
    }
    unsigned info = m_library->IsInstalled();
    if (info != kCapiNoError) {
        SetError(info, wxString::Format(wxT("No CAPI controller installed (0x%04X)"), info));
        return false;
    }
    unsigned id = 0;
    info = m_library->Register(kMaxLogicalConnections, kMaxB3Blocks, kMaxB3BlockSize, &id);
    // An id of 0 counts as failure even with info 0, because 0 means unregistered everywhere else
    // here.
    if (info != kCapiNoError || id == 0) {
        SetError(info, wxString::Format(wxT("CAPI registration failed (0x%04X, application %u)"), info, id));
        return false;
    }
    SetError(kCapiNoError, wxString());
    m_applId = id;
    return true;
}

bool CapiApplication::SendMessage(CapiRef ref, std::uint16_t commandWord, const char* format,
                                  std::initializer_list<CapiArg> args)
{
    std::lock_guard<std::mutex> lock(m_putLock);
    const std::uint32_t appl = m_applId;
    if (appl == 0) {
        SetError(kCapiIllegalApplId, wxT("CAPI message not sent: no application registered"));
        return false;
    }
    const bool request = (commandWord >> 8) == kCapiReq;
    // Only requests draw from the counter, masked to 15 bits; e.g. a counter of 0x8001 sends
    // 0x0001. Any other subcommand echoes the reference's number.
    const std::uint16_t number = request ? static_cast<std::uint16_t>(m_messageNumber & 0x7FFF) : ref.Number();
    wxString error;
    if (BuildCapiMessage(m_buffer, static_cast<std::uint16_t>(appl), commandWord, number, format, args, &error) == 0) {
        wxLogMessage(wxT("%s"), error);
        SetError(kCapiNoError, error);
        return false;
    }
    // The counter grows only after a successful build, so a format error does not use up a number.
    // A put the library refuses still uses one up.
    if (request)
        ++m_messageNumber;
    unsigned info = m_library->PutMessage(appl, m_buffer);
    if (info != kCapiNoError) {
        SetError(info, wxString::Format(wxT("CAPI message 0x%04X refused (0x%04X)"), commandWord, info));
        return false;
    }
    return true;
}

bool CapiApplication::SendDataB3Request(std::uint32_t ncci, const std::uint8_t* data, std::uint16_t length,
                                        std::uint16_t dataHandle, std::uint16_t flags)
{
    // The address is widened to 64 bits, so its upper half is 0 on 32-bit builds. The two halves
    // fill the low and high dwords of Data64.
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(data));
    return SendMessage(0, CapiCommandWord(0x86, kCapiReq), "ddwwwdd", ncci, 0, length, dataHandle, flags,
                       static_cast<std::uint32_t>(address), static_cast<std::uint32_t>(address >> 32));
}

const std::uint8_t* CapiApplication::GetMessage()
{
    const std::uint32_t appl = m_applId;
    if (appl == 0)
        return nullptr;
    unsigned char* msg = nullptr;
    const unsigned info = m_library->GetMessage(appl, &msg);
    // Recorded for WaitForSignal: when a get finds nothing, the next wait sleeps out its slice
    // instead of calling the library.
    m_getFoundNothing = info != kCapiNoError || !msg;
    if (m_getFoundNothing) {
        // An empty queue is an ordinary outcome and leaves the last error untouched.
        if (info != kCapiNoError && info != kCapiReceiveQueueEmpty)
            SetError(info, wxString::Format(wxT("CAPI get message failed (0x%04X)"), info));
        return nullptr;
    }
    CapiMessageView view(msg);
    if (!view.IsValid()) {
        wxLogMessage(wxT("Damaged CAPI message dropped (length %u)"), unsigned(view.Length()));
        return nullptr;
    }
    return msg;
}

bool CapiApplication::WaitForSignal(int maxMs)
{
    if (maxMs < 0)
        maxMs = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    const std::uint32_t appl = m_applId;
    bool waiting = false;
    // A wait that reports a message the get then cannot deliver would
    // otherwise return at once for ever.
    const bool pause = std::exchange(m_getFoundNothing, false);
    if (appl != 0 && !pause) {
        unsigned info = m_library->WaitForMessage(appl, maxMs);
        waiting = info == kCapiNoError;
        if (info != kCapiNoError && info != kCapiReceiveQueueEmpty)
            SetError(info, wxString::Format(wxT("CAPI wait failed (0x%04X)"), info));
    }
    // Errors return at once: wait out the slice so that a loop cannot spin.
    if (!waiting)
        std::this_thread::sleep_until(deadline);
    if (m_yield)
        m_yield();
    return waiting;
}

void CapiApplication::ReleaseApplication()
{
    // The exchange releases the id only once, even if called again. A concurrent SendMessage then
    // sees 0 and refuses to send.
    const std::uint32_t appl = m_applId.exchange(0);
    if (appl != 0)
        m_library->Release(appl);
}

} // namespace bv
