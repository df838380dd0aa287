// Amount formatting and parsing, the validators' character filters and
// transfers, with real text controls.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "app/modal_answer.h"
#include "pages/base/input_hint.h"
#include "pages/base/money_text.h"
#include "pages/base/validators.h"
#include "pages/page_test_util.h"

using namespace bv;

namespace {

// What the user is told about an input.
enum Notice
{
    // No message.
    kQuiet,
    kClamped,  // above the largest amount: clamped to it
    kUnread,   // characters after the amount were not read
};

// One input, the value it stores in thousandths, the text shown for that value, and the message
// expected.
struct AmountCase
{
    const wchar_t* text;
    std::uint32_t stored;
    const wchar_t* shown;
    Notice notice;
};

// Amounts are stored in thousandths: 1,5 becomes 1500 and 0,065 becomes 65. The largest is 9999,
// shown as 9,999. A fourth fraction digit, a second separator or a point ends the reading, so
// 1,2345 keeps 1234 and 1.5 keeps 1000. Inputs above the limit are clamped to 9999, including one
// too large for 32 bits.
const AmountCase kAmountCases[] = {
    {L"1,5", 1500, L"1,50", kQuiet},     {L"0,065", 65, L"0,065", kQuiet},   {L",5", 500, L"0,50", kQuiet},
    {L"1,2345", 1234, L"1,234", kUnread}, {L"9,999", 9999, L"9,999", kQuiet}, {L"10", 9999, L"9,999", kClamped},
    {L"12,5", 9999, L"9,999", kClamped}, {L"1.5", 1000, L"1,00", kUnread},   {L"abc", 0, L"0,00", kUnread},
    {L"", 0, L"0,00", kQuiet},           {L"0,06", 60, L"0,06", kQuiet},     {L"4294967297", 9999, L"9,999", kClamped},
    {L"0,0009", 0, L"0,00", kUnread},    {L"1,5,7", 1500, L"1,50", kUnread}, {L"10,000", 9999, L"9,999", kClamped},
};

// The message names exactly the limit the amount was clamped to.
const char kCutMessage[] = "Erlaubt sind Beträge von 0,00 bis 9,999.\nDer eingegebene Betrag wurde auf 9,999 begrenzt.";

TEST(AmountText, ParsesAndFormatsTheTable)
{
    for (const AmountCase& c : kAmountCases) {
        SCOPED_TRACE(wxString(c.text).utf8_string());
        // tooLarge starts as the opposite of the expected answer, so the check shows ParseAmount
        // sets the flag both ways rather than leaving it alone.
        bool tooLarge = c.notice != kClamped;
        const std::uint32_t value = ParseAmount(c.text, ',', &tooLarge);
        EXPECT_EQ(c.stored, value);
        EXPECT_EQ(c.notice == kClamped, tooLarge);
        // ReadAmount reports on its own whether characters after the amount were skipped.
        EXPECT_EQ(c.notice == kUnread, ReadAmount(c.text, ',').ignored);
        // Formatting the parsed value must give the shown text.
        EXPECT_EQ(wxString(c.shown), FormatAmount(value, wxT(",")));
    }
}

TEST(AmountText, FormatUsesThreeDigitsOnlyWhenNeeded)
{
    // Two fraction digits are shown unless the third is not zero.
    EXPECT_EQ(wxT("0,065"), FormatAmount(65, wxT(",")));
    EXPECT_EQ(wxT("0,06"), FormatAmount(60, wxT(",")));
    EXPECT_EQ(wxT("0,00"), FormatAmount(0, wxT(",")));
    // Formatting is not bounded by the largest amount the parser stores.
    EXPECT_EQ(wxT("65,535"), FormatAmount(65535, wxT(",")));
    // The separator is a parameter, not fixed.
    EXPECT_EQ(wxT("1.50"), FormatAmount(1500, wxT(".")));
}

TEST(AmountText, SeparatorFallsBackFromMonetaryToNumericToComma)
{
    // The monetary separator wins, then the numeric one, then a comma when both are empty.
    MoneyConventions c;
    c.monDecimalPoint = wxT(";");
    c.decimalPoint = wxT(".");
    EXPECT_EQ(wxT(";"), AmountSeparator(c));
    c.monDecimalPoint.clear();
    EXPECT_EQ(wxT("."), AmountSeparator(c));
    c.decimalPoint.clear();
    EXPECT_EQ(wxT(","), AmountSeparator(c));
}

// An amount validator bound to a plain variable, with a smallest amount.
class VariableAmount : public AmountValidator
{
public:
    // AmountValidator(nullptr), with getValue and setValue overridden, sends the transfers to a
    // plain variable.
    explicit VariableAmount(std::uint32_t* target, std::uint32_t minimum = 0)
        : AmountValidator(nullptr), target(target), minimum(minimum)
    {
    }
    // wxWidgets keeps a clone of a validator in the control. Clone copies the pointer and the
    // minimum, so the clone writes to the test's variable.
    wxObject* Clone() const override { return new VariableAmount(*this); }
    std::uint32_t getValue() override { return *target; }
    void setValue(std::uint32_t v) override { *target = v; }
    // The smallest amount the transfer accepts; 0 unless given.
    std::uint32_t GetMinimum() const override { return minimum; }

private:
    std::uint32_t* target;
    std::uint32_t minimum;
};

class ValidatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The money override is set for each test, and TearDown removes it so it cannot reach
        // later tests.
        bvtest::UseGermanMoney(true);
        frame = new wxFrame(nullptr, wxID_ANY, wxT("validators"), wxDefaultPosition, wxSize(400, 200));
        panel = new wxPanel(frame);
        frame->Show();
        bvtest::Pump(80);
    }
    void TearDown() override
    {
        frame->Destroy();
        bvtest::Pump(30);
        OverrideMoneyConventions(nullptr);
    }

    wxTextCtrl* MakeText(const wxValidator& validator, int y)
    {
        // The new control takes its own copy of the validator passed in.
        return new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxPoint(5, y), wxSize(200, -1), 0, validator);
    }

    // Sends a typed character as the toolkit does; true when the validator
    // swallowed it.
    static bool Swallowed(wxTextCtrl* text, int keyCode, wxChar unicode)
    {
        wxKeyEvent event(wxEVT_CHAR);
        event.SetEventObject(text);
        event.m_keyCode = keyCode;
        event.m_uniChar = unicode;
        // ProcessEvent returns true when a handler took the event without skipping it. That is how
        // the validator refuses a key.
        return text->GetEventHandler()->ProcessEvent(event);
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
};

TEST_F(ValidatorTest, AmountTransfersParseStoreAndReformat)
{
    std::uint32_t value = 65;
    // Starts at 65, shown as 0,065.
    wxTextCtrl* text = MakeText(VariableAmount(&value), 5);
    ASSERT_TRUE(panel->TransferDataToWindow());
    EXPECT_EQ(wxT("0,065"), text->GetValue());
    // Collects the message boxes raised while it exists, so the test can count and read them.
    bvtest::ModalAnswer answer;
    for (const AmountCase& c : kAmountCases) {
        SCOPED_TRACE(wxString(c.text).utf8_string());
        answer.Clear();
        // ChangeValue sets the text without a text event, as if it had been typed before the
        // transfer.
        text->ChangeValue(c.text);
        // The transfer succeeds even when it clamps or skips input: it stores the amount and
        // reformats the field.
        EXPECT_TRUE(panel->TransferDataFromWindow());
        EXPECT_EQ(c.stored, value);
        EXPECT_EQ(wxString(c.shown), text->GetValue());
        // A clamped or partly read input is never silent: the message names
        // the rule and the amount stored; the field already shows it.
        ASSERT_EQ(c.notice == kQuiet ? 0u : 1u, answer.Dialogs().size());
        if (c.notice == kClamped) {
            EXPECT_EQ(kCutMessage, answer.Message(0));
        }
        if (c.notice == kUnread) {
            // The message states the rule and the amount actually taken, in the field's own
            // format.
            EXPECT_EQ("Ein Betrag besteht aus Ziffern und einem „,“ mit höchstens drei Nachkommastellen.\n"
                      "Übernommen wurde " + std::string(wxString(c.shown).utf8_str()) +
                          "; der Rest der Eingabe wurde nicht gelesen.",
                      answer.Message(0));
        }
        if (c.notice != kQuiet) {
            // Each message box has the program's caption and a warning icon.
            EXPECT_EQ(wxT("Brindeval Manager"), answer.Dialogs()[0].caption);
            EXPECT_TRUE(answer.Dialogs()[0].style & wxICON_WARNING);
        }
    }
    // The shown amount is taken again without a word.
    answer.Clear();
    EXPECT_TRUE(panel->TransferDataFromWindow());
    EXPECT_TRUE(answer.Dialogs().empty());
    // Validate also passes on a field that shows a formatted amount.
    EXPECT_TRUE(panel->Validate());
}

TEST_F(ValidatorTest, AmountBelowTheMinimumIsClampedToItAndNoAmountIsRefused)
{
    // A minimum of 1 makes 0,001 the smallest allowed amount.
    std::uint32_t value = 120;
    wxTextCtrl* text = MakeText(VariableAmount(&value, 1), 5);
    ASSERT_TRUE(panel->TransferDataToWindow());
    bvtest::ModalAnswer answer;
    // Text without a digit is no amount: the stored one stays.
    for (const wchar_t* input : {L"", L"abc", L","}) {
        SCOPED_TRACE(wxString(input).utf8_string());
        answer.Clear();
        text->ChangeValue(input);
        EXPECT_TRUE(panel->TransferDataFromWindow());
        EXPECT_EQ(120u, value);
        // The field is reset to the stored 120, shown as 0,12.
        EXPECT_EQ(wxT("0,12"), text->GetValue());
        ASSERT_EQ(1u, answer.Dialogs().size());
        EXPECT_EQ("Erlaubt sind Beträge von 0,001 bis 9,999.\nDer eingegebene Betrag wurde nicht übernommen.",
                  answer.Message(0));
    }
    // An amount below the minimum becomes the minimum the message names.
    for (const wchar_t* input : {L"0", L"0,000", L"0,0004"}) {
        SCOPED_TRACE(wxString(input).utf8_string());
        answer.Clear();
        // The stored value and the field are reset each round, so only the input differs.
        value = 120;
        panel->TransferDataToWindow();
        text->ChangeValue(input);
        EXPECT_TRUE(panel->TransferDataFromWindow());
        // 0, 0,000 and 0,0004 all read below the minimum of 1, so 1 is stored and 0,001 shown.
        EXPECT_EQ(1u, value);
        EXPECT_EQ(wxT("0,001"), text->GetValue());
        ASSERT_EQ(1u, answer.Dialogs().size());
        EXPECT_EQ("Erlaubt sind Beträge von 0,001 bis 9,999.\nDer eingegebene Betrag wurde auf 0,001 begrenzt.",
                  answer.Message(0));
    }
    // A stored amount outside the range, shown unchanged, is taken again
    // without a word.
    answer.Clear();
    value = 0;
    // 0 is shown as 0,00, and that text goes back unchanged.
    panel->TransferDataToWindow();
    EXPECT_TRUE(panel->TransferDataFromWindow());
    EXPECT_EQ(0u, value);
    EXPECT_TRUE(answer.Dialogs().empty());

    answer.Clear();
    // Typing the minimum itself stores 1 with no message.
    text->ChangeValue(wxT("0,001"));
    EXPECT_TRUE(panel->TransferDataFromWindow());
    EXPECT_EQ(1u, value);
    EXPECT_TRUE(answer.Dialogs().empty());

    // A disabled field neither stores nor complains.
    text->Disable();
    text->ChangeValue(wxEmptyString);
    EXPECT_TRUE(panel->TransferDataFromWindow());
    EXPECT_TRUE(answer.Dialogs().empty());
}

TEST_F(ValidatorTest, LeavingACutAmountShowsTheMessageAfterTheFocusMoved)
{
    std::uint32_t value = 0;
    wxTextCtrl* amount = MakeText(VariableAmount(&value), 5);
    wxTextCtrl* other = MakeText(DigitsValidator(3), 40);
    panel->TransferDataToWindow();
    bvtest::ModalAnswer answer;
    // 12,5 is typed over the selection and Tab leaves the field. The clamp message comes, and the
    // next field still holds the focus afterwards.
    amount->SetFocus();
    bvtest::Pump(50);
    amount->SelectAll();
    bvtest::TypeInto(amount, wxT("12,5"));
    bvtest::PressKey(nullptr, WXK_TAB);
    bvtest::Pump(50);
    EXPECT_EQ(9999u, value);
    EXPECT_EQ(wxT("9,999"), amount->GetValue());
    ASSERT_EQ(1u, answer.Dialogs().size());
    EXPECT_EQ(kCutMessage, answer.Message(0));
    EXPECT_TRUE(other->HasFocus());
}

TEST_F(ValidatorTest, AmountFilterPassesDigitsSeparatorAndControlKeysOnly)
{
    std::uint32_t value = 0;
    wxTextCtrl* text = MakeText(VariableAmount(&value), 5);
    EXPECT_FALSE(Swallowed(text, '7', '7'));
    EXPECT_FALSE(Swallowed(text, ',', ','));
    EXPECT_FALSE(Swallowed(text, WXK_BACK, WXK_BACK));
    // Navigation and numpad keys arrive with no Unicode character and pass through.
    EXPECT_FALSE(Swallowed(text, WXK_LEFT, WXK_NONE));
    EXPECT_FALSE(Swallowed(text, WXK_NUMPAD5, WXK_NONE));
    EXPECT_FALSE(Swallowed(text, WXK_DELETE, WXK_DELETE));
    // Letters, the point, minus, space, ä and the euro sign are refused. The euro sign arrives
    // with no key code at all.
    EXPECT_TRUE(Swallowed(text, 'a', 'a'));
    EXPECT_TRUE(Swallowed(text, '.', '.'));
    EXPECT_TRUE(Swallowed(text, '-', '-'));
    EXPECT_TRUE(Swallowed(text, ' ', ' '));
    EXPECT_TRUE(Swallowed(text, 0xE4, 0xE4));        // ä
    EXPECT_TRUE(Swallowed(text, WXK_NONE, 0x20AC));  // the euro sign
}

TEST_F(ValidatorTest, DigitsFilterHonoursMaxLengthEvenWithASelection)
{
    // DigitsValidator takes a maximum length. 0 means no limit, as the open field holding 40
    // digits shows.
    wxTextCtrl* limited = MakeText(DigitsValidator(3), 5);
    wxTextCtrl* open = MakeText(DigitsValidator(0), 40);
    limited->ChangeValue(wxT("12"));
    EXPECT_FALSE(Swallowed(limited, '3', '3'));
    limited->ChangeValue(wxT("123"));
    limited->SelectAll();
    // With 123 selected, a typed digit would replace the selection, yet the full length still
    // refuses it; the numpad digit too.
    EXPECT_TRUE(Swallowed(limited, '4', '4'));
    EXPECT_TRUE(Swallowed(limited, WXK_NUMPAD4, WXK_NONE));
    // Backspace and End pass even at the limit.
    EXPECT_FALSE(Swallowed(limited, WXK_BACK, WXK_BACK));
    EXPECT_FALSE(Swallowed(limited, WXK_END, WXK_NONE));
    EXPECT_TRUE(Swallowed(limited, 'x', 'x'));

    open->ChangeValue(wxString(wxT('9'), 40));
    EXPECT_FALSE(Swallowed(open, '1', '1'));
    // No length limit, but only digits: the comma is refused.
    EXPECT_TRUE(Swallowed(open, ',', ','));

    // No data moves: the transfers leave the text alone.
    limited->ChangeValue(wxT("55"));
    EXPECT_TRUE(panel->TransferDataToWindow());
    EXPECT_TRUE(panel->TransferDataFromWindow());
    EXPECT_EQ(wxT("55"), limited->GetValue());
}

TEST_F(ValidatorTest, TypingThroughTheKeyboardIsFilteredAndTabReformats)
{
    std::uint32_t value = 0;
    wxTextCtrl* amount = MakeText(VariableAmount(&value), 5);
    wxTextCtrl* digits = MakeText(DigitsValidator(3), 40);
    panel->TransferDataToWindow();
    // Clear empties the field, so typing starts from nothing.
    amount->Clear();

    // a and x are dropped as they are typed.
    bvtest::TypeInto(amount, wxT("1a,5x"));
    EXPECT_EQ(wxT("1,5"), amount->GetValue());
    // Tab moves the focus to the digits field. The amount is stored and reformatted as the focus
    // leaves.
    bvtest::PressKey(nullptr, WXK_TAB);
    EXPECT_EQ(1500u, value);
    EXPECT_EQ(wxT("1,50"), amount->GetValue());
    EXPECT_TRUE(digits->HasFocus());

    bvtest::TypeInto(digits, wxT("12b345"));
    // b is dropped, and the limit of 3 stops the 4 and 5.
    EXPECT_EQ(wxT("123"), digits->GetValue());
}

// A refused keystroke is never silent: a hint beside the field names what it
// takes (the field's tooltip says the same), and a refused key typed over a
// selection leaves the selected text alone.
TEST_F(ValidatorTest, RefusedKeysShowAHintNamingTheRuleAndKeepTheText)
{
    std::uint32_t value = 0;
    wxTextCtrl* amount = MakeText(VariableAmount(&value), 5);
    wxTextCtrl* digits = MakeText(DigitsValidator(3), 40);
    panel->TransferDataToWindow();
    bvtest::Pump(30);
    // The exact texts of the hints shown on a refused key. The digits field's tooltip holds the
    // same rule.
    const wxString digitsRule = wxT("Nur Ziffern, höchstens 3.");
    const wxString amountRule =
        wxT("Ein Betrag von 0,00 bis 9,999: Ziffern und ein „,“ mit höchstens drei Nachkommastellen.");
    EXPECT_EQ(digitsRule, digits->GetToolTipText());

    const struct
    {
        wxTextCtrl* field;
        const wchar_t* start;
        bool selectAll;
        const wchar_t* typed;
        const wchar_t* result;
        const wxString* hint;  // nullptr: none
    } cases[] = {
        {digits, L"", false, L"12", L"12", nullptr},
        {digits, L"", false, L"1x", L"1", &digitsRule},
        {digits, L"", false, L"1234", L"123", &digitsRule},
        {digits, L"123", true, L"q", L"123", &digitsRule},
        {digits, L"123", true, L"4", L"123", &digitsRule},  // the limit holds over a selection
        {amount, L"", false, L"1,23", L"1,23", nullptr},
        {amount, L"", false, L"1,2345", L"1,234", &amountRule},  // a fourth fraction digit
        {amount, L"", false, L"1,2,3", L"1,23", &amountRule},    // a second separator
        {amount, L"1,50", true, L"x", L"1,50", &amountRule},
        {amount, L"1,50", true, L"2", L"2", nullptr},
    };
    // Each case sets the text, focuses the field, selects all or puts the caret at the end, and
    // types.
    for (const auto& c : cases) {
        SCOPED_TRACE(wxString(c.typed).utf8_string());
        c.field->ChangeValue(c.start);
        c.field->SetFocus();
        bvtest::Pump(40);
        if (c.selectAll)
            c.field->SelectAll();
        else
            c.field->SetInsertionPointEnd();
        // The previous case's hint is hidden first, so CurrentInputHint reports only what this
        // typing raised.
        HideInputHint();
        bvtest::TypeInto(c.field, c.typed);
        EXPECT_EQ(wxString(c.result), c.field->GetValue());
        // Accepted typing shows no hint; the empty string stands for none.
        EXPECT_EQ(c.hint ? *c.hint : wxString(), CurrentInputHint());
    }
}

TEST_F(ValidatorTest, RequiredTextRefusesOnlyAnEnabledEmptyField)
{
    wxString value;
    // A required text bound to a string, filtered to digits.
    wxTextCtrl* text = MakeText(RequiredTextValidator(wxFILTER_DIGITS, &value), 5);
    text->ChangeValue(wxEmptyString);
    // An enabled empty field fails. Disabled, it passes. Filled, it passes and transfers both
    // ways.
    EXPECT_FALSE(panel->Validate());
    text->Disable();
    EXPECT_TRUE(panel->Validate());
    text->Enable();
    text->ChangeValue(wxT("42"));
    EXPECT_TRUE(panel->Validate());
    EXPECT_TRUE(panel->TransferDataFromWindow());
    EXPECT_EQ(wxT("42"), value);
    value = wxT("7");
    EXPECT_TRUE(panel->TransferDataToWindow());
    EXPECT_EQ(wxT("7"), text->GetValue());
}

TEST_F(ValidatorTest, NumericFilterMovesNothingAndNeverRefuses)
{
    // Only the character filter acts: on an empty field, validation and both transfers succeed.
    wxTextCtrl* text = MakeText(NumericFilterValidator(), 5);
    text->ChangeValue(wxEmptyString);
    EXPECT_TRUE(panel->Validate());
    EXPECT_TRUE(panel->TransferDataToWindow());
    EXPECT_TRUE(panel->TransferDataFromWindow());
    // q is refused and 5 passes.
    EXPECT_TRUE(Swallowed(text, 'q', 'q'));
    EXPECT_FALSE(Swallowed(text, '5', '5'));
}

} // namespace
