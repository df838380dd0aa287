#pragma once
// "Durchwahlen": the extensions of a telephone system with the port each one
// rings on, and their options. Several extensions can be selected at once;
// an option change then goes to all of them. Every change is written into the
// dial-plan store at once; when the store refuses (full), the page shows the
// stored state again and a message says how much room is left. Below the
// extension list a line shows how full the store is.
#include <string>
#include <vector>
#include <wx/arrstr.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "pages/base/config_page.h"
#include "pages/pbx_page_util.h"

namespace bv {

class DialPlanStore;

class ExtensionsPage : public ConfigPage
{
public:
    enum
    {
        kIdList = 1100,
        kIdNew = 1101,
        kIdDelete = 1102,
        kIdFirstFlag = 1103,    // check boxes 1103 to 1108
        kIdPermNone = 1109,     // radio buttons 1109 to 1112
        kIdPermInternational = 1112,
        kIdLastFlag = 1118,     // check boxes 1113 to 1118
        kIdDefault = 1119,
        kIdEmergency = 1120,
        kIdDiversions = 1121,
        kIdOutgoingMsn = 1122,
    };

    // One row of the extension list: the number (without the " *" of an
    // operator extension), its entry kind and port.
    struct Row
    {
        std::string number;
        int kind;
        int port;
    };

    ExtensionsPage(wxWindow* parent, DeviceConfig* config);
    ~ExtensionsPage() override;

    // Brings the line that shows how full the store is up to date (the
    // other telephone-system pages change the store too).
    bool TransferDataToWindow() override;

    const std::vector<Row>& GetRows() const { return rows; }
    // Whether the page edits the store (false: it shows a notice only).
    bool IsEditable() const { return list != nullptr; }

private:
    DialPlanStore& Store();
    void BuildControls();
    wxSizer* BuildExtensionGroup();
    wxSizer* BuildOptionGroups();
    wxSizer* BuildListGroups();
    void FillList();
    void InsertRow(long index, const Row& row);
    std::vector<long> Selected() const;

    void ShowSelection();
    void ShowEmergency(const std::string& number, bool enabled);
    void ShowOutgoingMsns(const std::string& number, bool enabled);
    std::uint32_t ComposeFlags() const;
    void WriteFlags();
    void NewExtension();
    bool CheckNewExtension(wxWindow* parent, const std::string& number, int kind, int port);
    void ShowFill();
    void DeleteSelected();
    void ChangePort(long row, const wxString& portName);
    void SetDiversion(int type, const wxString& text);
    std::string LineAccessPrefix();

    void OnListSelection(wxListEvent& event);
    void OnListActivated(wxListEvent& event);
    void OnListEndEdit(wxListEvent& event);
    void OnDiversionActivated(wxListEvent& event);
    void OnDiversionEndEdit(wxListEvent& event);
    void OnNew(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnFlag(wxCommandEvent& event);
    void OnDefault(wxCommandEvent& event);
    void OnEmergency(wxCommandEvent& event);
    void OnOutgoingMsn(wxCommandEvent& event);

    std::vector<Row> rows;
    wxArrayString portNames;
    bool ready = false;

    wxListCtrl* list = nullptr;
    std::vector<wxCheckBox*> flagBoxes;      // ids 1103..1108, 1113..1119
    std::vector<std::uint32_t> flagBits;     // the bit of each box
    wxRadioButton* permission[4] = {};
    wxTextCtrl* emergency = nullptr;
    wxListCtrl* diversions = nullptr;
    wxListBox* outgoingMsn = nullptr;
    wxStaticText* fill = nullptr;

    wxDECLARE_EVENT_TABLE();
};

} // namespace bv
