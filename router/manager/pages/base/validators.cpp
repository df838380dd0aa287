/*
 * Implements the key filters and validators of the entry fields. ClassifyKey sorts a key into
 * control, digit or other, and the filters build on it: DigitsValidator and the digit modes of
 * RequiredTextValidator refuse keys through FilterDigitKey, and AmountValidator through
 * AcceptsKey. A refusal shows a hint under the field rather than a message. Key-down handlers
 * catch a refused key that would type over a selection before the control deletes that selection;
 * char handlers catch the rest. AmountValidator stores through getValue and setValue, and it
 * reports clamped or partly read input in a message box, deferred when it commits on focus loss.
 */
#include "pages/base/validators.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include "config/bvtext.h"
#include "pages/base/input_hint.h"
#include "pages/base/money_text.h"
#include "pages/base/page_util.h"

namespace bv {

KeyClass ClassifyKey(const wxKeyEvent& event, wxUniChar* character)
{
    // GetUnicodeKey gives the character of printable keys and WXK_NONE for keys without one, such
    // as arrows.
    const wxChar uni = event.GetUnicodeKey();
    if (uni != WXK_NONE) {
        if (character)
            *character = uni;
        // ASCII control characters, including backspace, tab, Enter and 127, count as editing keys
        // that the filters let pass.
        if (uni < 32 || uni == 127)
            return KeyClass::Control;
        if (uni >= '0' && uni <= '9')
            return KeyClass::Digit;
        return KeyClass::Other;
    }
    const int code = event.GetKeyCode();
    // Keypad digits that carry no character still count as digits, mapped to '0'..'9'.
    if (code >= WXK_NUMPAD0 && code <= WXK_NUMPAD9) {
        if (character)
            *character = wxUniChar('0' + (code - WXK_NUMPAD0));
        return KeyClass::Digit;
    }
    // Key codes above 300 are the toolkit's special keys (arrows, Home, function keys); treating
    // them as control keys keeps cursor movement from ever being refused.
    if (code < 32 || code == 127 || code > 300)
        return KeyClass::Control;
    if (character)
        *character = wxUniChar(code);
    return KeyClass::Other;
}

namespace {

// Whether a typed printable key would replace the selected text of window.
bool TypesOverSelection(const wxKeyEvent& event, wxWindow* window);

} // namespace

// ---------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(AmountValidator, wxValidator)
    EVT_KEY_DOWN(AmountValidator::OnKeyDown)
    EVT_CHAR(AmountValidator::OnChar)
    EVT_KILL_FOCUS(AmountValidator::OnKillFocus)
wxEND_EVENT_TABLE()

AmountValidator::AmountValidator(DeviceConfig* config)
    : config(config), separator(AmountSeparator(PageMoneyConventions()))
{
}

// The copy keeps the separator chosen when the original was built; it is not read again from the
// conventions.
AmountValidator::AmountValidator(const AmountValidator& other)
    : wxValidator(other), config(other.config), separator(other.separator)
{
}

wxTextCtrl* AmountValidator::GetTextCtrl() const
{
    return dynamic_cast<wxTextCtrl*>(GetWindow());
}

bool AmountValidator::TransferToWindow()
{
    // A validator on a non-text window transfers nothing and still reports success.
    if (wxTextCtrl* text = GetTextCtrl())
        text->ChangeValue(FormatAmount(getValue(), separator));
    return true;
}

bool AmountValidator::TransferFromWindow()
{
    // Always true, because Commit clamps or keeps the stored value instead of refusing; outside a
    // focus change any notice is shown at once.
    Commit(false);
    return true;
}

void AmountValidator::Commit(bool deferNotice)
{
    wxTextCtrl* text = GetTextCtrl();
    if (!text)
        return;
    const wxString typed = text->GetValue();
    const bool active = text->IsEnabled();
    // Only the separator's first character is matched; AmountSeparator never returns an empty
    // string.
    const AmountReading reading = ReadAmount(typed, separator[0]);
    if (!active) {
        // A disabled field is nobody's input: no message (the subclass
        // decides whether it stores).
        setValue(reading.value);
        TransferToWindow();
        return;
    }
    // What the field shows unchanged is taken again without a word, also a
    // stored amount the field would not take when typed.
    if (typed == FormatAmount(getValue(), separator)) {
        TransferToWindow();
        return;
    }
    const std::uint32_t minimum = GetMinimum();
    const wxString low = FormatAmount(minimum, separator), high = FormatAmount(kMaxAmount, separator);
    wxString notice;
    // With a minimum above 0, a digitless text leaves the stored value alone; with minimum 0 it
    // stores 0, silently when the text is empty.
    if (!reading.hasDigits && minimum > 0) {
        // Nothing that could be a price: the stored one stays.
        notice = wxString::Format(
            BV_TR("Erlaubt sind Beträge von %s bis %s.\nDer eingegebene Betrag wurde nicht übernommen."), low, high);
    } else {
        // Out of range: clamped to the limit the message names.
        std::uint32_t value = reading.value;
        bool clamped = reading.tooLarge;
        // Input below the minimum is raised to it and reported: with minimum 10, a typed "0,005"
        // (5) stores 10.
        if (value < minimum) {
            value = minimum;
            clamped = true;
        }
        setValue(value);
        // Clamping outranks ignored trailing input; only one notice is built.
        if (clamped)
            notice = wxString::Format(
                BV_TR("Erlaubt sind Beträge von %s bis %s.\nDer eingegebene Betrag wurde auf %s begrenzt."), low,
                high, FormatAmount(value, separator));
        else if (reading.ignored)
            notice = wxString::Format(BV_TR("Ein Betrag besteht aus Ziffern und einem „%s“ mit höchstens drei "
                                            "Nachkommastellen.\nÜbernommen wurde %s; der Rest der Eingabe wurde "
                                            "nicht gelesen."),
                                      separator, FormatAmount(value, separator));
    }
    // The field shows what is stored before anyone reads the message.
    TransferToWindow();
    if (notice.empty())
        return;
    // Deferred, so the message box opens only after the focus event has been handled.
    if (deferNotice)
        CallAfter([this, notice] { ShowNotice(notice); });
    else
        ShowNotice(notice);
}

void AmountValidator::ShowNotice(const wxString& text)
{
    wxMessageBox(text, BV_CAPTION, wxOK | wxICON_WARNING | wxCENTRE, GetWindow());
}

bool AmountValidator::Validate(wxWindow*)
{
    // Always valid; range problems are handled by Commit, which clamps instead of refusing.
    return true;
}

void AmountValidator::OnKeyDown(wxKeyEvent& event)
{
    // As in DigitsValidator: a refused key must not remove a selection.
    if (TypesOverSelection(event, GetWindow()) && !AcceptsKey(event)) {
        // Returning without Skip drops the key, so the selection survives and no char event
        // follows.
        ShowRule();
        return;
    }
    event.Skip();
}

void AmountValidator::OnChar(wxKeyEvent& event)
{
    if (AcceptsKey(event))
        event.Skip();
    else
        ShowRule();
}

void AmountValidator::ShowRule()
{
    ShowInputHint(GetWindow(), wxString::Format(BV_TR("Ein Betrag von %s bis %s: Ziffern und ein „%s“ mit höchstens "
                                                      "drei Nachkommastellen."),
                                                FormatAmount(GetMinimum(), separator),
                                                FormatAmount(kMaxAmount, separator), separator));
}

bool AmountValidator::AcceptsKey(const wxKeyEvent& event) const
{
    wxUniChar ch;
    const KeyClass kind = ClassifyKey(event, &ch);
    bool passes = kind == KeyClass::Control;
    if (kind == KeyClass::Digit || (kind == KeyClass::Other && ch == separator[0])) {
        passes = true;
        // A second separator or a fourth fraction digit would not be read:
        // refuse it here, unless it replaces a selection.
        wxTextCtrl* text = GetTextCtrl();
        long from = 0, to = 0;
        if (text)
            text->GetSelection(&from, &to);
        const int at = text ? text->GetValue().Find(separator[0]) : wxNOT_FOUND;
        // A key that replaces a selection is not checked, and without a separator yet any digit
        // passes.
        if (at != wxNOT_FOUND && from == to) {
            // Every character after the separator is counted: in "1,505" a digit typed after the
            // comma is refused, while one typed before it passes.
            if (kind != KeyClass::Digit)
                passes = false;
            else if (text->GetInsertionPoint() > at && text->GetValue().length() - at - 1 >= 3)
                passes = false;
        }
    }
    return passes;
}

void AmountValidator::OnKillFocus(wxFocusEvent& event)
{
    // A message box must not open while the focus is moving.
    Commit(true);
    // Skip lets the control's own focus-loss handling run as well.
    event.Skip();
}

// ---------------------------------------------------------------------------

wxString DigitsRule(int maxLength, const wxString& extra)
{
    // The characters of extra are listed with blanks between them; a maxLength of 0 or less names
    // no length.
    if (!extra.empty()) {
        wxString characters;
        for (wxUniChar ch : extra)
            characters += (characters.empty() ? wxString() : wxString(wxT(" "))) + wxString(ch);
        return maxLength > 0
            ? wxString::Format(BV_TR("Nur Ziffern und die Zeichen %s, höchstens %d."), characters, maxLength)
            : wxString::Format(BV_TR("Nur Ziffern und die Zeichen %s."), characters);
    }
    return maxLength > 0 ? wxString::Format(BV_TR("Nur Ziffern, höchstens %d."), maxLength)
                         : BV_TR("Nur Ziffern.");
}

bool FilterDigitKey(wxKeyEvent& event, wxWindow* window, int maxLength, const wxString& extra)
{
    wxUniChar ch;
    const KeyClass kind = ClassifyKey(event, &ch);
    if (kind == KeyClass::Control)
        return true;
    if (kind == KeyClass::Digit || extra.Find(ch) != wxNOT_FOUND) {
        // The limit holds even when a selection would be replaced.
        wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(window);
        // The length is taken before the key takes effect, so in a full field even typing over a
        // selection is refused; maxLength 0 means no limit.
        if (maxLength == 0 || !text || static_cast<int>(text->GetValue().length()) < maxLength)
            return true;
    }
    // Any refused key, letters included, shows the rule under the field.
    ShowInputHint(window, DigitsRule(maxLength, extra));
    return false;
}

namespace {

bool TypesOverSelection(const wxKeyEvent& event, wxWindow* window)
{
    wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(window);
    // Shortcuts (copy, paste, select all) are not typing.
    if (!text || event.ControlDown() || event.RawControlDown() || event.AltDown() || event.MetaDown())
        return false;
    const wxChar uni = event.GetUnicodeKey();
    // Only printable characters replace a selection; Backspace and Delete removing it are not
    // filtered here.
    if (uni == WXK_NONE || uni < 32 || uni == 127)
        return false;
    long from = 0, to = 0;
    text->GetSelection(&from, &to);
    return from != to;
}

} // namespace

wxBEGIN_EVENT_TABLE(DigitsValidator, wxValidator)
    EVT_KEY_DOWN(DigitsValidator::OnKeyDown)
    EVT_CHAR(DigitsValidator::OnChar)
    EVT_TEXT_PASTE(wxID_ANY, DigitsValidator::OnPaste)
wxEND_EVENT_TABLE()

DigitsValidator::DigitsValidator(int maxLength, const wxString& extra) : maxLength(maxLength), extra(extra) {}

wxString DigitsValidator::DescribeRule() const
{
    return DigitsRule(maxLength, extra);
}

void DigitsValidator::SetWindow(wxWindow* window)
{
    wxValidator::SetWindow(window);
    if (!window)
        return;
    // The toolkit attaches a validator given to a constructor before the
    // native control exists; its tooltip can only follow.
    const wxString rule = DescribeRule();
    // A null handle means the native control does not exist yet.
    if (window->GetHandle())
        window->SetToolTip(rule);
    else
        window->CallAfter([window, rule] { window->SetToolTip(rule); });
}

void DigitsValidator::OnKeyDown(wxKeyEvent& event)
{
    // The toolkit removes a selection before it offers the typed character
    // to the filter: a refused key must not get that far.
    if (TypesOverSelection(event, GetWindow()) && !FilterDigitKey(event, GetWindow(), maxLength, extra))
        return;
    event.Skip();
}

void DigitsValidator::OnChar(wxKeyEvent& event)
{
    // Not skipping the char event discards the key.
    if (FilterDigitKey(event, GetWindow(), maxLength, extra))
        event.Skip();
}

void DigitsValidator::OnPaste(wxClipboardTextEvent& event)
{
    // Pasting goes past the key filter: the same rule applies to the whole
    // pasted text, which is taken completely or not at all.
    wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(GetWindow());
    wxString pasted;
    // When the clipboard cannot be opened or holds no text, the paste goes ahead unchecked.
    if (!text || !wxTheClipboard->Open()) {
        event.Skip();
        return;
    }
    wxTextDataObject data;
    const bool hasText = wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && wxTheClipboard->GetData(data);
    wxTheClipboard->Close();
    if (!hasText) {
        event.Skip();
        return;
    }
    pasted = data.GetText();
    long from = 0, to = 0;
    text->GetSelection(&from, &to);
    // The length after pasting is the current text minus the replaced selection plus the pasted
    // text: "12345" with "34" selected and maxLength 6 takes a 3-character paste (3 + 3 = 6).
    const long kept = long(text->GetValue().length()) - (to - from);
    bool fits = maxLength == 0 || kept + long(pasted.length()) <= maxLength;
    for (wxUniChar ch : pasted)
        if (!((ch >= '0' && ch <= '9') || extra.Find(ch) != wxNOT_FOUND))
            fits = false;
    // Skipping lets the control paste; otherwise the event is consumed and the text stays as it
    // was.
    if (fits)
        event.Skip();
    else
        ShowInputHint(text, DescribeRule());
}

// ---------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(RequiredTextValidator, wxTextValidator)
    EVT_KEY_DOWN(RequiredTextValidator::OnKeyDown)
    EVT_CHAR(RequiredTextValidator::OnChar)
wxEND_EVENT_TABLE()

RequiredTextValidator::RequiredTextValidator(long style, wxString* value, int maxLength)
    : wxTextValidator(style, value), maxLength(maxLength)
{
}

void RequiredTextValidator::OnKeyDown(wxKeyEvent& event)
{
    // wxFILTER_NUMERIC gets the same FilterDigitKey check as wxFILTER_DIGITS, with this
    // validator's maxLength.
    const bool digits = HasFlag(wxFILTER_DIGITS) || HasFlag(wxFILTER_NUMERIC);
    if (digits && TypesOverSelection(event, GetWindow()) && !FilterDigitKey(event, GetWindow(), maxLength))
        return;
    event.Skip();
}

void RequiredTextValidator::OnChar(wxKeyEvent& event)
{
    // Only the digit fields get this filter; the others keep the toolkit's.
    if (!HasFlag(wxFILTER_DIGITS) && !HasFlag(wxFILTER_NUMERIC)) {
        event.Skip();
        return;
    }
    if (FilterDigitKey(event, GetWindow(), maxLength))
        event.Skip();
}

bool RequiredTextValidator::Validate(wxWindow*)
{
    wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(GetWindow());
    if (!text)
        return true;
    // Only an enabled, empty field fails, and no message is shown here; a disabled field is never
    // required.
    return !(text->IsEnabled() && text->GetValue().empty());
}

NumericFilterValidator::NumericFilterValidator(long style) : wxTextValidator(style) {}

// ---------------------------------------------------------------------------

AutoReadIntervalValidator::AutoReadIntervalValidator(wxString* value) : wxTextValidator(wxFILTER_NUMERIC, value) {}

bool AutoReadIntervalValidator::Validate(wxWindow* parent)
{
    wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(GetWindow());
    // A disabled field passes, and so does a text that is empty or in range; ParseAutoReadMinutes
    // given nullptr only checks.
    if (!text || !text->IsEnabled() || ParseAutoReadMinutes(text->GetValue(), nullptr))
        return true;
    wxMessageBox(BV_TR("Das Zeitintervall für das automatische Lesen muss 0 (nie) oder eine Zahl von 1 bis 1440 "
                       "Minuten sein."),
                 BV_CAPTION, wxOK | wxICON_ERROR | wxCENTRE, parent ? parent : text);
    // Focus and a full selection put the refused text under the cursor for retyping.
    text->SetFocus();
    text->SelectAll();
    return false;
}

} // namespace bv
