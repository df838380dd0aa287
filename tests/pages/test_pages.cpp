// The least-cost-router pages on a fixture configuration, in a frame laid
// out like the main window: filling, write-through through the real
// controls, the transfers the frame calls, and the record they leave.
#include <gtest/gtest.h>
#include <cstdlib>
#include <wx/utils.h>
#include <wx/filename.h>
#include <wx/clipbrd.h>
#include <wx/grid.h>
#include <wx/statusbr.h>

#include "app/modal_answer.h"
#include "config/device_config.h"
#include "config/dialplan_store.h"
#include "pages/charge_settings_page.h"
#include "pages/device_info_page.h"
#include "pages/base/input_hint.h"
#include "pages/base/money_text.h"
#include "pages/numbers_page.h"
#include "pages/provider_page.h"
#include "pages/router_settings_page.h"
#include "pages/status_page.h"
#include "page_fixture.h"
#include "page_test_util.h"

using namespace bv;
using bvtest::PutPstring;
using bvtest::PutU16;
using bvtest::PutU8;

namespace {

// Looks up a control by its id anywhere below the page and casts it to the expected type. A
// missing control or one of another type records a non-fatal failure that names the id and yields
// nullptr, so the callers that dereference the result at once depend on the lookup succeeding.
template <class T>
T* Find(wxWindow* page, int id)
{
    T* window = dynamic_cast<T*>(page->FindWindow(id));
    EXPECT_NE(nullptr, window) << "control " << id;
    return window;
}

// Copies all kHeaderSize bytes of the header block into a std::string, so two snapshots compare
// byte for byte with EXPECT_EQ. The tests use it to show that filling or leaving a page writes
// nothing back.
std::string HeaderBytes(const DeviceConfig& c)
{
    return std::string(reinterpret_cast<const char*>(c.GetHeaderBlock()), kHeaderSize);
}

// Saves the frame as a PNG when BV_PAGE_SHOTS names a directory (the frame
// sits at 0,0 of the X screen: there is no window manager under Xvfb).
void Screenshot(bvtest::PageHost& host, const char* name)
{
    // Without the variable the screenshot step does nothing, and the test runs the same with or
    // without it.
    const char* dir = std::getenv("BV_PAGE_SHOTS");
    if (!dir)
        return;
    // Refresh, Update and a pump let the frame finish painting before the screen is captured.
    host.Frame()->Refresh();
    host.Frame()->Update();
    bvtest::Pump(300);
    // The crop geometry WIDTHxHEIGHT+X+Y cuts the frame's screen rectangle out of a capture of the
    // whole root window.
    const wxRect rect = host.Frame()->GetScreenRect();
    const wxString command = wxString::Format(wxT("import -window root -crop %dx%d+%d+%d %s/%s.png"), rect.width,
                                              rect.height, rect.x, rect.y, wxString::FromUTF8(dir),
                                              wxString::FromUTF8(name));
    wxArrayString output, errors;
    // The synchronous call waits for the capture to finish. Its output and errors are collected
    // and ignored, so a failed capture never fails a test.
    wxExecute(command, output, errors, wxEXEC_SYNC);
}

// Money uses German conventions with the "EUR" symbol here, so amounts read like "1,24 EUR". Each
// test gets a fresh fixture configuration and a fresh host frame.
class PageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bvtest::UseGermanMoney(true);
        config = bvtest::MakeFixture();
        host = std::make_unique<bvtest::PageHost>();
    }
    void TearDown() override
    {
        // Resetting the host destroys the frame and every page created in its area while the
        // configuration those pages point to is still alive.
        host.reset();
        OverrideMoneyConventions(nullptr);
    }

    std::unique_ptr<DeviceConfig> config;
    std::unique_ptr<bvtest::PageHost> host;
};

// ---- Router settings -------------------------------------------------------

class CountingRouterPage : public RouterSettingsPage
{
public:
    using RouterSettingsPage::RouterSettingsPage;
    // Counts the calls to the overridden notice, which replaces the real notice so a test can
    // observe when it appears.
    int notices = 0;

protected:
    void ShowLineTypeNotice() override { ++notices; }
};

TEST_F(PageTest, RouterPageFillsFromTheRecordWithoutWritingBack)
{
    // A raw profile value of 2 is not one the combo lists. Filling must still leave the record
    // untouched.
    PutU16(*config, hdr::routingProfile, 2);  // not a listed profile
    config->SetTrunkPrefix(wxT("0"));
    config->SetRouterFlag(true, rflag::linePointToPoint);
    config->SetModified(false);
    // The snapshot is taken after SetModified(false), so both the bytes and the modified flag can
    // be checked after the page is shown.
    const std::string before = HeaderBytes(*config);
    auto* page = new RouterSettingsPage(host->Area(), config.get());
    host->Show(page);
    // Filling the controls from the record must not fire their write-through handlers.
    EXPECT_EQ(before, HeaderBytes(*config));
    EXPECT_FALSE(config->IsModified());

    EXPECT_TRUE(Find<wxCheckBox>(page, 1100)->GetValue());
    EXPECT_EQ(wxT("Normal"), Find<wxComboBox>(page, 1101)->GetValue());
    EXPECT_EQ(wxT("3"), Find<wxTextCtrl>(page, 1102)->GetValue());
    EXPECT_EQ(2, Find<wxComboBox>(page, 1103)->GetSelection());
    EXPECT_EQ(wxT("999"), Find<wxTextCtrl>(page, 1107)->GetValue());
    EXPECT_EQ(wxT("0"), Find<wxTextCtrl>(page, 1108)->GetValue());
    EXPECT_EQ(1, Find<wxComboBox>(page, 1109)->GetSelection());
    EXPECT_FALSE(Find<wxTextCtrl>(page, 1105)->IsEditable());
    EXPECT_EQ(wxColour(192, 192, 192), Find<wxTextCtrl>(page, 1105)->GetBackgroundColour());
    EXPECT_FALSE(Find<wxTextCtrl>(page, 1105)->GetValue().empty());
    // The line-type choice is editable for this router type; the tests for the other device types
    // show it disabled.
    EXPECT_TRUE(Find<wxComboBox>(page, 1109)->IsEnabled());
    // routerFlags 0x62 of a new configuration: bit 5 set, bits 0, 4, 7 clear.
    EXPECT_TRUE(Find<wxCheckBox>(page, 1111)->GetValue());
    EXPECT_FALSE(Find<wxCheckBox>(page, 1104)->GetValue());

    // Any selection of the profile then stores a listed value.
    bvtest::Choose(Find<wxComboBox>(page, 1101), 1);
    // Choosing the entry at index 1 writes the listed raw value 3 into the low byte of the profile
    // field. The unlisted 2 read earlier is replaced.
    EXPECT_EQ(1, config->GetRoutingProfileIndex());
    EXPECT_EQ(3u, config->GetHeaderBlock()[hdr::routingProfile]);
}

// Every control writes into the record from its own event, with no need to leave the page first.
TEST_F(PageTest, RouterPageWritesEachControlIntoItsOwnField)
{
    auto* page = new CountingRouterPage(host->Area(), config.get());
    host->Show(page);
    // The flags are captured first, so the expected value below depends only on the four toggled
    // bits.
    const unsigned flags = config->GetRouterFlags();

    bvtest::Click(Find<wxCheckBox>(page, 1100));
    EXPECT_FALSE(config->IsLcrActive());
    bvtest::Choose(Find<wxComboBox>(page, 1101), 2);
    // The profile field is read as a little-endian 16-bit value: low byte | high byte << 8. The
    // third entry stores 1000.
    EXPECT_EQ(1000u, unsigned(config->GetHeaderBlock()[hdr::routingProfile]) |
                         unsigned(config->GetHeaderBlock()[hdr::routingProfile + 1]) << 8);
    bvtest::Enter(Find<wxTextCtrl>(page, 1102), wxT("12"));
    EXPECT_EQ(12u, config->GetMaxAttempts());
    // An emptied attempts field stores 0 instead of keeping the old count.
    bvtest::Enter(Find<wxTextCtrl>(page, 1102), wxEmptyString);
    EXPECT_EQ(0u, config->GetMaxAttempts());
    bvtest::Choose(Find<wxComboBox>(page, 1103), 0);
    EXPECT_EQ(0, config->GetDisplayMode());

    bvtest::Click(Find<wxCheckBox>(page, 1104));
    bvtest::Click(Find<wxCheckBox>(page, 1106));
    bvtest::Click(Find<wxCheckBox>(page, 1110));
    bvtest::Click(Find<wxCheckBox>(page, 1111));
    // Starting from the comment above (bit 5 set, bits 0, 4 and 7 clear), each click flips one
    // bit. The result is bits 0x01, 0x80 and 0x10 set and 0x20 cleared, with all other bits kept.
    EXPECT_EQ((flags | 0x01 | 0x80 | 0x10) & ~0x20u, config->GetRouterFlags());

    bvtest::Enter(Find<wxTextCtrl>(page, 1107), wxT("12345"));
    EXPECT_EQ(wxT("12345"), config->GetCommandPrefix());
    // The command prefix is a length-prefixed string, so its first byte holds 5, the number of
    // digits in "12345".
    EXPECT_EQ(5, config->GetHeaderBlock()[hdr::commandPrefix]);

    bvtest::Enter(Find<wxTextCtrl>(page, 1108), wxT("0"));
    // The trunk prefix is a single character byte: "0" is stored as 48, and an empty field stores
    // 0, which reads back as an empty prefix.
    EXPECT_EQ(48, config->GetHeaderBlock()[hdr::trunkPrefixChar]);
    bvtest::Enter(Find<wxTextCtrl>(page, 1108), wxEmptyString);
    EXPECT_EQ(0, config->GetHeaderBlock()[hdr::trunkPrefixChar]);
    EXPECT_EQ(wxEmptyString, config->GetTrunkPrefix());
}

TEST_F(PageTest, RouterPageLineTypeNoticeOnlyOnAChange)
{
    auto* page = new CountingRouterPage(host->Area(), config.get());
    host->Show(page);
    wxComboBox* line = Find<wxComboBox>(page, 1109);
    ASSERT_EQ(0, line->GetSelection());

    // Choosing the entry that is already selected counts as no change, so no notice follows, even
    // after the event loop has had 250 ms.
    bvtest::Choose(line, 0);
    bvtest::Pump(250);
    EXPECT_EQ(0, page->notices);

    // The line type is written during the event itself, while the notice is deferred until the
    // event loop runs again.
    bvtest::Choose(line, 2);
    EXPECT_EQ(kLineMultiDevice, config->GetLineType());  // stored at once
    EXPECT_EQ(0, page->notices);                          // the notice follows later
    bvtest::Pump(300);
    EXPECT_EQ(1, page->notices);

    // Each real change gets its own notice, which brings the count to two.
    bvtest::Choose(line, 1);
    EXPECT_EQ(kLinePointToPoint, config->GetLineType());
    bvtest::Pump(300);
    EXPECT_EQ(2, page->notices);
}

TEST_F(PageTest, RouterPageTypedInputIsFiltered)
{
    auto* page = new RouterSettingsPage(host->Area(), config.get());
    host->Show(page);
    // Clearing the field first means the typed keys alone decide its value.
    wxTextCtrl* attempts = Find<wxTextCtrl>(page, 1102);
    attempts->Clear();
    // Keys go through the simulated keyboard. The letter is refused, and the field takes at most
    // three digits, so "1x234" leaves "123" in the field and 123 in the record.
    bvtest::TypeInto(attempts, wxT("1x234"));
    EXPECT_EQ(wxT("123"), attempts->GetValue());
    EXPECT_EQ(123u, config->GetMaxAttempts());
    wxTextCtrl* trunk = Find<wxTextCtrl>(page, 1108);
    // The trunk prefix field takes one digit: "a" is refused, "0" is taken, and "9" no longer
    // fits.
    bvtest::TypeInto(trunk, wxT("a09"));
    EXPECT_EQ(wxT("0"), trunk->GetValue());
    EXPECT_EQ(wxT("0"), config->GetTrunkPrefix());
}

TEST_F(PageTest, RouterPageEnablingByDeviceType)
{
    // For device type 0x401 the line type comes from bit 0 of the dial-plan store's flags, not
    // from the router field. Setting that bit must show the entry at index 1.
    auto pbx = bvtest::MakeFixture(0x401);
    DialPlanStore& store = pbx->GetDialPlanStore();
    ASSERT_TRUE(store.SetPbxFlags(store.GetPbxFlags() | 1));
    auto* page = new RouterSettingsPage(host->Area(), pbx.get());
    // On this type the line choice, the command prefix and check box 1111 are all disabled.
    EXPECT_FALSE(Find<wxComboBox>(page, 1109)->IsEnabled());
    EXPECT_FALSE(Find<wxTextCtrl>(page, 1107)->IsEnabled());
    EXPECT_FALSE(Find<wxCheckBox>(page, 1111)->IsEnabled());
    EXPECT_EQ(1, Find<wxComboBox>(page, 1109)->GetSelection());  // from pbxFlags bit 0
    // Pages built without host->Show are destroyed directly before the next one is built in the
    // same area.
    page->Destroy();

    // Clearing bit 0 makes a newly built page show the entry at index 2.
    ASSERT_TRUE(store.SetPbxFlags(store.GetPbxFlags() & ~1u));
    page = new RouterSettingsPage(host->Area(), pbx.get());
    EXPECT_EQ(2, Find<wxComboBox>(page, 1109)->GetSelection());
    page->Destroy();

    // Type 257 also disables the line choice but keeps the command prefix and check box 1111
    // editable.
    auto family1 = bvtest::MakeFixture(257);
    page = new RouterSettingsPage(host->Area(), family1.get());
    EXPECT_FALSE(Find<wxComboBox>(page, 1109)->IsEnabled());
    EXPECT_TRUE(Find<wxTextCtrl>(page, 1107)->IsEnabled());
    EXPECT_TRUE(Find<wxCheckBox>(page, 1111)->IsEnabled());
    page->Destroy();

    // For type 0x403 the choice is disabled yet still shows the line type set on the record, point
    // to point, at index 1.
    auto noStore = bvtest::MakeFixture(0x403);
    noStore->SetLineType(kLinePointToPoint);
    page = new RouterSettingsPage(host->Area(), noStore.get());
    EXPECT_FALSE(Find<wxComboBox>(page, 1109)->IsEnabled());
    EXPECT_EQ(1, Find<wxComboBox>(page, 1109)->GetSelection());
    page->Destroy();
}

// Labels stay on one line: a page narrower than its layout keeps its
// minimum size (the frame's page area scrolls it).
TEST_F(PageTest, RouterPageKeepsItsLabelsOnOneLineWhenTheAreaIsNarrow)
{
    auto* page = new RouterSettingsPage(host->Area(), config.get());
    host->Show(page);
    // Labels sit inside the page's boxes, so the search goes one level down. Any label text
    // containing a newline counts as wrapped.
    auto wrappedLabels = [page] {
        int n = 0;
        for (wxWindow* box : page->GetChildren())
            for (wxWindow* child : box->GetChildren())
                if (auto* label = dynamic_cast<wxStaticText*>(child))
                    n += label->GetLabel().Contains(wxT("\n")) ? 1 : 0;
        return n;
    };
    // The sizer's minimum width with nothing wrapped serves as the reference width.
    const int natural = page->GetSizer()->CalcMin().x;
    // Forty pixels narrower than the minimum: a label that wrapped would lower the minimum width,
    // so both the label count and CalcMin must stay unchanged.
    page->SetSize(natural - 40, 500);
    bvtest::Pump(50);
    EXPECT_EQ(0, wrappedLabels());
    EXPECT_EQ(page->GetSizer()->CalcMin().x, natural);

    // A wider page must not change the minimum either.
    page->SetSize(natural + 100, 500);
    bvtest::Pump(50);
    EXPECT_EQ(0, wrappedLabels());
    EXPECT_EQ(natural, page->GetSizer()->CalcMin().x);
}

TEST_F(PageTest, RouterPageShowsNoEntryForAnInvalidDisplayMode)
{
    // Display mode 7 is not among the choice's entries.
    config->SetDisplayMode(7);
    auto* page = new RouterSettingsPage(host->Area(), config.get());
    // An out-of-range mode leaves the choice without a selection instead of showing a wrong entry.
    EXPECT_EQ(wxNOT_FOUND, Find<wxComboBox>(page, 1103)->GetSelection());
    // The transfer succeeds, and because nothing was selected, the stored 7 stays instead of being
    // overwritten with wxNOT_FOUND.
    EXPECT_TRUE(page->TransferDataFromWindow());
    EXPECT_EQ(7, config->GetDisplayMode());
    page->Destroy();
}

// ---- Numbers -----------------------------------------------------------------

TEST_F(PageTest, NumbersPageFieldsStopAtTheFourteenDigitsTheRecordKeeps)
{
    const std::string before = HeaderBytes(*config);
    auto* page = new NumbersPage(host->Area(), config.get());
    host->Show(page);
    EXPECT_EQ(before, HeaderBytes(*config));
    EXPECT_EQ(wxT("0711"), Find<wxTextCtrl>(page, 1100)->GetValue());
    EXPECT_EQ(wxT("07114567890"), Find<wxTextCtrl>(page, 1101)->GetValue());
    EXPECT_EQ(wxT("12345"), Find<wxTextCtrl>(page, 1102)->GetValue());
    // The read-only programming MSN field shows "12345" for the fixture's stored "9912345".
    EXPECT_FALSE(Find<wxTextCtrl>(page, 1102)->IsEnabled());

    // What the field shows is what is stored: typing stops at 14 digits,
    // and the refused keys say what the field takes, beside the field and
    // in the status bar.
    const wxString rule = wxT("Nur Ziffern, höchstens 14.");
    for (int id : {1100, 1101}) {
        SCOPED_TRACE(id);
        wxTextCtrl* field = Find<wxTextCtrl>(page, id);
        field->Clear();
        // Clearing the hint before each step makes CurrentInputHint report only what that step
        // caused.
        bv::HideInputHint();
        // Thirteen digits fit within the limit, so no hint appears.
        bvtest::TypeInto(field, wxT("1234567890123"));
        EXPECT_EQ(wxEmptyString, bv::CurrentInputHint());
        // Only the "4" fits as the fourteenth digit. The refused "567" shows the rule in the hint,
        // the status bar and the tool tip.
        bvtest::TypeInto(field, wxT("4567"));
        EXPECT_EQ(wxT("12345678901234"), field->GetValue());
        EXPECT_EQ(rule, bv::CurrentInputHint());
        EXPECT_EQ(rule, host->Frame()->GetStatusBar()->GetStatusText(0));
        EXPECT_EQ(rule, field->GetToolTipText());
    }
    EXPECT_EQ(wxT("12345678901234"), config->GetAreaCode());
    EXPECT_EQ(wxT("12345678901234"), config->GetContractNumber());
    // The area code's length byte holds 14, which shows the field and the record keep the same
    // digits.
    EXPECT_EQ(14, config->GetHeaderBlock()[hdr::areaCode]);
    // A letter is refused with the same hint, also typed over a selection
    // (which the refused key must leave alone).
    wxTextCtrl* area = Find<wxTextCtrl>(page, 1100);
    // The letter is typed once with the caret at the end and once over a selected text. In both
    // cases the text, the record and the hint must come out the same.
    for (bool selected : {false, true}) {
        SCOPED_TRACE(selected);
        bv::HideInputHint();
        area->SetValue(wxT("0711"));
        area->SetFocus();
        bvtest::Pump(60);
        if (selected)
            area->SelectAll();
        else
            area->SetInsertionPointEnd();
        bvtest::TypeInto(area, wxT("x"));
        EXPECT_EQ(wxT("0711"), area->GetValue());
        EXPECT_EQ(wxT("0711"), config->GetAreaCode());
        EXPECT_EQ(rule, bv::CurrentInputHint());
    }
    // Pasting goes past the keys: a paste that would break the rule is not
    // taken at all (nothing is cut later), one that keeps it is.
    const struct
    {
        const wchar_t* start;
        const wchar_t* pasted;
        const wchar_t* result;
    } pastes[] = {
        {L"0711", L"12345678901", L"0711"},     // 15 digits in all
        {L"", L"0711 123", L""},                // a blank
        {L"0711", L"1234567890", L"07111234567890"},
    };
    for (const auto& p : pastes) {
        SCOPED_TRACE(wxString(p.pasted).utf8_string());
        // The clipboard must be open to set data. The data object passes to the clipboard, so it
        // is not deleted here.
        ASSERT_TRUE(wxTheClipboard->Open());
        wxTheClipboard->SetData(new wxTextDataObject(p.pasted));
        wxTheClipboard->Close();
        // SetValue raises the text event, so the start value is already stored before the paste.
        area->SetValue(p.start);
        area->SetFocus();
        bvtest::Pump(40);
        area->SetInsertionPointEnd();
        bv::HideInputHint();
        area->Paste();
        bvtest::Pump(150);
        EXPECT_EQ(wxString(p.result), area->GetValue());
        EXPECT_EQ(wxString(p.result), config->GetAreaCode());
        // A hint is expected only when the paste was refused, that is, when the value still equals
        // the start. The accepted third paste leaves no hint.
        EXPECT_EQ(wxString(p.result) == p.start ? rule : wxString(), bv::CurrentInputHint());
    }
    // The 14-digit area code is set again, so the rebuilt page below must show it from the record.
    area->SetValue(wxT("12345678901234"));

    bvtest::Enter(Find<wxTextCtrl>(page, 1101), wxEmptyString);
    // Emptying the contract number stores a length byte of 0.
    EXPECT_EQ(0, config->GetHeaderBlock()[hdr::contractNumber]);
    // The page is left through the frame's transfer and then destroyed. A new page then proves the
    // value is read back from the record.
    ASSERT_TRUE(host->Leave(page));
    page->Destroy();

    page = new NumbersPage(host->Area(), config.get());
    EXPECT_EQ(wxT("12345678901234"), Find<wxTextCtrl>(page, 1100)->GetValue());
    page->Destroy();
}

TEST_F(PageTest, NumbersPageShowsAShortProgrammingMsnWhole)
{
    // A one-character length-prefixed MSN, shorter than the five characters shown for the fixture.
    PutPstring(*config, hdr::programmingMsn, "7");
    auto* page = new NumbersPage(host->Area(), config.get());
    EXPECT_EQ(wxT("7"), Find<wxTextCtrl>(page, 1102)->GetValue());
    page->Destroy();
}

// ---- Charge settings ---------------------------------------------------------

TEST_F(PageTest, ChargePageSwitchesModesAndRemembersThePrice)
{
    auto* page = new ChargeSettingsPage(host->Area(), config.get());
    host->Show(page);
    wxComboBox* mode = Find<wxComboBox>(page, 1100);
    wxTextCtrl* price = Find<wxTextCtrl>(page, 1101);
    // The fixture price of 60 selects pulses (index 2) and shows "0,06": the stored value counts
    // thousandths, and the display drops the trailing zero.
    EXPECT_EQ(2, mode->GetSelection());
    EXPECT_TRUE(price->IsEnabled());
    EXPECT_EQ(wxT("0,06"), price->GetValue());

    // Index 1 stores 0, then disables and empties the price field.
    bvtest::Choose(mode, 1);
    EXPECT_EQ(0u, config->GetChargeUnitPrice());
    EXPECT_FALSE(price->IsEnabled());
    EXPECT_EQ(wxEmptyString, price->GetValue());
    ASSERT_TRUE(host->Leave(page));
    // Leaving with the price field disabled writes no price, so the 0 stays.
    EXPECT_EQ(0u, config->GetChargeUnitPrice());  // a disabled field stores nothing
    host->Show(page);

    // Switching back to pulses restores the 60 the page remembered, not a default.
    bvtest::Choose(mode, 2);
    EXPECT_EQ(60u, config->GetChargeUnitPrice());
    EXPECT_EQ(wxT("0,06"), price->GetValue());

    // Index 0 stores 0xFFFF. Switching back to pulses again restores 60.
    bvtest::Choose(mode, 0);
    EXPECT_EQ(0xFFFFu, config->GetChargeUnitPrice());
    bvtest::Choose(mode, 2);
    EXPECT_EQ(60u, config->GetChargeUnitPrice());
}

TEST_F(PageTest, ChargePageFromNoChargesDefaultsToOneHundredth)
{
    // With 0xFFFF stored, the page has no earlier price to remember.
    config->SetChargeUnitPrice(0xFFFF);
    auto* page = new ChargeSettingsPage(host->Area(), config.get());
    host->Show(page);
    wxTextCtrl* price = Find<wxTextCtrl>(page, 1101);
    EXPECT_EQ(0, Find<wxComboBox>(page, 1100)->GetSelection());
    EXPECT_FALSE(price->IsEnabled());
    EXPECT_EQ(wxEmptyString, price->GetValue());
    bvtest::Choose(Find<wxComboBox>(page, 1100), 2);
    // In that case, choosing pulses starts at 10 thousandths, shown as "0,01".
    EXPECT_EQ(10u, config->GetChargeUnitPrice());
    EXPECT_EQ(wxT("0,01"), price->GetValue());
}

TEST_F(PageTest, ChargePagePriceTypedAndLeftWithTab)
{
    auto* page = new ChargeSettingsPage(host->Area(), config.get());
    host->Show(page);
    wxTextCtrl* price = Find<wxTextCtrl>(page, 1101);
    price->SetFocus();
    bvtest::Pump(50);
    price->SelectAll();
    bvtest::TypeInto(price, wxT("0,12"));
    // PressKey with nullptr sends the key to whatever window has the focus. Tab moves the focus
    // away, which commits "0,12" as 120.
    bvtest::PressKey(nullptr, WXK_TAB);
    EXPECT_EQ(120u, config->GetChargeUnitPrice());
    EXPECT_EQ(wxT("0,12"), price->GetValue());

    // An empty price is no pulse price: it is refused with a message, and the
    // price and the choice stay as stored.
    bvtest::ModalAnswer answer;
    // ChangeValue raises no text event, so only the transfer on leaving sees the empty field.
    price->ChangeValue(wxEmptyString);
    ASSERT_TRUE(host->Leave(page));
    EXPECT_EQ(120u, config->GetChargeUnitPrice());
    EXPECT_EQ(wxT("0,12"), price->GetValue());
    EXPECT_EQ(2, Find<wxComboBox>(page, 1100)->GetSelection());
    ASSERT_EQ(1u, answer.Dialogs().size());
    EXPECT_EQ("Erlaubt sind Beträge von 0,001 bis 9,999.\nDer eingegebene Betrag wurde nicht übernommen.",
              answer.Message(0));
}

// ---- Device information ------------------------------------------------------

TEST_F(PageTest, DeviceInfoPageShowsTheIdentityReadOnly)
{
    // Feature flags 0x0C must produce the edition text checked below, and 0x00 must produce
    // "BASIC".
    PutU8(*config, hdr::featureFlags, 0x0C);
    auto* page = new DeviceInfoPage(host->Area(), config.get());
    host->Show(page);
    EXPECT_EQ(config->GetDeviceTypeName(), Find<wxTextCtrl>(page, 1100)->GetValue());
    EXPECT_FALSE(Find<wxTextCtrl>(page, 1100)->GetValue().empty());
    EXPECT_EQ(wxT("COMFORT + Anlagenanschluss"), Find<wxTextCtrl>(page, 1101)->GetValue());
    EXPECT_EQ(wxT("BV-4711"), Find<wxTextCtrl>(page, 1102)->GetValue());
    EXPECT_EQ(wxT("412"), Find<wxTextCtrl>(page, 1103)->GetValue());
    // The production date was stored as 0. The expected text is 1 Jan 1970 formatted with the
    // locale's %x.
    EXPECT_EQ(wxDateTime(1, wxDateTime::Jan, 1970, 12).Format(wxT("%x")), Find<wxTextCtrl>(page, 1104)->GetValue());
    // All six identity fields must be read-only and drawn with the same grey background.
    for (int id = 1100; id <= 1105; ++id) {
        EXPECT_FALSE(Find<wxTextCtrl>(page, id)->IsEditable());
        EXPECT_EQ(wxColour(192, 192, 192), Find<wxTextCtrl>(page, id)->GetBackgroundColour());
    }
    // Typing into a read-only field leaves its text unchanged.
    bvtest::TypeInto(Find<wxTextCtrl>(page, 1102), wxT("99"));
    EXPECT_EQ(wxT("BV-4711"), Find<wxTextCtrl>(page, 1102)->GetValue());
    page->Destroy();

    PutU8(*config, hdr::featureFlags, 0x00);
    // This page is not destroyed here; it goes with the frame in TearDown.
    page = new DeviceInfoPage(host->Area(), config.get());
    EXPECT_EQ(wxT("BASIC"), Find<wxTextCtrl>(page, 1101)->GetValue());
}

// ---- Status ------------------------------------------------------------------

TEST_F(PageTest, StatusPageShowsStatisticsAndTrace)
{
    auto* page = new StatusPage(host->Area(), config.get());
    host->Show(page);
    // The last-call provider 3 appears both as the prefix "01003" and as the name "Provider 3".
    EXPECT_EQ(wxT("01003"), Find<wxTextCtrl>(page, 1100)->GetValue());
    EXPECT_EQ(wxT("Provider 3"), Find<wxTextCtrl>(page, 1101)->GetValue());
    // 86400 + 3600 + 60 + 1 seconds split into 1 day and 01:01:01.
    EXPECT_EQ(wxT("1 Tag(e), 01:01:01"), Find<wxTextCtrl>(page, 1102)->GetValue());
    // The charges are rounded up to the cent: 1234 shows as 1,24, and 98765 as 98,77, while the
    // savings of 1230 show exactly as 1,23.
    EXPECT_EQ(wxT("1,24 EUR"), Find<wxTextCtrl>(page, 1103)->GetValue());
    EXPECT_EQ(wxT("1,23 EUR"), Find<wxTextCtrl>(page, 1104)->GetValue());
    EXPECT_EQ(wxT("3 Tag(e), 00:00:05"), Find<wxTextCtrl>(page, 1105)->GetValue());
    EXPECT_EQ(wxT("98,77 EUR"), Find<wxTextCtrl>(page, 1106)->GetValue());
    // Provider 13 has only a record that lookups skip.
    EXPECT_EQ(wxEmptyString, Find<wxTextCtrl>(page, 1108)->GetValue());
    EXPECT_EQ(wxEmptyString, Find<wxTextCtrl>(page, 1109)->GetValue());
    EXPECT_EQ(config->GetTraceText(), Find<wxTextCtrl>(page, 1110)->GetValue());
    EXPECT_TRUE(Find<wxTextCtrl>(page, 1110)->IsMultiLine());
    for (int id = 1100; id <= 1110; ++id)
        EXPECT_FALSE(Find<wxTextCtrl>(page, id)->IsEditable()) << id;
    // Leaving the read-only status page must write nothing back.
    const std::string before = HeaderBytes(*config);
    ASSERT_TRUE(host->Leave(page));
    EXPECT_EQ(before, HeaderBytes(*config));
}

TEST_F(PageTest, StatusPageWithAnEmptyTrace)
{
    // An empty trace block must show as an empty text, not as leftover lines.
    config->SetTraceBytes(std::string());
    auto* page = new StatusPage(host->Area(), config.get());
    EXPECT_EQ(wxEmptyString, Find<wxTextCtrl>(page, 1110)->GetValue());
    page->Destroy();
}

// ---- Providers ---------------------------------------------------------------

int RowOf(ProviderPage* page, unsigned number)
{
    // The row index of a provider in the page's row list, or -1 for a provider that has no row.
    const auto& rows = page->GetRowProviders();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == number)
            return static_cast<int>(i);
    return -1;
}

wxComboBox* OpenEditorCombo(wxGrid* grid, int row)
{
    // GetCellEditor returns the editor with an added reference, which DecRef releases. The grid
    // keeps the editor, so the combo pointer stays usable. Before the edit control has been
    // created, GetControl yields no combo and the result is nullptr.
    wxGridCellEditor* editor = grid->GetCellEditor(row, 1);
    wxComboBox* combo = dynamic_cast<wxComboBox*>(editor->GetControl());
    editor->DecRef();
    return combo;
}

TEST_F(PageTest, ProviderPageRowsNamesAndChoices)
{
    auto* page = new ProviderPage(host->Area(), config.get(), wxEmptyString);
    host->Show(page);
    wxGrid* grid = page->GetGrid();
    // The grid carries the fixed id ProviderGrid::kId.
    EXPECT_EQ(ProviderGrid::kId, grid->GetId());
    // Ten defaults and provider 11 and 13; not 12 (no tariff) nor 250.
    ASSERT_EQ(12, grid->GetNumberRows());
    EXPECT_EQ(-1, RowOf(page, 12));
    EXPECT_EQ(-1, RowOf(page, 250));
    // Rows are sorted by prefix, so "01001" comes first.
    EXPECT_EQ(0, RowOf(page, 1));  // sorted by prefix
    EXPECT_EQ(wxT("01001 (Provider 1)"), grid->GetCellValue(0, 0));
    // Stored tariff 1 shows as the fixed entry "01 - Ohne Anmeldung".
    EXPECT_EQ(wxT("01 - Ohne Anmeldung"), grid->GetCellValue(0, 1));
    EXPECT_TRUE(grid->IsReadOnly(0, 0));
    // Only the tariff column can be edited.
    EXPECT_FALSE(grid->IsReadOnly(0, 1));
    // Without an address the page creates no link control.
    EXPECT_EQ(nullptr, page->FindWindow(ProviderPage::kIdLink));

    const int row = RowOf(page, 11);
    // Provider 11 follows the ten defaults, at row 10.
    ASSERT_EQ(10, row);
    // The name cell lists "Alpha" and "Beta" but not the record "Alp".
    EXPECT_EQ(wxT("01011 (Alpha, Beta)"), grid->GetCellValue(row, 0));
    // The stored tariff 2 of provider 11 shows as the matching entry "02 - Beta".
    EXPECT_EQ(wxT("02 - Beta"), grid->GetCellValue(row, 1));
    // Stored choice 7 matches no offered tariff of provider 13.
    EXPECT_EQ(wxEmptyString, grid->GetCellValue(RowOf(page, 13), 1));

    grid->SetFocus();
    grid->SetGridCursor(row, 0);
    // A cursor placed in the read-only name column moves on to the tariff column, while the row
    // stays selected.
    EXPECT_EQ(1, grid->GetGridCursorCol());
    EXPECT_TRUE(grid->IsInSelection(row, 0));
    grid->EnableCellEditControl();
    bvtest::Pump(80);
    wxComboBox* combo = OpenEditorCombo(grid, row);
    ASSERT_NE(nullptr, combo);
    // The entries are the fixed 00 and 01, then codes 2 and 3 of provider 11. Code 1 keeps the
    // fixed text "Ohne Anmeldung" rather than "Alpha".
    ASSERT_EQ(4u, combo->GetCount());
    EXPECT_EQ(wxT("00 - Nicht verwenden"), combo->GetString(0));
    EXPECT_EQ(wxT("01 - Ohne Anmeldung"), combo->GetString(1));
    EXPECT_EQ(wxT("02 - Beta"), combo->GetString(2));
    EXPECT_EQ(wxT("03 - Alp"), combo->GetString(3));
    grid->DisableCellEditControl();
}

TEST_F(PageTest, ProviderPageKeyboardOpensAndCommitsTheEditor)
{
    auto* page = new ProviderPage(host->Area(), config.get(), wxEmptyString);
    host->Show(page);
    wxGrid* grid = page->GetGrid();
    const int row = RowOf(page, 11);
    grid->SetGridCursor(row, 1);
    grid->GetGridWindow()->SetFocus();
    bvtest::Pump(50);

    // A letter key does not open the editor.
    bvtest::PressKey(nullptr, 'x');
    EXPECT_FALSE(grid->IsCellEditControlShown());
    // Return opens the combo editor. A second Return commits the chosen entry to the record and to
    // the cell.
    bvtest::PressKey(nullptr, WXK_RETURN);
    ASSERT_TRUE(grid->IsCellEditControlShown());
    wxComboBox* combo = OpenEditorCombo(grid, row);
    ASSERT_NE(nullptr, combo);
    combo->SetSelection(0);
    bvtest::PressKey(nullptr, WXK_RETURN);
    EXPECT_FALSE(grid->IsCellEditControlShown());
    EXPECT_EQ(0u, config->GetProviderTariff(11));
    EXPECT_EQ(wxT("00 - Nicht verwenden"), grid->GetCellValue(row, 1));

    // Space opens it too; the tariff text beginning with 03 stores 3.
    grid->GetGridWindow()->SetFocus();
    // Space opens the editor as well. The stored code is the number at the start of the entry
    // text, so "03 - Alp" stores 3.
    bvtest::PressKey(nullptr, WXK_SPACE);
    ASSERT_TRUE(grid->IsCellEditControlShown());
    OpenEditorCombo(grid, row)->SetSelection(3);
    bvtest::PressKey(nullptr, WXK_RETURN);
    EXPECT_FALSE(grid->IsCellEditControlShown());
    EXPECT_EQ(3u, config->GetProviderTariff(11));
}

TEST_F(PageTest, ProviderPageLeavingCommitsAnOpenEditor)
{
    auto* page = new ProviderPage(host->Area(), config.get(), wxEmptyString);
    host->Show(page);
    wxGrid* grid = page->GetGrid();
    const int row = RowOf(page, 4);
    grid->SetGridCursor(row, 1);
    grid->EnableCellEditControl();
    bvtest::Pump(80);
    // A selection in an editor that is still open is not stored yet, so provider 4 keeps its
    // tariff of 1.
    OpenEditorCombo(grid, row)->SetSelection(0);
    EXPECT_EQ(1u, config->GetProviderTariff(4));
    // Leaving the page closes the open editor and commits its selection, which stores 0.
    ASSERT_TRUE(host->Leave(page));
    EXPECT_FALSE(grid->IsCellEditControlEnabled());
    EXPECT_EQ(0u, config->GetProviderTariff(4));
}

TEST_F(PageTest, ProviderPageDoubleClickOpensTheEditorAndColumnsFillTheWidth)
{
    auto* page = new ProviderPage(host->Area(), config.get(), wxEmptyString);
    host->Show(page);
    wxGrid* grid = page->GetGrid();
    // The two columns fill the grid's client width minus 15 pixels.
    EXPECT_EQ(grid->GetClientSize().x - 15, grid->GetColSize(0) + grid->GetColSize(1));

    // A synthesized double click on the name cell of row 2 moves the cursor to the tariff column
    // of that row and opens the editor.
    wxGridEvent dclick(grid->GetId(), wxEVT_GRID_CELL_LEFT_DCLICK, grid, 2, 0);
    grid->GetEventHandler()->ProcessEvent(dclick);
    bvtest::Pump(50);
    EXPECT_EQ(2, grid->GetGridCursorRow());
    EXPECT_EQ(1, grid->GetGridCursorCol());
    EXPECT_TRUE(grid->IsCellEditControlShown());
    grid->DisableCellEditControl();
}

class RecordingLink : public LinkLabel
{
public:
    using LinkLabel::LinkLabel;
    // Counts calls to the overridden Open, which replaces the link's real action.
    int opened = 0;

protected:
    void Open() override { ++opened; }
};

TEST_F(PageTest, ProviderPageShowsTheLinkOnlyWithAnAddress)
{
    auto* page = new ProviderPage(host->Area(), config.get(), wxT("https://example.invalid/anbieter.htm"));
    host->Show(page);
    LinkLabel* link = Find<LinkLabel>(page, ProviderPage::kIdLink);
    ASSERT_NE(nullptr, link);
    EXPECT_EQ(wxT("https://example.invalid/anbieter.htm"), link->GetAddress());
    EXPECT_TRUE(link->IsShown());
    // The link is shown and wider than 100 pixels, so its text fits on one line.
    EXPECT_GT(link->GetSize().x, 100);

    // A separate link is placed on top of the area and the page is hidden. The simulated mouse
    // then reaches this link, which must call Open exactly once.
    auto* own = new RecordingLink(host->Area(), wxID_ANY, wxT("Liste"), wxT("x"));
    own->Move(10, 10);
    own->Raise();
    page->Hide();
    bvtest::Pump(50);
    wxUIActionSimulator sim;
    sim.MouseMove(own->GetScreenPosition() + wxPoint(3, 3));
    bvtest::Pump(50);
    sim.MouseClick();
    bvtest::Pump(100);
    EXPECT_EQ(1, own->opened);
}

// ---- The whole round ---------------------------------------------------------

TEST_F(PageTest, EveryPageChangesTheRecordThatIsSavedAndLoaded)
{
    // When screenshots are requested, the unchanged fixture is also saved next to them.
    if (const char* dir = std::getenv("BV_PAGE_SHOTS"))  // for looking at it in the program
        config->Save(wxString::FromUTF8(dir) + wxT("/fixture.cnf"));
    // Each page is kept in the list and shown through the host in the same way as the frame does
    // it.
    std::vector<ConfigPage*> pages;
    auto visit = [&](ConfigPage* page) {
        pages.push_back(page);
        host->Show(page);
    };

    visit(new DeviceInfoPage(host->Area(), config.get()));
    Screenshot(*host, "info");
    ASSERT_TRUE(host->Leave(pages.back()));

    visit(new StatusPage(host->Area(), config.get()));
    Screenshot(*host, "status");
    ASSERT_TRUE(host->Leave(pages.back()));

    auto* router = new CountingRouterPage(host->Area(), config.get());
    visit(router);
    Screenshot(*host, "router");
    // Router changes go through the control events before the page is left.
    bvtest::Enter(Find<wxTextCtrl>(router, 1107), wxT("4711"));
    bvtest::Choose(Find<wxComboBox>(router, 1103), 1);
    ASSERT_TRUE(host->Leave(router));

    auto* charge = new ChargeSettingsPage(host->Area(), config.get());
    visit(charge);
    Screenshot(*host, "charge");
    // No event is raised here, so leaving the page commits "0,085" as 85 thousandths. The field
    // still shows it as typed afterwards.
    Find<wxTextCtrl>(charge, 1101)->ChangeValue(wxT("0,085"));
    ASSERT_TRUE(host->Leave(charge));
    EXPECT_EQ(wxT("0,085"), Find<wxTextCtrl>(charge, 1101)->GetValue());

    auto* numbers = new NumbersPage(host->Area(), config.get());
    visit(numbers);
    Screenshot(*host, "numbers");
    // The contract number set here must survive the save and load below.
    bvtest::Enter(Find<wxTextCtrl>(numbers, 1101), wxT("0301234567"));
    ASSERT_TRUE(host->Leave(numbers));

    auto* providers = new ProviderPage(host->Area(), config.get(), wxT("https://example.invalid/anbieter.htm"));
    visit(providers);
    Screenshot(*host, "providers");
    wxGrid* grid = providers->GetGrid();
    // Provider 2's tariff is set to 0 in the open editor, and leaving the page commits it.
    grid->SetGridCursor(RowOf(providers, 2), 1);
    grid->EnableCellEditControl();
    bvtest::Pump(80);
    OpenEditorCombo(grid, RowOf(providers, 2))->SetSelection(0);
    ASSERT_TRUE(host->Leave(providers));

    // Coming back shows what is stored.
    host->Show(charge);
    EXPECT_EQ(wxT("0,085"), Find<wxTextCtrl>(charge, 1101)->GetValue());
    ASSERT_TRUE(host->Leave(charge));

    // The record is saved to a temporary file, loaded into a fresh configuration and the file
    // removed. Each page's change must be in the loaded record, and so must the untouched tariff
    // of provider 11 and the trace.
    const wxString path = wxFileName::CreateTempFileName(wxT("pages"));
    ASSERT_TRUE(config->Save(path));
    DeviceConfig loaded;
    ASSERT_TRUE(loaded.Load(path));
    wxRemoveFile(path);
    EXPECT_EQ(wxT("4711"), loaded.GetCommandPrefix());
    EXPECT_EQ(1, loaded.GetDisplayMode());
    EXPECT_EQ(85u, loaded.GetChargeUnitPrice());
    EXPECT_EQ(wxT("0301234567"), loaded.GetContractNumber());
    EXPECT_EQ(0u, loaded.GetProviderTariff(2));
    EXPECT_EQ(2u, loaded.GetProviderTariff(11));
    EXPECT_EQ(config->GetTraceText(), loaded.GetTraceText());
}

} // namespace
