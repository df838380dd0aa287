// The provider question and the date and time dialog against the simulated
// device: the real serial connection of the frame talks to the device
// simulator behind a pseudo-terminal, and the test checks what the device
// received.
#include "app/dialogs/dialog_probe.h"
#include "app/dialogs/manager_dialogs.h"
#include "support/time_zone.h"
#include "calllog/store/calllog_test_util.h"
#include "com/transport/serial_port_list.h"
#include "controls/entry_test_util.h"
#include "support/devsim/pty_device.h"

#include <memory>
#include <mutex>
#include <wx/textdlg.h>

using namespace bv;
using namespace bvtest;
using entrytest::Focus;
using entrytest::Key;
using entrytest::Type;

namespace {

class DeviceDialogTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        ASSERT_TRUE(device.Ok()) << device.Error();
        device.Device().App().LoadSample(1);
        device.Start();
    }
    void TearDown() override
    {
        DialogTest::TearDown();
        device.Stop();
    }

    // A frame with a record and the serial connection to the simulator.
    void FrameOnDevice()
    {
        FrameWithRecord();
        CBVCom* link = CreateConnection(settings::kComTypeSerial);
        auto* serial = dynamic_cast<CBVComSerial*>(link);
        ASSERT_NE(serial, nullptr);
        SerialSelection selection;
        selection.device = wxString::FromUTF8(device.SlavePath());
        serial->SetSelection(selection);
        frame->ReplaceLink(serial);
    }

    std::vector<bvsim::Bytes> DeviceCommands()
    {
        std::lock_guard<std::recursive_mutex> lock(device.Device().Link().Mutex());
        return device.Device().App().Commands();
    }

    TempStoreDir store; // the call records the device sends with a command
    bvsim::PtyDevice device;
};

// The date and time typed into the clock dialog reach the device as typed,
// also under Europe/Berlin with a moment inside its spring gap.
TEST_F(DeviceDialogTest, DateAndTimeChosenInTheDialogSetTheDeviceClock)
{
    struct Case
    {
        const char* zone;
        const wchar_t *day, *month, *year, *hour, *minute, *second;
        bvsim::Bytes sent;
    };
    const Case cases[] = {
        // 2026-06-15 13:45:30 is 1781531130 device seconds (0x6A3001FA).
        {nullptr, L"15", L"06", L"2026", L"13", L"45", L"30", {0x06, 0xFA, 0x01, 0x30, 0x6A}},
        // 2024-03-31 02:30:00 does not exist in Berlin; the device gets it as
        // typed (1711852200 = 0x6608CAA8).
        {"Europe/Berlin", L"31", L"03", L"2024", L"02", L"30", L"00", {0x06, 0xA8, 0xCA, 0x08, 0x66}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone ? c.zone : "process zone");
        std::unique_ptr<bvtest::ZoneAndLocale> zone;
        if (c.zone)
            zone = std::make_unique<bvtest::ZoneAndLocale>(c.zone);
        FrameOnDevice();
        const std::size_t before = DeviceCommands().size();
        DialogProbe probe([&c](wxDialog* d) -> int {
            auto* dialog = dynamic_cast<DateTimeDialog*>(d);
            if (!dialog)
                return wxID_NONE;
            // The pictures of this test; the user's come from the locale.
            DateEntryCtrl* date = dialog->GetDateCtrl();
            TimeEntryCtrl* time = dialog->GetTimeCtrl();
            date->SetFormat(wxT("%d.%m.%Y"));
            time->SetFormat(wxT("%H:%M:%S"));
            Focus(date);
            Key(date, WXK_RIGHT); // month and year first: today's month may lack the day
            Type(date, c.month);
            Key(date, WXK_RIGHT);
            Type(date, c.year);
            Key(date, WXK_RIGHT);
            Type(date, c.day);
            entrytest::Blur(date);
            Focus(time);
            Type(time, c.hour);
            Key(time, WXK_RIGHT);
            Type(time, c.minute);
            Key(time, WXK_RIGHT);
            Type(time, c.second);
            entrytest::Blur(time);
            return wxID_OK;
        });
        Command(kIdDateTime);
        EXPECT_EQ(probe.Seen(), 1);
        EXPECT_TRUE(answer.Dialogs().empty()) << answer.Message(0);
        EXPECT_EQ(frame->GetLink()->GetResult(), kCommandSuccess);
        const auto commands = DeviceCommands();
        ASSERT_EQ(commands.size(), before + 1);
        EXPECT_EQ(commands.back(), c.sent);
    }
}

TEST_F(DeviceDialogTest, AnEmptyProviderAnswerClearsAllProvidersInTheDevice)
{
    FrameOnDevice();
    const char* answers[] = {"", "Telekom"};
    for (const char* typed : answers) {
        DialogProbe probe([typed](wxDialog* d) -> int {
            auto* entry = dynamic_cast<wxTextEntryDialog*>(d);
            if (!entry)
                return wxID_NONE;
            entry->SetValue(BV_U8(typed));
            return wxID_OK;
        });
        Command(kIdClearProvider);
        EXPECT_EQ(probe.Seen(), 1);
    }
    EXPECT_TRUE(answer.Dialogs().empty()) << answer.Message(0);
    const auto commands = DeviceCommands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0], (bvsim::Bytes{0x02, 1, '*'}));
    EXPECT_EQ(commands[1], (bvsim::Bytes{0x02, 7, 'T', 'e', 'l', 'e', 'k', 'o', 'm'}));
}

TEST_F(DeviceDialogTest, AMomentTheDeviceCannotHoldFailsWithTheCommandMessage)
{
    FrameOnDevice();
    DialogProbe probe([](wxDialog* d) -> int {
        auto* dialog = dynamic_cast<DateTimeDialog*>(d);
        if (!dialog)
            return wxID_NONE;
        dialog->GetDateCtrl()->SetFormat(wxT("%d.%m.%Y"));
        Focus(dialog->GetDateCtrl());
        Key(dialog->GetDateCtrl(), WXK_LEFT); // the year
        Key(dialog->GetDateCtrl(), WXK_END);  // 9999
        entrytest::Blur(dialog->GetDateCtrl());
        return wxID_OK;
    });
    Command(kIdDateTime);
    EXPECT_TRUE(DeviceCommands().empty());
    ASSERT_EQ(answer.Dialogs().size(), 1u);
    EXPECT_EQ(answer.Message(0), "Beim Senden des Befehls ist ein Fehler aufgetreten!");
}

} // namespace
