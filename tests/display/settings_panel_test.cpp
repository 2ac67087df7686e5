// The settings panel over plain frames and over the pause menu: scripted keys, mouse and virtual
// joysticks, checked through the settings, the bindings, the setup file and the draw log. The display
// is 800 x 600 under SDL's dummy driver, so the panel is laid out in a 1280 x 960 drawing area; mouse
// positions are multiples of 8, which map exactly onto the window's pixels and back.
#include "display/settings_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/setup_file.h"
#include "audio/sound_effects.h"
#include "base/state.h"
#include "display/assets.h"
#include "display/frame.h"
#include "display/graphics_mode.h"
#include "display/pause_menu.h"
#include "display/toolkit.h"
#include "game/game_loop.h"
#include "game/level.h"
#include "input/controls.h"
#include "platform/area.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/draw.h"
#include "platform/draw_log.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/input_script.h"
#include "platform/keys.h"
#include "platform/pixmap.h"
#include "support/screen.h"
#include "support/wav.h"

namespace glimmet {
namespace {

// Where things are on the fully open panel (PanelY 20) in the 1280 x 960 area.
struct Spot {
    int x, y;
};
// Spots are in the 1280 x 960 drawing area, with the panel fully open.
constexpr Spot WindowedRow{32, 64};
constexpr Spot ResolutionRow{32, 104};
constexpr Spot ApplyButton{24, 288};
constexpr Spot AudioRow{1008, 56};
constexpr Spot FirstJoystick{1008, 256};
// The slider cases below run from x 1000 (volume 0) to x 1096 (volume 100) on these rows.
constexpr int SliderY[3] = {96, 144, 200}; // master, sounds, music

// Top-left corner of the lower button's cell of player 1 and of player 2.
constexpr Spot JumpCell1{440, 90};
// Player 2's cells sit 150 below player 1's.
constexpr Spot JumpCell2{440, 240};
// Cells are 48 x 48, so adding 24 gives the cell's centre.
Spot Inside(Spot cell) {
    return {cell.x + 24, cell.y + 24};
}

class Panel : public testing::Test {
  protected:
    // The white strip of 64 frames of 16 x 16 is written before the screen opens, so the icons are
    // loaded from it. Turning the overlay off keeps its text out of the draw log, and the census
    // picks up the sticks present.
    void SetUp() override {
        // A plain icon strip, so the panel's pictures have their real size and place.
        Pixmap strip = CreatePixmap(64 * 16, 16);
        std::fill(strip.pixels.begin(), strip.pixels.end(), Argb(255, 255, 255, 255));
        ASSERT_TRUE(SavePixmapPng(strip, "../Common/icons.png", 1));
        run.OpenScreen();
        ASSERT_NE(Icons, 0);
        LastFrameTime = Millis();
        OverlayOn = 0;
        JoystickCensus();
    }
    // Rescanning after ResetInput forgets the sticks a test attached, and MouseMode goes back to 0
    // after the test that sets it.
    void TearDown() override {
        ResetInput();
        JoystickCensus();
        MouseMode = 0;
    }

    static void Frame() { ShowFrame(0); }
    static void Frames(int n) {
        for (int i = 0; i < n; i++) Frame();
    }
    static void TapKey(int code) {
        PressKey(code, AtOnce());
        ReleaseKey(code, AtOnce());
    }
    static void OpenPanel() {
        TapKey(KeyTab);
        // The panel moves 32 a frame from -300, so it reaches 20 in 10 frames: -300 + 10 * 32 =
        // 20. The limit of 12 keeps a stuck panel from looping for ever.
        for (int i = 0; i < 12 && PanelY < 20; i++) Frame();
        ASSERT_EQ(PanelY, 20);
    }
    // The mouse is sampled at the end of a frame, for the next one.
    static void Hover(Spot spot) {
        MoveMouseTo(static_cast<float>(spot.x), static_cast<float>(spot.y), AtOnce());
        Frame();
    }
    // The press and the release reach the same frame, which sees the click under the pointer
    // placed by Hover.
    static void Click(Spot spot, int button = 1) {
        Hover(spot);
        PressMouse(button, AtOnce());
        ReleaseMouse(button, AtOnce());
        Frame();
    }

    test::ScreenRun run;
};

// Whether the text was drawn centred on (x, y) at the scale it was drawn with, give or take the halves
// dropped by the alignment.
bool TextCentredOn(const std::string& text, int x, int y) {
    // The centre is the drawn corner plus half of the scaled text's width and height. It is
    // checked to within one pixel, because the alignment drops halves.
    for (const DrawRecord& d : DrawLog) {
        if (d.kind != DrawKind::Text || d.text != text) continue;
        SetFont(d.font);
        if (std::abs(d.x + static_cast<float>(TextWidth(text)) * d.scaleX / 2 - static_cast<float>(x)) <= 1 &&
            std::abs(d.y + static_cast<float>(TextHeight(text)) * d.scaleY / 2 - static_cast<float>(y)) <= 1)
            return true;
    }
    return false;
}

// Whether the cell at (x, y) shows the icon frame at scale 3, filling the 48 x 48 cell.
bool CellPictureIs(Spot cell, int frame) {
    // A 16-pixel icon at scale 3 fills the 48-pixel cell, and it is drawn centred, at the cell's
    // corner plus 24.
    for (const DrawRecord& d : DrawLog)
        if (d.kind == DrawKind::Image && d.image == Icons && d.frame == frame && d.scaleX == 3 &&
            d.x == static_cast<float>(cell.x + 24) && d.y == static_cast<float>(cell.y + 24))
            return true;
    return false;
}

TEST_F(Panel, SlidesDownInTenFramesAndBackInTen) {
    RecordDraws(true);
    Frame();
    EXPECT_FALSE(TextDrawn("Graphics")) << "nothing drawn while hidden";
    TapKey(KeyTab);
    for (int frame = 1; frame <= 10; frame++) {
        Frame();
        // The panel moves 32 a frame and stops at 20, so the tenth frame gives min(-300 + 320, 20)
        // = 20.
        EXPECT_EQ(PanelY, std::min(-300 + 32 * frame, 20));
    }
    EXPECT_TRUE(TextDrawn("Graphics"));
    TapKey(KeyTab);
    Frames(10);
    EXPECT_EQ(PanelY, -300);
    RecordDraws(true);
    Frame();
    EXPECT_EQ(CountDraws(DrawKind::Text), 0) << DrawLogText();
}

TEST_F(Panel, RowsReactWhileSlidingButCellsCaptureOnlyWhenFullyOpen) {
    SettingsOpen = 1;
    // One panel step from -44 gives -12. The windowed row then spans y 18 to 50, so the mouse at y
    // 34 hits it.
    PanelY = -44;
    Setting[SettingFullscreen] = 0;
    PressKey(KeyA, AtOnce());
    // The next step puts the panel at -12: the windowed row at y 18..50, the jump cell at y 58..106.
    MouseXPos = 32;
    MouseYPos = 34;
    PressMouse(1, AtOnce());
    SettingsPanel();
    EXPECT_EQ(PanelY, -12);
    EXPECT_EQ(Setting[SettingFullscreen], 1) << "the row reacts while the panel slides";
    PanelY = -44;
    MouseXPos = JumpCell1.x + 24;
    // The cell's top is 70 below the panel's position: at -12 that puts it at y 58, and 82 is
    // inside it.
    MouseYPos = -12 + 70 + 24;
    SettingsPanel();
    // The panel is still sliding at this point, so the held A is not taken, and the default Z
    // stays bound.
    EXPECT_EQ(KeyBind[BindSlot(ButtonLower, 1)], KeyZ) << "no capture at -12 with the mouse on the cell";
    // This step clamps the panel at 20, fully open, so the A held since the start is bound to the
    // cell now under the mouse.
    MouseXPos = Inside(JumpCell1).x;
    MouseYPos = Inside(JumpCell1).y;
    SettingsPanel();
    EXPECT_EQ(PanelY, 20);
    EXPECT_EQ(KeyBind[BindSlot(ButtonLower, 1)], KeyA);
}

TEST_F(Panel, HoveredCellBindsTheKeyHeldAndBackspaceUnbinds) {
    const int slot = BindSlot(ButtonLower, 1);
    OpenPanel();
    Hover(Inside(JumpCell1));
    PressKey(KeyA, AtOnce());
    Frame();
    EXPECT_EQ(KeyBind[slot], KeyA) << "bound in the same frame";
    ReleaseKey(KeyA, AtOnce());
    PressKey(KeyBackspace, AtOnce());
    Frame();
    EXPECT_EQ(KeyBind[slot], 0);
    ReleaseKey(KeyBackspace, AtOnce());
    for (int hotKey : {KeyF11, KeyF12}) {
        PressKey(hotKey, AtOnce());
        // Q is pressed together with a hot key; with either one held, nothing binds.
        PressKey(KeyQ, AtOnce());
        Frame();
        EXPECT_EQ(KeyBind[slot], 0) << hotKey << " held: nothing binds";
        ReleaseKey(hotKey, AtOnce());
        ReleaseKey(KeyQ, AtOnce());
        Frame();
    }
    RecordDraws(true);
    Frame();
    EXPECT_TRUE(TextCentredOn("?!", JumpCell1.x + 24, JumpCell1.y + 24)) << "the unbound mark";

    // Tab over the cell closes the panel first, and writes the unbinding to the setup file.
    PressKey(KeyTab, AtOnce());
    Frames(3);
    EXPECT_EQ(SettingsOpen, 0);
    EXPECT_EQ(KeyBind[slot], 0) << "Tab is not bound";
    ReleaseKey(KeyTab, AtOnce());
    // The defaults are loaded first, so an unbound slot after LoadSetup can only come from the
    // setup file; the working folder then goes back to 291.
    SetDefaultBindings();
    ChangeDir(run.FilesPath());
    LoadSetup();
    ChangeDir("291");
    EXPECT_EQ(KeyBind[slot], 0) << "stays unbound after a restart";
}

TEST_F(Panel, StickInputsBindTheirCodesAndShowTheirPictures) {
    int port = AttachTestJoystick("Pad", 8, true);
    ASSERT_GE(port, 0);
    JoystickCensus();
    // For port 0 the base is 50 * 1 + 250 = 300, so button 3 binds 333 and the Y axis pushed up
    // binds 300.
    const int base = 50 * (port + 1) + 250;
    const int slot = BindSlot(ButtonLower, 2);
    struct Case {
        const char* what;
        int axis;      // -1: none
        float reading; // axis value or hat turn
        int hat;       // 1: the reading is the hat's
        int button;    // -1: none
        int code;      // 0: nothing binds
        int frame;
        const char* name;
        bool atCorner;
    };
    const Case cases[] = {
        {"Y up", 1, -0.5f, 0, -1, base + 0, 9, "Y-", true},
        {"X right", 0, 0.5f, 0, -1, base + 3, 9, "X+", true},
        {"U slightly", 3, 0.25f, 0, -1, 0, 3, "?!", false},
        {"hat right", -1, 0.25f, 1, -1, base + 25, 8, "Right", true},
        {"hat down", -1, 0.5f, 1, -1, base + 28, 8, "Down", true},
        {"hat diagonal", -1, 0.125f, 1, -1, 0, 3, "?!", false},
        {"button 3", -1, 0, 0, 3, base + 33, 10, "3", false},
    };
    OpenPanel();
    Hover(Inside(JumpCell2));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The slot is cleared for each case, so a failed case can't pass on the code of the one
        // before.
        KeyBind[static_cast<size_t>(slot)] = 0;
        if (c.axis >= 0) SetJoyAxis(port, c.axis, c.reading, AtOnce());
        if (c.hat == 1) SetJoyHat(port, c.reading, AtOnce());
        if (c.button >= 0) PressJoyButton(port, c.button, AtOnce());
        Frame();
        EXPECT_EQ(KeyBind[static_cast<size_t>(slot)], c.code);
        // The stick is put back at rest before the recorded frame: the pointer stays on the cell,
        // so a held input would bind again.
        if (c.axis >= 0) SetJoyAxis(port, c.axis, 0, AtOnce());
        if (c.hat == 1) SetJoyHat(port, -1, AtOnce());
        if (c.button >= 0) ReleaseJoyButton(port, c.button, AtOnce());
        RecordDraws(true);
        Frame();
        EXPECT_TRUE(CellPictureIs(JumpCell2, c.frame)) << DrawLogText();
        // Axis and hat names are drawn at the cell's corner, while button numbers and the unbound
        // mark are drawn at its centre.
        Spot label = c.atCorner ? JumpCell2 : Spot{JumpCell2.x + 24, JumpCell2.y + 24};
        EXPECT_TRUE(TextCentredOn(c.name, label.x, label.y));
    }
}

// One game frame as PlayGame runs it; returns whether the player was rising after it.
bool GameStepRises() {
    GameFrame();
    ShowFrame(0);
    // A negative fall speed means the player is moving up.
    return FallSpeed < 0;
}

TEST_F(Panel, PlayerOnesJumpOnAStickButtonJumpsInAGameAndSurvivesARestart) {
    // The real level file is copied into the working folder, so BeginGame plays on it.
    test::WriteBytes("lev.png", test::ReadBytes(std::string(GLIMMET_RUN_DIR) + "/Files/291/lev.png"));
    int port = AttachTestJoystick("Pad", 8, false);
    ASSERT_GE(port, 0);
    JoystickCensus();
    // Buttons come 30 after the stick's base: on port 0, button 2 gives 300 + 32 = 332.
    const int code = 50 * (port + 1) + 250 + 30 + 2;
    OpenPanel();
    Hover(Inside(JumpCell1));
    PressJoyButton(port, 2, AtOnce());
    Frame();
    ReleaseJoyButton(port, 2, AtOnce());
    // The pointer leaves the cells, so no cell sees any input while the panel closes.
    Hover({700, 700}); // away from every cell
    TapKey(KeyTab);    // closes the panel and writes the setup file
    Frames(12);
    EXPECT_EQ(KeyBind[BindSlot(ButtonLower, 1)], code);
    EXPECT_FALSE(ControlDown(ButtonLower, 1));
    // ControlDown reads the input at once, with no frame needed in between.
    PressKey(KeyZ, AtOnce());
    EXPECT_FALSE(ControlDown(ButtonLower, 1)) << "the old key no longer jumps";
    ReleaseKey(KeyZ, AtOnce());
    PressJoyButton(port, 2, AtOnce());
    EXPECT_TRUE(ControlDown(ButtonLower, 1));
    ReleaseJoyButton(port, 2, AtOnce());
    EXPECT_FALSE(ControlDown(ButtonLower, 1));

    // A game on the real level: the view settles on the player's room and the player stands on the
    // floor for as long as the button is left alone; pressing it jumps.
    PlayState = 1;
    BeginGame();
    // Over 60 frames with the button left alone, the player never rises.
    for (int frame = 0; frame < 60; frame++) EXPECT_FALSE(GameStepRises()) << "frame " << frame;
    ASSERT_GT(GroundTime, 0) << "standing on the floor";
    // The player's height in pixels: the tile row times the cell size, plus the offset inside the
    // cell.
    const int row = PlayerTY * CellPixels + PlayerOY;
    PressJoyButton(port, 2, AtOnce());
    EXPECT_TRUE(GameStepRises());
    EXPECT_EQ(FallSpeed, -128);
    for (int frame = 0; frame < 5; frame++) GameStepRises();
    EXPECT_LT(PlayerTY * CellPixels + PlayerOY, row) << "the player left the floor";
    ReleaseJoyButton(port, 2, AtOnce());
    PlayState = 0;

    // The defaults come first, so the stick binding found after LoadSetup was read from the setup
    // file.
    SetDefaultBindings();
    ChangeDir(run.FilesPath());
    LoadSetup();
    ChangeDir("291");
    EXPECT_EQ(KeyBind[BindSlot(ButtonLower, 1)], code);
}

TEST_F(Panel, SlidersSnapToTheirEndsAndTheNextSoundUsesTheVolume) {
    test::WriteBytes("001.wav", test::Wav(22050, 1, 16, 2205));
    SfxSound[1] = LoadSound("001.wav");
    ASSERT_NE(SfxSound[1], 0);
    const int slots[3] = {SettingMasterVolume, SettingSoundVolume, SettingMusicVolume};
    struct Case {
        int x, volume;
    };
    // Between the ends, the cases fit a 96-pixel track that starts at x 1000: 40 pixels in gives
    // 40 * 100 / 96 ≈ 41.7, shown as 42, and 48 in gives 50.
    const Case cases[] = {{1000, 0}, {1040, 42}, {1048, 50}, {1096, 100}};
    OpenPanel();
    for (int s = 0; s < 3; s++) {
        for (const Case& c : cases) {
            Hover({c.x, SliderY[s]});
            PressMouse(1, AtOnce());
            Frame();
            ReleaseMouse(1, AtOnce());
            EXPECT_EQ(Setting[static_cast<size_t>(slots[s])], c.volume) << "slider " << s << " at " << c.x;
        }
    }
    // The sound volume at 0 silences the next effect; at 50 it plays.
    Hover({1000, SliderY[1]});
    PressMouse(1, AtOnce());
    Frame();
    ReleaseMouse(1, AtOnce());
    // A sound that plays takes the next slot of the ring, so an unchanged index shows that the
    // effect at volume 0 took none.
    int ring = NextSfxSlot;
    PlaySfx(1, 1, 1, 0);
    EXPECT_EQ(NextSfxSlot, ring);
    Hover({1048, SliderY[1]});
    PressMouse(1, AtOnce());
    Frame();
    ReleaseMouse(1, AtOnce());
    PlaySfx(1, 1, 1, 0);
    EXPECT_TRUE(ChannelPlaying(ChanSlot[static_cast<size_t>(NextSfxSlot)]));
    // Without the button held the slider does not move.
    Hover({1096, SliderY[1]});
    Frame();
    EXPECT_EQ(Setting[SettingSoundVolume], 50);
}

TEST_F(Panel, ResolutionStepsWrapThroughTheModeList) {
    ModeCount = 3;
    ModeW[1] = 800, ModeH[1] = 600;
    ModeW[2] = 1024, ModeH[2] = 768;
    ModeW[3] = 1280, ModeH[3] = 720;
    // The index starts on the last of the three modes, so a step forward has to wrap.
    Setting[SettingModeIndex] = 3;
    OpenPanel();
    Click(ResolutionRow);
    EXPECT_EQ(Setting[SettingModeIndex], 1) << "from the last mode to the first";
    EXPECT_EQ(Setting[SettingWidth], 800);
    EXPECT_EQ(Setting[SettingHeight], 600);
    // Mouse button 2 steps backwards, from the first mode round to the last.
    Click(ResolutionRow, 2);
    EXPECT_EQ(Setting[SettingModeIndex], 3) << "from the first back to the last";
    EXPECT_EQ(Setting[SettingWidth], 1280);
    EXPECT_EQ(Setting[SettingHeight], 720);
    // With the pointer still on the row, Left steps back from 3 to 2 and Up steps forward from 2
    // to 3.
    TapKey(KeyArrowLeft);
    Frame();
    EXPECT_EQ(Setting[SettingModeIndex], 2);
    TapKey(KeyArrowUp);
    Frame();
    EXPECT_EQ(Setting[SettingModeIndex], 3);
    RecordDraws(true);
    Frame();
    EXPECT_TRUE(TextDrawn("1280x720"));
    EXPECT_TRUE(TextDrawn("Small (Bit blurry)"));

    // An index left beyond ModeCount steps to the first mode.
    Setting[SettingModeIndex] = 7; // left over from a longer list
    Click(ResolutionRow);
    EXPECT_EQ(Setting[SettingModeIndex], 1);

    ModeCount = 0;
    Setting[SettingModeIndex] = 2;
    // With no modes, neither click changes the index or the width.
    Click(ResolutionRow);
    Click(ResolutionRow, 2);
    EXPECT_EQ(Setting[SettingModeIndex], 2) << "an empty list steps nowhere";
    EXPECT_EQ(Setting[SettingWidth], 800);
}

TEST_F(Panel, ChoiceRowsStepThroughTheirOptions) {
    // The back end starts at the last of its three options, so one click wraps it to 0.
    Setting[SettingBackend] = 2;
    OpenPanel();
    Click(WindowedRow);
    EXPECT_EQ(Setting[SettingFullscreen], 1);
    Click(WindowedRow);
    EXPECT_EQ(Setting[SettingFullscreen], 0);
    Click({32, 208}); // the back-end row
    EXPECT_EQ(Setting[SettingBackend], 0) << "three options wrap";
    RecordDraws(true);
    Frame();
    EXPECT_TRUE(TextDrawn("OpenGL"));
    EXPECT_TRUE(TextDrawn("Optimum"));
    EXPECT_TRUE(TextDrawn("Windowed"));
    EXPECT_TRUE(TextDrawn("Draw all Frames"));
}

TEST_F(Panel, AudioDriverRowNamesTheDriverAndWraps) {
    // The driver list is saved here and put back at the end, so later tests see the real drivers.
    const std::vector<std::string> offered = AudioDriverNames;
    AudioDriverNames = {"one", "two", "three", "four", "five"};
    // Index 4 is the last of the five names, so the first click wraps it to 0.
    Setting[SettingAudioDriver] = 4;
    OpenPanel();
    RecordDraws(true);
    Frame();
    EXPECT_TRUE(TextDrawn("five"));
    EXPECT_TRUE(TextDrawn("Audio Driver"));
    EXPECT_TRUE(TextDrawn("Changes require a Restart"));
    Click(AudioRow);
    EXPECT_EQ(Setting[SettingAudioDriver], 0);
    Click(AudioRow);
    EXPECT_EQ(Setting[SettingAudioDriver], 1);

    // With no driver names, a click sets 0 and the row shows "AUDIO".
    AudioDriverNames.clear();
    RecordDraws(true);
    Click(AudioRow);
    EXPECT_EQ(Setting[SettingAudioDriver], 0);
    EXPECT_TRUE(TextDrawn("AUDIO"));
    AudioDriverNames = offered;
}

TEST_F(Panel, JoystickNameSwitchesTheStickOffAndOn) {
    int port = AttachTestJoystick("Pad", 4, false);
    ASSERT_GE(port, 0);
    JoystickCensus();
    const int j = port + 1;
    // Port 0 gives j = 1, so 50 + 250 + 31 = 331 is button 1 on this stick.
    KeyBind[BindSlot(ButtonLower, 1)] = 50 * j + 250 + 31;
    PressJoyButton(port, 1, AtOnce());
    EXPECT_TRUE(ControlDown(ButtonLower, 1));
    OpenPanel();
    Click(FirstJoystick);
    EXPECT_EQ(JoyPresent[static_cast<size_t>(j)], 0);
    EXPECT_FALSE(ControlDown(ButtonLower, 1)) << "a switched-off stick holds nothing";
    RecordDraws(true);
    Frame();
    ASSERT_TRUE(TextDrawn("Pad"));
    // A stick switched off is drawn at alpha 0.2.
    EXPECT_FLOAT_EQ(FindTextDraw("Pad")->alpha, 0.2f) << "dimmed";
    Click(FirstJoystick);
    EXPECT_EQ(JoyPresent[static_cast<size_t>(j)], 1);
    EXPECT_TRUE(ControlDown(ButtonLower, 1));
    RecordDraws(true);
    PressJoyButton(port, 0, AtOnce());
    Frame();
    EXPECT_EQ(FindTextDraw("Pad")->r, 255) << "yellow while button 0 is down";
}

// The drawn width of a text record, at its scale.
float DrawnWidth(const DrawRecord& d) {
    SetFont(d.font);
    return static_cast<float>(TextWidth(d.text)) * d.scaleX;
}

TEST_F(Panel, LongTextsStayInsideTheirPlaces) {
    const std::string name = "Extremely Long Joystick Name From The Driver With Every Detail Of Its Maker";
    ASSERT_GE(AttachTestJoystick(name, 4, false), 0);
    JoystickCensus();
    KeyBind[BindSlot(ButtonLower, 1)] = 174; // "Volume Down"
    OpenPanel();
    RecordDraws(true);
    Frame();
    const DrawRecord* stick = nullptr;
    // The stick's name is found by its place, x 1000 and y 250, since the drawn text is not the
    // full name.
    for (const DrawRecord& d : DrawLog)
        if (d.kind == DrawKind::Text && d.x == 1000 && d.y == 250) stick = &d;
    ASSERT_NE(stick, nullptr) << DrawLogText();
    // The drawn text is a prefix of the name, shortened until its right edge is within the area's
    // width.
    EXPECT_EQ(name.rfind(stick->text, 0), 0u) << "the joystick's name is cut: " << stick->text;
    EXPECT_LT(stick->text.size(), name.size());
    EXPECT_LE(stick->x + DrawnWidth(*stick), static_cast<float>(ScreenW));

    const DrawRecord* restart = FindTextDraw("Changes require a Restart");
    ASSERT_NE(restart, nullptr);
    EXPECT_LE(restart->x + DrawnWidth(*restart), static_cast<float>(ScreenW));

    const DrawRecord* key = FindTextDraw("Volume Down");
    ASSERT_NE(key, nullptr);
    // The key's name is scaled down to the 48-pixel cell and still centred on it.
    EXPECT_LE(DrawnWidth(*key), 48.0f) << "a key name fits its cell";
    EXPECT_TRUE(TextCentredOn("Volume Down", JumpCell1.x + 24, JumpCell1.y + 24));
}

// The small display's font is taller than the panel's lines: drawn at full size, two-line labels and
// neighbouring rows ran into one another.
TEST_F(Panel, TallFontIsDrawnNoTallerThanThePanelsLines) {
    SetFont(NamedFont[FontPanel]);
    // Over 19 pixels tall, this font is taller than the panel's lines.
    ASSERT_GT(TextHeight("X"), 19) << "the 800 x 600 display's font";
    OpenPanel();
    RecordDraws(true);
    Frame();
    int texts = 0;
    for (const DrawRecord& d : DrawLog) {
        if (d.kind != DrawKind::Text) continue;
        texts++;
        SetFont(d.font);
        // Each drawn text, at the scale it was drawn with, is at most 19.5 pixels tall.
        EXPECT_LE(static_cast<float>(TextHeight(d.text)) * d.scaleY, 19.5f) << d.text;
    }
    EXPECT_GT(texts, 40);
}

TEST_F(Panel, MouseModeLeavesTheMiddleColumnEmpty) {
    OpenPanel();
    RecordDraws(true);
    Frame();
    // Frame 3 is the key-cell background: 4 players times 8 cells gives 32 draws.
    EXPECT_EQ(CountImageDraws(Icons, 3), 4 * 8) << "eight key cells for each of four players";
    EXPECT_TRUE(TextDrawn("Z"));
    MouseMode = 1;
    RecordDraws(true);
    Frame();
    // In mouse mode, the cells are gone along with their key names and unbound marks.
    EXPECT_EQ(CountImageDraws(Icons, 3), 0);
    EXPECT_FALSE(TextDrawn("?!"));
    EXPECT_FALSE(TextDrawn("Z"));
}

TEST_F(Panel, ApplyWritesTheSetupAndReopensTheDisplay) {
    // A single mode, 1024 x 768, so one click on the row selects it.
    ASSERT_EQ(ModeCount, 1); // the dummy driver offers 1024 x 768 only
    ASSERT_EQ(DisplayW, 800);
    OpenPanel();
    Click(ResolutionRow);
    EXPECT_EQ(Setting[SettingWidth], 1024);
    EXPECT_EQ(Setting[SettingHeight], 768);
    SetImageDrawCost(0.05); // the engine test that runs again ends after two batches
    Click(ApplyButton);
    SetImageDrawCost(0);
    Setting[SettingFrameskip] = 0;
    EXPECT_EQ(SettingsOpen, 0);
    // After Apply, the window is 1024 x 768, and the 4:3 shape gives a drawing area 1280 wide.
    EXPECT_EQ(DisplayW, 1024);
    EXPECT_EQ(Area.windowW, 1024);
    EXPECT_EQ(Area.windowH, 768);
    EXPECT_EQ(ScreenW, 1280);
    EXPECT_NE(Icons, 0);

    auto setup = ReadTextLines(run.FilesPath() + "/Setup.ini");
    ASSERT_TRUE(setup);
    EXPECT_NE(std::find(setup->begin(), setup->end(), "Width=1024"), setup->end());
    EXPECT_NE(std::find(setup->begin(), setup->end(), "Height=768"), setup->end());
    std::vector<std::string> log = run.Log();
    // Two openings are logged, the fixture's and Apply's, and only the second is marked as changed
    // in game.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Applying Graphical Settings"), 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "\tChanged Graphics Mode ingame."), 1);
    EXPECT_FALSE(FileExists("crash.dat"));

    // The panel was closed by Apply and slides back up to -300 within the 12 frames.
    Frames(12);
    EXPECT_EQ(PanelY, -300);
}

TEST_F(Panel, TabAndThePanelWorkOverThePauseMenu) {
    PlayState = 1;
    GameStartTime = Millis();
    Setting[SettingFullscreen] = 0;
    const long start = PresentCount();
    PressKey(KeyEscape, AtOnce());
    // Escape opens the pause menu. Tab at frame 5 of the menu opens the panel over it, the click
    // at frames 22 to 23 toggles the windowed row, and Escape at frame 30 continues the game.
    ReleaseKey(KeyEscape, AtTime(Millis() + 100));
    PressKey(KeyTab, AtFrame(start + 5));
    ReleaseKey(KeyTab, AtFrame(start + 6));
    MoveMouseTo(static_cast<float>(WindowedRow.x), static_cast<float>(WindowedRow.y), AtFrame(start + 20));
    PressMouse(1, AtFrame(start + 22));
    ReleaseMouse(1, AtFrame(start + 23));
    PressKey(KeyEscape, AtFrame(start + 30));
    // Around 15 ms a frame, this release comes after the menu's frame 30, so that press counts.
    ReleaseKey(KeyEscape, AtTime(Millis() + 100 + 40 * 15)); // after the press at frame 30
    RecordDraws(true);
    EXPECT_EQ(ShowFrame(0), 1);
    EXPECT_EQ(SettingsOpen, 1);
    EXPECT_EQ(PanelY, 20);
    EXPECT_EQ(Setting[SettingFullscreen], 1);
    EXPECT_TRUE(TextDrawn("Graphics"));
    EXPECT_TRUE(TextDrawn("Continue"));
    PlayState = 0;
}

} // namespace
} // namespace glimmet
