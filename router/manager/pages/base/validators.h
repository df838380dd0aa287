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
// Nothing is changed without a word: an input above the largest amount is
// cut (ParseAmount) and an input below the field's minimum is not taken (the
// field shows the stored amount again); either way a message box names the
// allowed range. When the field is left the message comes once the focus
// has moved; when the page's data is transferred it comes at once. A
// disabled field shows no message.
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
    void OnChar(wxKeyEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    // Parses, stores and reformats; a message is shown at once or, with
    // deferNotice, after the current event.
    void Commit(bool deferNotice);

    wxString separator;

    wxDECLARE_EVENT_TABLE();
};

// A text field that takes digits only, at most maxLength of them (0: no
// limit). It moves no data; the page reads and writes the text itself.
class DigitsValidator : public wxValidator
{
public:
    explicit DigitsValidator(int maxLength = 0);
    DigitsValidator(const DigitsValidator& other) = default;

    wxObject* Clone() const override { return new DigitsValidator(*this); }
    bool TransferToWindow() override { return true; }
    bool TransferFromWindow() override { return true; }
    bool Validate(wxWindow*) override { return true; }

    int GetMaxLength() const { return maxLength; }

private:
    void OnChar(wxKeyEvent& event);

    int maxLength;

    wxDECLARE_EVENT_TABLE();
};

// A text validator that refuses an enabled, empty field without a message:
// the dialog's OK button then does nothing.
class RequiredTextValidator : public wxTextValidator
{
public:
    RequiredTextValidator(long style, wxString* value);
    RequiredTextValidator(const RequiredTextValidator& other) = default;

    wxObject* Clone() const override { return new RequiredTextValidator(*this); }
    bool Validate(wxWindow* parent) override;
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
