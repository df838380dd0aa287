// The real main frame: start state, enabling rules, link type, view toggles,
// reads and the tree, page switching, device commands, closing.
#include "app/frame_fixture.h"
#include "resources/pictures.h"
#include "app/start_page.h"
#include "calllog/ui/callstatspage.h"

#include <wx/statbmp.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

using namespace bv;
using namespace bvtest;

namespace {

// The labels of the direct children of parent only, in tree order and as UTF-8, for comparison
// with literal strings.
std::vector<std::string> ChildLabels(wxTreeCtrl* tree, wxTreeItemId parent)
{
    std::vector<std::string> labels;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId it = tree->GetFirstChild(parent, cookie); it.IsOk(); it = tree->GetNextChild(parent, cookie))
        labels.push_back(std::string(tree->GetItemText(it).utf8_str()));
    return labels;
}

// Searches only the root's direct children; an invalid id comes back when no label matches, so
// callers check IsOk before using it.
wxTreeItemId FindTopLevel(wxTreeCtrl* tree, const char* label)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId it = tree->GetFirstChild(tree->GetRootItem(), cookie); it.IsOk();
         it = tree->GetNextChild(tree->GetRootItem(), cookie))
        if (tree->GetItemText(it) == BV_U8(label))
            return it;
    return wxTreeItemId();
}

TEST_F(FrameTest, WithoutSettingsTheFrameShowsTheStartPageToolbarAndStatusBar)
{
    OpenFrame();
    EXPECT_EQ(frame->GetTitle(), wxT("Brindeval Manager"));
    EXPECT_EQ(frame->GetName(), wxT("frame"));
    EXPECT_GE(frame->GetSize().GetWidth(), 800);
    EXPECT_GE(frame->GetSize().GetHeight(), 600);

    wxToolBar* bar = frame->GetToolBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetName(), wxT("toolbar"));
    EXPECT_EQ(bar->GetToolsCount(), 8u); // six tools, two separators
    EXPECT_EQ(bar->GetToolShortHelp(kIdRead), BV_U8("Datenübertragung Endgerät -> Manager"));
    EXPECT_EQ(bar->GetToolLongHelp(kIdSend), BV_U8("Überträgt die aktuellen Einstellungen in das Endgerät"));
    // The info tool reuses the menu label "In&fo", without its mnemonic.
    EXPECT_EQ(bar->GetToolShortHelp(kIdAbout), wxT("Info"));
    // Every tool's short help must be free of the mnemonic marker, so that no tooltip shows a
    // stray "&".
    for (size_t i = 0; i < bar->GetToolsCount(); ++i)
        EXPECT_FALSE(bar->GetToolByPos(int(i))->GetShortHelp().Contains(wxT("&"))) << i;
    ASSERT_NE(frame->GetStatusBar(), nullptr);
    EXPECT_EQ(frame->GetStatusBar()->GetName(), wxT("status_line"));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), wxT("Bereit"));

    // Link: ISDN adapter; check marks as stored (nothing stored).
    EXPECT_EQ(frame->GetLinkType(), 0);
    // Link type 0 goes with the ISDN link class, and only its menu item is checked.
    EXPECT_NE(dynamic_cast<CBVComIsdn*>(frame->GetLink()), nullptr);
    EXPECT_TRUE(Checked(kIdLinkIsdn));
    EXPECT_FALSE(Checked(kIdLinkDirect));
    EXPECT_FALSE(Checked(kIdLinkSerial));
    EXPECT_TRUE(Checked(kIdViewToolbar));
    EXPECT_TRUE(Checked(kIdViewStatusbar));
    EXPECT_FALSE(Checked(kIdReadAfterStart));
    EXPECT_FALSE(frame->GetReadTimer().IsRunning());

    // The tree holds only the start item, with its picture page.
    EXPECT_EQ(TopLevelLabels(), std::vector<std::string>{"Daten abrufen oder laden"});
    // The start item's image and the size of the image list are fixed indices and counts, so a
    // change in the image list's order must update them.
    EXPECT_EQ(frame->GetTree()->GetItemImage(frame->GetTree()->GetSelection()), 2);
    EXPECT_EQ(frame->GetTree()->GetImageList()->GetImageCount(), 13);
    EXPECT_EQ(CurrentTopic(), "menu.htm");
    auto* page = dynamic_cast<StartPage*>(frame->GetCurrentDescriptor()->GetPage());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsShown());
    // The shown page fills the page area's client area exactly.
    EXPECT_EQ(page->GetSize(), frame->GetPageArea()->GetClientSize());
    wxStaticBitmap* picture = nullptr;
    for (wxWindow* child : page->GetChildren())
        if ((picture = dynamic_cast<wxStaticBitmap*>(child)))
            break;
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetBitmap().GetSize(), wxSize(350, 371));

    // Start-up: no password question, no read.
    auto* link = UseFakeLink();
    EXPECT_TRUE(frame->StartupCheck());
    EXPECT_TRUE(answer.Dialogs().empty());
    EXPECT_TRUE(link->calls.empty());
}

// One combination of state for the enabling rules; fernaendern is the remote change setting,
// written before the frame opens.
struct RuleCase
{
    const char* name;
    bool withConfig;
    bool withLink;
    bool fernaendern;
};

TEST_F(FrameTest, EnablingRulesFollowRecordLinkAndRemoteChangeMode)
{
    // needConfig ids need only a record, deviceCommands need a record and a link outside remote
    // change mode, always ids stay enabled in every case.
    const std::vector<int> needConfig = {kIdSaveAs, kIdShowText, kIdPrint};
    const std::vector<int> deviceCommands = {kIdClearLast, kIdClearAll, kIdClearProvider, kIdUpdate, kIdDefaults,
                                             kIdAutoConf, kIdTraceOn, kIdTraceOff, kIdDateTime};
    const std::vector<int> always = {kIdNew, kIdOpen, kIdPassword, kIdExit, kIdLinkIsdn, kIdLinkDirect, kIdLinkSerial,
                                     kIdReadAfterStart, kIdViewToolbar, kIdViewStatusbar, kIdHelpContents,
                                     kIdContextHelp, kIdAbout};
    for (const RuleCase& c : {RuleCase{"nothing", false, false, false}, RuleCase{"link only", false, true, false},
                              RuleCase{"record only", true, false, false}, RuleCase{"record and link", true, true, false},
                              RuleCase{"remote change", true, true, true}}) {
        SCOPED_TRACE(c.name);
        // Written before OpenFrame, so the new frame starts in this mode.
        settings::Write(settings::Fernaendern, c.fernaendern);
        OpenFrame();
        // The record comes in through a fake link; the next line then sets the link on its own, so
        // "record only" keeps the record while having no link.
        if (c.withConfig)
            ReadType(257); // through a fake link
        frame->ReplaceLink(c.withLink ? new CBVComIsdn : nullptr);

        EXPECT_FALSE(Enabled(kIdSave)); // no file name yet
        for (int id : needConfig)
            EXPECT_EQ(Enabled(id), c.withConfig) << id;
        // Sending needs both a record and a link, but stays allowed in remote change mode, unlike
        // the device commands below.
        EXPECT_EQ(Enabled(kIdSend), c.withConfig && c.withLink);
        for (int id : deviceCommands)
            EXPECT_EQ(Enabled(id), c.withConfig && c.withLink && !c.fernaendern) << id;
        // Reading and the link settings need only a link, whether a record is there or not.
        EXPECT_EQ(Enabled(kIdRead), c.withLink);
        EXPECT_EQ(Enabled(kIdLinkSettings), c.withLink);
        for (int id : always)
            EXPECT_TRUE(Enabled(id)) << id;

        // The toolbar's tools follow the same rules.
        frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        wxToolBar* bar = frame->GetToolBar();
        EXPECT_FALSE(bar->GetToolEnabled(kIdSave));
        EXPECT_EQ(bar->GetToolEnabled(kIdRead), c.withLink);
        EXPECT_EQ(bar->GetToolEnabled(kIdSend), c.withConfig && c.withLink);
        EXPECT_TRUE(bar->GetToolEnabled(kIdNew));
    }
}

TEST_F(FrameTest, LinkTypeMenuWritesTheSettingAndMarksOnlyTheChosenItem)
{
    OpenFrame();
    ReadType(1026);
    const std::string shown = SelectedLabel();
    DeviceConfig* record = frame->GetConfig();
    // stored is the value the ComType setting must hold after the command; isKind tells whether
    // the frame's link has the matching class.
    struct Case { int id; long stored; bool (*isKind)(CBVCom*); };
    // Serial comes twice, so switching back to a kind used before has to build that link again.
    const Case cases[] = {
        {kIdLinkSerial, 2, [](CBVCom* l) { return dynamic_cast<CBVComSerial*>(l) != nullptr; }},
        {kIdLinkDirect, 1, [](CBVCom* l) { return dynamic_cast<CBVComDirect*>(l) != nullptr; }},
        {kIdLinkIsdn, 0, [](CBVCom* l) { return dynamic_cast<CBVComIsdn*>(l) != nullptr; }},
        {kIdLinkSerial, 2, [](CBVCom* l) { return dynamic_cast<CBVComSerial*>(l) != nullptr; }},
    };
    // The interval grows before each command, so an equal GetAutoReadMinutes proves that each new
    // link read the settings afresh rather than keeping an old value.
    long minutes = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // A fresh connection reads its settings again.
        settings::Write(settings::AutoRead, ++minutes);
        Command(c.id, true);
        EXPECT_EQ(settings::Read(settings::ComType), c.stored);
        // The value also has to sit under this exact key in the raw configuration, not only behind
        // settings::Read.
        EXPECT_EQ(wxConfigBase::Get()->ReadLong(wxT("/ComConfig/ComType"), -99), c.stored);
        for (int id : {kIdLinkIsdn, kIdLinkDirect, kIdLinkSerial})
            EXPECT_EQ(Checked(id), id == c.id) << id;
        ASSERT_NE(frame->GetLink(), nullptr);
        EXPECT_TRUE(c.isKind(frame->GetLink()));
        EXPECT_EQ(frame->GetLink()->GetAutoReadMinutes(), minutes);
    }
    // Record and page are kept.
    EXPECT_EQ(frame->GetConfig(), record);
    EXPECT_EQ(SelectedLabel(), shown);
}

TEST_F(FrameTest, UnknownLinkTypeLeavesTheFrameWithoutLinkAndWithoutRead)
{
    // -1 and 3 lie outside the three kinds above; each stored value must leave the frame without a
    // link and with the ISDN item unchecked.
    for (long stored : {-1L, 3L, 4294967296L}) { // the last one is 0 when cut to 32 bits
        settings::Write(settings::ComType, stored);
        OpenFrame();
        EXPECT_EQ(frame->GetLink(), nullptr) << stored;
        EXPECT_FALSE(Checked(kIdLinkIsdn)) << stored;
    }
    // Read after start is on while no link exists: the start-up check still succeeds, quietly,
    // with no record and no dialog.
    settings::Write(settings::ComType, 7);
    settings::Write(settings::DirectDownload, true);
    OpenFrame();
    EXPECT_EQ(frame->GetLink(), nullptr);
    for (int id : {kIdLinkIsdn, kIdLinkDirect, kIdLinkSerial})
        EXPECT_FALSE(Checked(id));
    EXPECT_TRUE(Checked(kIdReadAfterStart));
    EXPECT_FALSE(Enabled(kIdRead));
    EXPECT_FALSE(Enabled(kIdLinkSettings));
    EXPECT_TRUE(frame->StartupCheck());
    EXPECT_EQ(frame->GetConfig(), nullptr);
    EXPECT_TRUE(answer.Dialogs().empty());
}

TEST_F(FrameTest, ReadAfterStartRunsTheReadAndItsMenuItemWritesTheSetting)
{
    settings::Write(settings::DirectDownload, true);
    OpenFrame();
    FakeLink* link = UseFakeLink();
    // The fake's read yields a record of type 1, and exactly one GetConfig call shows that the
    // start-up check did the read.
    link->readType = 1;
    EXPECT_TRUE(frame->StartupCheck());
    EXPECT_EQ(link->calls, std::vector<std::string>{"GetConfig"});
    ASSERT_NE(frame->GetConfig(), nullptr);

    // The second argument is the check state the menu command carries, and each state goes
    // straight into the DirectDownload setting.
    Command(kIdReadAfterStart, false);
    EXPECT_FALSE(settings::Read(settings::DirectDownload));
    Command(kIdReadAfterStart, true);
    EXPECT_TRUE(settings::Read(settings::DirectDownload));
}

TEST_F(FrameTest, ViewTogglesArePersistedAndTheNextFrameFollowsThem)
{
    OpenFrame();
    // Both bars are removed, not only hidden: the frame returns null for them.
    Command(kIdViewToolbar, false);
    Command(kIdViewStatusbar, false);
    Pump(30);
    EXPECT_EQ(frame->GetToolBar(), nullptr);
    EXPECT_EQ(frame->GetStatusBar(), nullptr);
    EXPECT_FALSE(settings::Read(settings::ViewToolbar));
    EXPECT_FALSE(settings::Read(settings::ViewStatusbar));
    // The page still fills the page area.
    EXPECT_EQ(frame->GetCurrentDescriptor()->GetPage()->GetSize(), frame->GetPageArea()->GetClientSize());

    // The next frame takes both toggles from the stored settings, so it starts without bars and
    // with both items unchecked.
    OpenFrame();
    EXPECT_EQ(frame->GetToolBar(), nullptr);
    EXPECT_EQ(frame->GetStatusBar(), nullptr);
    EXPECT_FALSE(Checked(kIdViewToolbar));
    EXPECT_FALSE(Checked(kIdViewStatusbar));

    Command(kIdViewToolbar, true);
    Command(kIdViewStatusbar, true);
    ASSERT_NE(frame->GetToolBar(), nullptr);
    // The toolbar made again has all its tools.
    EXPECT_EQ(frame->GetToolBar()->GetToolsCount(), 8u);
    ASSERT_NE(frame->GetStatusBar(), nullptr);
    EXPECT_TRUE(settings::Read(settings::ViewToolbar));
    EXPECT_TRUE(settings::Read(settings::ViewStatusbar));
}

TEST_F(FrameTest, PbxRecordShowsThePbxTreeWithTheRouterExpanded)
{
    OpenFrame();
    ReadType(1026);
    ASSERT_NE(frame->GetConfig(), nullptr);
    EXPECT_EQ(frame->GetConfig()->GetDeviceType(), 1026u);
    EXPECT_FALSE(frame->GetConfig()->IsModified());
    EXPECT_TRUE(answer.Dialogs().empty());
    EXPECT_EQ(TopLevelLabels(), (std::vector<std::string>{"Durchwahlen", "Anlagenkonfiguration", "Kurzwahlen",
                                                          "Sperrnummern", "Least Cost Router", "Gesprächsprotokoll",
                                                          "Statistik"}));
    wxTreeCtrl* tree = frame->GetTree();
    wxTreeItemId lcr = FindTopLevel(tree, "Least Cost Router");
    ASSERT_TRUE(lcr.IsOk());
    // The router item is expanded after the read, and its five pages appear as its children.
    EXPECT_TRUE(tree->IsExpanded(lcr));
    EXPECT_EQ(ChildLabels(tree, lcr), (std::vector<std::string>{"Aktueller Status / Tracer", "Konfiguration",
                                                                "Gebühreneinstellungen", "Rufnummern",
                                                                "Anbieter-Einstellungen"}));
    EXPECT_EQ(SelectedLabel(), "Durchwahlen");
    EXPECT_EQ(CurrentTopic(), "user.htm");
    // Image 11 is a fixed index in the tree's image list for this item.
    EXPECT_EQ(tree->GetItemImage(FindTopLevel(tree, "Sperrnummern")), 11);
}

TEST_F(FrameTest, AcceptedTypesIncludingTelephoneSystemsAreTakenOver)
{
    struct Case { unsigned type; const char* first; };
    // Each accepted type must give a record of that very type and select its first page without
    // any message.
    for (const Case& c : {Case{1, "Information"}, Case{1545, "Information"}, Case{2, "Information"},
                          Case{1025, "Durchwahlen"}, Case{1026, "Durchwahlen"}, Case{1027, "Durchwahlen"}}) {
        SCOPED_TRACE(c.type);
        OpenFrame();
        ReadType(c.type);
        ASSERT_NE(frame->GetConfig(), nullptr);
        EXPECT_EQ(frame->GetConfig()->GetDeviceType(), c.type);
        EXPECT_EQ(SelectedLabel(), c.first);
        EXPECT_TRUE(answer.Dialogs().empty());
    }
    OpenFrame();
    ReadType(1);
    // The full top level for type 1, whose first page's topic is the current one.
    EXPECT_EQ(TopLevelLabels(), (std::vector<std::string>{"Information", "Aktueller Status / Tracer", "Konfiguration",
                                                          "Gebühreneinstellungen", "Rufnummern",
                                                          "Anbieter-Einstellungen", "Gesprächsprotokoll", "Statistik"}));
    EXPECT_EQ(CurrentTopic(), "lcrinfo.htm");
}

TEST_F(FrameTest, AReadOfAnUnacceptedTypeIsDroppedWithAMessageNamingTheType)
{
    OpenFrame();
    // A record of an accepted type comes first, so the test can show that the rejected read leaves
    // it in place.
    ReadType(257);
    DeviceConfig* before = frame->GetConfig();
    ReadType(4);
    EXPECT_EQ(frame->GetConfig(), before);
    EXPECT_EQ(frame->GetConfig()->GetDeviceType(), 257u);
    ASSERT_EQ(answer.Dialogs().size(), 1u);
    // The message names the rejected type in brackets, carries the frame's caption and the error
    // icon.
    EXPECT_NE(answer.Message(0).find("(4)"), std::string::npos) << answer.Message(0);
    EXPECT_EQ(answer.Dialogs()[0].caption, wxT("Brindeval Manager"));
    EXPECT_TRUE(answer.Dialogs()[0].style & wxICON_ERROR);
    EXPECT_EQ(SelectedLabel(), "Information");
}

TEST_F(FrameTest, AFailedReadKeepsTheRecordAndTellsTheUser)
{
    OpenFrame();
    // The record comes through a fake link; the ISDN link put in next has no device here, so its
    // read has to fail.
    ReadType(769);
    DeviceConfig* before = frame->GetConfig();
    // The ISDN connection has no device: its read fails.
    frame->ReplaceLink(new CBVComIsdn);
    frame->ReadConfiguration();
    EXPECT_EQ(frame->GetConfig(), before);
    ASSERT_EQ(answer.Dialogs().size(), 1u);
    // The text first; below it why (no CAPI controller here, or no library).
    EXPECT_EQ(answer.Message(0).substr(0, answer.Message(0).find('\n')), "Beim Lesen der Daten ist ein Fehler aufgetreten!");
    // The lines below the first give the reason, here naming the missing CAPI library.
    EXPECT_NE(answer.Message(0).find("libcapi20-3"), std::string::npos) << answer.Message(0);
    // After the failure the status line is back to its idle text.
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), wxT("Bereit"));
}

TEST_F(FrameTest, AutomaticReadIsArmedAfterEachSuccessfulReadOnly)
{
    settings::Write(settings::AutoRead, 5);
    OpenFrame();
    EXPECT_FALSE(frame->GetReadTimer().IsRunning());
    FakeLink* link = UseFakeLink();
    frame->ReadConfiguration();
    EXPECT_TRUE(frame->GetReadTimer().IsRunning());
    // The timer is one-shot and runs for the stored minutes in milliseconds: 5 × 60 × 1000 =
    // 300000.
    EXPECT_TRUE(frame->GetReadTimer().IsOneShot());
    EXPECT_EQ(frame->GetReadTimer().GetInterval(), 5 * 60 * 1000);
    EXPECT_EQ(frame->GetReadTimer().GetId(), kIdReadTimer);

    // The timer's event reads again; a failure ends the cycle.
    link->result = kCommandFailure;
    // Notify runs the timer's handler directly; the second recorded call is the read it starts,
    // and its failure leaves the timer stopped with one message.
    frame->GetReadTimer().Notify();
    EXPECT_EQ(link->calls.size(), 2u);
    EXPECT_FALSE(frame->GetReadTimer().IsRunning());
    EXPECT_EQ(answer.Dialogs().size(), 1u);
}

TEST_F(FrameTest, TimerFiringDuringARunningReadIsPostponedNotNested)
{
    settings::Write(settings::AutoRead, 1);
    OpenFrame();
    FakeLink* link = UseFakeLink();
    bool enabledDuringRead = true;
    bool fired = false;
    // Runs inside the fake's read; the guard makes only the first read fire the timer, so a nested
    // read would show up as a second GetConfig call.
    link->duringRead = [&] {
        if (fired)
            return;
        fired = true;
        enabledDuringRead = frame->IsEnabled();
        frame->GetReadTimer().Notify();
    };
    frame->ReadConfiguration();
    EXPECT_EQ(link->calls, std::vector<std::string>{"GetConfig"}); // no second read inside the first
    EXPECT_FALSE(enabledDuringRead);                              // no input while the command runs
    // The frame is enabled again after the read, and the postponed timer event has armed the timer
    // instead of reading.
    EXPECT_TRUE(frame->IsEnabled());
    EXPECT_TRUE(frame->GetReadTimer().IsRunning());
    EXPECT_NE(frame->GetConfig(), nullptr);
}

TEST_F(FrameTest, AStoredIntervalOutOfRangeMeansNoAutomaticRead)
{
    // A hand-edited settings file: nothing outside one day arms the timer,
    // neither at start nor after the link settings; one day itself still does.
    struct Case
    {
        long stored;
        bool armed;
    };
    // 1441 is one minute over a day of 1440 minutes; 2147483647 is the largest 32-bit int. Only
    // 1440 arms the timer.
    for (const Case& c : {Case{35792, false}, Case{-5, false}, Case{1441, false}, Case{2147483647, false},
                          Case{1440, true}}) {
        SCOPED_TRACE(c.stored);
        settings::Write(settings::AutoRead, c.stored);
        OpenFrame();
        FakeLink* link = UseFakeLink();
        frame->ReadConfiguration();
        EXPECT_EQ(frame->GetReadTimer().IsRunning(), c.armed);
        if (c.armed) {
            EXPECT_EQ(frame->GetReadTimer().GetInterval(), 1440 * 60 * 1000);
        }
        // The link settings command calls Configure on the fake and arms the timer by the same
        // rule as a read.
        Command(kIdLinkSettings);
        EXPECT_EQ(link->calls, (std::vector<std::string>{"GetConfig", "Configure"}));
        EXPECT_EQ(frame->GetReadTimer().IsRunning(), c.armed);
        if (c.armed) {
            EXPECT_EQ(frame->GetReadTimer().GetInterval(), 1440 * 60 * 1000);
        }
    }
}

TEST_F(FrameTest, LinkSettingsStopAndRearmTheTimerWithTheNewInterval)
{
    OpenFrame();
    FakeLink* link = UseFakeLink();
    settings::Write(settings::AutoRead, 2);
    // The link settings arm the timer by themselves, without a read: 2 minutes give 120000 ms.
    Command(kIdLinkSettings);
    EXPECT_EQ(link->calls, std::vector<std::string>{"Configure"});
    EXPECT_TRUE(frame->GetReadTimer().IsRunning());
    EXPECT_EQ(frame->GetReadTimer().GetInterval(), 2 * 60 * 1000);
    // An interval of 0 stops the timer at the next link settings.
    settings::Write(settings::AutoRead, 0);
    Command(kIdLinkSettings);
    EXPECT_FALSE(frame->GetReadTimer().IsRunning());
}

TEST_F(FrameTest, DeviceCommandsRunWithTheRecordWithoutQuestions)
{
    OpenFrame();
    ReadType(257);
    FakeLink* link = UseFakeLink();
    struct Case { int id; const char* call; };
    // Each command makes exactly one call on the link and passes the frame's current record; the
    // calls and record are cleared before each one.
    for (const Case& c : {Case{kIdClearLast, "ClearLast"}, Case{kIdClearAll, "ClearAll"}, Case{kIdUpdate, "Update"},
                          Case{kIdDefaults, "Defaults"}, Case{kIdAutoConf, "AutoConf"}, Case{kIdTraceOn, "TraceOn"},
                          Case{kIdTraceOff, "TraceOff"}, Case{kIdSend, "PutConfig"}}) {
        link->calls.clear();
        link->lastConfig = nullptr;
        Command(c.id);
        EXPECT_EQ(link->calls, std::vector<std::string>{c.call});
        EXPECT_EQ(link->lastConfig, frame->GetConfig()) << c.call;
    }
    EXPECT_TRUE(answer.Dialogs().empty());

    // A failed command brings one fixed error message.
    link->result = kCommandFailure;
    Command(kIdTraceOn);
    ASSERT_EQ(answer.Dialogs().size(), 1u);
    EXPECT_EQ(answer.Message(0), "Beim Senden des Befehls ist ein Fehler aufgetreten!");
}

// A page whose data transfer can be refused, for the page switching rules.
class RefusingPage : public wxPanel
{
public:
    explicit RefusingPage(wxWindow* parent) : wxPanel(parent) {}
    bool TransferDataFromWindow() override { ++fromCalls; return accept; }
    bool TransferDataToWindow() override { ++toCalls; return true; }
    bool accept = false;
    int fromCalls = 0;
    int toCalls = 0;
};

class RefusingDescriptor : public PageDescriptor
{
public:
    // The descriptor has the help topic "test.htm"; each page it creates is a refusing page.
    RefusingDescriptor() : PageDescriptor(wxT("test.htm"), nullptr) {}
    wxWindow* CreatePage(wxWindow* parent) override { return new RefusingPage(parent); }
};

TEST_F(FrameTest, PageSwitchingIsVetoedWhileThePageRefusesItsData)
{
    OpenFrame();
    wxTreeCtrl* tree = frame->GetTree();
    wxTreeItemId start = tree->GetSelection();
    // The descriptor becomes the item's data, and the frame builds its page when the item is
    // selected.
    wxTreeItemId other = tree->AppendItem(tree->GetRootItem(), wxT("other"), -1, -1, new RefusingDescriptor);
    tree->SelectItem(other);
    Pump(20);
    auto* page = dynamic_cast<RefusingPage*>(frame->GetCurrentDescriptor()->GetPage());
    ASSERT_NE(page, nullptr);
    // Showing the page fills it once.
    EXPECT_EQ(page->toCalls, 1);
    EXPECT_TRUE(page->IsShown());
    EXPECT_EQ(page->GetSize(), frame->GetPageArea()->GetClientSize());
    EXPECT_FALSE(tree->GetItemData(start) == nullptr);
    EXPECT_FALSE(static_cast<PageDescriptor*>(tree->GetItemData(start))->GetPage()->IsShown());

    // While the page refuses its data, the selection stays on the new item and the page stays
    // shown.
    tree->SelectItem(start);
    EXPECT_EQ(tree->GetSelection(), other);
    EXPECT_TRUE(page->IsShown());

    page->accept = true;
    // Once the page accepts, the switch goes through: the start page comes back with its topic.
    tree->SelectItem(start);
    EXPECT_EQ(tree->GetSelection(), start);
    EXPECT_FALSE(page->IsShown());
    EXPECT_EQ(CurrentTopic(), "menu.htm");

    // Sending stores the shown page first.
    tree->SelectItem(other);
    const int before = page->fromCalls;
    UseFakeLink();
    // Even without a record to send, the shown page is asked for its data; by now the page has
    // been filled three times.
    Command(kIdSend); // no record: nothing is sent, but the page was asked
    EXPECT_EQ(page->fromCalls, before + 1);
    EXPECT_EQ(page->toCalls, 3);
}

TEST_F(FrameTest, AnItemWithoutPageCanBeLeft)
{
    OpenFrame();
    ReadType(1);
    wxTreeCtrl* tree = frame->GetTree();
    ASSERT_EQ(SelectedLabel(), "Information");
    wxTreeItemId log = FindTopLevel(tree, "Gesprächsprotokoll");
    // Selecting this item succeeds and sets its help topic.
    tree->SelectItem(log);
    EXPECT_EQ(SelectedLabel(), "Gesprächsprotokoll");
    EXPECT_EQ(CurrentTopic(), "protocol.htm");
}

TEST_F(FrameTest, TheStatisticsPageFollowsTheCallLog)
{
    OpenFrame();
    ReadType(1);
    wxTreeCtrl* tree = frame->GetTree();
    wxTreeItemId stats = FindTopLevel(tree, "Statistik");
    ASSERT_TRUE(stats.IsOk());
    // The statistics item uses its named image index, and its page is a call statistics page.
    EXPECT_EQ(tree->GetItemImage(stats), bv::kTreeImageStatistics);
    tree->SelectItem(stats);
    EXPECT_EQ(SelectedLabel(), "Statistik");
    EXPECT_EQ(CurrentTopic(), "statistics.htm");
    EXPECT_NE(dynamic_cast<bv::CallStatsPage*>(frame->GetCurrentDescriptor()->GetPage()), nullptr);
}

TEST_F(FrameTest, ResizingTheFrameResizesTheShownPage)
{
    OpenFrame();
    // After the resize and a pump for the layout, the shown page again fills the page area.
    frame->SetSize(wxSize(1000, 750));
    Pump(150);
    wxWindow* page = frame->GetCurrentDescriptor()->GetPage();
    EXPECT_EQ(page->GetSize(), frame->GetPageArea()->GetClientSize());
    EXPECT_GT(page->GetSize().GetWidth(), 600);
}

TEST_F(FrameTest, StatusBarFallsBackToReadyWhenIdle)
{
    OpenFrame();
    // At idle an empty status line falls back to the ready text, while any other text stays.
    frame->SetStatusText(wxEmptyString);
    wxIdleEvent idle;
    frame->ProcessWindowEvent(idle);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), wxT("Bereit"));
    frame->SetStatusText(wxT("Hilfe"));
    frame->ProcessWindowEvent(idle);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), wxT("Hilfe"));
}

TEST_F(FrameTest, ClosingAsksOnlyWhileTheDataIsModified)
{
    OpenFrame();
    ReadType(257);
    // Marking the record modified is what makes closing and reading ask first.
    frame->GetConfig()->SetModified(true);

    // With No, Close returns false, one yes/no question is asked and the frame stays shown.
    answer.SetAnswer(wxID_NO);
    EXPECT_FALSE(frame->Close(false));
    Pump(20);
    ASSERT_EQ(answer.Dialogs().size(), 1u);
    EXPECT_EQ(answer.Message(0), "Wirklich die aktuellen Daten verwerfen?");
    EXPECT_TRUE(answer.Dialogs()[0].style & wxYES_NO);
    EXPECT_TRUE(frame->IsShown());

    // A read asks the same question; No keeps everything.
    DeviceConfig* record = frame->GetConfig();
    // A read asks the same question; No keeps the old record and adds a second dialog.
    ReadType(1);
    EXPECT_EQ(frame->GetConfig(), record);
    EXPECT_EQ(answer.Dialogs().size(), 2u);

    answer.SetAnswer(wxID_YES);
    // The fixture's pointer is cleared before the close, so its teardown does not close the frame
    // a second time.
    MainFrame* closing = frame;
    frame = nullptr;
    EXPECT_TRUE(closing->Close(false));
    EXPECT_EQ(answer.Dialogs().size(), 3u);
    Pump(30);
    // The pump lets the deferred destruction run, after which the frame is no longer among the
    // top-level windows.
    EXPECT_EQ(wxTopLevelWindows.Find(closing), nullptr);
}

TEST_F(FrameTest, ExitCommandClosesAnUnmodifiedFrameWithoutQuestion)
{
    OpenFrame();
    ReadType(1);
    MainFrame* closing = frame;
    frame = nullptr;
    {
        // The exit menu command on an unmodified record closes the frame without any question.
        wxCommandEvent ev(wxEVT_MENU, kIdExit);
        closing->ProcessWindowEvent(ev);
    }
    Pump(30);
    EXPECT_TRUE(answer.Dialogs().empty());
    EXPECT_EQ(wxTopLevelWindows.Find(closing), nullptr);
}

} // namespace
