#pragma once
// TransferAnimation: a control that plays an animated GIF ("filecopy.gif" in
// the transfer dialog). The GIF is decoded once with the toolkit's GIF
// decoder into one full-size bitmap per frame (partial frames composed over
// the previous picture as their disposal method says, the transparent colour
// as mask) and one delay per frame. Frames advance from a timer on the GUI
// thread: the toolkit draws only there. A blocking command keeps it moving by
// processing pending events between its reads.
#include <vector>

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/timer.h>

class TransferAnimation : public wxControl
{
public:
    // A file that cannot be read gives a control without frames that plays
    // nothing.
    TransferAnimation(wxWindow* parent, wxWindowID id, const wxString& fileName);
    ~TransferAnimation() override;

    // Plays frames first..last (-1 = the last frame), loops times (-1 =
    // forever); stops a running animation first. False without frames.
    bool Play(int first = 0, int last = -1, int loops = -1);
    void Stop();
    bool IsPlaying() const { return m_timer.IsRunning(); }

    std::size_t FrameCount() const { return m_frames.size(); }
    int CurrentFrame() const { return m_current; }
    long Delay(std::size_t frame) const { return frame < m_delays.size() ? m_delays[frame] : 0; }
    const wxBitmap& Frame(std::size_t frame) const { return m_frames[frame]; }

protected:
    wxSize DoGetBestSize() const override;

private:
    void Load(const wxString& fileName);
    void OnPaint(wxPaintEvent& event);
    void OnTimer(wxTimerEvent& event);
    void Schedule();

    std::vector<wxBitmap> m_frames;
    std::vector<long> m_delays;
    wxSize m_size;
    wxTimer m_timer;
    int m_current = 0;
    int m_first = 0;
    int m_last = 0;
    int m_loops = 0;
};
