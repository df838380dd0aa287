/*
 * Loads the CAPI 2.0 shared library with dlopen and binds its entry points with dlsym once, in the
 * constructor. If any of the five required symbols is missing, every pointer is cleared, so
 * IsLoaded reports false and Error names the missing ones. Each wrapper checks IsLoaded first and
 * otherwise returns kCapiNotInstalled.
 */
#include "com/transport/capi_library.h"

#include <cstdlib>
#include <dlfcn.h>
#include <sys/time.h>
#include <type_traits>

namespace bv {

const char kCapiLibraryEnv[] = "BV_CAPI_LIBRARY";
const char kCapiDefaultLibrary[] = "libcapi20.so.3";

wxString CapiLibrary::ConfiguredPath()
{
    // An environment variable that is set but empty falls back to the default name.
    const char* env = std::getenv(kCapiLibraryEnv);
    return wxString::FromUTF8(env && *env ? env : kCapiDefaultLibrary);
}

CapiLibrary::CapiLibrary(const wxString& path) : m_path(path)
{
    ::dlerror();
    m_handle = ::dlopen(path.utf8_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* why = ::dlerror();
        m_error = wxString::FromUTF8(why ? why : "cannot load");
        return;
    }
    // Casts the dlsym result to the exact type of the pointer it assigns, so one lambda serves
    // every signature.
    auto bind = [this](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(m_handle, name));
        return fn != nullptr;
    };
    wxString missing;
    if (!bind(m_register, "capi20_register"))
        missing += wxT(" capi20_register");
    if (!bind(m_release, "capi20_release"))
        missing += wxT(" capi20_release");
    if (!bind(m_put, "capi20_put_message"))
        missing += wxT(" capi20_put_message");
    if (!bind(m_get, "capi20_get_message"))
        missing += wxT(" capi20_get_message");
    if (!bind(m_wait, "capi20_waitformessage"))
        missing += wxT(" capi20_waitformessage");
    // capi20_isinstalled is optional and never joins the missing list.
    bind(m_installed, "capi20_isinstalled");
    if (!missing.empty()) {
        m_error = path + wxT(" lacks") + missing;
        // Clearing every pointer, including the ones that did bind, leaves the library in one
        // not-loaded state rather than half usable.
        m_register = nullptr;
        m_release = nullptr;
        m_put = nullptr;
        m_get = nullptr;
        m_wait = nullptr;
        m_installed = nullptr;
    }
}

CapiLibrary::~CapiLibrary()
{
    if (m_handle)
        ::dlclose(m_handle);
}

unsigned CapiLibrary::IsInstalled() const
{
    if (!IsLoaded())
        return kCapiNotInstalled;
    // Without capi20_isinstalled the answer is 0, leaving the decision to Register.
    return m_installed ? m_installed() : kCapiNoError;
}

unsigned CapiLibrary::Register(unsigned maxLogicalConnection, unsigned maxBDataBlocks, unsigned maxBDataLen,
                               unsigned* applId) const
{
    return IsLoaded() ? m_register(maxLogicalConnection, maxBDataBlocks, maxBDataLen, applId) : kCapiNotInstalled;
}

unsigned CapiLibrary::Release(unsigned applId) const
{
    return IsLoaded() ? m_release(applId) : kCapiNotInstalled;
}

unsigned CapiLibrary::PutMessage(unsigned applId, unsigned char* message) const
{
    return IsLoaded() ? m_put(applId, message) : kCapiNotInstalled;
}

unsigned CapiLibrary::GetMessage(unsigned applId, unsigned char** message) const
{
    return IsLoaded() ? m_get(applId, message) : kCapiNotInstalled;
}

unsigned CapiLibrary::WaitForMessage(unsigned applId, int timeoutMs) const
{
    if (!IsLoaded())
        return kCapiNotInstalled;
    // A negative time-out becomes 0, i.e. a poll that does not block.
    if (timeoutMs < 0)
        timeoutMs = 0;
    timeval tv{};
    // E.g. 1500 ms becomes 1 s and 500000 µs.
    tv.tv_sec = timeoutMs / 1000;
    tv.tv_usec = (timeoutMs % 1000) * 1000;
    return m_wait(applId, &tv);
}

} // namespace bv
