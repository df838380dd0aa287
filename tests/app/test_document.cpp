// The document commands of the real main frame: new, open, save and save as,
// with the record's own modified mark deciding when to ask before data is
// lost, and saves that never lose the old file.
#include "app/frame_fixture.h"
#include "app/test_document_support.h"
#include "calllog/store/calllog_test_util.h"
#include "config/vocabulary.h"
#include "config/dialplan_store.h"
#include "pages/base/cell_editors.h"
#include "pages/pbx_settings_page.h"
#include "pages/base/validators.h"

#include <wx/choicdlg.h>
#include <wx/listbox.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace bv;
using namespace bvtest;

namespace {

std::string ReadBytes(const wxString& path)
{
    std::ifstream in(std::string(path.fn_str()), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteBytes(const wxString& path, const std::string& bytes)
{
    std::ofstream out(std::string(path.fn_str()), std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A configuration file of the given type, as the program writes it.
std::string ConfigBytes(unsigned type)
{
    DeviceConfig record;
    record.ApplyDefaults(type);
    return record.SaveToBuffer();
}

// Makes a directory unwritable for this thread, also when the tests run as
// root: the permission bits are cleared and the capability that would let
// root ignore them is dropped from this thread until the end of the scope.
class ReadOnlyDirectory
{
public:
    explicit ReadOnlyDirectory(const wxString& dir) : m_dir(dir.fn_str())
    {
        ::chmod(m_dir.c_str(), 0555);
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        if (::syscall(SYS_capget, &m_header, m_saved) == 0) {
            __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
            reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
            m_dropped = ::syscall(SYS_capset, &m_header, reduced) == 0;
        }
    }
    ~ReadOnlyDirectory()
    {
        if (m_dropped)
            ::syscall(SYS_capset, &m_header, m_saved);
        ::chmod(m_dir.c_str(), 0755);
    }
    // True when a write into the directory is really refused now.
    bool Effective() const
    {
        const std::string probe = m_dir + "/probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0)
            return true;
        ::close(fd);
        ::unlink(probe.c_str());
        return false;
    }

private:
    std::string m_dir;
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_dropped = false;
};

class DocumentTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        wxString home;
        wxGetEnv(wxT("HOME"), &home);
        dir = home + wxT("/documents");
        wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
        wxFileName::Mkdir(dir, 0755, wxPATH_MKDIR_FULL);
    }

    wxString PathOf(const char* name) const { return dir + wxT("/") + BV_U8(name); }

    // Opens a file through the open command.
    void OpenFile(const wxString& path)
    {
        ui.openPath = path;
        Command(kIdOpen);
        Pump(30);
    }

public:
    void RunCommand(int id) { Command(id); }
    void RunOpen() { OpenFile(PathOf("router.cnf")); }
    void CloseWindow() { frame->Close(false); }
    void FireReadTimer() { frame->GetReadTimer().Notify(); }

protected:
    ScriptedDocumentUi ui;
    wxString dir;
    // "Neu" asks for the device type: unless a test answers that itself, the
    // preselected type (the open document's) is taken.
    DialogHook typeChoice{[](wxDialog* dialog) {
        return dynamic_cast<wxSingleChoiceDialog*>(dialog) ? int(wxID_OK) : int(wxID_NONE);
    }};
};

std::vector<wxString> ListBoxItems(wxDialog* dialog)
{
    std::vector<wxString> items;
    for (wxWindow* child : dialog->GetChildren())
        if (auto* list = dynamic_cast<wxListBox*>(child))
            for (unsigned i = 0; i < list->GetCount(); ++i)
                items.push_back(list->GetString(i));
    return items;
}

TEST_F(DocumentTest, NewWithoutRecordOffersTheEightTypesAndCancelLeavesTheStartPage)
{
    OpenFrame();
    std::vector<wxString> offered;
    wxString caption, message;
    int choose = -1;
    DialogHook hook([&](wxDialog* dialog) {
        auto* choice = dynamic_cast<wxSingleChoiceDialog*>(dialog);
        if (!choice)
            return int(wxID_NONE);
        offered = ListBoxItems(dialog);
        caption = dialog->GetTitle();
        if (choose < 0)
            return int(wxID_CANCEL);
        choice->SetSelection(choose);
        return int(wxID_OK);
    });

    Command(kIdNew);
    Pump(30);
    EXPECT_EQ(caption, wxT("Neue Konfiguration"));
    std::vector<wxString> expected;
    for (unsigned type : OfferedDeviceTypes())
        expected.push_back(GetDeviceTypeName(type));
    EXPECT_EQ(offered.size(), 8u);
    EXPECT_EQ(offered, expected);
    EXPECT_EQ(frame->GetConfig(), nullptr);
    EXPECT_EQ(TopLevelLabels(), std::vector<std::string>{"Daten abrufen oder laden"});

    choose = 2; // the third entry: type 769
    Command(kIdNew);
    Pump(30);
    ASSERT_NE(frame->GetConfig(), nullptr);
    EXPECT_EQ(frame->GetConfig()->GetDeviceType(), 769u);
    EXPECT_EQ(frame->GetConfig()->GetProviderCount(), 10);
    EXPECT_FALSE(frame->GetConfig()->IsModified());
    EXPECT_EQ(SelectedLabel(), "Information");
    EXPECT_TRUE(frame->GetFileName().empty());
    EXPECT_FALSE(Enabled(kIdSave));
    EXPECT_TRUE(Enabled(kIdSaveAs));
    EXPECT_TRUE(answer.Dialogs().empty()); // nothing to discard: no question
}

// With a document open, "Neu" offers the device types as well, the
// document's own type preselected (a telephone system, which the list does
// not offer by itself, added at its end); the new document is blank.
TEST_F(DocumentTest, NewWithARecordOffersTheTypesWithItsOwnPreselected)
{
    OpenFrame();
    WriteBytes(PathOf("pbx.cnf"), ConfigBytes(1026));
    OpenFile(PathOf("pbx.cnf"));
    DeviceConfig* record = frame->GetConfig();
    ASSERT_NE(record, nullptr);
    const std::uint8_t extra[kProviderRecordSize] = {3, '0', '1', '9'};
    record->AddProviders(extra, 1);
    record->SetTraceBytes("trace line\r\n");

    std::vector<wxString> offered;
    int preselected = -1;
    int choose = -1; // -1: Cancel; otherwise OK with this entry
    DialogHook hook([&](wxDialog* dialog) {
        auto* choice = dynamic_cast<wxSingleChoiceDialog*>(dialog);
        if (!choice)
            return int(wxID_NONE);
        offered = ListBoxItems(dialog);
        preselected = choice->GetSelection();
        if (choose < 0)
            return int(wxID_CANCEL);
        choice->SetSelection(choose);
        return int(wxID_OK);
    });

    // The list: the eight types and the document's own, which is preselected.
    // Cancel changes nothing and asks nothing more.
    Command(kIdNew);
    std::vector<wxString> expected;
    for (unsigned type : OfferedDeviceTypes())
        expected.push_back(GetDeviceTypeName(type));
    expected.push_back(GetDeviceTypeName(1026));
    EXPECT_EQ(offered, expected);
    EXPECT_EQ(preselected, 8);
    EXPECT_TRUE(answer.Dialogs().empty());
    EXPECT_EQ(frame->GetConfig(), record);
    EXPECT_EQ(record->GetProviderCount(), 11);

    // Unsaved changes: after the type, New asks first, and No keeps them.
    choose = 8;
    answer.SetAnswer(wxID_NO);
    Command(kIdNew);
    ASSERT_EQ(answer.Dialogs().size(), 1u);
    EXPECT_EQ(answer.Message(0), "Wirklich die aktuellen Daten verwerfen?");
    EXPECT_EQ(answer.Dialogs()[0].caption, wxT("Brindeval Manager"));
    EXPECT_EQ(record->GetProviderCount(), 11);

    // Yes: a blank record of the chosen type, the file name kept.
    answer.SetAnswer(wxID_YES);
    Command(kIdNew);
    Pump(30);
    EXPECT_EQ(frame->GetConfig()->GetDeviceType(), 1026u);
    EXPECT_EQ(frame->GetConfig()->GetProviderCount(), 10);
    EXPECT_TRUE(frame->GetConfig()->GetTraceText().empty());
    EXPECT_FALSE(frame->GetConfig()->IsModified());
    EXPECT_EQ(SelectedLabel(), "Durchwahlen");
    EXPECT_EQ(frame->GetFileName(), PathOf("pbx.cnf"));

    // Saving now overwrites the opened file with the blank record.
    Command(kIdSave);
    EXPECT_EQ(ReadBytes(PathOf("pbx.cnf")), frame->GetConfig()->SaveToBuffer());
    EXPECT_EQ(ReadBytes(PathOf("pbx.cnf")), ConfigBytes(1026));

    // Another type than the document's: a router of type 769, whose own
    // entry is then the preselected one.
    choose = 2;
    Command(kIdNew);
    Pump(30);
    EXPECT_EQ(preselected, 8);
    ASSERT_NE(frame->GetConfig(), nullptr);
    EXPECT_EQ(frame->GetConfig()->GetDeviceType(), 769u);
    EXPECT_EQ(frame->GetConfig()->GetProviderCount(), 10);
    EXPECT_EQ(SelectedLabel(), "Information");
    choose = -1;
    Command(kIdNew);
    EXPECT_EQ(offered.size(), 8u);
    EXPECT_EQ(preselected, 2);
    EXPECT_EQ(frame->GetConfig()->GetDeviceType(), 769u);
}

TEST_F(DocumentTest, OpenFollowsTheFileTypeAndACancelledOpenKeepsTheState)
{
    OpenFrame();
    WriteBytes(PathOf("router.cnf"), ConfigBytes(257));
    OpenFile(PathOf("router.cnf"));
    ASSERT_NE(frame->GetConfig(), nullptr);
    EXPECT_EQ(frame->GetConfig()->GetDeviceType(), 257u);
    EXPECT_EQ(SelectedLabel(), "Information");
    EXPECT_EQ(frame->GetFileName(), PathOf("router.cnf"));
    EXPECT_TRUE(Enabled(kIdSave));

    DeviceConfig* record = frame->GetConfig();
    OpenFile(wxEmptyString); // the selector was cancelled
    EXPECT_EQ(ui.opens, 2);
    EXPECT_EQ(frame->GetConfig(), record);
    EXPECT_EQ(frame->GetFileName(), PathOf("router.cnf"));
    EXPECT_TRUE(Enabled(kIdSave));

    // A telephone system from a file: no type check, the tree follows.
    WriteBytes(PathOf("pbx.cnf"), ConfigBytes(1025));
    OpenFile(PathOf("pbx.cnf"));
    EXPECT_EQ(frame->GetConfig()->GetDeviceType(), 1025u);
    EXPECT_EQ(SelectedLabel(), "Durchwahlen");
    EXPECT_TRUE(answer.Dialogs().empty());
}

TEST_F(DocumentTest, AnUnreadableOrDamagedFileIsReportedAndTheDocumentStays)
{
    OpenFrame();
    WriteBytes(PathOf("good.cnf"), ConfigBytes(769));
    OpenFile(PathOf("good.cnf"));
    DeviceConfig* record = frame->GetConfig();
    ASSERT_NE(record, nullptr);
    record->SetLcrActive(!record->IsLcrActive());
    ASSERT_TRUE(record->IsModified());
    const std::string edited = record->SaveToBuffer();

    std::string truncated = ConfigBytes(257);
    truncated.resize(truncated.size() / 2);
    WriteBytes(PathOf("short.cnf"), truncated);
    WriteBytes(PathOf("garbage.cnf"), std::string(9000, '\x5a'));
    WriteBytes(PathOf("huge.cnf"), ConfigBytes(257)); // then 2 GiB, sparse: refused unread
    ASSERT_EQ(::truncate(PathOf("huge.cnf").fn_str(), off_t(2) << 30), 0);

    for (const char* name : {"short.cnf", "garbage.cnf", "missing.cnf", "huge.cnf"}) {
        SCOPED_TRACE(name);
        answer.Clear();
        answer.SetAnswer(wxID_YES); // discard? yes - and then the file fails
        OpenFile(PathOf(name));
        ASSERT_EQ(answer.Dialogs().size(), 2u);
        EXPECT_EQ(answer.Message(0), "Wirklich die aktuellen Daten verwerfen?");
        EXPECT_NE(answer.Message(1).find(std::string(PathOf(name).utf8_str())), std::string::npos) << answer.Message(1);
        EXPECT_EQ(answer.Dialogs()[1].caption, wxT("Brindeval Manager"));
        EXPECT_TRUE(answer.Dialogs()[1].style & wxICON_ERROR);

        EXPECT_EQ(frame->GetConfig(), record);
        EXPECT_EQ(record->SaveToBuffer(), edited);
        EXPECT_TRUE(record->IsModified());
        EXPECT_EQ(frame->GetFileName(), PathOf("good.cnf"));
        EXPECT_EQ(SelectedLabel(), "Information");
    }
}

// A file named on the command line is opened after the start-up check and
// instead of the read after start; a relative name is taken from the working
// directory, a file that cannot be read is reported and the start page stays.
TEST_F(DocumentTest, AFileNamedAtStartIsOpenedInsteadOfTheReadAfterStart)
{
    settings::Write(settings::DirectDownload, true);
    WriteBytes(PathOf("start.cnf"), ConfigBytes(1025));
    OpenFrame();
    FakeLink* link = UseFakeLink();
    const wxString cwd = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(dir));
    EXPECT_TRUE(frame->StartupCheck(wxT("start.cnf")));
    wxSetWorkingDirectory(cwd);
    EXPECT_TRUE(link->calls.empty());
    ASSERT_NE(frame->GetConfig(), nullptr);
    EXPECT_EQ(frame->GetConfig()->GetDeviceType(), 1025u);
    EXPECT_EQ(frame->GetFileName(), PathOf("start.cnf"));
    EXPECT_EQ(ui.opens, 0); // no file selector
    EXPECT_TRUE(answer.Dialogs().empty());

    OpenFrame();
    EXPECT_TRUE(frame->StartupCheck(PathOf("missing.cnf")));
    EXPECT_EQ(frame->GetConfig(), nullptr);
    EXPECT_TRUE(frame->GetFileName().empty());
    ASSERT_EQ(answer.Dialogs().size(), 1u);
    EXPECT_NE(answer.Message(0).find("missing.cnf"), std::string::npos) << answer.Message(0);
}

// A file with 16 bytes after the word table opens like the same file
// without them; the extra bytes are only noted in the log.
TEST_F(DocumentTest, AFileWithBytesAfterTheWordTableOpens)
{
    OpenFrame();
    const std::string bytes = ConfigBytes(1025);
    WriteBytes(PathOf("padded.cnf"), bytes + std::string(16, '\x11'));
    LogCapture log;
    OpenFile(PathOf("padded.cnf"));
    ASSERT_NE(frame->GetConfig(), nullptr);
    EXPECT_EQ(frame->GetConfig()->SaveToBuffer(), bytes);
    EXPECT_FALSE(frame->GetConfig()->IsModified());
    EXPECT_EQ(frame->GetFileName(), PathOf("padded.cnf"));
    EXPECT_EQ(SelectedLabel(), "Durchwahlen");
    EXPECT_TRUE(answer.Dialogs().empty());
    EXPECT_EQ(log.Count(wxT("16 bytes after the word table ignored")), 1);
}

// A telephone-system configuration whose dial-plan store fails its check
// (the numbering plan's first node points back at itself) is not sent: a
// message says so and the connection is not asked at all. The sound file
// is sent as usual.
TEST_F(DocumentTest, SendRefusesADamagedDialPlanStore)
{
    OpenFrame();
    const std::string sound = ConfigBytes(1025);
    DeviceConfig damaged;
    ASSERT_TRUE(damaged.LoadFrom(reinterpret_cast<const std::uint8_t*>(sound.data()), sound.size()));
    const DialPlanStore& store = damaged.GetDialPlanStore();
    const std::uint16_t head = store.ListHeadValue(DialPlanStore::kDialCodeList);
    const std::uint8_t self[2] = {std::uint8_t(head & 0xFF), std::uint8_t(head >> 8)};
    damaged.WriteMainBytes(2 * (store.PoolBase() + head), self, 2);
    ASSERT_FALSE(damaged.GetDialPlanStore().CheckInvariants());
    WriteBytes(PathOf("damaged.cnf"), damaged.SaveToBuffer());
    WriteBytes(PathOf("sound.cnf"), sound);

    OpenFile(PathOf("damaged.cnf"));
    ASSERT_NE(frame->GetConfig(), nullptr);
    FakeLink* link = UseFakeLink();
    answer.Clear();
    Command(kIdSend);
    Pump(20);
    ASSERT_EQ(answer.Dialogs().size(), 1u);
    EXPECT_EQ(answer.Message(0), "Die Telefonanlagen-Daten dieser Konfiguration sind beschädigt.\n"
                                 "Die Konfiguration wird deshalb nicht gesendet.");
    EXPECT_EQ(answer.Dialogs()[0].caption, wxT("Brindeval Manager"));
    EXPECT_TRUE(answer.Dialogs()[0].style & wxICON_ERROR);
    EXPECT_TRUE(link->calls.empty());

    OpenFile(PathOf("sound.cnf"));
    link = UseFakeLink();
    answer.Clear();
    Command(kIdSend);
    EXPECT_TRUE(answer.Dialogs().empty());
    EXPECT_EQ(link->calls, std::vector<std::string>{"PutConfig"});
}

TEST_F(DocumentTest, SaveAsWritesTheFileEnablesSaveAndClearsTheMark)
{
    OpenFrame();
    ReadType(9);
    DeviceConfig* record = frame->GetConfig();
    record->SetMaxAttempts(7);
    ASSERT_TRUE(record->IsModified());
    EXPECT_FALSE(Enabled(kIdSave));

    ui.savePath = wxEmptyString; // cancelled
    Command(kIdSaveAs);
    EXPECT_TRUE(frame->GetFileName().empty());
    EXPECT_TRUE(record->IsModified());

    ui.savePath = PathOf("Unbenannt.cnf");
    Command(kIdSaveAs);
    EXPECT_EQ(frame->GetFileName(), PathOf("Unbenannt.cnf"));
    EXPECT_EQ(ReadBytes(PathOf("Unbenannt.cnf")), record->SaveToBuffer());
    EXPECT_TRUE(Enabled(kIdSave));
    EXPECT_FALSE(record->IsModified());
    EXPECT_EQ(DirectoryEntries(dir), std::vector<std::string>{"Unbenannt.cnf"}); // no temporary file left

    DeviceConfig reread;
    ASSERT_TRUE(reread.Load(PathOf("Unbenannt.cnf")));
    EXPECT_EQ(reread.GetMaxAttempts(), 7u);
    EXPECT_EQ(reread.GetDeviceType(), 9u);

    // Saved: a new document no longer asks.
    Command(kIdNew);
    EXPECT_TRUE(answer.Dialogs().empty());
}

TEST_F(DocumentTest, AFailedSaveKeepsTheOldFileTheNameAndTheMark)
{
    OpenFrame();
    WriteBytes(PathOf("device.cnf"), ConfigBytes(265));
    OpenFile(PathOf("device.cnf"));
    ::chmod(PathOf("device.cnf").fn_str(), 0640);
    DeviceConfig* record = frame->GetConfig();
    record->SetMaxAttempts(5);
    const std::string before = ReadBytes(PathOf("device.cnf"));

    {
        ReadOnlyDirectory readOnly(dir);
        ASSERT_TRUE(readOnly.Effective()) << "cannot make the directory read-only here";
        Command(kIdSave);

        // Save as into the read-only directory fails the same way and keeps the name.
        ui.savePath = PathOf("other.cnf");
        Command(kIdSaveAs);
    }
    ASSERT_EQ(answer.Dialogs().size(), 2u);
    for (const RecordedDialog& box : answer.Dialogs()) {
        EXPECT_EQ(box.caption, wxT("Brindeval Manager"));
        EXPECT_TRUE(box.style & wxICON_ERROR);
    }
    EXPECT_NE(answer.Message(0).find("device.cnf"), std::string::npos);
    EXPECT_NE(answer.Message(0).find("Die bisherige Datei bleibt unverändert."), std::string::npos);
    EXPECT_NE(answer.Message(1).find("other.cnf"), std::string::npos);
    EXPECT_EQ(answer.Message(1).find("bisherige"), std::string::npos) << "there was no file to keep";
    EXPECT_EQ(ReadBytes(PathOf("device.cnf")), before);
    EXPECT_EQ(DirectoryEntries(dir), std::vector<std::string>{"device.cnf"});
    EXPECT_EQ(frame->GetFileName(), PathOf("device.cnf"));
    EXPECT_TRUE(record->IsModified());

    // Writable again: the save goes through and keeps the file's access rights.
    answer.Clear();
    Command(kIdSave);
    EXPECT_TRUE(answer.Dialogs().empty());
    EXPECT_EQ(ReadBytes(PathOf("device.cnf")), record->SaveToBuffer());
    EXPECT_NE(ReadBytes(PathOf("device.cnf")), before);
    struct stat st;
    ASSERT_EQ(::stat(PathOf("device.cnf").fn_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_FALSE(record->IsModified());
}

TEST_F(DocumentTest, EveryCommandThatReplacesTheDocumentAsksWhileItIsModified)
{
    OpenFrame();
    WriteBytes(PathOf("a.cnf"), ConfigBytes(1));
    struct Case
    {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Case> cases = {
        {"new", [&] { Command(kIdNew); }},
        {"open", [&] { OpenFile(PathOf("a.cnf")); }},
        {"read", [&] { ReadType(1); }},
        {"close", [&] { frame->Close(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadType(777);
        DeviceConfig* record = frame->GetConfig();
        answer.Clear();

        // Unmodified: no question, the command goes ahead (except close, checked last).
        if (std::string(c.name) != "close") {
            c.run();
            Pump(20);
            EXPECT_TRUE(answer.Dialogs().empty());
            ReadType(777);
            record = frame->GetConfig();
        }

        // A change through a setter marks the record; No keeps it untouched.
        record->SetAreaCode(wxT("0421"));
        ASSERT_TRUE(record->IsModified());
        answer.SetAnswer(wxID_NO);
        const int opensBefore = ui.opens;
        c.run();
        Pump(20);
        EXPECT_EQ(ui.opens, opensBefore); // open asks before its file selector
        ASSERT_FALSE(answer.Dialogs().empty());
        EXPECT_EQ(answer.Message(0), "Wirklich die aktuellen Daten verwerfen?");
        EXPECT_TRUE(answer.Dialogs()[0].style & wxICON_QUESTION);
        EXPECT_EQ(frame->GetConfig(), record);
        EXPECT_EQ(frame->GetConfig()->GetAreaCode(), wxT("0421"));
        EXPECT_TRUE(frame->IsShown());
        record->SetModified(false);
        answer.SetAnswer(wxID_YES);
    }
}

TEST_F(DocumentTest, PrintSendsTheReportWithoutBlankLinesThroughThePrintDialog)
{
    OpenFrame();
    EXPECT_FALSE(Enabled(kIdPrint));
    for (unsigned type : {769u, 1026u}) {
        SCOPED_TRACE(type);
        WriteBytes(PathOf("print.cnf"), ConfigBytes(type));
        OpenFile(PathOf("print.cnf"));
        EXPECT_TRUE(Enabled(kIdPrint));
        ui.printedLines.clear();
        ui.printedPages.clear();
        Command(kIdPrint);
        ASSERT_EQ(ui.printedLines.size(), 1u);
        const wxArrayString& lines = ui.printedLines[0];
        const wxString report = frame->GetConfig()->BuildReport();
        EXPECT_EQ(lines, SplitReportLines(report));
        EXPECT_GT(lines.size(), 20u);
        for (const wxString& line : lines)
            EXPECT_FALSE(line.empty());
        EXPECT_EQ(ui.printedPages[0], int(lines.size() + 69) / 70);
        // Printing changes nothing in the document.
        EXPECT_FALSE(frame->GetConfig()->IsModified());
        EXPECT_EQ(frame->GetFileName(), PathOf("print.cnf"));
    }

    wxString png;
    if (wxGetEnv(wxT("BV_REPORT_PNG"), &png)) {
        ConfigPrintout printout(ui.printedLines.back());
        RenderPage(printout, 1, 1240, 1754).SaveFile(png, wxBITMAP_TYPE_PNG);
    }
}

// What the user typed but has not yet left (the focused amount field, an
// open cell editor) reaches the record before every question that could
// discard it and before everything that takes the record as it is.
struct TypedCase
{
    const char* name;
    bool asks; // the discard question comes (answered No)
    std::function<void(DocumentTest&)> run;
};

std::vector<TypedCase> TypedCases()
{
    return {
        {"new", true, [](DocumentTest& t) { t.RunCommand(kIdNew); }},
        {"open", true, [](DocumentTest& t) { t.RunOpen(); }},
        {"close", true, [](DocumentTest& t) { t.CloseWindow(); }},
        {"timer read", true, [](DocumentTest& t) { t.FireReadTimer(); }},
        {"send", false, [](DocumentTest& t) { t.RunCommand(kIdSend); }},
        {"save as", false, [](DocumentTest& t) { t.RunCommand(kIdSaveAs); }},
        {"print", false, [](DocumentTest& t) { t.RunCommand(kIdPrint); }},
        {"show text", false, [](DocumentTest& t) { t.RunCommand(kIdShowText); }},
    };
}

TEST_F(DocumentTest, AnAmountTypedButNotLeftCountsBeforeQuestionsSendAndSave)
{
    OpenFrame();
    WriteBytes(PathOf("router.cnf"), ConfigBytes(1));
    ui.savePath = PathOf("saved.cnf");
    for (const TypedCase& c : TypedCases()) {
        SCOPED_TRACE(c.name);
        answer.SetAnswer(wxID_YES);
        OpenFile(PathOf("router.cnf"));
        FakeLink* link = UseFakeLink();
        DeviceConfig* record = frame->GetConfig();
        ASSERT_NE(record, nullptr);
        record->SetChargeUnitPrice(60); // pulse mode: the price field is enabled
        record->SetModified(false);
        wxWindow* page = ShowPage("Gebühreneinstellungen");
        ASSERT_NE(page, nullptr);
        auto* price = dynamic_cast<wxTextCtrl*>(page->FindWindow(1101));
        ASSERT_NE(price, nullptr);
        auto* validator = dynamic_cast<AmountValidator*>(price->GetValidator());
        ASSERT_NE(validator, nullptr);
        const wxString sep = validator->GetSeparator();
        EXPECT_EQ(price->GetValue(), wxT("0") + sep + wxT("06"));

        // Typed, the focus still in the field.
        price->ChangeValue(wxT("0") + sep + wxT("125"));
        answer.Clear();
        answer.SetAnswer(wxID_NO);
        c.run(*this);
        Pump(20);
        EXPECT_EQ(frame->GetConfig(), record);
        EXPECT_EQ(record->GetChargeUnitPrice(), 125u);
        if (c.asks) {
            ASSERT_FALSE(answer.Dialogs().empty());
            EXPECT_EQ(answer.Message(0), "Wirklich die aktuellen Daten verwerfen?");
            EXPECT_TRUE(frame->IsShown());
            EXPECT_TRUE(link->calls.empty()); // no read after No
        } else {
            EXPECT_TRUE(record->IsModified() || std::string(c.name) == "save as");
        }
        if (std::string(c.name) == "send") {
            EXPECT_EQ(link->calls, std::vector<std::string>{"PutConfig"});
        }
        if (std::string(c.name) == "save as") {
            DeviceConfig saved;
            ASSERT_TRUE(saved.Load(ui.savePath));
            EXPECT_EQ(saved.GetChargeUnitPrice(), 125u);
        }
    }
}

TEST_F(DocumentTest, AnOpenCellEditorIsCommittedBeforeQuestionsSendAndSave)
{
    OpenFrame();
    WriteBytes(PathOf("pbx.cnf"), ConfigBytes(1026));
    ui.savePath = PathOf("saved.cnf");
    for (const TypedCase& c : TypedCases()) {
        SCOPED_TRACE(c.name);
        answer.SetAnswer(wxID_YES);
        OpenFile(PathOf("pbx.cnf"));
        FakeLink* link = UseFakeLink();
        DeviceConfig* record = frame->GetConfig();
        ASSERT_NE(record, nullptr);
        wxWindow* page = ShowPage("Anlagenkonfiguration");
        ASSERT_NE(page, nullptr);
        auto* msns = dynamic_cast<wxListCtrl*>(page->FindWindow(PbxSettingsPage::kIdMsnList));
        ASSERT_NE(msns, nullptr);

        // "Neu" opens an editor on a new row; the number is typed, not yet entered.
        wxCommandEvent click(wxEVT_BUTTON, PbxSettingsPage::kIdNewMsn);
        click.SetEventObject(page->FindWindow(PbxSettingsPage::kIdNewMsn));
        page->GetEventHandler()->ProcessEvent(click);
        Pump(20);
        CellTextEditor* editor = nullptr;
        for (wxWindow* child : msns->GetChildren())
            if (auto* e = dynamic_cast<CellTextEditor*>(child); e && !e->IsFinished())
                editor = e;
        ASSERT_NE(editor, nullptr);
        editor->ChangeValue(wxT("5551234"));

        answer.Clear();
        answer.SetAnswer(wxID_NO);
        c.run(*this);
        Pump(20);
        EXPECT_EQ(frame->GetConfig(), record);
        std::vector<std::string> stored;
        record->GetDialPlanStore().ListMsns(stored);
        EXPECT_NE(std::find(stored.begin(), stored.end(), "5551234"), stored.end());
        if (c.asks) {
            ASSERT_FALSE(answer.Dialogs().empty());
            EXPECT_EQ(answer.Message(0), "Wirklich die aktuellen Daten verwerfen?");
            EXPECT_TRUE(link->calls.empty());
        }
        if (std::string(c.name) == "send") {
            EXPECT_EQ(link->calls, std::vector<std::string>{"PutConfig"});
        }
        if (std::string(c.name) == "save as") {
            DeviceConfig saved;
            ASSERT_TRUE(saved.Load(ui.savePath));
            std::vector<std::string> savedMsns;
            saved.GetDialPlanStore().ListMsns(savedMsns);
            EXPECT_NE(std::find(savedMsns.begin(), savedMsns.end(), "5551234"), savedMsns.end());
        }
    }
}

} // namespace
