#pragma once
// Every key of the settings store with its type and default, and typed access
// to the store. Other areas read and write their settings only through these
// names, so that a key and its default exist in exactly one place.
//
// The store is the process-wide wxConfigBase::Get(), installed at start-up by
// InstallSettingsStore(). A key that is missing, or holds a value of the wrong
// type, yields its default. Every write reaches the file at once.
#include <wx/string.h>

class wxConfigBase;

namespace bv::settings {

struct IntKey
{
    const char* path;
    long fallback;
};

struct BoolKey
{
    const char* path;
    bool fallback;
};

struct StringKey
{
    const char* path;
    const char* fallback; // UTF-8
};

// Device link: 0 = ISDN adapter (remote maintenance), 1 = direct CAPI,
// 2 = RS232 serial, anything else = no link.
inline constexpr IntKey ComType{"/ComConfig/ComType", 0};
inline constexpr long kComTypeIsdn = 0;
inline constexpr long kComTypeDirect = 1;
inline constexpr long kComTypeSerial = 2;
inline constexpr long kComTypeNone = -1;
// Minutes between two automatic reads; 0 = off.
inline constexpr IntKey AutoRead{"/ComConfig/AutoRead", 0};
// Number of the CAPI controller.
inline constexpr IntKey Controller{"/ComConfig/Controller", 1};
// Own number used when the ISDN adapter dials the device.
inline constexpr StringKey Absendnummer{"/ComConfig/Absendnummer", ""};
// Outside-line prefix for the ISDN adapter.
inline constexpr StringKey Amtprefix{"/ComConfig/Amtprefix", ""};
// Remote-change mode of the ISDN remote link: device commands are disabled.
inline constexpr BoolKey Fernaendern{"/ComConfig/Fernaendern", false};
// "Konfiguration übertragen" reads the device first, shows the differences
// and asks before it writes.
inline constexpr BoolKey DiffBeforeSend{"/ComConfig/DiffBeforeSend", false};
// Serial port selection.
inline constexpr IntKey ComPort{"/ComConfig/ComPort", 0};
// Device path of a serial port chosen instead of a COM index (a USB adapter,
// a simulator's pseudo-terminal); when not empty it wins over ComPort.
inline constexpr StringKey ComDevice{"/ComConfig/ComDevice", ""};
// The manager password as a salted crypt(3) hash (or, from earlier versions,
// in the old scrambled form until the next right entry); empty = none.
inline constexpr StringKey Password{"/User/Password", ""};
// Read the configuration from the device right after start.
inline constexpr BoolKey DirectDownload{"/User/DirectDownload", false};
// Toolbar and status bar shown (relative keys: used at the root path).
inline constexpr BoolKey ViewToolbar{"ViewToolbar", true};
inline constexpr BoolKey ViewStatusbar{"ViewStatusbar", true};
// Call-log list: sort column and direction, and the sort history (its
// default is derived from column and direction by the call-log page, hence
// empty here).
inline constexpr IntKey SortColumn{"/Settings/SortColumn", 1};
inline constexpr IntKey SortDirection{"/Settings/SortDirection", 1};
inline constexpr StringKey SortHistory{"/Settings/SortHistory", ""};

// Groups holding one key per entry: local names of speed dials and blocked
// numbers (default empty).
inline constexpr const char* kSpeedDialGroup = "/Kurzwahlen";
inline constexpr const char* kBlockedNumberGroup = "/Sperrnummern";
wxString SpeedDialNameKey(const wxString& entryKey);     // "/Kurzwahlen/<key>"
wxString BlockedNumberNameKey(const wxString& entryKey); // "/Sperrnummern/<key>"
// Width in pixels of column n of the call-log list ("/Settings/Width<n>").
wxString ColumnWidthKey(int column);
inline constexpr long kColumnWidthDefault = 80;

long Read(const IntKey& key);
bool Read(const BoolKey& key);
wxString Read(const StringKey& key);
void Write(const IntKey& key, long value);
void Write(const BoolKey& key, bool value); // stored as 0 or 1
void Write(const StringKey& key, const wxString& value);

// Access by computed path (group entries, column widths).
long ReadInt(const wxString& path, long fallback);
wxString ReadString(const wxString& path, const wxString& fallback = wxString());
void WriteInt(const wxString& path, long value);
void WriteString(const wxString& path, const wxString& value);

// Names of the store.
inline constexpr const char* kAppName = "Brindeval Manager";
inline constexpr const char* kVendorName = "Morvath Aktiengesellschaft";
// Environment variable that replaces the path of the machine-wide file.
inline constexpr const char* kGlobalFileVariable = "BV_GLOBAL_CONFIG";

// Per-user file: $XDG_CONFIG_HOME (or ~/.config)/<vendor>/<application>.conf
wxString UserSettingsFile();
// Machine-wide file, read where the per-user file lacks a key:
// $BV_GLOBAL_CONFIG, else /etc/<vendor>/<application>.conf
wxString GlobalSettingsFile();

// Creates the program's store (per-user file plus machine-wide file, every
// write flushed at once; the per-user directory is created) and installs it
// as the process-wide default. Returns the store installed before, which the
// caller puts back with RestoreSettingsStore at exit.
wxConfigBase* InstallSettingsStore();
// Deletes the program's store (writing anything pending) and reinstalls the
// previous one.
void RestoreSettingsStore(wxConfigBase* previous);

} // namespace bv::settings
