// Comparing through the frame: "Vergleichen..." against a file after editing
// two pages lists both changes grouped by page, and a double-click on a row
// selects its page; "Mit Gerät vergleichen" reads the simulated device into a
// record of its own; with "Vor dem Übertragen Unterschiede anzeigen" the send
// shows the differences first, sends nothing without any and only on
// "Übertragen". The option lives in every connection's settings dialog.
//
// With BV_DIALOG_SHOTS=<dir> the compare dialog is saved as
// <dir>/compare_de.png and <dir>/compare_en.png (import from ImageMagick).
#include "core/catalogs.h"
#include "app/dialogs/compare_dialog.h"
#include "app/device_frame_fixture.h"
#include "app/test_document_support.h"
#include "com/ui/capi_settings_dialogs.h"
#include "com/ui/serial_settings_dialog.h"
#include "config/dialplan_store.h"
#include "pages/numbers_page.h"
#include "pages/router_settings_page.h"

#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/menuitem.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

#include <cstdlib>

using namespace bv;
using namespace bvtest;

namespace {

std::string U8(const wxString& s) { return std::string(s.utf8_str()); }

// The rows of a compare dialog as "page | item | before | after".
std::vector<std::string> Rows(CompareDialog* dialog)
{
    std::vector<std::string> rows;
    wxListCtrl* list = dialog->GetList();
    for (long r = 0; r < list->GetItemCount(); ++r)
        rows.push_back(U8(list->GetItemText(r, 0) + wxT(" | ") + list->GetItemText(r, 1) + wxT(" | ") +
                          list->GetItemText(r, 2) + wxT(" | ") + list->GetItemText(r, 3)));
    return rows;
}

// Types into a text field of the page as the user does (the page writes the
// record on every change).
void TypeInto(wxWindow* page, int id, const wxString& text)
{
    auto* field = dynamic_cast<wxTextCtrl*>(page->FindWindow(id));
    ASSERT_NE(field, nullptr);
    field->SetValue(text);
}

class CompareTest : public DeviceFrameTest
{
protected:
    void TearDown() override
    {
        DeviceFrameTest::TearDown();
        wxTranslations::Set(nullptr);
    }

    // A frame on a simulated device of the type with its configuration read.
    void FrameOnDeviceRead(unsigned type)
    {
        FrameOnDevice(type);
        ASSERT_FALSE(HasFatalFailure());
        frame->ReadConfiguration();
        ASSERT_NE(frame->GetConfig(), nullptr);
        answer.Clear();
    }

    // Runs command id; a compare dialog it opens is handed to inspect and
    // then answered (other dialogs go to the fixture's answer, which records
    // them). False when none came.
    bool WithCompareDialog(int id, int dialogAnswer, const std::function<void(CompareDialog*)>& inspect)
    {
        bool seen = false;
        DialogHook hook([&](wxDialog* dialog) {
            auto* compare = dynamic_cast<CompareDialog*>(dialog);
            if (!compare)
                return int(wxID_NONE);
            seen = true;
            inspect(compare);
            return dialogAnswer;
        });
        Command(id);
        Pump(50);
        return seen;
    }

    // Saves a screenshot of the dialog when asked to (BV_DIALOG_SHOTS).
    static void Shot(wxDialog* dialog, const char* name)
    {
        wxString dir;
        if (!wxGetEnv(wxT("BV_DIALOG_SHOTS"), &dir) || dir.empty())
            return;
        dialog->Show();
        Pump(300);
        const wxRect r = dialog->GetScreenRect().Inflate(8);
        const wxString cmd = wxString::Format(wxT("import -window root -crop %dx%d+%d+%d +repage '%s/%s.png'"),
                                              r.width, r.height, std::max(r.x, 0), std::max(r.y, 0), dir,
                                              wxString::FromUTF8(name));
        EXPECT_EQ(std::system(cmd.utf8_str()), 0) << cmd.utf8_str();
        dialog->Hide();
    }
};

TEST_F(CompareTest, FileComparisonAfterEditingTwoPagesListsBothAndADoubleClickShowsThePage)
{
    // German always; with screenshots asked for, English as well.
    std::vector<wxString> languages = {wxT("de")};
    wxString shots;
    if (wxGetEnv(wxT("BV_DIALOG_SHOTS"), &shots) && !shots.empty())
        languages.push_back(wxT("en"));
    wxString binDir;
    ASSERT_TRUE(wxGetEnv(wxT("BV_BIN_DIR"), &binDir));

    for (const wxString& language : languages) {
        SCOPED_TRACE(U8(language));
        InstallCatalogs(binDir, language);
        DeviceConfig saved;
        saved.ApplyDefaults(1026);
        wxString home;
        wxGetEnv(wxT("HOME"), &home);
        const wxString path = home + wxT("/frame-test-base.cnf");
        ASSERT_TRUE(saved.Save(path));

        OpenFrame();
        ScriptedDocumentUi ui;
        ui.openPath = path;
        ui.comparePath = path;
        Command(kIdOpen);
        ASSERT_NE(frame->GetConfig(), nullptr);
        EXPECT_TRUE(Enabled(kIdCompareFile));
        EXPECT_TRUE(Enabled(kIdCompareDevice));
        frame->ReplaceLink(nullptr);
        EXPECT_FALSE(Enabled(kIdCompareDevice)); // needs a connection

        wxWindow* numbers = ShowPage(U8(BV_TR("Rufnummern")).c_str());
        ASSERT_NE(numbers, nullptr);
        TypeInto(numbers, NumbersPage::kIdAreaCode, wxT("089"));
        wxWindow* router = ShowPage(U8(BV_TR("Konfiguration")).c_str());
        ASSERT_NE(router, nullptr);
        TypeInto(router, RouterSettingsPage::kIdAttempts, wxT("5"));

        std::vector<std::string> rows;
        std::string selectedAfterDoubleClick;
        ASSERT_TRUE(WithCompareDialog(kIdCompareFile, wxID_CANCEL, [&](CompareDialog* dialog) {
            rows = Rows(dialog);
            Shot(dialog, language == wxT("de") ? "compare_de" : "compare_en");
            // A double-click on the "Rufnummern" row selects that page.
            wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, dialog->GetList()->GetId());
            activated.SetEventObject(dialog->GetList());
            activated.m_itemIndex = 1;
            dialog->GetList()->GetEventHandler()->ProcessEvent(activated);
            Pump(50);
            selectedAfterDoubleClick = SelectedLabel();
        }));
        // The file has the old values: both changes, each on its page.
        EXPECT_EQ(rows, (std::vector<std::string>{
                            U8(BV_TR("Konfiguration") + wxT(" | ") + wxStripMenuCodes(BV_TR("&Wiederholungen pro Anbieter")) +
                               wxT(" | 5 | 3")),
                            U8(BV_TR("Rufnummern") + wxT(" | ") + wxStripMenuCodes(BV_TR("&Eingestellte Vorwahl")) + wxT(" | 089 | ")),
                        }));
        EXPECT_EQ(selectedAfterDoubleClick, U8(BV_TR("Rufnummern")));
        // The current document is still the edited one.
        EXPECT_EQ(frame->GetConfig()->GetMaxAttempts(), 5u);

        // The same file again without changes: a message, no dialog.
        answer.Clear();
        ui.comparePath = home + wxT("/missing.cnf");
        Command(kIdCompareFile);
        ASSERT_EQ(answer.Dialogs().size(), 1u);
        EXPECT_NE(answer.Message(0).find("missing.cnf"), std::string::npos) << answer.Message(0);
        CloseFrame();
    }
}

TEST_F(CompareTest, DeviceComparisonReadsIntoARecordOfItsOwn)
{
    FrameOnDeviceRead(1025);
    DeviceConfig* current = frame->GetConfig();
    wxWindow* numbers = ShowPage("Rufnummern");
    ASSERT_NE(numbers, nullptr);
    TypeInto(numbers, NumbersPage::kIdAreaCode, wxT("0711"));
    const int reads = device.Device().App().ReadRequests();

    std::vector<std::string> rows;
    ASSERT_TRUE(WithCompareDialog(kIdCompareDevice, wxID_CANCEL, [&](CompareDialog* d) { rows = Rows(d); }));
    EXPECT_EQ(device.Device().App().ReadRequests(), reads + 1);
    const std::string deviceArea = U8(device.Device().App().Image().GetAreaCode());
    EXPECT_EQ(rows, (std::vector<std::string>{"Rufnummern | Eingestellte Vorwahl | 0711 | " + deviceArea}));
    // Not adopted: the same record, still edited, on the same page.
    EXPECT_EQ(frame->GetConfig(), current);
    EXPECT_EQ(U8(current->GetAreaCode()), "0711");
    EXPECT_EQ(SelectedLabel(), "Rufnummern");
}

TEST_F(CompareTest, SendingWithTheCheckShowsTheDifferencesAndAsksFirst)
{
    settings::Write(settings::DiffBeforeSend, true);
    FrameOnDeviceRead(1025);

    // Nothing changed: nothing to send, said in a message.
    Command(kIdSend);
    ASSERT_EQ(answer.Dialogs().size(), 1u);
    EXPECT_NE(answer.Message(0).find("nichts zu übertragen"), std::string::npos) << answer.Message(0);
    EXPECT_TRUE(device.Device().App().WrittenHeader().empty());

    wxWindow* router = ShowPage("Konfiguration");
    ASSERT_NE(router, nullptr);
    TypeInto(router, RouterSettingsPage::kIdAttempts, wxT("9"));
    std::vector<std::string> rows;
    // "Abbrechen": the device is read, nothing is written.
    ASSERT_TRUE(WithCompareDialog(kIdSend, wxID_CANCEL, [&](CompareDialog* d) { rows = Rows(d); }));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].rfind("Konfiguration | Wiederholungen pro Anbieter | 9 | ", 0), 0u) << rows[0];
    EXPECT_TRUE(device.Device().App().WrittenHeader().empty());
    // "Übertragen": written.
    ASSERT_TRUE(WithCompareDialog(kIdSend, wxID_OK, [](CompareDialog*) {}));
    ASSERT_EQ(device.Device().App().WrittenHeader().size(), kHeaderSize);
    EXPECT_EQ(device.Device().App().WrittenHeader()[hdr::maxAttempts], 9);

    // Without the setting the send goes straight out.
    settings::Write(settings::DiffBeforeSend, false);
    const int reads = device.Device().App().ReadRequests();
    EXPECT_FALSE(WithCompareDialog(kIdSend, wxID_OK, [](CompareDialog*) {}));
    EXPECT_EQ(device.Device().App().ReadRequests(), reads);
}

// The check before sending compares what a send transfers: a file whose
// provider list and word table differ from the device's (a send never
// transfers them) lists only its settings, and right after the send there
// is nothing to transfer.
TEST_F(CompareTest, AfterASendTheCheckHasNothingToTransfer)
{
    settings::Write(settings::DiffBeforeSend, true);
    FrameOnDevice(1025);
    ASSERT_FALSE(HasFatalFailure());
    DeviceConfig file;
    file.ApplyDefaults(1025);
    file.SetMaxAttempts(6);
    file.SetWord(9, 4711);
    wxString home;
    wxGetEnv(wxT("HOME"), &home);
    const wxString path = home + wxT("/send-check.cnf");
    ASSERT_TRUE(file.Save(path));
    ScriptedDocumentUi ui;
    ui.openPath = path;
    Command(kIdOpen);
    ASSERT_NE(frame->GetConfig(), nullptr);
    answer.Clear();

    std::vector<std::string> rows;
    ASSERT_TRUE(WithCompareDialog(kIdSend, wxID_OK, [&](CompareDialog* d) {
        rows = Rows(d);
        EXPECT_EQ(d->GetUnfoldCheck(), nullptr);
    }));
    ASSERT_FALSE(rows.empty());
    for (const std::string& row : rows) {
        EXPECT_EQ(row.find("Worttabelle"), std::string::npos) << row;
        EXPECT_EQ(row.find("Betriebssystem"), std::string::npos) << row;
        EXPECT_EQ(row.find("Anbieter-Liste"), std::string::npos) << row;
        EXPECT_EQ(row.find("nur gelesen"), std::string::npos) << row;
    }
    auto& app = device.Device().App();
    ASSERT_EQ(app.WrittenHeader().size(), kHeaderSize);
    ASSERT_EQ(app.WrittenMain().size(), kMainSize);
    // The device takes what was sent (this simulator only records it).
    app.Image().WriteHeaderBytes(0, app.WrittenHeader().data(), kHeaderSize);
    app.Image().WriteMainBytes(0, app.WrittenMain().data(), kMainSize);

    // Sent: the check reads the device again and finds nothing to transfer.
    answer.Clear();
    EXPECT_FALSE(WithCompareDialog(kIdSend, wxID_OK, [](CompareDialog*) {}));
    ASSERT_EQ(answer.Dialogs().size(), 1u);
    EXPECT_NE(answer.Message(0).find("nichts zu übertragen"), std::string::npos) << answer.Message(0);
}

// The full comparison keeps the read-only data, after the settings, one row
// per block; the check box shows it line by line.
TEST_F(CompareTest, ReadOnlyDataIsFoldedAndTheCheckBoxUnfoldsIt)
{
    OpenFrame();
    DeviceConfig base;
    base.ApplyDefaults(1026);
    wxString home;
    wxGetEnv(wxT("HOME"), &home);
    const wxString basePath = home + wxT("/fold-base.cnf"), otherPath = home + wxT("/fold-other.cnf");
    ASSERT_TRUE(base.Save(basePath));
    base.SetWord(3, 1);
    base.SetWord(4, 2);
    base.SetWord(kOsVersionWord, 300);
    base.SetMaxAttempts(4);
    ASSERT_TRUE(base.Save(otherPath));
    ScriptedDocumentUi ui;
    ui.openPath = basePath;
    ui.comparePath = otherPath;
    Command(kIdOpen);
    ASSERT_NE(frame->GetConfig(), nullptr);

    std::vector<std::string> folded, unfolded, refolded;
    std::string selected;
    ASSERT_TRUE(WithCompareDialog(kIdCompareFile, wxID_CANCEL, [&](CompareDialog* d) {
        folded = Rows(d);
        wxCheckBox* unfold = d->GetUnfoldCheck();
        ASSERT_NE(unfold, nullptr);
        EXPECT_EQ(U8(unfold->GetLabelText()), "Nur gelesene Daten einzeln zeigen");
        auto toggle = [unfold](bool on) {
            unfold->SetValue(on);
            wxCommandEvent click(wxEVT_CHECKBOX, unfold->GetId());
            click.SetEventObject(unfold);
            click.SetInt(on);
            unfold->GetEventHandler()->ProcessEvent(click);
        };
        Shot(d, "compare_readonly_de");
        toggle(true);
        unfolded = Rows(d);
        // A read-only row leads to its page too.
        d->ChooseRow(long(unfolded.size()) - 1);
        Pump(50);
        selected = SelectedLabel();
        toggle(false);
        refolded = Rows(d);
    }));
    EXPECT_EQ(folded, (std::vector<std::string>{
                          "Konfiguration | Wiederholungen pro Anbieter | 3 | 4",
                          "Least Cost Router (nur gelesen) | Worttabelle: 3 Unterschiede (mit BS-Version) | "
                          "3=65535 4=65535 120=65535 | 3=1 4=2 120=300",
                      }));
    EXPECT_EQ(unfolded, (std::vector<std::string>{
                            "Konfiguration | Wiederholungen pro Anbieter | 3 | 4",
                            "Least Cost Router (nur gelesen) | Wort 3 der Worttabelle | 65535 | 1",
                            " | Wort 4 der Worttabelle | 65535 | 2",
                            " | Betriebssystem-Versionsnummer | 65535 | 300",
                        }));
    EXPECT_EQ(selected, "Least Cost Router");
    EXPECT_EQ(refolded, folded);
}

// A file whose dial-plan store fails its check would show as an empty plan:
// the comparison is refused with a message naming the damage.
TEST_F(CompareTest, AFileWithADamagedDialPlanStoreIsNotCompared)
{
    OpenFrame();
    DeviceConfig sound;
    sound.ApplyDefaults(1025);
    wxString home;
    wxGetEnv(wxT("HOME"), &home);
    const wxString soundPath = home + wxT("/sound.cnf"), damagedPath = home + wxT("/damaged.cnf");
    ASSERT_TRUE(sound.Save(soundPath));
    DeviceConfig damaged;
    damaged.ApplyDefaults(1025);
    const DialPlanStore& store = damaged.GetDialPlanStore();
    const std::uint8_t bad[2] = {0xF0, 0x7F};
    damaged.WriteMainBytes(2 * (store.ControlBase() + DialPlanStore::kStringList), bad, 2);
    ASSERT_FALSE(damaged.GetDialPlanStore().CheckInvariants());
    ASSERT_TRUE(damaged.Save(damagedPath));

    ScriptedDocumentUi ui;
    ui.openPath = soundPath;
    ui.comparePath = damagedPath;
    Command(kIdOpen);
    ASSERT_NE(frame->GetConfig(), nullptr);
    answer.Clear();
    EXPECT_FALSE(WithCompareDialog(kIdCompareFile, wxID_CANCEL, [](CompareDialog*) {}));
    ASSERT_EQ(answer.Dialogs().size(), 1u);
    EXPECT_NE(answer.Message(0).find("„damaged.cnf“ sind beschädigt"), std::string::npos) << answer.Message(0);
    EXPECT_NE(answer.Message(0).find("string list"), std::string::npos) << answer.Message(0);

    // The damaged one as the open document: refused the same way.
    ui.openPath = damagedPath;
    ui.comparePath = soundPath;
    Command(kIdOpen);
    answer.Clear();
    EXPECT_FALSE(WithCompareDialog(kIdCompareFile, wxID_CANCEL, [](CompareDialog*) {}));
    ASSERT_EQ(answer.Dialogs().size(), 1u);
    EXPECT_NE(answer.Message(0).find("aktuellen Konfiguration sind beschädigt"), std::string::npos) << answer.Message(0);
}

TEST_F(CompareTest, EverySettingsDialogCarriesTheCheckBeforeSending)
{
    OpenFrame();
    CBVComSerial serial;
    CBVComDirect direct;
    CBVComIsdn isdn;
    for (bool on : {true, false}) {
        settings::Write(settings::DiffBeforeSend, !on);
        SerialSettingsDialog s(frame, serial);
        CapiSettingsDialog c(frame, direct);
        IsdnSettingsDialog i(frame, isdn);
        for (wxCheckBox* check : {s.GetSendCheck(), c.GetSendCheck(), i.GetSendCheck()}) {
            ASSERT_NE(check, nullptr);
            EXPECT_EQ(check->GetValue(), !on);
            EXPECT_EQ(U8(check->GetLabelText()), "Vor dem Übertragen Unterschiede anzeigen");
        }
        s.GetSendCheck()->SetValue(on);
        s.Apply(serial);
        EXPECT_EQ(settings::Read(settings::DiffBeforeSend), on);
        c.GetSendCheck()->SetValue(!on);
        c.Apply(direct);
        EXPECT_EQ(settings::Read(settings::DiffBeforeSend), !on);
        i.GetSendCheck()->SetValue(on);
        i.Apply(isdn);
        EXPECT_EQ(settings::Read(settings::DiffBeforeSend), on);
    }

    // Screenshots of the three dialogs in both languages, when asked for.
    wxString shots, binDir;
    if (!wxGetEnv(wxT("BV_DIALOG_SHOTS"), &shots) || shots.empty() || !wxGetEnv(wxT("BV_BIN_DIR"), &binDir))
        return;
    for (const wxString& language : {wxString(wxT("de")), wxString(wxT("en"))}) {
        InstallCatalogs(binDir, language);
        const std::string suffix = "_" + U8(language);
        SerialSettingsDialog s(frame, serial);
        Shot(&s, ("link_settings_serial" + suffix).c_str());
        CapiSettingsDialog c(frame, direct);
        Shot(&c, ("link_settings_capi" + suffix).c_str());
        IsdnSettingsDialog i(frame, isdn);
        Shot(&i, ("link_settings_isdn" + suffix).c_str());
    }
}

} // namespace
