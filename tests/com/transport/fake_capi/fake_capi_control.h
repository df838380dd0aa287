#pragma once
// Test-side access to a loaded fake CAPI library (fake_capi.h). The library is
// opened with dlopen on the same path the binding uses, so both share one copy
// and its state; the fake's capi20_* names stay out of the program's global
// symbol scope (a real libcapi20 loaded by another test keeps its own).
#include "com/transport/fake_capi/fake_capi.h"

#include <cstdlib>
#include <dlfcn.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace bvtest {

class FakeCapi
{
public:
    explicit FakeCapi(const std::string& path)
    {
        m_handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!m_handle)
            throw std::runtime_error(::dlerror());
        Bind(reset, "fakecapi_reset");
        Bind(set_installed, "fakecapi_set_installed");
        Bind(set_register, "fakecapi_set_register");
        Bind(queue_raw, "fakecapi_queue");
        Bind(set_responder, "fakecapi_set_responder");
        Bind(put_count, "fakecapi_put_count");
        Bind(put_record, "fakecapi_put_record");
        Bind(calls, "fakecapi_calls");
        Bind(last_register, "fakecapi_last_register");
        Bind(registered, "fakecapi_registered");
        Bind(refuse_put, "fakecapi_refuse_put");
        reset();
    }
    ~FakeCapi() { ::dlclose(m_handle); }
    FakeCapi(const FakeCapi&) = delete;
    FakeCapi& operator=(const FakeCapi&) = delete;

    std::vector<unsigned char> Put(unsigned index) const
    {
        std::vector<unsigned char> out(4096);
        unsigned n = put_record(index, out.data(), static_cast<unsigned>(out.size()));
        out.resize(n);
        return out;
    }
    void Queue(const std::vector<unsigned char>& msg) const { queue_raw(msg.data(), static_cast<unsigned>(msg.size())); }

    decltype(&fakecapi_reset) reset = nullptr;
    decltype(&fakecapi_set_installed) set_installed = nullptr;
    decltype(&fakecapi_set_register) set_register = nullptr;
    decltype(&fakecapi_queue) queue_raw = nullptr;
    decltype(&fakecapi_set_responder) set_responder = nullptr;
    decltype(&fakecapi_put_count) put_count = nullptr;
    decltype(&fakecapi_put_record) put_record = nullptr;
    decltype(&fakecapi_calls) calls = nullptr;
    decltype(&fakecapi_last_register) last_register = nullptr;
    decltype(&fakecapi_registered) registered = nullptr;
    decltype(&fakecapi_refuse_put) refuse_put = nullptr;

private:
    template <typename F>
    void Bind(F& fn, const char* name)
    {
        fn = reinterpret_cast<F>(::dlsym(m_handle, name));
        if (!fn)
            throw std::runtime_error(std::string("fake CAPI library lacks ") + name);
    }

    void* m_handle = nullptr;
};

} // namespace bvtest
