#pragma once
// A real MainFrame whose serial connection reaches the device simulator
// behind a pseudo-terminal, with the call records going into a store of the
// test's own.
#include "app/frame_fixture.h"
#include "calllog/store/calllog_test_util.h"
#include "com/transport/serial_port_list.h"
#include "support/devsim/pty_device.h"

namespace bvtest {

class DeviceFrameTest : public FrameTest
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
        auto* serial = dynamic_cast<CBVComSerial*>(bv::CreateConnection(bv::settings::kComTypeSerial));
        ASSERT_NE(serial, nullptr);
        bv::SerialSelection selection;
        selection.device = wxString::FromUTF8(device.SlavePath());
        serial->SetSelection(selection);
        frame->ReplaceLink(serial);
    }

    TempStoreDir store; // the call records the device sends with the read
    bvsim::PtyDevice device;
};

} // namespace bvtest
