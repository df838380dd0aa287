/*
 * Decodes a GIF into full-size composed bitmaps with one delay per frame, and plays a range of
 * them on a one-shot timer. Load draws each frame onto an RGBA canvas and stores a masked copy. It
 * then applies the frame's disposal method before the next frame is drawn. Play clamps the range
 * and starts the chain. Each OnTimer moves m_current on and schedules the next tick. OnPaint draws
 * m_current over the parent's background colour.
 */
#include "com/ui/transfer_animation.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/gifdecod.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/wfstream.h>

namespace {

// A frame delay of 0 would make a busy loop; GIF viewers use 100 ms then.
constexpr long kMinDelayMs = 20;
// A delay of 0 or less becomes 100, and 1 to 19 is raised to 20. For example, 0 gives 100, 5 gives
// 20 and 70 stays 70.
constexpr long kDefaultDelayMs = 100;

} // namespace

TransferAnimation::TransferAnimation(wxWindow* parent, wxWindowID id, const wxString& fileName)
    : wxControl(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), m_timer(this)
{
    // The paint handler clears the area itself, so no separate erase is needed with the buffered
    // paint DC.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Load(fileName);
    SetInitialSize(DoGetBestSize());
    Bind(wxEVT_PAINT, &TransferAnimation::OnPaint, this);
    Bind(wxEVT_TIMER, &TransferAnimation::OnTimer, this);
}

TransferAnimation::~TransferAnimation()
{
    Stop();
}

void TransferAnimation::Load(const wxString& fileName)
{
    // Log messages are suppressed for the rest of this scope.
    wxLogNull quiet; // a missing or broken file just leaves the control empty
    wxFileInputStream in(fileName);
    if (!in.IsOk())
        return;
    wxGIFDecoder decoder;
    if (decoder.LoadGIF(in) != wxGIF_OK || decoder.GetFrameCount() == 0)
        return;
    m_size = decoder.GetAnimationSize();
    if (m_size.x <= 0 || m_size.y <= 0)
        return;

    // The picture so far, with an alpha channel: transparent where no frame
    // has drawn yet.
    wxImage canvas(m_size);
    canvas.InitAlpha();
    // The canvas starts fully transparent, so areas no frame has drawn stay masked.
    std::fill(canvas.GetAlpha(), canvas.GetAlpha() + m_size.x * m_size.y, 0);
    for (unsigned i = 0; i < decoder.GetFrameCount(); ++i) {
        wxImage part;
        if (!decoder.ConvertToImage(i, &part))
            break;
        const wxPoint at = decoder.GetFramePosition(i);
        // This snapshot is used by wxANIM_TOPREVIOUS, which restores the canvas to its state
        // before this frame.
        const wxImage before = canvas.Copy();
        const bool masked = part.HasMask();
        const unsigned char mr = part.GetMaskRed(), mg = part.GetMaskGreen(), mb = part.GetMaskBlue();
        for (int y = 0; y < part.GetHeight(); ++y) {
            for (int x = 0; x < part.GetWidth(); ++x) {
                const int cx = at.x + x, cy = at.y + y;
                // Frame pixels that fall outside the logical screen are skipped.
                if (cx < 0 || cy < 0 || cx >= m_size.x || cy >= m_size.y)
                    continue;
                const unsigned char r = part.GetRed(x, y), g = part.GetGreen(x, y), b = part.GetBlue(x, y);
                // Pixels in the transparent colour leave what earlier frames drew.
                if (masked && r == mr && g == mg && b == mb)
                    continue;
                canvas.SetRGB(cx, cy, r, g, b);
                canvas.SetAlpha(cx, cy, 255);
            }
        }
        // Full-size frame with the transparent areas as its mask.
        wxImage full = canvas.Copy();
        // Alpha is only 0 or 255 here, so the pixels with alpha 0 become exactly the mask.
        full.ConvertAlphaToMask();
        m_frames.emplace_back(full);
        const long delay = decoder.GetDelay(i);
        m_delays.push_back(delay <= 0 ? kDefaultDelayMs : std::max(delay, kMinDelayMs));

        switch (decoder.GetDisposalMethod(i)) {
        case wxANIM_TOBACKGROUND:
            // The frame's own rectangle is cleared only after its bitmap has been stored, so the
            // clearing shows from the next frame on.
            for (int y = 0; y < part.GetHeight(); ++y)
                for (int x = 0; x < part.GetWidth(); ++x) {
                    const int cx = at.x + x, cy = at.y + y;
                    if (cx >= 0 && cy >= 0 && cx < m_size.x && cy < m_size.y)
                        canvas.SetAlpha(cx, cy, 0);
                }
            break;
        case wxANIM_TOPREVIOUS:
            canvas = before;
            break;
        default:
            break;
        }
    }
}

wxSize TransferAnimation::DoGetBestSize() const
{
    // Without frames, the control asks for a 1 by 1 size.
    return m_frames.empty() ? wxSize(1, 1) : m_size;
}

bool TransferAnimation::Play(int first, int last, int loops)
{
    Stop();
    const int count = static_cast<int>(m_frames.size());
    if (count == 0)
        return false;
    // For example, with 10 frames, Play(3, -1) plays frames 3 to 9, and Play(12, 5) gives first 9
    // and last clamp(5, 9, 9) = 9.
    m_first = std::clamp(first, 0, count - 1);
    m_last = last < 0 ? count - 1 : std::clamp(last, m_first, count - 1);
    m_loops = loops;
    m_current = m_first;
    Refresh();
    // m_delays has one entry per frame, so with at least one frame m_delays[m_current] is a valid
    // index.
    Schedule();
    return true;
}

void TransferAnimation::Stop()
{
    m_timer.Stop();
    m_loops = 0;
}

void TransferAnimation::Schedule()
{
    m_timer.StartOnce(static_cast<int>(m_delays[m_current]));
}

void TransferAnimation::OnTimer(wxTimerEvent&)
{
    if (m_frames.empty())
        return;
    if (m_current >= m_last) {
        // With loops 2, the end of the first pass brings m_loops to 1 and wraps; the end of the
        // second brings it to 0 and stops. With -1 the test m_loops > 0 fails, so the animation
        // repeats.
        if (m_loops > 0 && --m_loops == 0)
            return; // the last loop is over: the last frame stays
        m_current = m_first;
    } else {
        ++m_current;
    }
    // Refresh(false) skips the background erase, because OnPaint clears the area itself.
    Refresh(false);
    Schedule();
}

void TransferAnimation::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    // The area is cleared to the parent's colour, so masked areas match the dialog around the
    // control.
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    // m_current starts at 0 even without frames, so the index is checked before drawing.
    if (m_current >= 0 && m_current < static_cast<int>(m_frames.size()))
        dc.DrawBitmap(m_frames[m_current], 0, 0, true);
}
