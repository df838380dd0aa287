// Amount formatting and parsing, the validators' character filters and
// transfers, with real text controls.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "app/modal_answer.h"
#include "pages/base/money_text.h"
#include "pages/base/validators.h"
#include "pages/page_test_util.h"

using namespace bv;

namespace {

struct AmountCase
{
    const wchar_t* text;
    std::uint32_t stored;
    const wchar_t* shown;
    bool cut;  // above the largest amount: cut, and the user is told
};

const AmountCase kAmountCases[] = {
    {L"1,5", 1500, L"1,50", false},     {L"0,065", 65, L"0,065", false}, {L",5", 500, L"0,50", false},
    {L"1,2345", 1234, L"1,234", false}, {L"9,999", 9999, L"9,999", false}, {L"10", 9990, L"9,99", true},
    {L"12,5", 9990, L"9,99", true},     {L"1.5", 1000, L"1,00", false},  {L"abc", 0, L"0,00", false},
    {L"", 0, L"0,00", false},           {L"0,06", 60, L"0,06", false},   {L"4294967297", 9990, L"9,99", true},
    {L"0,0009", 0, L"0,00", false},     {L"1,5,7", 1500, L"1,50", false}, {L"10,000", 9990, L"9,99", true},
};

const char kCutMessage[] = "Erlaubt sind Beträge von 0,00 bis 9,999.\nDer eingegebene Betrag wurde auf 9,99 begrenzt.";

TEST(AmountText, ParsesAndFormatsTheTable)
{
    for (const AmountCase& c : kAmountCases) {
        SCOPED_TRACE(wxString(c.text).utf8_string());
        bool tooLarge = !c.cut;
        const std::uint32_t value = ParseAmount(c.text, ',', &tooLarge);
        EXPECT_EQ(c.stored, value);
        EXPECT_EQ(c.cut, tooLarge);
        EXPECT_EQ(wxString(c.shown), FormatAmount(value, wxT(",")));
    }
}

TEST(AmountText, FormatUsesThreeDigitsOnlyWhenNeeded)
{
    EXPECT_EQ(wxT("0,065"), FormatAmount(65, wxT(",")));
    EXPECT_EQ(wxT("0,06"), FormatAmount(60, wxT(",")));
    EXPECT_EQ(wxT("0,00"), FormatAmount(0, wxT(",")));
    EXPECT_EQ(wxT("65,535"), FormatAmount(65535, wxT(",")));
    EXPECT_EQ(wxT("1.50"), FormatAmount(1500, wxT(".")));
}

TEST(AmountText, SeparatorFallsBackFromMonetaryToNumericToComma)
{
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
    explicit VariableAmount(std::uint32_t* target, std::uint32_t minimum = 0)
        : AmountValidator(nullptr), target(target), minimum(minimum)
    {
    }
    wxObject* Clone() const override { return new VariableAmount(*this); }
    std::uint32_t getValue() override { return *target; }
    void setValue(std::uint32_t v) override { *target = v; }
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
        return text->GetEventHandler()->ProcessEvent(event);
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
};

TEST_F(ValidatorTest, AmountTransfersParseStoreAndReformat)
{
    std::uint32_t value = 65;
    wxTextCtrl* text = MakeText(VariableAmount(&value), 5);
    ASSERT_TRUE(panel->TransferDataToWindow());
    EXPECT_EQ(wxT("0,065"), text->GetValue());
    bvtest::ModalAnswer answer;
    for (const AmountCase& c : kAmountCases) {
        SCOPED_TRACE(wxString(c.text).utf8_string());
        answer.Clear();
        text->ChangeValue(c.text);
        EXPECT_TRUE(panel->TransferDataFromWindow());
        EXPECT_EQ(c.stored, value);
        EXPECT_EQ(wxString(c.shown), text->GetValue());
        // A cut input is never silent: the message names the range and the
        // amount stored; the field already shows it.
        ASSERT_EQ(c.cut ? 1u : 0u, answer.Dialogs().size());
        if (c.cut) {
            EXPECT_EQ(kCutMessage, answer.Message(0));
            EXPECT_EQ(wxT("Brindeval Manager"), answer.Dialogs()[0].caption);
            EXPECT_TRUE(answer.Dialogs()[0].style & wxICON_WARNING);
        }
    }
    // The shown amount is taken again without a word.
    answer.Clear();
    EXPECT_TRUE(panel->TransferDataFromWindow());
    EXPECT_TRUE(answer.Dialogs().empty());
    EXPECT_TRUE(panel->Validate());
}

TEST_F(ValidatorTest, AmountBelowTheMinimumIsRefusedWithAMessage)
{
    std::uint32_t value = 120;
    wxTextCtrl* text = MakeText(VariableAmount(&value, 1), 5);
    ASSERT_TRUE(panel->TransferDataToWindow());
    bvtest::ModalAnswer answer;
    for (const wchar_t* input : {L"", L"0", L"0,000", L"abc", L"0,0004"}) {
        SCOPED_TRACE(wxString(input).utf8_string());
        answer.Clear();
        text->ChangeValue(input);
        EXPECT_TRUE(panel->TransferDataFromWindow());
        EXPECT_EQ(120u, value);
        EXPECT_EQ(wxT("0,12"), text->GetValue());
        ASSERT_EQ(1u, answer.Dialogs().size());
        EXPECT_EQ("Erlaubt sind Beträge von 0,001 bis 9,999.\nDer eingegebene Betrag wurde nicht übernommen.",
                  answer.Message(0));
    }
    answer.Clear();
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
    amount->SetFocus();
    bvtest::Pump(50);
    amount->SelectAll();
    bvtest::TypeInto(amount, wxT("12,5"));
    bvtest::PressKey(nullptr, WXK_TAB);
    bvtest::Pump(50);
    EXPECT_EQ(9990u, value);
    EXPECT_EQ(wxT("9,99"), amount->GetValue());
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
    EXPECT_FALSE(Swallowed(text, WXK_LEFT, WXK_NONE));
    EXPECT_FALSE(Swallowed(text, WXK_NUMPAD5, WXK_NONE));
    EXPECT_FALSE(Swallowed(text, WXK_DELETE, WXK_DELETE));
    EXPECT_TRUE(Swallowed(text, 'a', 'a'));
    EXPECT_TRUE(Swallowed(text, '.', '.'));
    EXPECT_TRUE(Swallowed(text, '-', '-'));
    EXPECT_TRUE(Swallowed(text, ' ', ' '));
    EXPECT_TRUE(Swallowed(text, 0xE4, 0xE4));        // ä
    EXPECT_TRUE(Swallowed(text, WXK_NONE, 0x20AC));  // the euro sign
}

TEST_F(ValidatorTest, DigitsFilterHonoursMaxLengthEvenWithASelection)
{
    wxTextCtrl* limited = MakeText(DigitsValidator(3), 5);
    wxTextCtrl* open = MakeText(DigitsValidator(0), 40);
    limited->ChangeValue(wxT("12"));
    EXPECT_FALSE(Swallowed(limited, '3', '3'));
    limited->ChangeValue(wxT("123"));
    limited->SelectAll();
    EXPECT_TRUE(Swallowed(limited, '4', '4'));
    EXPECT_TRUE(Swallowed(limited, WXK_NUMPAD4, WXK_NONE));
    EXPECT_FALSE(Swallowed(limited, WXK_BACK, WXK_BACK));
    EXPECT_FALSE(Swallowed(limited, WXK_END, WXK_NONE));
    EXPECT_TRUE(Swallowed(limited, 'x', 'x'));

    open->ChangeValue(wxString(wxT('9'), 40));
    EXPECT_FALSE(Swallowed(open, '1', '1'));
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
    amount->Clear();

    bvtest::TypeInto(amount, wxT("1a,5x"));
    EXPECT_EQ(wxT("1,5"), amount->GetValue());
    bvtest::PressKey(nullptr, WXK_TAB);
    EXPECT_EQ(1500u, value);
    EXPECT_EQ(wxT("1,50"), amount->GetValue());
    EXPECT_TRUE(digits->HasFocus());

    bvtest::TypeInto(digits, wxT("12b345"));
    EXPECT_EQ(wxT("123"), digits->GetValue());
}

TEST_F(ValidatorTest, RequiredTextRefusesOnlyAnEnabledEmptyField)
{
    wxString value;
    wxTextCtrl* text = MakeText(RequiredTextValidator(wxFILTER_DIGITS, &value), 5);
    text->ChangeValue(wxEmptyString);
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
    wxTextCtrl* text = MakeText(NumericFilterValidator(), 5);
    text->ChangeValue(wxEmptyString);
    EXPECT_TRUE(panel->Validate());
    EXPECT_TRUE(panel->TransferDataToWindow());
    EXPECT_TRUE(panel->TransferDataFromWindow());
    EXPECT_TRUE(Swallowed(text, 'q', 'q'));
    EXPECT_FALSE(Swallowed(text, '5', '5'));
}

} // namespace
