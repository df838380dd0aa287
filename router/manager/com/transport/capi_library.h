#pragma once
// The system's CAPI 2.0 library, loaded at run time.
//
// The library is "libcapi20.so.3" unless the environment variable
// BV_CAPI_LIBRARY names another one (a path, or a name for the loader's
// search). Loading is silent: a missing library gives IsLoaded() == false and
// a reason in Error(), never a message.
//
// Bound entry points (the Linux signatures):
//   capi20_register(MaxLogicalConnection, MaxBDataBlocks, MaxBDataLen, unsigned* ApplID)
//   capi20_release(ApplID)
//   capi20_put_message(ApplID, unsigned char* Msg)
//   capi20_get_message(ApplID, unsigned char** Msg)
//   capi20_waitformessage(ApplID, struct timeval* TimeOut)
//   capi20_isinstalled()                      optional
// A library lacking one of the first five counts as not loaded. Every call on
// a library that is not loaded returns kCapiNotInstalled at once.
//
// The entry points are bound once and never change: calls from several
// threads are the library's business (its put-message uses one shared send
// buffer, so CapiApplication serialises its puts).
#include <wx/string.h>

struct timeval;

namespace bv {

// CAPI info values used here.
constexpr unsigned kCapiNoError = 0x0000;
constexpr unsigned kCapiNotInstalled = 0x1009;
constexpr unsigned kCapiIllegalApplId = 0x1101;
constexpr unsigned kCapiReceiveQueueEmpty = 0x1104;

extern const char kCapiLibraryEnv[];     // "BV_CAPI_LIBRARY"
extern const char kCapiDefaultLibrary[]; // "libcapi20.so.3"

class CapiLibrary
{
public:
    // The library to load: $BV_CAPI_LIBRARY when set and not empty, else the default.
    static wxString ConfiguredPath();

    CapiLibrary() : CapiLibrary(ConfiguredPath()) {}
    explicit CapiLibrary(const wxString& path);
    ~CapiLibrary();
    CapiLibrary(const CapiLibrary&) = delete;
    CapiLibrary& operator=(const CapiLibrary&) = delete;

    bool IsLoaded() const { return m_register && m_release && m_put && m_get && m_wait; }
    const wxString& Path() const { return m_path; }
    // Why the library is not loaded (empty when it is).
    const wxString& Error() const { return m_error; }

    // 0 when a CAPI controller is installed. A library without
    // capi20_isinstalled answers 0 and lets Register() decide.
    unsigned IsInstalled() const;
    unsigned Register(unsigned maxLogicalConnection, unsigned maxBDataBlocks, unsigned maxBDataLen,
                      unsigned* applId) const;
    unsigned Release(unsigned applId) const;
    unsigned PutMessage(unsigned applId, unsigned char* message) const;
    unsigned GetMessage(unsigned applId, unsigned char** message) const;
    // Waits at most timeoutMs for a message: kCapiNoError when one is waiting,
    // kCapiReceiveQueueEmpty when the time ran out, another info on errors.
    unsigned WaitForMessage(unsigned applId, int timeoutMs) const;

private:
    using RegisterFn = unsigned (*)(unsigned, unsigned, unsigned, unsigned*);
    using ReleaseFn = unsigned (*)(unsigned);
    using PutFn = unsigned (*)(unsigned, unsigned char*);
    using GetFn = unsigned (*)(unsigned, unsigned char**);
    using WaitFn = unsigned (*)(unsigned, struct timeval*);
    using InstalledFn = unsigned (*)();

    void* m_handle = nullptr;
    wxString m_path;
    wxString m_error;
    RegisterFn m_register = nullptr;
    ReleaseFn m_release = nullptr;
    PutFn m_put = nullptr;
    GetFn m_get = nullptr;
    WaitFn m_wait = nullptr;
    InstalledFn m_installed = nullptr;
};

} // namespace bv
