// The port list and the stored port choice.
#include "com/transport/serial_port_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <wx/fileconf.h>

namespace {

// Creates a unique directory with mkdtemp and removes it with rm -rf on destruction. The tests use
// it in place of the device directory and as a home for the settings file.
class TempDir
{
public:
    TempDir()
    {
        char tmpl[] = "/tmp/bv_ports_XXXXXX";
        m_path = ::mkdtemp(tmpl);
    }
    ~TempDir()
    {
        if (std::system(("rm -rf '" + m_path + "'").c_str()) != 0) {
            // a leftover temporary directory does not fail a test
        }
    }
    // Creates an empty file, since the listing only needs the name to exist.
    void Touch(const std::string& name) const { std::ofstream(m_path + "/" + name) << ""; }
    wxString Path() const { return wxString::FromUTF8(m_path.c_str()); }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

std::string Slurp(const std::string& file)
{
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SerialPortList, EightComEntriesThenUsbAdaptersInNaturalOrder)
{
    TempDir dev;
    // Only ttyACM and ttyUSB names with a purely numeric suffix are expected as extra entries.
    // "ttyUSB", "ttyUSBx", "ttyACM1a" and "tty0" are ignored, and ttyS3 adds nothing beyond the
    // fixed COM entries.
    for (const char* name : {"ttyUSB10", "ttyUSB2", "ttyACM0", "ttyUSB0", "ttyS3", "ttyUSB", "ttyUSBx", "ttyACM1a", "tty0"})
        dev.Touch(name);

    std::vector<bv::SerialPortEntry> list = bv::ListSerialPorts(dev.Path());
    // 8 fixed COM entries plus 4 adapters gives 12.
    ASSERT_EQ(list.size(), 12u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(list[i].label, wxString::Format(wxT("COM%d"), i + 1));
        EXPECT_EQ(list[i].path, dev.Path() + wxString::Format(wxT("/ttyS%d"), i));
    }
    // Natural order puts ACM before USB and compares numbers by value, so ttyUSB2 comes before
    // ttyUSB10.
    const char* usb[] = {"ttyACM0", "ttyUSB0", "ttyUSB2", "ttyUSB10"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list[8 + i].path, dev.Path() + wxT("/") + wxString::FromUTF8(usb[i]));
        // Adapter entries use their full path as the label.
        EXPECT_EQ(list[8 + i].label, list[8 + i].path);
    }

    // No directory: still the eight COM entries.
    EXPECT_EQ(bv::ListSerialPorts(wxT("/nonexistent-bv-dev")).size(), 8u);
}

TEST(SerialPortList, ComIndexMapsToTtyS)
{
    // Index n maps to /dev/ttyS<n> with no upper limit, while a negative index gives an empty
    // path. A default selection is index 0.
    EXPECT_EQ(bv::SerialPathForComIndex(0), wxT("/dev/ttyS0"));
    EXPECT_EQ(bv::SerialPathForComIndex(7), wxT("/dev/ttyS7"));
    EXPECT_EQ(bv::SerialPathForComIndex(9), wxT("/dev/ttyS9")); // COM10
    EXPECT_EQ(bv::SerialPathForComIndex(-1), wxString());
    EXPECT_EQ(bv::SerialSelection{}.Path(), wxT("/dev/ttyS0"));
}

TEST(SerialPortList, ChoiceIsStoredAsIndexOrDevicePath)
{
    TempDir dev;
    dev.Touch("ttyUSB0");
    const std::vector<bv::SerialPortEntry> list = bv::ListSerialPorts(dev.Path());
    ASSERT_EQ(list.size(), 9u);

    TempDir home;
    const std::string file = home.File("settings.conf");
    // A wxFileConfig on a local file in the temporary directory, so writes can be read back as
    // text.
    wxFileConfig config(wxT("Brindeval Manager"), wxEmptyString, wxString::FromUTF8(file.c_str()), wxEmptyString,
                        wxCONFIG_USE_LOCAL_FILE);

    // With nothing stored, the selection is index 0 with no device, which maps to entry 0.
    bv::SerialSelection none = bv::ReadSerialSelection(&config);
    EXPECT_EQ(none.comPort, 0);
    EXPECT_TRUE(none.device.empty());
    EXPECT_EQ(bv::EntryIndexForSelection(list, none), 0);

    // "COM3": index 2, no device.
    bv::SerialSelection com3 = bv::SelectEntry(list, 2, none);
    ASSERT_TRUE(bv::WriteSerialSelection(&config, com3));
    std::string text = Slurp(file);
    EXPECT_NE(text.find("[ComConfig]"), std::string::npos) << text;
    EXPECT_NE(text.find("ComPort=2"), std::string::npos) << text;
    // Path given a device directory resolves index 2 to ttyS2 inside it.
    EXPECT_EQ(bv::ReadSerialSelection(&config).Path(dev.Path()), dev.Path() + wxT("/ttyS2"));

    // The USB adapter: its path, the index stays for older readers.
    bv::SerialSelection usb = bv::SelectEntry(list, 8, bv::ReadSerialSelection(&config));
    ASSERT_TRUE(bv::WriteSerialSelection(&config, usb));
    bv::SerialSelection back = bv::ReadSerialSelection(&config);
    EXPECT_EQ(back.comPort, 2);
    EXPECT_EQ(back.device, dev.Path() + wxT("/ttyUSB0"));
    EXPECT_EQ(back.Path(), back.device);
    // A selection with a device is matched to its list entry by path.
    EXPECT_EQ(bv::EntryIndexForSelection(list, back), 8);
    text = Slurp(file);
    EXPECT_NE(text.find("ComDevice="), std::string::npos) << text;

    // Back to a COM entry empties the device; an index outside the list changes nothing.
    bv::SerialSelection com1 = bv::SelectEntry(list, 0, back);
    EXPECT_EQ(com1.comPort, 0);
    EXPECT_TRUE(com1.device.empty());
    // Indexes 9 and -1 lie outside the 9-entry list, so the previous selection comes back
    // unchanged.
    EXPECT_EQ(bv::SelectEntry(list, 9, back).device, back.device);
    EXPECT_EQ(bv::SelectEntry(list, -1, back).comPort, back.comPort);
}

TEST(SerialPortList, AStoredDeviceThatIsGoneStillHasAnEntry)
{
    TempDir dev;
    bv::SerialSelection pty;
    pty.comPort = 4;
    pty.device = wxT("/dev/pts/7");
    std::vector<bv::SerialPortEntry> list = bv::ListSerialPorts(dev.Path());
    // A stored device that is missing from the list has no entry.
    EXPECT_EQ(bv::EntryIndexForSelection(list, pty), -1);

    // ListSerialPortsFor appends the stored device as an extra entry when it is not listed.
    list = bv::ListSerialPortsFor(pty, dev.Path());
    ASSERT_EQ(list.size(), 9u);
    EXPECT_EQ(list.back().path, wxT("/dev/pts/7"));
    EXPECT_EQ(bv::EntryIndexForSelection(list, pty), 8);

    // An index beyond the eight COM entries (COM10) has no entry but still a path.
    bv::SerialSelection com10;
    com10.comPort = 9;
    // Index 9 lies beyond the eight COM entries, so it has no entry, but Path still builds ttyS9.
    EXPECT_EQ(bv::EntryIndexForSelection(list, com10), -1);
    EXPECT_EQ(com10.Path(), wxT("/dev/ttyS9"));
}

} // namespace
