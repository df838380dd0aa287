/*
 * Implements the date and time entry as a custom-drawn wxControl that keeps a CivilTime value_ and
 * its text_, which is produced by format_. Key, character, focus and mouse events are routed by
 * mode_. Idle shows no selection. Field mode selects one format field, which the arrow keys step
 * and digits fill through the datetime_fields helpers. Text mode edits text_ freely with a caret
 * and an anchor. CheckText is the one place where free text becomes value_ again; it runs on focus
 * loss, in GetValue and before field operations. A derived control may add a side control, which
 * OnSize keeps as a square at the right end and OnPaint clips away from the text.
 */
#include "controls/datetime_entry.h"

#include <wx/caret.h>
#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/time.h>

namespace bv {

namespace {

const int kTextLeft = 2;        // pixels between the border and the text
const long kFieldClickMs = 100; // a click this soon after the focus selects a field

// Only space and tab count as word separators for the Ctrl+Left and Ctrl+Right jumps in text mode;
// '.' or ':' do not.
bool IsSpace(wxUniChar c)
{
    return c == wxT(' ') || c == wxT('\t');
}

} // namespace

DateTimeEntryCtrl::DateTimeEntryCtrl(wxWindow* parent, wxWindowID id, const CivilTime& value,
                                     const wxPoint& pos, const wxSize& size, long style, const wxString& name,
                                     const wxString& format, const DateTimePictures& pictures)
    : pictures_(pictures), initialSize_(size)
{
    // The paint handler clears and draws the whole client area itself through a buffered DC, so no
    // separate background erase is wanted.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // wxWANTS_CHARS makes Tab and the arrow keys arrive as key events, so FieldKey can step fields
    // and do its own Tab navigation.
    Create(parent, id, pos, size, style | wxBORDER_SUNKEN | wxWANTS_CHARS, wxDefaultValidator, name);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    // An invalid initial value falls back to the PC clock, so value_ is valid from the start and
    // CheckText always has a value to restore.
    value_ = value.IsValid() ? value : CivilTime::FromPcClock();
    format_ = DateTimeFormat(format.empty() ? pictures.date : format, pictures.am, pictures.pm);
    text_ = format_.Format(value_);
    // The caret is one pixel wide and as tall as the client area, with at least 1 pixel;
    // UpdateCaret keeps it hidden outside text mode.
    SetCaret(new wxCaret(this, 1, std::max(GetClientSize().y, 1)));

    Bind(wxEVT_PAINT, &DateTimeEntryCtrl::OnPaint, this);
    Bind(wxEVT_SIZE, &DateTimeEntryCtrl::OnSize, this);
    Bind(wxEVT_KEY_DOWN, &DateTimeEntryCtrl::OnKeyDown, this);
    Bind(wxEVT_CHAR, &DateTimeEntryCtrl::OnChar, this);
    Bind(wxEVT_SET_FOCUS, &DateTimeEntryCtrl::OnSetFocus, this);
    Bind(wxEVT_KILL_FOCUS, &DateTimeEntryCtrl::OnKillFocus, this);
    Bind(wxEVT_LEFT_DOWN, &DateTimeEntryCtrl::OnLeftDown, this);
    // GTK delivers the second press of a double click only as a double click.
    Bind(wxEVT_LEFT_DCLICK, &DateTimeEntryCtrl::OnLeftDown, this);
}

// Re-applies the size given to the constructor so the best size is worked out again. It then runs
// OnSize directly so the side control is placed at once, without depending on a real size event.
void DateTimeEntryCtrl::SetSideControl(wxWindow* side)
{
    side_ = side;
    SetInitialSize(initialSize_);
    wxSizeEvent ev(GetSize(), GetId());
    OnSize(ev);
}

// ---- value and text ------------------------------------------------------

CivilTime DateTimeEntryCtrl::GetValue()
{
    CheckText();
    return value_;
}

void DateTimeEntryCtrl::SetValue(const CivilTime& value)
{
    if (!value.IsValid())
        return;
    value_ = value;
    // Digits pending for the old value must not continue into the new one.
    pending_.clear();
    // In the control's own format: text in another format would not parse.
    text_ = format_.Format(value_);
    // Reselecting the current field recomputes the selection for the new text; in text mode the
    // caret goes to the end instead.
    if (mode_ == ModeField)
        SelectSlot(slot_);
    else if (mode_ == ModeText)
        SetCaretPos(static_cast<long>(text_.length()), false);
    Refresh();
}

void DateTimeEntryCtrl::SetFormat(const wxString& format)
{
    format_ = DateTimeFormat(format, pictures_.am, pictures_.pm);
    text_ = format_.Format(value_);
    // The old slot index may not exist in the new format, so the selection restarts at the first
    // field.
    slot_ = 0;
    if (mode_ == ModeField)
        SelectSlot(0);
    else
        selStart_ = selEnd_ = caret_ = anchor_ = 0;
    // DoGetBestSize depends on the format's length.
    InvalidateBestSize();
    Refresh();
}

void DateTimeEntryCtrl::CheckText()
{
    CivilTime parsed;
    // Parse gets the current value along with the text; only a successful parse changes value_.
    if (format_.Parse(text_, value_, parsed)) {
        value_ = parsed;
        return;
    }
    // On failure the text is rebuilt from the last valid value and all of it is selected, with the
    // caret at the end, so the user sees what was restored.
    text_ = format_.Format(value_);
    selStart_ = anchor_ = 0;
    selEnd_ = caret_ = static_cast<long>(text_.length());
    UpdateCaret();
    Refresh();
}

int DateTimeEntryCtrl::GetSelectedField() const
{
    const auto& fields = format_.Fields();
    // slot_ is kept in range by SelectSlot and reset to 0 by SetFormat, so the index is valid
    // whenever fields exist.
    return fields.empty() ? -1 : fields[static_cast<size_t>(slot_)].field;
}

void DateTimeEntryCtrl::GetSelection(long* from, long* to) const
{
    if (from)
        *from = selStart_;
    if (to)
        *to = selEnd_;
}

void DateTimeEntryCtrl::MakeIdle()
{
    // Only the mode and the selection are dropped; text_ and value_ stay. OnSetFocus and
    // OnLeftDown take the control out of idle mode into field mode.
    mode_ = ModeIdle;
    selStart_ = selEnd_ = 0;
    UpdateCaret();
    Refresh();
}

// The field positions come from the format; text edited freely (and accepted
// in another spelling, e.g. without leading zeros) is brought back to it first.
void DateTimeEntryCtrl::EnsureFieldLayout()
{
    // Only the length is compared, so text of the format's length is taken to be in the format's
    // layout. If the format's Length is 10 and the text is 1.3.2024 (8 characters), the text is
    // rebuilt from value_.
    if (static_cast<int>(text_.length()) != format_.Length())
        text_ = format_.Format(value_);
}

void DateTimeEntryCtrl::SelectSlot(int slot)
{
    const auto& fields = format_.Fields();
    if (fields.empty()) {
        slot_ = 0;
        selStart_ = selEnd_ = 0;
        return;
    }
    const int n = static_cast<int>(fields.size());
    // Wraps in both directions, also for negative slots. With 3 fields, -1 gives (-1 % 3 + 3) % 3
    // = 2 and 3 gives 0, so Left on the first field moves to the last.
    slot_ = (slot % n + n) % n;
    // Any change of field, or reselection of the same one, ends a digit sequence. A caller that
    // wants to keep pending_ must set it after this call.
    pending_.clear();
    const auto& f = fields[static_cast<size_t>(slot_)];
    selStart_ = f.pos;
    selEnd_ = f.pos + f.width;
    caret_ = anchor_ = selStart_;
}

void DateTimeEntryCtrl::ApplyToValue(const CivilTime& t)
{
    value_ = t;
    // The text is set from t before CheckText, so CheckText parses this fresh text back and value_
    // matches what is shown. SelectSlot then replaces any select-all made by CheckText with the
    // field's selection.
    text_ = format_.Format(value_);
    CheckText();
    SelectSlot(slot_);
    Refresh();
}

void DateTimeEntryCtrl::StepSelectedField(int dir)
{
    if (format_.Fields().empty())
        return;
    // A step while idle, such as a spin arrow clicked before the control had focus, first enters
    // field mode on the first field.
    if (mode_ == ModeIdle) {
        mode_ = ModeField;
        SelectSlot(0);
    }
    CheckText(); // digits typed into the field count before the step
    ApplyToValue(StepField(value_, GetSelectedField(), dir));
}

// ---- keys -------------------------------------------------------------------

void DateTimeEntryCtrl::OnKeyDown(wxKeyEvent& event)
{
    if (mode_ == ModeField)
        FieldKey(event);
    else if (mode_ == ModeText)
        TextKey(event);
    else
        event.Skip();
}

void DateTimeEntryCtrl::FieldKey(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        // Field positions hold only for text in the format's layout, so the text is brought back
        // to that layout before moving.
        EnsureFieldLayout();
        SelectSlot(slot_ - 1);
        Refresh();
        break;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        EnsureFieldLayout();
        SelectSlot(slot_ + 1);
        Refresh();
        break;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        StepSelectedField(+1);
        break;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        StepSelectedField(-1);
        break;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
    case WXK_END:
    case WXK_NUMPAD_END:
        if (!format_.Fields().empty()) {
            // Typed text counts first. For a time field, the finer time fields also go to their
            // minimum or maximum (see SetTimeFrom).
            CheckText();
            const bool home = event.GetKeyCode() == WXK_HOME || event.GetKeyCode() == WXK_NUMPAD_HOME;
            ApplyToValue(home ? FieldToMinimum(value_, GetSelectedField())
                              : FieldToMaximum(value_, GetSelectedField()));
        }
        break;
    case WXK_TAB: {
        int flags = event.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward;
        if (event.ControlDown())
            flags |= wxNavigationKeyEvent::WinChange;
        // Ctrl adds WinChange. When there is no parent, or Navigate finds no target, the key goes
        // on to default handling.
        if (!GetParent() || !Navigate(flags))
            event.Skip();
        break;
    }
    default:
        event.Skip();
    }
}

void DateTimeEntryCtrl::TextKey(wxKeyEvent& event)
{
    const long len = static_cast<long>(text_.length());
    const bool shift = event.ShiftDown();
    switch (event.GetKeyCode()) {
    case WXK_BACK:
        // Deletes the selection if there is one, otherwise the character before the caret. At
        // position 0 with no selection nothing is deleted, but the control still repaints.
        if (selStart_ < selEnd_)
            DeleteRange(selStart_, selEnd_);
        else if (caret_ > 0)
            DeleteRange(caret_ - 1, caret_);
        break;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
        if (selStart_ < selEnd_)
            DeleteRange(selStart_, selEnd_);
        else if (caret_ < len)
            DeleteRange(caret_, caret_ + 1);
        break;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        SetCaretPos(0, shift);
        break;
    case WXK_END:
    case WXK_NUMPAD_END:
        SetCaretPos(len, shift);
        break;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT: {
        long p = caret_;
        if (event.ControlDown()) {
            // Skips spaces before the caret, then the word before them. Example: in 12.03.2024
            // 14:30 with the caret at 16, p stops at 11, the start of 14:30.
            while (p > 0 && IsSpace(text_[static_cast<size_t>(p - 1)]))
                --p;
            while (p > 0 && !IsSpace(text_[static_cast<size_t>(p - 1)]))
                --p;
        } else if (p > 0) {
            --p;
        }
        SetCaretPos(p, shift);
        break;
    }
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT: {
        long p = caret_;
        if (event.ControlDown()) {
            // Skips the rest of the current word, then the spaces after it, landing at the next
            // word's start or at the end.
            while (p < len && !IsSpace(text_[static_cast<size_t>(p)]))
                ++p;
            while (p < len && IsSpace(text_[static_cast<size_t>(p)]))
                ++p;
        } else if (p < len) {
            ++p;
        }
        SetCaretPos(p, shift);
        break;
    }
    default:
        // Keys not handled here go on unprocessed and skip the repaint below.
        event.Skip();
        return;
    }
    Refresh();
}

void DateTimeEntryCtrl::OnChar(wxKeyEvent& event)
{
    const wxUniChar k = event.GetUnicodeKey();
    // Control characters, DEL and Ctrl or Alt combinations are passed on, so shortcuts are not
    // typed into the text.
    if (k == WXK_NONE || k < 32 || k == 127 || event.ControlDown() || event.AltDown()) {
        event.Skip();
        return;
    }
    if (mode_ == ModeField)
        FieldChar(k);
    else if (mode_ == ModeText)
        TextChar(k);
    else
        event.Skip();
}

void DateTimeEntryCtrl::FieldChar(wxUniChar k)
{
    if (format_.Fields().empty())
        return;
    // The slot's position and width assume the format layout, so the text is reformatted first if
    // free editing changed its length.
    EnsureFieldLayout();
    const auto& f = format_.Fields()[static_cast<size_t>(slot_)];
    if (f.field == FieldAmPm) {
        // The result is padded to the field width, so the splice below keeps the text length; a
        // letter matching neither designator is ignored.
        const wxString typed = TypeDesignator(k, format_.Am(), format_.Pm(), f.width);
        if (typed.empty())
            return;
        text_ = text_.Left(static_cast<size_t>(f.pos)) + typed + text_.Mid(static_cast<size_t>(f.pos + f.width));
        // Parsing the spliced text is what carries the chosen designator into value_; SelectSlot
        // then restores the field selection.
        CheckText();
        SelectSlot(slot_);
    } else if (k >= wxT('0') && k <= wxT('9')) {
        CheckText(); // the text is in the format here; this takes over nothing new
        const TypedDigit typed = TypeDigit(f.field, pending_, k, value_);
        value_ = typed.value;
        text_ = format_.Format(value_);
        SelectSlot(slot_);
        // Must follow SelectSlot, which clears pending_; in the other order every digit would
        // start the field again.
        pending_ = typed.pending;
    } else {
        return;
    }
    Refresh();
}

void DateTimeEntryCtrl::TextChar(wxUniChar k)
{
    // Typing replaces a selection, as in a text box, then inserts at the caret.
    if (selStart_ < selEnd_)
        DeleteRange(selStart_, selEnd_);
    text_.insert(static_cast<size_t>(caret_), 1, k);
    SetCaretPos(caret_ + 1, false);
    Refresh();
}

void DateTimeEntryCtrl::DeleteRange(long from, long to)
{
    // The caret, with an empty selection, lands at from, where the deleted range began.
    text_.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
    SetCaretPos(from, false);
}

void DateTimeEntryCtrl::SetCaretPos(long pos, bool extend)
{
    // The position is clamped to [0, length]. With extend the anchor stays put, so Shift plus a
    // movement grows or shrinks the selection between anchor and caret.
    caret_ = std::clamp(pos, 0L, static_cast<long>(text_.length()));
    if (!extend)
        anchor_ = caret_;
    selStart_ = std::min(anchor_, caret_);
    selEnd_ = std::max(anchor_, caret_);
    UpdateCaret();
}

// ---- focus and mouse --------------------------------------------------------

void DateTimeEntryCtrl::OnSetFocus(wxFocusEvent& event)
{
    if (mode_ == ModeIdle) {
        mode_ = ModeField;
        EnsureFieldLayout();
        SelectSlot(0);
    }
    hasFocus_ = true;
    focusTime_ = wxGetLocalTimeMillis();
    UpdateCaret();
    Refresh();
    event.Skip();
}

void DateTimeEntryCtrl::OnKillFocus(wxFocusEvent& event)
{
    hasFocus_ = false;
    pending_.clear();
    UpdateCaret();
    CheckText();
    Refresh();
    event.Skip();
}

void DateTimeEntryCtrl::OnLeftDown(wxMouseEvent& event)
{
    const bool wasIdle = mode_ == ModeIdle;
    // The focus event may arrive from within SetFocus(); it counts as "just now".
    if (!hasFocus_ && FindFocus() != this)
        SetFocus();
    // A click within kFieldClickMs of gaining focus counts as the click that gave the focus.
    const bool soonAfterFocus = hasFocus_ && (wxGetLocalTimeMillis() - focusTime_) <= kFieldClickMs;
    const long index = CharAt(event.GetX());
    // A first click (while idle, or just after focusing) selects the field under the mouse. A
    // further click in field mode switches to text mode with the whole text selected and the caret
    // at the end. Clicks in text mode place the caret, extending the selection with Shift.
    if (wasIdle || mode_ == ModeIdle || soonAfterFocus) {
        mode_ = ModeField;
        EnsureFieldLayout();
        SelectSlot(SlotAt(index));
    } else if (mode_ == ModeText) {
        SetCaretPos(index, event.ShiftDown());
    } else {
        mode_ = ModeText;
        anchor_ = 0;
        SetCaretPos(static_cast<long>(text_.length()), true);
    }
    UpdateCaret();
    Refresh();
}

long DateTimeEntryCtrl::CharAt(int x) const
{
    const long n = static_cast<long>(text_.length());
    // Returns the first character whose right edge lies beyond x, so a click anywhere on a
    // character, even its right half, gives that character's index; x past the text gives the
    // length.
    for (long i = 0; i < n; ++i)
        if (x < TextX(i + 1))
            return i;
    return n;
}

int DateTimeEntryCtrl::SlotAt(long index) const
{
    const auto& fields = format_.Fields();
    int slot = 0;
    // Takes the last field starting at or before index and stops at the first field not yet ended
    // there. Example with fields at 0 and 3, both of width 2: index 2 (a separator) gives slot 0,
    // index 3 gives slot 1. An index before the first field also gives 0.
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].pos <= index)
            slot = static_cast<int>(i);
        if (index < fields[i].pos + fields[i].width)
            break;
    }
    return slot;
}

int DateTimeEntryCtrl::TextX(long index) const
{
    // Index 0 is the left text offset; later positions add the width, in the control's font, of
    // the text before them.
    if (index <= 0)
        return kTextLeft;
    int w = 0, h = 0;
    GetTextExtent(text_.Left(static_cast<size_t>(index)), &w, &h);
    return kTextLeft + w;
}

void DateTimeEntryCtrl::UpdateCaret()
{
    wxCaret* caret = GetCaret();
    if (!caret)
        return;
    // The caret shows only in text mode with focus; field mode shows the selection highlight
    // instead.
    const bool show = hasFocus_ && mode_ == ModeText;
    if (show) {
        caret->SetSize(1, std::max(GetClientSize().y, 1));
        caret->Move(TextX(caret_), 0);
    }
    if (caret->IsVisible() != show)
        caret->Show(show);
}

// ---- layout and drawing -----------------------------------------------------

wxSize DateTimeEntryCtrl::DoGetBestSize() const
{
    // GetMetric gives a negative value when the metric is unknown; 2 pixels are used then.
    int edge = wxSystemSettings::GetMetric(wxSYS_EDGE_Y, this);
    if (edge < 0)
        edge = 2;
    // Height is one text line, the edge on both sides, and the border (window size minus client
    // size).
    const int h = GetCharHeight() + 2 * edge + (GetSize().y - GetClientSize().y);
    const int chars = std::max(static_cast<int>(text_.length()), format_.Length());
    // The width adds h as room for the square side control, which OnSize makes client-height wide,
    // plus 4 pixels. chars takes the longer of text and format, so free text longer than the
    // format still fits.
    return wxSize(h + chars * GetCharWidth() + 4, h);
}

int DateTimeEntryCtrl::TextWidth() const
{
    const int w = GetClientSize().x;
    // The text area is the client width minus the side control, never negative.
    return side_ ? std::max(0, w - side_->GetSize().x) : w;
}

void DateTimeEntryCtrl::OnSize(wxSizeEvent& event)
{
    const wxSize client = GetClientSize();
    // The side control is a square of client height at the right end; its x never goes below 0 in
    // a narrow control.
    if (side_)
        side_->SetSize(std::max(0, client.x - client.y), 0, client.y, client.y);
    UpdateCaret();
    Refresh();
    event.Skip();
}

void DateTimeEntryCtrl::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    dc.SetFont(GetFont());
    // Clipping keeps the text from drawing under the side control.
    dc.SetClippingRegion(0, 0, TextWidth(), GetClientSize().y);

    const int y = (GetClientSize().y - GetCharHeight()) / 2;
    dc.SetTextForeground(IsEnabled() ? GetForegroundColour()
                                     : wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    dc.DrawText(text_, kTextLeft, y);

    // The selection is painted only with focus and outside idle mode: first a highlight rectangle,
    // then the selected substring drawn again over it in the highlight text colour.
    if (hasFocus_ && mode_ != ModeIdle && selStart_ < selEnd_) {
        const int x0 = TextX(selStart_), x1 = TextX(selEnd_);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
        dc.DrawRectangle(x0, y, x1 - x0, GetCharHeight());
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
        dc.DrawText(text_.Mid(static_cast<size_t>(selStart_), static_cast<size_t>(selEnd_ - selStart_)), x0, y);
    }
}

} // namespace bv
