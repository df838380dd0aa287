#pragma once
// A single-line entry for one date-and-time value through a fixed format of
// fields. In field mode the arrow keys move between fields and step them,
// digits fill the selected field from the right; a later click switches to
// free text editing. The text is checked when the focus leaves: text that does
// not parse is replaced by the last valid value.
#include "controls/datetime_format.h"

#include <wx/control.h>

namespace bv {

class DateTimeEntryCtrl : public wxControl
{
public:
    enum Mode { ModeIdle = 0, ModeText = 1, ModeField = 2 };

    // The value as last checked: CheckText() runs first.
    CivilTime GetValue();
    // Takes the value and shows it in the control's format (an invalid one
    // is ignored).
    void SetValue(const CivilTime& value);

    // Replaces the entry format (field codes, see DateTimeFormat); the text is
    // the value in the new format and the first field is selected.
    void SetFormat(const wxString& format);
    const wxString& GetFormat() const { return format_.Source(); }
    const DateTimeFormat& GetFieldFormat() const { return format_; }

    // Parses the text; on failure the last valid value comes back, selected.
    void CheckText();
    // One step of the selected field (the spin arrows, the Up and Down keys).
    void StepSelectedField(int dir);

    const wxString& GetText() const { return text_; }
    Mode GetMode() const { return mode_; }
    // Index of the selected field's letter in "dmyYIHMSp", -1 without fields.
    int GetSelectedField() const;
    void GetSelection(long* from, long* to) const;
    long GetInsertionPoint() const { return caret_; }
    wxWindow* GetSideControl() const { return side_; }
    // Makes the control idle: the next focus gain selects the first field.
    void MakeIdle();

protected:
    // format empty: pictures.date; the variant decides.
    // value invalid: the PC's clock.
    DateTimeEntryCtrl(wxWindow* parent, wxWindowID id, const CivilTime& value, const wxPoint& pos,
                      const wxSize& size, long style, const wxString& name, const wxString& format,
                      const DateTimePictures& pictures);
    void SetSideControl(wxWindow* side);
    CivilTime GetCivilValue() const { return value_; }

    wxSize DoGetBestSize() const override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnLeftDown(wxMouseEvent& event);

    void FieldKey(wxKeyEvent& event);
    void TextKey(wxKeyEvent& event);
    void FieldChar(wxUniChar k);
    void TextChar(wxUniChar k);

    void SelectSlot(int slot);
    void ApplyToValue(const CivilTime& t);
    void EnsureFieldLayout();
    void SetCaretPos(long pos, bool extend);
    void DeleteRange(long from, long to);
    void UpdateCaret();
    long CharAt(int x) const;
    int SlotAt(long index) const;
    int TextX(long index) const;
    int TextWidth() const;

    wxWindow* side_ = nullptr;
    long selStart_ = 0, selEnd_ = 0, caret_ = 0, anchor_ = 0;
    Mode mode_ = ModeIdle;
    int slot_ = 0; // the selected field, as position in the format's field list
    wxLongLong focusTime_ = 0;
    CivilTime value_;
    wxString pending_; // digits typed into the selected field that the next digit continues
    wxString text_;
    DateTimeFormat format_;
    DateTimePictures pictures_;
    bool hasFocus_ = false;
    wxSize initialSize_;

    wxDECLARE_NO_COPY_CLASS(DateTimeEntryCtrl);
};

} // namespace bv
