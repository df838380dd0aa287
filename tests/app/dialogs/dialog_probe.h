#pragma once
// Helpers for the tests of the frame's small dialogs: a modal hook that hands
// each dialog to the test, a connection that records the provider and date
// commands, and a frame fixture with a read record and that connection.
#include "app/frame_fixture.h"

#include <functional>
#include <wx/datetime.h>
#include <wx/modalhook.h>

namespace bvtest {

// Calls the handler for every modal dialog before it would be shown; the
// handler's result is what ShowModal returns (wxID_NONE: show it for real).
// Registered after the fixture's ModalAnswer, so it is asked first.
class DialogProbe : public wxModalDialogHook
{
public:
    using Handler = std::function<int(wxDialog*)>;
    explicit DialogProbe(Handler handler) : m_handler(std::move(handler)) { Register(); }
    ~DialogProbe() override { Unregister(); }
    int Seen() const { return m_seen; }

protected:
    int Enter(wxDialog* dialog) override
    {
        ++m_seen;
        return m_handler(dialog);
    }
    void Exit(wxDialog*) override {}

private:
    Handler m_handler;
    int m_seen = 0;
};

// Records what the provider question and the date dialog hand on.
class RecordingLink : public FakeLink
{
public:
    std::vector<wxString> providers;
    std::vector<bv::CivilTime> moments;

    int ClearProvider(const wxString& provider) override
    {
        providers.push_back(provider);
        return result;
    }
    int DateTime(const bv::CivilTime& moment) override
    {
        moments.push_back(moment);
        return result;
    }
};

class DialogTest : public FrameTest
{
protected:
    // A frame holding a read type-1 record and a recording connection.
    RecordingLink* FrameWithRecord()
    {
        OpenFrame();
        ReadType(1);
        auto* link = new RecordingLink;
        frame->ReplaceLink(link);
        answer.Clear();
        return link;
    }
};

inline std::string U8(const wxString& s) { return std::string(s.utf8_str()); }

} // namespace bvtest
