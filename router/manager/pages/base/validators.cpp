#include "pages/base/validators.h"

#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include "config/bvtext.h"
#include "pages/base/money_text.h"
#include "pages/base/page_util.h"

namespace bv {

KeyClass ClassifyKey(const wxKeyEvent& event, wxUniChar* character)
{
    const wxChar uni = event.GetUnicodeKey();
    if (uni != WXK_NONE) {
        if (character)
            *character = uni;
        if (uni < 32 || uni == 127)
            return KeyClass::Control;
        if (uni >= '0' && uni <= '9')
            return KeyClass::Digit;
        return KeyClass::Other;
    }
    const int code = event.GetKeyCode();
    if (code >= WXK_NUMPAD0 && code <= WXK_NUMPAD9) {
        if (character)
            *character = wxUniChar('0' + (code - WXK_NUMPAD0));
        return KeyClass::Digit;
    }
    if (code < 32 || code == 127 || code > 300)
        return KeyClass::Control;
    if (character)
        *character = wxUniChar(code);
    return KeyClass::Other;
}

// ---------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(AmountValidator, wxValidator)
    EVT_CHAR(AmountValidator::OnChar)
    EVT_KILL_FOCUS(AmountValidator::OnKillFocus)
wxEND_EVENT_TABLE()

AmountValidator::AmountValidator(DeviceConfig* config)
    : config(config), separator(AmountSeparator(PageMoneyConventions()))
{
}

AmountValidator::AmountValidator(const AmountValidator& other)
    : wxValidator(other), config(other.config), separator(other.separator)
{
}

wxTextCtrl* AmountValidator::GetTextCtrl() const
{
    return wxDynamicCast(GetWindow(), wxTextCtrl);
}

bool AmountValidator::TransferToWindow()
{
    if (wxTextCtrl* text = GetTextCtrl())
        text->ChangeValue(FormatAmount(getValue(), separator));
    return true;
}

bool AmountValidator::TransferFromWindow()
{
    Commit(false);
    return true;
}

void AmountValidator::Commit(bool deferNotice)
{
    wxTextCtrl* text = GetTextCtrl();
    if (!text)
        return;
    bool tooLarge = false;
    const std::uint32_t value = ParseAmount(text->GetValue(), separator[0], &tooLarge);
    const bool active = text->IsEnabled();
    const std::uint32_t minimum = GetMinimum();
    wxString notice;
    if (active && value < minimum) {
        notice = wxString::Format(
            BV_TR("Erlaubt sind Beträge von %s bis %s.\nDer eingegebene Betrag wurde nicht übernommen."),
            FormatAmount(minimum, separator), FormatAmount(kMaxAmount, separator));
    } else {
        setValue(value);
        if (active && tooLarge)
            notice = wxString::Format(
                BV_TR("Erlaubt sind Beträge von %s bis %s.\nDer eingegebene Betrag wurde auf %s begrenzt."),
                FormatAmount(minimum, separator), FormatAmount(kMaxAmount, separator),
                FormatAmount(value, separator));
    }
    // The field shows what is stored before anyone reads the message.
    TransferToWindow();
    if (notice.empty())
        return;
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
    return true;
}

void AmountValidator::OnChar(wxKeyEvent& event)
{
    wxUniChar ch;
    const KeyClass kind = ClassifyKey(event, &ch);
    if (kind != KeyClass::Other || ch == separator[0])
        event.Skip();
}

void AmountValidator::OnKillFocus(wxFocusEvent& event)
{
    // A message box must not open while the focus is moving.
    Commit(true);
    event.Skip();
}

// ---------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(DigitsValidator, wxValidator)
    EVT_CHAR(DigitsValidator::OnChar)
wxEND_EVENT_TABLE()

DigitsValidator::DigitsValidator(int maxLength) : maxLength(maxLength) {}

void DigitsValidator::OnChar(wxKeyEvent& event)
{
    switch (ClassifyKey(event, nullptr)) {
    case KeyClass::Control:
        event.Skip();
        break;
    case KeyClass::Digit: {
        // The limit holds even when a selection would be replaced.
        wxTextCtrl* text = wxDynamicCast(GetWindow(), wxTextCtrl);
        if (maxLength == 0 || !text || static_cast<int>(text->GetValue().length()) < maxLength)
            event.Skip();
        break;
    }
    case KeyClass::Other:
        break;
    }
}

// ---------------------------------------------------------------------------

RequiredTextValidator::RequiredTextValidator(long style, wxString* value)
    : wxTextValidator(style, value)
{
}

bool RequiredTextValidator::Validate(wxWindow*)
{
    wxTextCtrl* text = wxDynamicCast(GetWindow(), wxTextCtrl);
    if (!text)
        return true;
    return !(text->IsEnabled() && text->GetValue().empty());
}

NumericFilterValidator::NumericFilterValidator(long style) : wxTextValidator(style) {}

// ---------------------------------------------------------------------------

AutoReadIntervalValidator::AutoReadIntervalValidator(wxString* value) : wxTextValidator(wxFILTER_NUMERIC, value) {}

bool AutoReadIntervalValidator::Validate(wxWindow* parent)
{
    wxTextCtrl* text = wxDynamicCast(GetWindow(), wxTextCtrl);
    if (!text || !text->IsEnabled() || ParseAutoReadMinutes(text->GetValue(), nullptr))
        return true;
    wxMessageBox(BV_TR("Das Zeitintervall für das automatische Lesen muss 0 (nie) oder eine Zahl von 1 bis 1440 "
                       "Minuten sein."),
                 BV_CAPTION, wxOK | wxICON_ERROR | wxCENTRE, parent ? parent : text);
    text->SetFocus();
    text->SelectAll();
    return false;
}

} // namespace bv
