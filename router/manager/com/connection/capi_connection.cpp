// CBVComCapi: the CAPI library of the direct and ISDN connections and the
// message loop they share.
#include "com/connection/bvcom.h"

#include "com/transport/capi_application.h"

#include <wx/log.h>

CBVComCapi::CBVComCapi() : m_capi(std::make_unique<bv::CapiApplication>())
{
    if (!m_capi->IsLoaded())
        wxLogDebug(wxT("CAPI library not loaded: %s"), m_capi->Library().Error());
    m_capi->SetYieldHook([this] {
        DeliverProgress();
        OnWaitSlice();
    });
}

CBVComCapi::~CBVComCapi() = default;

int CBVComCapi::RunMessageLoop(const std::function<void()>& start,
                               const std::function<void(const std::uint8_t*)>& dispatch,
                               const std::function<void()>& beforeRelease)
{
    if (!m_capi->RegisterApplication()) {
        wxLogMessage(wxT("CAPI: no application registered (%s)"), m_capi->LastError());
        if (!m_capi->IsLoaded())
            NoteFailure(bv::FailureCause::CapiLibrary, m_capi->Library().Error());
        else
            NoteFailure(bv::FailureCause::CapiController, wxString::Format(wxT("CAPI 0x%04X"), m_capi->LastInfo()));
        return m_result;
    }
    m_capiRunning = true;
    start();
    bool cancelled = false;
    while (m_capiRunning) {
        // Never ask for a message before the wait has seen one: the remote
        // CAPI module's get blocks on its socket while nothing is queued.
        // The wait takes one slice at most; its yield hook delivers progress
        // and calls OnWaitSlice (which may end the exchange).
        const bool ready = m_capi->WaitForSignal();
        const std::uint8_t* message = ready && m_capiRunning ? m_capi->GetMessage() : nullptr;
        if (message) {
            // The message stays valid until the next GetMessage or the
            // release that ends the exchange: dispatch reads what it needs
            // first.
            dispatch(message);
            DeliverProgress();
        }
        if (m_capiRunning && !cancelled && CancelRequested()) {
            cancelled = true;
            OnCancel();
        }
    }
    if (beforeRelease)
        beforeRelease();
    m_capi->ReleaseApplication();
    DeliverProgress();
    return m_result;
}

void CBVComCapi::StopMessageLoop()
{
    m_capiRunning = false;
    m_capi->ReleaseApplication();
}
