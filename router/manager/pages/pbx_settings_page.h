#pragma once
// "Anlagenkonfiguration": how the telephone system is attached to the public
// line (multi-device line with MSNs and their extensions, or a system line
// with a main number) and its device-wide settings. Check boxes, radio
// buttons, lists and buttons write into the record at once; the main number
// and the pulse price are bound by validators. When the store refuses a
// change (full), the controls show the stored state again.
#include <string>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "pages/base/config_page.h"
#include "pages/base/validators.h"

namespace bv {

class DialPlanStore;

// The main number of a system line: digits only, at most the store's number
// length; stored when the page's data is transferred and when the field loses
// the focus. A number the store cannot take is reported and not kept.
class MainNumberValidator : public DigitsValidator
{
public:
    explicit MainNumberValidator(DeviceConfig* config);
    MainNumberValidator(const MainNumberValidator& other);

    wxObject* Clone() const override { return new MainNumberValidator(*this); }
    bool TransferToWindow() override;
    bool TransferFromWindow() override;
    bool Validate(wxWindow*) override { return true; }

private:
    void OnKillFocus(wxFocusEvent& event);
    void Commit(bool deferNotice);

    DeviceConfig* config;

    wxDECLARE_EVENT_TABLE();
};

// The price of one charge pulse (pbxChargeUnit), with the limits of the
// pulse price on the charge page: 0,001 to 9,999.
class PulsePriceValidator : public AmountValidator
{
public:
    using AmountValidator::AmountValidator;

    wxObject* Clone() const override { return new PulsePriceValidator(*this); }
    std::uint32_t getValue() override;
    void setValue(std::uint32_t value) override;
    std::uint32_t GetMinimum() const override { return 1; }
};

class PbxSettingsPage : public ConfigPage
{
public:
    enum
    {
        kIdMultiDevice = 1100,
        kIdMsnList = 1101,
        kIdNewMsn = 1102,
        kIdDeleteMsn = 1103,
        kIdAssigned = 1104,
        kIdBusy = 1105,
        kIdPointToPoint = 1106,
        kIdMainNumber = 1107,
        kIdOperators = 1108,
        kIdNoRingDistinction = 1109,
        kIdHoldInExchange = 1110,
        kIdMusicOnHold = 1111,
        kIdPin = 1112,
        kIdClipByDtmf = 1113,
        kIdPulsePrice = 1114,
        kIdLanguage = 1115,
        kIdIgnoreIsdnTime = 1116,
        kIdDeactivateBus = 1117,
    };

    PbxSettingsPage(wxWindow* parent, DeviceConfig* config);
    ~PbxSettingsPage() override;

    bool TransferDataToWindow() override;
    bool IsEditable() const { return msnList != nullptr; }

private:
    DialPlanStore& Store();
    wxSizer* BuildLineGroup();
    wxSizer* BuildBasicGroup();
    void Fill();
    void ApplyEnabling();
    void RefreshExtensionLists();
    long SelectedMsnRow() const;
    void ShowMsn(long row);
    void SelectMsnRow(long row);
    void EditMsn(long row, const std::string& oldMsn, const std::string& newMsn);
    bool RenameMsn(const std::string& oldMsn, const std::string& newMsn);
    void RemoveMsnRow(long row);
    void AskPin();

    void OnLineType(wxCommandEvent& event);
    void OnMsnSelection(wxListEvent& event);
    void OnMsnActivated(wxListEvent& event);
    void OnMsnEndEdit(wxListEvent& event);
    void OnMsnDeleted(wxListEvent& event);
    void OnNewMsn(wxCommandEvent& event);
    void OnDeleteMsn(wxCommandEvent& event);
    void OnAssign(wxCommandEvent& event);
    void OnAssignedDoubleClick(wxCommandEvent& event);
    void OnBusy(wxCommandEvent& event);
    void OnSetting(wxCommandEvent& event);
    void OnPin(wxCommandEvent& event);
    void OnLanguage(wxCommandEvent& event);

    bool ready = false;

    wxRadioButton* multiDevice = nullptr;
    wxListCtrl* msnList = nullptr;
    wxButton* newMsn = nullptr;
    wxButton* deleteMsn = nullptr;
    wxListBox* assigned = nullptr;
    wxCheckBox* busy = nullptr;
    wxRadioButton* pointToPoint = nullptr;
    wxTextCtrl* mainNumber = nullptr;
    wxListBox* operators = nullptr;
    wxCheckBox* noRingDistinction = nullptr;
    wxCheckBox* holdInExchange = nullptr;
    wxCheckBox* musicOnHold = nullptr;
    wxCheckBox* clipByDtmf = nullptr;
    wxTextCtrl* pulsePrice = nullptr;
    wxListBox* language = nullptr;
    wxCheckBox* ignoreIsdnTime = nullptr;
    wxCheckBox* deactivateBus = nullptr;

    wxDECLARE_EVENT_TABLE();
};

} // namespace bv
