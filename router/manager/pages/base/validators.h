#pragma once
// Field validators shared by the configuration pages and dialogs.
#include <cstdint>
#include <wx/event.h>
#include <wx/textctrl.h>
#include <wx/validate.h>
#include <wx/valtext.h>

namespace bv {

class DeviceConfig;

// How the character filters see a typed key: control and navigation keys
// (codes below 32, 127, above 300) always pass; digits (also from the keypad)
// pass by the filter's rule; any other character is swallowed unless the
// filter accepts it (the amount separator). character receives the typed
// character for Digit and Other.
enum class KeyClass { Control, Digit, Other };
KeyClass ClassifyKey(const wxKeyEvent& event, wxUniChar* character);

// An amount in thousandths of the currency unit, shown in the locale's money
// form. Subclasses bind it to one field of the record through getValue() and
// setValue(). Typing accepts digits, the decimal separator and control keys;
// leaving the field parses and reformats it at once.
//
// Nothing is changed without a word: an input outside the field's range
// (GetMinimum() to kMaxAmount) is clamped to the limit it crossed, a text
// without a digit is not taken where the field has a minimum, and characters
// that are not read (a fourth fraction digit, a second separator) are
// reported; each time a message box names the rule and the amount stored.
// When the field is left the message comes once the focus has moved; when
// the page's data is transferred it comes at once. A disabled field shows no
// message, and the unchanged text of the stored amount is taken again
// without one. A refused keystroke shows a short hint (ShowInputHint).
class AmountValidator : public wxValidator
{
public:
    explicit AmountValidator(DeviceConfig* config);
    AmountValidator(const AmountValidator& other);

    virtual std::uint32_t getValue() = 0;
    virtual void setValue(std::uint32_t value) = 0;
    // The smallest amount the field takes (0 unless a subclass says more).
    virtual std::uint32_t GetMinimum() const { return 0; }

    bool TransferToWindow() override;
    bool TransferFromWindow() override;
    bool Validate(wxWindow* parent) override;

    // The separator used for formatting and parsing (from the process locale).
    const wxString& GetSeparator() const { return separator; }

protected:
    wxTextCtrl* GetTextCtrl() const;

    DeviceConfig* config;

    // Shows the message about a cut or refused input: a warning box with the
    // program's caption.
    virtual void ShowNotice(const wxString& text);

private:
    bool AcceptsKey(const wxKeyEvent& event) const;
    void ShowRule();
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    // Parses, stores and reformats; a message is shown at once or, with
    // deferNotice, after the current event.
    void Commit(bool deferNotice);

    wxString separator;

    wxDECLARE_EVENT_TABLE();
};

// A text field that takes digits only, at most maxLength of them (0: no
// limit), plus the characters of extra ("*#" for what a telephone keypad
// dials). It moves no data; the page reads and writes the text itself.
// A refused keystroke shows a short hint naming the rule (ShowInputHint),
// and the field's tooltip names it too. Pasted text is taken whole when the
// result keeps the rule, else not at all (with the hint).
class DigitsValidator : public wxValidator
{
public:
    explicit DigitsValidator(int maxLength = 0, const wxString& extra = wxString());
    DigitsValidator(const DigitsValidator& other) = default;

    wxObject* Clone() const override { return new DigitsValidator(*this); }
    bool TransferToWindow() override { return true; }
    bool TransferFromWindow() override { return true; }
    bool Validate(wxWindow*) override { return true; }
    void SetWindow(wxWindow* window) override;

    int GetMaxLength() const { return maxLength; }
    // The rule as the hint says it.
    wxString DescribeRule() const;

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnPaste(wxClipboardTextEvent& event);

    int maxLength;
    wxString extra;

    wxDECLARE_EVENT_TABLE();
};

// The hint of a field that takes digits (and the characters of extra), at
// most maxLength of them (0: no limit).
wxString DigitsRule(int maxLength, const wxString& extra = wxString());

// The character filter of the digit fields for one typed key: passes control
// keys, and digits or characters of extra while the text of window is shorter
// than maxLength (also when a selection would be replaced); any other key is
// swallowed with the hint of DigitsRule. Returns whether the key passes.
bool FilterDigitKey(wxKeyEvent& event, wxWindow* window, int maxLength, const wxString& extra = wxString());

// A text validator that refuses an enabled, empty field without a message:
// the dialog's OK button then does nothing.
// With the digits filter (wxFILTER_DIGITS or wxFILTER_NUMERIC) it takes at
// most maxLength digits (0: no limit) and hints at refused keys as
// DigitsValidator does.
class RequiredTextValidator : public wxTextValidator
{
public:
    RequiredTextValidator(long style, wxString* value, int maxLength = 0);
    RequiredTextValidator(const RequiredTextValidator& other) = default;

    wxObject* Clone() const override { return new RequiredTextValidator(*this); }
    bool Validate(wxWindow* parent) override;

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);

    int maxLength;

    wxDECLARE_EVENT_TABLE();
};

// The toolkit's character filter alone: moves no data, never refuses.
class NumericFilterValidator : public wxTextValidator
{
public:
    explicit NumericFilterValidator(long style = wxFILTER_NUMERIC);
    NumericFilterValidator(const NumericFilterValidator& other) = default;

    wxObject* Clone() const override { return new NumericFilterValidator(*this); }
    bool TransferToWindow() override { return true; }
    bool TransferFromWindow() override { return true; }
    bool Validate(wxWindow*) override { return true; }
};

// The automatic-read interval of the connection settings dialogs: the
// toolkit's numeric filter while typing, and when the dialog's OK button
// validates, 0 (never, also for an empty text) or 1 to kMaxAutoReadMinutes
// minutes. Any other text is refused with a message box; the dialog then
// stays open with the field focused.
class AutoReadIntervalValidator : public wxTextValidator
{
public:
    explicit AutoReadIntervalValidator(wxString* value);
    AutoReadIntervalValidator(const AutoReadIntervalValidator& other) = default;

    wxObject* Clone() const override { return new AutoReadIntervalValidator(*this); }
    bool Validate(wxWindow* parent) override;
};

} // namespace bv
