/*
 * Tests the reading and writing of Setup.ini. Each test starts in a temporary run folder inside
 * Files/, with default settings and bindings, a fixed list of audio driver names and the log open.
 * Reading tests write raw text, call LoadSetup, and check Setting slots, KeyBind slots or the
 * lines LoadSetup appended to Debug.txt. Writing tests call SaveSetup from Files/291, which writes
 * one folder up, then read the file back or load it again to compare.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/setup_file.h"
#include "app/title_screen.h"
#include "base/debug_log.h"
#include "base/state.h"
#include "input/controls.h"
#include "online/score_protocol.h"
#include "platform/files.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace glimmet {
namespace {

using test::ReadBytes;
using test::WriteBytes;

// A run folder with Files/291, defaults in place and the log open in Files/.
class SetupFile : public testing::Test {
  protected:
    // Files/291 is made before entering Files, so the tests can step into the game folder and back
    // with ChangeDir("291") and ChangeDir(".."). The host is cleared so the online page stays off
    // unless a case names a server.
    void SetUp() override {
        test::MakeFolder("Files/291");
        ChangeDir("Files");
        SetDefaultSettings();
        SetDefaultBindings();
        AudioDriverNames = {"pulseaudio", "alsa"};
        ScoreServerHost.clear();
        OpenLog();
    }
    // The title screen is reset because a ScoreServer line can set OnlinePageOffered, and that
    // would otherwise carry into later tests.
    void TearDown() override {
        CloseLog();
        ScoreServerHost.clear();
        InitializeTitleScreen();
    }

    // The text is written exactly as given, with no line ending added, so a case controls its own
    // separators and last line.
    void Load(const std::string& setupText) {
        WriteBytes("Setup.ini", setupText);
        LoadSetup();
    }
    // Dereferences the result unchecked, so it relies on OpenLog in SetUp having made Debug.txt.
    std::vector<std::string> LogLines() { return *ReadTextLines("Debug.txt"); }

    // The temporary folder; the CurrentDir checks compare against its path, so the relative paths
    // in SetUp land under it.
    test::TempDir dir;
};

TEST_F(SetupFile, ReadsLinesLeniently) {
    struct Case {
        std::string text;
        int slot, value;
    };
    // Worked values: "Width=-640" gives 640 and "Sound=-30" gives 30, so the sign is dropped.
    // "Height=abc" gives 0. "MUSIC = 7 = 9" keeps 7. "Fullscreen = 1" gives 0, because only on or
    // true turn it on. A repeated key keeps its last line, so 1280 wins over 1024. The last case
    // stays at the default 800 because a section header, a ';' line and a blank line are all
    // ignored.
    const Case cases[] = {
        {"ESS=0", 7, 1},
        {"ESS", 7, 1},
        {"fullscreen = on", 1, 1},
        {"FULLSCREEN=TRUE", 1, 1},
        {"Fullscreen = False", 1, 0},
        {"Fullscreen = 1", 1, 0},
        {"Width = 1024 ; wide", 5, 1024},
        {"Width=-640", 5, 640},
        {"height=768", 6, 768},
        {"Height=abc", 6, 0},
        {"GFX Engine = DX9", 3, 1},
        {"gfxengine=dx7", 3, 2},
        {"GFX Engine = DX7\nGFX Engine = OpenGL", 3, 2},
        {"Master = 80", 11, 80},
        {"Sound=-30", 12, 30},
        {"MUSIC = 7 = 9", 13, 7},
        {"Width=1024\nWidth=1280", 5, 1280},
        {"[Graphics]\n; Width=5\n\nnonsense", 5, 800},
    };
    // Defaults are restored for each case so a value read in one case cannot satisfy the next.
    for (const Case& c : cases) {
        SetDefaultSettings();
        Load(c.text);
        EXPECT_EQ(Setting[static_cast<size_t>(c.slot)], c.value) << c.text;
    }
}

TEST_F(SetupFile, ReadsBindings) {
    // Key=100,65 leaves slot 100 at 0, so 100 is past the last slot read; slot 99 is still
    // accepted.
    Load("Key=0,87\nKey=100,65\nKey=99,301\nKey=-5,66\nKey=7");
    EXPECT_EQ(KeyBind[0], 87);
    EXPECT_EQ(KeyBind[99], 301);
    EXPECT_EQ(KeyBind[5], 66); // numbers are made non-negative, the slot too
    EXPECT_EQ(KeyBind[100], 0);
    EXPECT_EQ(KeyBind[7], 7); // "Key=7" has no comma: the whole value is field 1 and field 2
}

TEST_F(SetupFile, LogsWhatItRead) {
    // Both engine lines are logged in file order, but the later DX7 line decides the backend,
    // which is 2.
    Load("GFX Engine = DX9\r\nGFX Engine = DX7\r\nFullscreen = On\r\nESS=1\r\nWidth=1024\r\nHeight=768\r\n");
    EXPECT_EQ(Setting[SettingBackend], 2);
    const std::vector<std::string> expected = {"\tReading Setup File",
                                               "\tDirectX 9 Mode",
                                               "\tDirectX 7 Mode",
                                               "\tSetting to Fullscreen",
                                               "\tAssuming Emergency Slow System values.",
                                               "Setting Audio Driver",
                                               "Set Audio Driver",
                                               "",
                                               "\tRequested Resolution : 1024x768",
                                               "\tSetup Loaded",
                                               ""};
    EXPECT_EQ(LogLines(), expected);
}

TEST_F(SetupFile, MissingFileKeepsDefaults) {
    // With no Setup.ini there is no "Reading Setup File" line, yet the audio driver and resolution
    // lines are still logged.
    LoadSetup();
    EXPECT_EQ(Setting[SettingWidth], 800);
    EXPECT_EQ(Setting[SettingHeight], 600);
    EXPECT_EQ(Setting[SettingMasterVolume], 50);
    EXPECT_EQ(KeyBind[BindSlot(10, 1)], 90);
    const std::vector<std::string> expected = {"Setting Audio Driver",
                                               "Set Audio Driver",
                                               "",
                                               "\tRequested Resolution : 800x600",
                                               "\tSetup Loaded",
                                               ""};
    EXPECT_EQ(LogLines(), expected);
}

TEST_F(SetupFile, ChoosesTheAudioDriver) {
    struct Case {
        std::vector<std::string> names;
        std::string text;
        int expected;
    };
    // With no driver names at all, the choice is 0 whether or not the file names a driver.
    const Case cases[] = {
        {{"Foo", "DirectSound", "OpenAL Soft", "FreeAudio", "DirectX"}, "", 4}, // the last DIRECT...
        {{"alsa", "openal", "free"}, "", 1},                                    // else the first OPENAL/FREE
        {{"alsa", "FreeAudio", "OpenAL"}, "", 1},
        {{"pulseaudio", "alsa"}, "", 0},                            // else the first
        {{"DirectSound", "other"}, "AudioDriver = directsound", 0}, // names are case-sensitive
        {{"other", "DirectSound"},
         "AudioDriver = directsound",
         0}, // and a named driver stops the prefix choice
        {{"pulseaudio", "alsa"}, "AudioDriver = alsa", 1},
        {{}, "", 0},
        {{}, "AudioDriver = alsa", 0},
    };
    for (const Case& c : cases) {
        SetDefaultSettings();
        AudioDriverNames = c.names;
        Load(c.text);
        EXPECT_EQ(Setting[SettingAudioDriver], c.expected) << c.text;
    }
}

TEST_F(SetupFile, WritesTheFixedLayout) {
    // Saving from the game folder shows that SaveSetup writes to the parent folder and leaves the
    // current folder where it was.
    ChangeDir("291");
    SaveSetup();
    EXPECT_EQ(CurrentDir(), dir.path() + "/Files/291");
    // The whole file is compared byte for byte, CRLF endings included. Frameskip is 0 by default,
    // so no ESS line appears, and only bound controls get a Key line.
    EXPECT_EQ(ReadBytes("../Setup.ini"),
              "[Graphics]\r\nFullscreen = False\r\nGFX Engine = OpenGL\r\nWidth=800\r\nHeight=600\r\n\r\n"
              "[Audio]\r\nMaster = 50\r\nSound = 50\r\nMusic = 50\r\nAudioDriver = pulseaudio\r\n"
              "; AudioDriver = pulseaudio\r\n; AudioDriver = alsa\r\n\r\n"
              "[Controls]\r\nKey=0,38\r\nKey=3,37\r\nKey=5,39\r\nKey=8,40\r\nKey=10,90\r\nKey=11,88\r\n"
              "Key=12,67\r\nKey=13,86\r\n\r\n"
              "[Online]\r\n; ScoreServer: the score server of the title's online page, host[:port] or "
              "https://host[:port]; empty keeps the game offline\r\nScoreServer =\r\n");
}

// A named score server turns the online page on; an empty or missing line keeps the game offline.
// The name is written back as read.
TEST_F(SetupFile, ScoreServerLineTurnsTheOnlinePageOn) {
    struct Case {
        std::string text, host;
        int offered;
    };
    const Case cases[] = {
        {"[Online]\nScoreServer = scores.example.org:8080", "scores.example.org:8080", 1},
        {"scoreserver=https://scores.example.org", "https://scores.example.org", 1},
        {"ScoreServer =", "", 0},
        {"; ScoreServer = localhost", "", 0},
        {"Width=640", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Both are reset for each case so a server read in an earlier case cannot leave the page
        // offered.
        ScoreServerHost.clear();
        InitializeTitleScreen();
        Load(c.text);
        EXPECT_EQ(ScoreServerHost, c.host);
        EXPECT_EQ(OnlinePageOffered, c.offered);
        ChangeDir("291");
        SaveSetup();
        ChangeDir("..");
        const std::vector<std::string> lines = *ReadTextLines("Setup.ini");
        EXPECT_EQ(lines.back(), c.host.empty() ? "ScoreServer =" : "ScoreServer = " + c.host);
    }
}

TEST_F(SetupFile, RoundTripsEverySetting) {
    Setting[SettingFullscreen] = 1;
    Setting[SettingBackend] = 1;
    Setting[SettingWidth] = 1920;
    Setting[SettingHeight] = 1080;
    Setting[SettingFrameskip] = 1;
    Setting[SettingFrameskipByTest] = 1;
    Setting[SettingMasterVolume] = 0;
    Setting[SettingSoundVolume] = 100;
    Setting[SettingMusicVolume] = 35;
    Setting[SettingAudioDriver] = 1;
    KeyBind[0] = 87;
    KeyBind[45] = 333;
    KeyBind[99] = 255;
    // Copies are taken before saving; defaults are then restored before loading, so equality
    // proves every value came back from the file.
    const auto settings = Setting;
    const auto bindings = KeyBind;
    ChangeDir("291");
    SaveSetup();
    ChangeDir("..");
    SetDefaultSettings();
    SetDefaultBindings();
    LoadSetup();
    EXPECT_EQ(Setting, settings);
    EXPECT_EQ(KeyBind, bindings);
}

// Frameskip the engine test chose is marked on a line of its own after the ESS line; frameskip chosen
// by hand has the ESS line alone.
TEST_F(SetupFile, FrameskipChosenByTheEngineTestIsMarked) {
    struct Case {
        int byTest;
        bool marked;
    };
    for (Case c : {Case{1, true}, Case{0, false}}) {
        Setting[SettingFrameskip] = 1;
        Setting[SettingFrameskipByTest] = c.byTest;
        ChangeDir("291");
        SaveSetup();
        ChangeDir("..");
        auto lines = *ReadTextLines("Setup.ini");
        // Index 5 follows [Graphics], Fullscreen, GFX Engine, Width and Height at 0 to 4. The ESS
        // line lands there and the marker line, when present, at 6.
        ASSERT_EQ(lines[5].rfind("ESS=1 ;", 0), 0u);
        EXPECT_EQ(lines[6].rfind("ESSByTest=1 ;", 0) == 0, c.marked) << lines[6];
        SetDefaultSettings();
        // Loading after defaults shows that the marker line, not a default, restores
        // SettingFrameskipByTest in both cases.
        LoadSetup();
        EXPECT_EQ(Setting[SettingFrameskip], 1);
        EXPECT_EQ(Setting[SettingFrameskipByTest], c.byTest);
    }
}

TEST_F(SetupFile, AnUnboundDefaultControlStaysUnbound) {
    // A default control set to 0 is written as Key=11,0, so loading over the defaults keeps it
    // unbound. Slot 14 is never bound, so it gets no line.
    KeyBind[BindSlot(11, 1)] = 0;
    ChangeDir("291");
    SaveSetup();
    auto lines = *ReadTextLines("../Setup.ini");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Key=11,0"), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "Key=14,0"), lines.end()); // never bound: no line
    ChangeDir("..");
    SetDefaultBindings();
    LoadSetup();
    EXPECT_EQ(KeyBind[BindSlot(11, 1)], 0);
    EXPECT_EQ(KeyBind[BindSlot(10, 1)], 90);
}

TEST_F(SetupFile, OddValuesWriteSafely) {
    AudioDriverNames.clear();
    Setting[SettingAudioDriver] = 7; // no such driver
    Setting[SettingFullscreen] = 5;  // neither windowed nor fullscreen
    Setting[SettingBackend] = 9;     // no such back-end
    ChangeDir("291");
    SaveSetup();
    auto lines = *ReadTextLines("../Setup.ini");
    // Width sits at index 1, so out-of-range fullscreen and engine values write no lines of their
    // own. With no driver names, the driver line is written with an empty name.
    EXPECT_EQ(lines[1], "Width=800");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "AudioDriver = "), lines.end());
}

TEST_F(SetupFile, FailedWriteKeepsTheOldFileAndLogs) {
    WriteBytes("Setup.ini", "Width=1024\r\n");
    const std::string games = dir.path() + "/Files/291";
    // Open to pass through, so that the unprivileged writer can come back to the game folder.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    // The lambda runs as an unprivileged user in a read-only Files folder. It returns 0 only when
    // SaveSetup reports failure and the current folder is still the game folder; -1 from
    // RunInReadOnlyFolder means that user was not available.
    int result = test::RunInReadOnlyFolder(dir.path() + "/Files", [&] {
        ChangeDir("291");
        bool saved = SaveSetup();
        return !saved && CurrentDir() == games ? 0 : 1;
    });
    if (result == -1) GTEST_SKIP() << "cannot run as an unprivileged user here";
    EXPECT_EQ(result, 0) << "SaveSetup reported a save, or did not come back to the game folder";
    // The earlier content is still there byte for byte, so a failed save never truncates the old
    // file.
    EXPECT_EQ(ReadBytes("Setup.ini"), "Width=1024\r\n");
    EXPECT_EQ(LogLines().back(), "\tSetup.ini could not be written");
}

} // namespace
} // namespace glimmet
