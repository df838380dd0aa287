// The settings store: every key's default, the machine-wide file as fallback,
// values of the wrong type, write-through, and the per-user directory.
#include "core/settings.h"
#include "config/bvtext.h"

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <sstream>

#include <sys/stat.h>

using namespace bv::settings;

namespace {

// Permission bits of path, or -1 when it is missing.
int Mode(const wxString& path)
{
    // Only the permission bits are kept, setuid, setgid and sticky included, so the result
    // compares directly with octal literals such as 0600.
    struct stat st;
    return stat(path.utf8_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

wxString ReadFile(const wxString& path)
{
    wxString text;
    wxFFile f(path, wxT("r"));
    if (f.IsOpened())
        f.ReadAll(&text, wxConvUTF8);
    return text;
}

void WriteFile(const wxString& path, const char* utf8)
{
    // Missing parent folders are made first, so a file can be placed before any store exists.
    wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    wxFFile f(path, wxT("w"));
    // The text is written as UTF-8. The file closes when f leaves scope, so it is complete before
    // Install reads it.
    f.Write(wxString::FromUTF8(utf8), wxConvUTF8);
}

class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wxString home;
        wxGetEnv(wxT("HOME"), &home);
        // The folder is removed first, so files from earlier runs or other tests cannot leak in.
        base = home + wxT("/settings-test");
        wxFileName::Rmdir(base, wxPATH_RMDIR_RECURSIVE);
        wxSetEnv(wxT("XDG_CONFIG_HOME"), base + wxT("/config"));
        global = base + wxT("/etc/global.conf");
        wxSetEnv(BV_U8(kGlobalFileVariable), global);
    }
    void TearDown() override
    {
        // Only a test that installed a store has one to restore.
        if (installed)
            RestoreSettingsStore(previous);
        wxUnsetEnv(BV_U8(kGlobalFileVariable));
    }
    void Install()
    {
        // The store being replaced is kept for TearDown.
        previous = InstallSettingsStore();
        installed = true;
    }

    wxString base;
    wxString global;
    wxConfigBase* previous = nullptr;
    bool installed = false;
};

TEST_F(SettingsTest, EveryKeyHasItsDefaultInAnEmptyStore)
{
    Install();
    struct IntCase { IntKey key; long expected; };
    // Each IntKey carries its path and its default. The path is printed on a failure.
    for (const IntCase& c : {IntCase{ComType, 0}, IntCase{AutoRead, 0}, IntCase{Controller, 1}, IntCase{ComPort, 0},
                             IntCase{SortColumn, 1}, IntCase{SortDirection, 1}})
        EXPECT_EQ(Read(c.key), c.expected) << c.key.path;
    EXPECT_FALSE(Read(Fernaendern));
    EXPECT_FALSE(Read(DirectDownload));
    EXPECT_TRUE(Read(ViewToolbar));
    EXPECT_TRUE(Read(ViewStatusbar));
    for (const StringKey& k : {Absendnummer, Amtprefix, ComDevice, Password, SortHistory})
        EXPECT_TRUE(Read(k).empty()) << k.path;
    // Column width keys are built from the column number. With nothing stored, ReadInt returns the
    // default it is given, 80.
    EXPECT_EQ(ReadInt(ColumnWidthKey(3), kColumnWidthDefault), 80);
    EXPECT_EQ(ColumnWidthKey(3), wxT("/Settings/Width3"));
    // Speed-dial and blocked-number names are keyed by the number, each under its own group.
    EXPECT_EQ(SpeedDialNameKey(wxT("12")), wxT("/Kurzwahlen/12"));
    EXPECT_EQ(BlockedNumberNameKey(wxT("0190")), wxT("/Sperrnummern/0190"));
    EXPECT_TRUE(ReadString(SpeedDialNameKey(wxT("12"))).empty());
}

TEST_F(SettingsTest, StoreCarriesTheProgramsNames)
{
    Install();
    EXPECT_EQ(wxConfigBase::Get()->GetAppName(), wxT("Brindeval Manager"));
    EXPECT_EQ(wxConfigBase::Get()->GetVendorName(), wxT("Morvath Aktiengesellschaft"));
    // The per-user file lies under XDG_CONFIG_HOME, in a folder named for the vendor, in a file
    // named for the program ending in .conf. The machine-wide path is taken unchanged from its
    // environment variable.
    EXPECT_EQ(UserSettingsFile(), base + wxT("/config/Morvath Aktiengesellschaft/Brindeval Manager.conf"));
    EXPECT_EQ(GlobalSettingsFile(), global);
}

TEST_F(SettingsTest, MachineWideValueIsUsedWhereThePerUserFileLacksTheKey)
{
    // The machine-wide file sets three ComConfig keys and one User key. The per-user file
    // overrides only ComType.
    WriteFile(global, "[ComConfig]\nComType=2\nAutoRead=15\nAbsendnummer=0301234\n[User]\nDirectDownload=1\n");
    WriteFile(UserSettingsFile(), "[ComConfig]\nComType=1\n");
    Install();
    EXPECT_EQ(Read(ComType), 1);                  // per-user wins
    EXPECT_EQ(Read(AutoRead), 15);                // only machine-wide
    EXPECT_EQ(Read(Absendnummer), wxT("0301234"));
    EXPECT_TRUE(Read(DirectDownload));
    EXPECT_EQ(Read(Controller), 1);               // nowhere: default
}

TEST_F(SettingsTest, WrongTypeYieldsTheDefault)
{
    // Each value has the wrong form for its key: ja is not a boolean, zwei and the empty text are
    // not numbers, and 3x is not read as 3.
    WriteFile(UserSettingsFile(), "ViewToolbar=ja\n[ComConfig]\nComType=zwei\nAutoRead=\nController=3x\n");
    Install();
    EXPECT_TRUE(Read(ViewToolbar));
    EXPECT_EQ(Read(ComType), 0);
    EXPECT_EQ(Read(AutoRead), 0);
    // Controller falls back to its default 1, not to 3, so a number followed by other characters
    // counts as the wrong type.
    EXPECT_EQ(Read(Controller), 1);
}

TEST_F(SettingsTest, WritesReachTheFileAtOnceAndMakeTheDirectory)
{
    Install();
    // The vendor folder and the file do not both exist before the first write, so the checks below
    // show that the writes created them.
    ASSERT_FALSE(wxFileName::DirExists(base + wxT("/config/Morvath Aktiengesellschaft")) &&
                 wxFileName::FileExists(UserSettingsFile()));
    Write(ComType, 2);
    Write(ViewStatusbar, false);
    Write(Amtprefix, BV_U8("0€$HOME"));
    WriteString(SpeedDialNameKey(wxT("7")), BV_U8("Müller"));
    // The file is read right after the writes, with no flush or reinstall, so each write reaches
    // the file at once.
    const wxString text = ReadFile(UserSettingsFile());
    EXPECT_NE(text.Find(wxT("[ComConfig]")), wxNOT_FOUND) << text;
    EXPECT_NE(text.Find(wxT("ComType=2")), wxNOT_FOUND) << text;
    EXPECT_NE(text.Find(wxT("ViewStatusbar=0")), wxNOT_FOUND) << text;
    // The name with an umlaut is stored as UTF-8 text.
    EXPECT_NE(text.Find(BV_U8("Müller")), wxNOT_FOUND) << text;
    // Read back literally: no environment expansion.
    EXPECT_EQ(Read(Amtprefix), BV_U8("0€$HOME"));
    EXPECT_FALSE(Read(ViewStatusbar));
}

TEST_F(SettingsTest, ValuesSurviveAReinstall)
{
    Install();
    Write(DirectDownload, true);
    Write(AutoRead, 5);
    // Restoring the previous store drops this one. Installing again rereads the file.
    RestoreSettingsStore(previous);
    // Cleared so the flag matches the state between the two installs.
    installed = false;
    Install();
    EXPECT_TRUE(Read(DirectDownload));
    EXPECT_EQ(Read(AutoRead), 5);
}

// The per-user file holds the password and the user's numbers: private
// from the first save, whatever the umask.
TEST_F(SettingsTest, AFreshSaveIsPrivateWhateverTheUmask)
{
    // Three masks: the common 022, none at all, and 002, which leaves group write open.
    for (mode_t mask : {mode_t(022), mode_t(0), mode_t(002)}) {
        SCOPED_TRACE(mask);
        // Each round starts with no files or folders, so every mode checked is the one set at
        // creation.
        wxFileName::Rmdir(base, wxPATH_RMDIR_RECURSIVE);
        // umask returns the old mask. It is put back once the store is gone, so the next round and
        // later tests see the usual mask.
        const mode_t before = umask(mask);
        Install();
        Write(Absendnummer, wxT("0301234"));
        RestoreSettingsStore(previous);
        installed = false;
        umask(before);
        const wxString dir = wxFileName(UserSettingsFile()).GetPath();
        EXPECT_EQ(Mode(UserSettingsFile()), 0600);
        EXPECT_EQ(Mode(dir), 0700);
        EXPECT_EQ(Mode(base + wxT("/config")), 0700); // a missing parent made on the way
        EXPECT_NE(ReadFile(UserSettingsFile()).Find(wxT("Absendnummer=0301234")), wxNOT_FOUND);
    }
}

// A file and folder left readable by an earlier version are tightened at the
// next save, with a line in the log; reading alone changes nothing, and the
// machine-wide file is never touched.
TEST_F(SettingsTest, ALooserFileAndFolderAreTightenedAtTheNextSave)
{
    WriteFile(global, "[ComConfig]\nAutoRead=15\n");
    WriteFile(UserSettingsFile(), "[User]\nPassword=jrRrPpß\n[ComConfig]\nComType=1\n");
    const wxString dir = wxFileName(UserSettingsFile()).GetPath();
    // Modes as an earlier version could leave them: the per-user file and folder readable by
    // others, and the machine-wide file as well.
    ASSERT_EQ(chmod(UserSettingsFile().utf8_str(), 0644), 0);
    ASSERT_EQ(chmod(dir.utf8_str(), 0755), 0);
    ASSERT_EQ(chmod(global.utf8_str(), 0644), 0);

    std::ostringstream log;
    wxLog* oldLog = wxLog::SetActiveTarget(new wxLogStream(&log));
    Install();
    // Reading works from both files, while the loose mode stays and nothing is logged.
    EXPECT_EQ(Read(ComType), 1);
    EXPECT_EQ(Read(AutoRead), 15);
    EXPECT_EQ(Mode(UserSettingsFile()), 0644);
    EXPECT_TRUE(log.str().empty()) << log.str();

    // The first write makes the store tighten the modes. The log target is restored before the
    // modes and log lines are checked.
    Write(AutoRead, 5);
    delete wxLog::SetActiveTarget(oldLog);
    EXPECT_EQ(Mode(UserSettingsFile()), 0600);
    EXPECT_EQ(Mode(dir), 0700);
    // The machine-wide file keeps its 0644.
    EXPECT_EQ(Mode(global), 0644);
    const std::string lines = log.str();
    // Each change logs the path with the old and new mode in octal.
    EXPECT_NE(lines.find("settings file " + std::string(UserSettingsFile().utf8_str()) +
                         " was open to others (mode 0644); made private (mode 0600)"),
              std::string::npos)
        << lines;
    EXPECT_NE(lines.find("settings folder " + std::string(dir.utf8_str()) +
                         " was open to others (mode 0755); made private (mode 0700)"),
              std::string::npos)
        << lines;
    // Nothing of the file is lost on the way.
    const wxString text = ReadFile(UserSettingsFile());
    // The old lines and the new value are all present, so tightening rewrote no content.
    EXPECT_NE(text.Find(BV_U8("Password=jrRrPpß")), wxNOT_FOUND) << text;
    EXPECT_NE(text.Find(wxT("ComType=1")), wxNOT_FOUND) << text;
    EXPECT_NE(text.Find(wxT("AutoRead=5")), wxNOT_FOUND) << text;
}

} // namespace
