// No input is changed or dropped without a word on the charge and provider
// pages: a price above the largest amount is cut with a message, a zero
// pulse price is refused with one, the charge-mode choice always shows the
// stored mode, and tariff codes the one-byte choice cannot hold are not
// offered.
#include <gtest/gtest.h>
#include <algorithm>
#include <wx/combobox.h>
#include <wx/grid.h>

#include "app/modal_answer.h"
#include "config/device_config.h"
#include "config/dialplan_store.h"
#include "pages/charge_settings_page.h"
#include "pages/pbx_settings_page.h"
#include "pages/base/money_text.h"
#include "pages/provider_page.h"
#include "page_fixture.h"
#include "page_test_util.h"

using namespace bv;

namespace {

// The pulse price of this page is at least 0,001; an amount outside the range
// becomes exactly the limit the message names.
const char kCut[] = "Erlaubt sind Beträge von 0,001 bis 9,999.\nDer eingegebene Betrag wurde auf 9,999 begrenzt.";
const char kRaised[] = "Erlaubt sind Beträge von 0,001 bis 9,999.\nDer eingegebene Betrag wurde auf 0,001 begrenzt.";
const char kNoPrice[] = "Erlaubt sind Beträge von 0,001 bis 9,999.\nDer eingegebene Betrag wurde nicht übernommen.";

class PageInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bvtest::UseGermanMoney(false);
        config = bvtest::MakeFixture();
        host = std::make_unique<bvtest::PageHost>();
    }
    void TearDown() override
    {
        host.reset();
        OverrideMoneyConventions(nullptr);
    }

    template <class T>
    static T* Find(wxWindow* page, int id)
    {
        T* window = dynamic_cast<T*>(page->FindWindow(id));
        EXPECT_NE(nullptr, window) << "control " << id;
        return window;
    }

    std::unique_ptr<DeviceConfig> config;
    std::unique_ptr<bvtest::PageHost> host;
};

TEST_F(PageInputTest, ChargePriceAboveTheRangeIsClampedToTheMaximumTheMessageNames)
{
    auto* page = new ChargeSettingsPage(host->Area(), config.get());
    host->Show(page);
    wxTextCtrl* price = Find<wxTextCtrl>(page, ChargeSettingsPage::kIdPrice);
    bvtest::ModalAnswer answer;

    // Committed by leaving the page: the message comes at once.
    price->ChangeValue(wxT("12,5"));
    ASSERT_TRUE(host->Leave(page));
    EXPECT_EQ(9999u, config->GetChargeUnitPrice());
    EXPECT_EQ(wxT("9,999"), price->GetValue());
    ASSERT_EQ(1u, answer.Dialogs().size());
    EXPECT_EQ(kCut, answer.Message(0));
    EXPECT_EQ(wxT("Brindeval Manager"), answer.Dialogs()[0].caption);
    EXPECT_TRUE(answer.Dialogs()[0].style & wxICON_WARNING);

    // Committed by the Tab key: once the focus has moved on.
    host->Show(page);
    answer.Clear();
    price->SetFocus();
    bvtest::Pump(50);
    price->SelectAll();
    bvtest::TypeInto(price, wxT("10"));
    bvtest::PressKey(nullptr, WXK_TAB);
    bvtest::Pump(50);
    EXPECT_EQ(wxT("9,999"), price->GetValue());
    ASSERT_EQ(1u, answer.Dialogs().size());
    EXPECT_EQ(kCut, answer.Message(0));
    EXPECT_FALSE(price->HasFocus());

    // The largest amount itself is taken as typed.
    answer.Clear();
    config->SetChargeUnitPrice(60);
    host->Show(page);
    price->ChangeValue(wxT("9,999"));
    ASSERT_TRUE(host->Leave(page));
    EXPECT_EQ(9999u, config->GetChargeUnitPrice());
    EXPECT_TRUE(answer.Dialogs().empty());
}

TEST_F(PageInputTest, ChargeModeChoiceAlwaysShowsTheStoredMode)
{
    auto* page = new ChargeSettingsPage(host->Area(), config.get());
    host->Show(page);
    wxComboBox* mode = Find<wxComboBox>(page, ChargeSettingsPage::kIdMode);
    wxTextCtrl* price = Find<wxTextCtrl>(page, ChargeSettingsPage::kIdPrice);
    bvtest::ModalAnswer answer;

    // A zero price never turns pulses into amounts behind the choice's back:
    // it becomes the smallest price, and an empty field keeps the price.
    price->ChangeValue(wxT("0"));
    ASSERT_TRUE(host->Leave(page));
    EXPECT_EQ(1u, config->GetChargeUnitPrice());
    EXPECT_EQ(ChargeSettingsPage::kModePulses, mode->GetSelection());
    EXPECT_EQ(wxT("0,001"), price->GetValue());
    ASSERT_EQ(1u, answer.Dialogs().size());
    EXPECT_EQ(kRaised, answer.Message(0));
    host->Show(page);
    answer.Clear();
    price->ChangeValue(wxEmptyString);
    ASSERT_TRUE(host->Leave(page));
    EXPECT_EQ(1u, config->GetChargeUnitPrice());
    EXPECT_EQ(wxT("0,001"), price->GetValue());
    ASSERT_EQ(1u, answer.Dialogs().size());
    EXPECT_EQ(kNoPrice, answer.Message(0));

    // Showing the page again brings the choice up to date with the record.
    const struct
    {
        unsigned stored;
        int shown;
        const wchar_t* price;
    } cases[] = {
        {0, ChargeSettingsPage::kModeAmounts, L""},
        {0xFFFF, ChargeSettingsPage::kModeNone, L""},
        {85, ChargeSettingsPage::kModePulses, L"0,085"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        config->SetChargeUnitPrice(c.stored);
        host->Show(page);
        EXPECT_EQ(c.shown, mode->GetSelection());
        EXPECT_EQ(c.shown == ChargeSettingsPage::kModePulses, price->IsEnabled());
        EXPECT_EQ(wxString(c.price), price->GetValue());
        ASSERT_TRUE(host->Leave(page));
        EXPECT_EQ(c.stored, config->GetChargeUnitPrice());
    }
    EXPECT_EQ(1u, answer.Dialogs().size());
}

// The price of one charge pulse has one set of limits on every device type:
// the router's charge page and the telephone system's settings page store
// the same amount for the same input and say the same about it.
TEST_F(PageInputTest, BothDeviceTypesApplyTheSameLimitsToThePulsePrice)
{
    const struct
    {
        const wchar_t* typed;
        unsigned stored;
        const char* message;  // nullptr: none
    } cases[] = {
        {L"0,0001", 1, kRaised}, {L"0", 1, kRaised},   {L"0,001", 1, nullptr},
        {L"0,12", 120, nullptr}, {L"12,5", 9999, kCut}, {L"", 60, kNoPrice},
    };
    auto pbx = std::make_unique<DeviceConfig>();
    pbx->ApplyDefaults(1025);
    auto* router = new ChargeSettingsPage(host->Area(), config.get());
    auto* telephone = new PbxSettingsPage(host->Area(), pbx.get());
    wxTextCtrl* routerPrice = Find<wxTextCtrl>(router, ChargeSettingsPage::kIdPrice);
    wxTextCtrl* telephonePrice = Find<wxTextCtrl>(telephone, PbxSettingsPage::kIdPulsePrice);
    bvtest::ModalAnswer answer;
    for (const auto& c : cases) {
        SCOPED_TRACE(wxString(c.typed).utf8_string());
        config->SetChargeUnitPrice(60);
        pbx->GetDialPlanStore().SetChargeUnit(60);
        for (int side = 0; side < 2; ++side) {
            wxWindow* page = side == 0 ? static_cast<wxWindow*>(router) : telephone;
            wxTextCtrl* field = side == 0 ? routerPrice : telephonePrice;
            SCOPED_TRACE(side == 0 ? "router" : "telephone system");
            answer.Clear();
            host->Show(page);
            field->ChangeValue(c.typed);
            ASSERT_TRUE(host->Leave(page));
            const unsigned stored =
                side == 0 ? config->GetChargeUnitPrice() : pbx->GetDialPlanStore().GetChargeUnit();
            EXPECT_EQ(c.stored, stored);
            EXPECT_EQ(FormatAmount(c.stored, wxT(",")), field->GetValue());
            ASSERT_EQ(c.message ? 1u : 0u, answer.Dialogs().size());
            if (c.message) {
                EXPECT_EQ(c.message, answer.Message(0));
            }
        }
    }
}

TEST_F(PageInputTest, ProviderTariffCodesAboveOneByteAreNotOffered)
{
    // Provider 11 has tariff codes 1, 2 and 3 (fixture) and now 300 ("Gamma");
    // provider 14 only the code 256; provider 15 the largest storable code.
    bvtest::AddProvider(*config, "01011", "Gamma", 11, 300);
    bvtest::AddProvider(*config, "01014", "Wide", 14, 256);
    bvtest::AddProvider(*config, "01015", "Top", 15, 255);
    config->SetProviderTariff(11, 300 & 0xFF);  // what choosing "300 - Gamma" stored before
    auto* page = new ProviderPage(host->Area(), config.get(), wxEmptyString);
    host->Show(page);
    wxGrid* grid = page->GetGrid();
    const auto& providers = page->GetRowProviders();
    auto rowOf = [&](unsigned n) {
        const auto it = std::find(providers.begin(), providers.end(), n);
        return it == providers.end() ? -1 : int(it - providers.begin());
    };
    EXPECT_EQ(-1, rowOf(14));
    const int row = rowOf(11);
    ASSERT_GE(row, 0);
    EXPECT_EQ(wxT("01011 (Alpha, Beta)"), grid->GetCellValue(row, 0));
    EXPECT_EQ(wxEmptyString, grid->GetCellValue(row, 1));  // 44 matches no offered tariff

    auto choices = [&](int r) {
        grid->SetGridCursor(r, 1);
        grid->EnableCellEditControl();
        bvtest::Pump(80);
        wxGridCellEditor* editor = grid->GetCellEditor(r, 1);
        wxArrayString out;
        if (auto* combo = dynamic_cast<wxComboBox*>(editor->GetControl()))
            out = combo->GetStrings();
        editor->DecRef();
        grid->DisableCellEditControl();
        return out;
    };
    const wxArrayString offered = choices(row);
    ASSERT_EQ(4u, offered.size());
    EXPECT_EQ(wxT("03 - Alp"), offered[3]);

    const int top = rowOf(15);
    ASSERT_GE(top, 0);
    const wxArrayString topChoices = choices(top);
    ASSERT_EQ(3u, topChoices.size());
    EXPECT_EQ(wxT("255 - Top"), topChoices[2]);
    grid->SetCellValue(top, 1, topChoices[2]);
    wxGridEvent changed(grid->GetId(), wxEVT_GRID_CELL_CHANGED, grid, top, 1);
    grid->GetEventHandler()->ProcessEvent(changed);
    EXPECT_EQ(255u, config->GetProviderTariff(15));
}

} // namespace
