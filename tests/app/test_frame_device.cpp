// Reading a device through the frame end to end: the real serial connection
// talks to the device simulator behind a pseudo-terminal, and the record it
// reads replaces the frame's document and fills the tree.
#include "app/frame_fixture.h"
#include "calllog/calllog_test_util.h"
#include "com/serial_port_list.h"
#include "support/devsim/pty_device.h"

using namespace bv;
using namespace bvtest;

namespace {

class FrameDeviceTest : public FrameTest
{
protected:
    void TearDown() override
    {
        FrameTest::TearDown();
        device.Stop();
    }

    // A frame whose serial connection reaches a simulated device of the type.
    void FrameOnDevice(unsigned type)
    {
        ASSERT_TRUE(device.Ok()) << device.Error();
        device.Device().App().LoadSample(type);
        device.Start();
        OpenFrame();
        auto* serial = dynamic_cast<CBVComSerial*>(CreateConnection(settings::kComTypeSerial));
        ASSERT_NE(serial, nullptr);
        SerialSelection selection;
        selection.device = wxString::FromUTF8(device.SlavePath());
        serial->SetSelection(selection);
        frame->ReplaceLink(serial);
    }

    TempStoreDir store; // the call records the device sends with the read
    bvsim::PtyDevice device;
};

TEST_F(FrameDeviceTest, ATelephoneSystemReadFromTheDeviceAppearsInTheTreeWithItsPages)
{
    FrameOnDevice(1025);
    frame->ReadConfiguration();
    EXPECT_TRUE(answer.Dialogs().empty()) << answer.Message(0);
    ASSERT_NE(frame->GetConfig(), nullptr);
    EXPECT_EQ(frame->GetConfig()->GetDeviceType(), 1025u);
    EXPECT_FALSE(frame->GetConfig()->IsModified());
    EXPECT_EQ(TopLevelLabels(), (std::vector<std::string>{"Durchwahlen", "Anlagenkonfiguration", "Kurzwahlen",
                                                          "Sperrnummern", "Least Cost Router", "Gesprächsprotokoll"}));
    EXPECT_EQ(SelectedLabel(), "Durchwahlen");
    EXPECT_EQ(CurrentTopic(), "user.htm");
}

TEST_F(FrameDeviceTest, ARouterReadFromTheDeviceReplacesTheDocumentAndArmsTheTimer)
{
    settings::Write(settings::AutoRead, 3);
    FrameOnDevice(1);
    frame->ReadConfiguration();
    EXPECT_TRUE(answer.Dialogs().empty()) << answer.Message(0);
    ASSERT_NE(frame->GetConfig(), nullptr);
    EXPECT_EQ(frame->GetConfig()->GetDeviceType(), 1u);
    EXPECT_EQ(frame->GetConfig()->GetSerialNumber(), device.Device().App().Image().GetSerialNumber());
    EXPECT_EQ(SelectedLabel(), "Information");
    EXPECT_TRUE(frame->GetReadTimer().IsRunning());
    EXPECT_EQ(frame->GetReadTimer().GetInterval(), 3 * 60 * 1000);
}

} // namespace
