// A game controller on the desktop host, as SDL's virtual joystick with no
// hardware behind it: it moves and presses exactly as the mouse and the keys do.
#include "sdl_controller.h"

#include <dinput.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "host.h"
#include "sdl_host.h"
#include "sdl_settings.h"

namespace {

class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        sdl_host::UseSettings({});
        std::string why;
        ASSERT_TRUE(sdl_host::StartVideo(&why)) << why;
        int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        pad_ = SDL_JoystickOpen(index);
        ASSERT_NE(pad_, nullptr) << SDL_GetError();
        // Every test starts on song 1, the game's first, whichever song a test before stepped to.
        uint8_t keyboard[256] = {};
        keyboard[DIK_1] = 0x80;
        sdl_host::AddControllerKeys(keyboard);
        sdl_host::ForgetInput();
        Read();
    }
    void TearDown() override {
        if (pad_ != nullptr) SDL_JoystickClose(pad_);
        SDL_JoystickDetachVirtual(0);
    }

    void SetButton(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(pad_, button, down ? 1 : 0);
        host::PumpEvents();
    }
    // Presses and lets go, each seen by SDL, between two of the game's reads.
    void Tap(SDL_GameControllerButton button) {
        SetButton(button, true);
        SetButton(button, false);
    }
    void SetStick(double x, double y) {
        SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX, Sint16(std::lround(x * 32767)));
        SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY, Sint16(std::lround(y * 32767)));
        host::PumpEvents();
    }

    struct Reading {
        int32_t dx, dy;
        uint8_t buttons[4];
        uint8_t keys[256];
        uint32_t clock;
    };
    Reading Read() {
        Reading reading{};
        host::PumpEvents();
        host::ReadKeyboard(reading.keys);
        // Read just before the motion, which is timed from the same clock.
        reading.clock = host::NowMs();
        host::ReadMouse(&reading.dx, &reading.dy, reading.buttons);
        return reading;
    }
    // Counts a millisecond over a stretch of a tenth of a second or less, with
    // the stick held as it is.
    void MeasureSpeed(double* perMsX, double* perMsY) {
        Reading start = Read();
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        Reading end = Read();
        // The host counts at most a tenth of a second a step, however late a
        // loaded machine wakes this thread.
        double elapsed = std::min(double(end.clock - start.clock), 100.0);
        *perMsX = end.dx / elapsed;
        *perMsY = end.dy / elapsed;
    }

    SDL_Joystick* pad_ = nullptr;
};

TEST_F(ControllerTest, ButtonsAreTheMouseButtonsAndTheGamesKeys) {
    struct Case {
        SDL_GameControllerButton button;
        const char* what;
        int mouseButton;
        int key;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_A, "A", 0, -1},
        {SDL_CONTROLLER_BUTTON_B, "B", 1, -1},
        {SDL_CONTROLLER_BUTTON_X, "X", -1, DIK_SPACE},
        {SDL_CONTROLLER_BUTTON_START, "Start", -1, DIK_ESCAPE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetButton(c.button, true);
        Reading held = Read();
        Reading again = Read();
        SetButton(c.button, false);
        Reading released = Read();
        // A press let go before the next read is read held by it, once.
        Tap(c.button);
        Reading tapped = Read();
        Reading afterTap = Read();
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(held.buttons[i], i == c.mouseButton ? 0x80 : 0) << "mouse button " << i;
            EXPECT_EQ(again.buttons[i], held.buttons[i]) << "held, it stays down";
            EXPECT_EQ(released.buttons[i], 0);
            EXPECT_EQ(tapped.buttons[i], held.buttons[i]) << "tapped, mouse button " << i;
            EXPECT_EQ(afterTap.buttons[i], 0) << "after the tap, mouse button " << i;
        }
        for (int key = 0; key < 256; ++key) {
            EXPECT_EQ(held.keys[key], key == c.key ? 0x80 : 0) << "key " << key;
            EXPECT_EQ(released.keys[key], 0) << "key " << key;
            EXPECT_EQ(tapped.keys[key], held.keys[key]) << "tapped, key " << key;
            EXPECT_EQ(afterTap.keys[key], 0) << "after the tap, key " << key;
        }
    }
}

TEST_F(ControllerTest, TheShouldersPressTheNextOrPreviousSongsKeyForOneRead) {
    // From song 1, which the game starts with.
    struct Step {
        SDL_GameControllerButton shoulder;
        int song;
    };
    const Step steps[] = {
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 2}, {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 6},  {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 5},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 6}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "to song " << step.song);
        Tap(step.shoulder);
        Reading pressed = Read();
        Reading after = Read();
        for (int song = 1; song <= 6; ++song) {
            EXPECT_EQ(pressed.keys[DIK_1 + song - 1], song == step.song ? 0x80 : 0) << "key " << song;
            EXPECT_EQ(after.keys[DIK_1 + song - 1], 0) << "key " << song << " one read later";
        }
    }
    // Two presses between reads step twice, as one key.
    Tap(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    Tap(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    Reading twice = Read();
    EXPECT_EQ(twice.keys[DIK_3], 0x80);
    EXPECT_EQ(twice.keys[DIK_2], 0);

    // A song chosen on the keyboard is where the next step starts: with keys 2
    // and 5 down the game plays 5, so the next song is 6.
    uint8_t keyboard[256] = {};
    keyboard[DIK_2] = keyboard[DIK_5] = 0x80;
    sdl_host::AddControllerKeys(keyboard);
    Tap(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    Reading next = Read();
    EXPECT_EQ(next.keys[DIK_6], 0x80);
    EXPECT_EQ(next.keys[DIK_4], 0);
}

TEST_F(ControllerTest, TheStickAndTheDpadMoveFasterWithDeflectionAndFollowTheMouseSpeed) {
    struct Case {
        const char* what;
        double x, y;
        SDL_GameControllerButton dpad;
        double mouseSpeed;
        double perMsX, perMsY;
    };
    // Full deflection is 1.2 counts a millisecond; past the dead zone (0.24)
    // speed grows with the square of the rest of the travel; the d-pad is 0.5.
    const Case cases[] = {
        {"at rest", 0, 0, SDL_CONTROLLER_BUTTON_INVALID, 1, 0, 0},
        {"inside the dead zone", 0.2, 0.1, SDL_CONTROLLER_BUTTON_INVALID, 1, 0, 0},
        {"full right", 1, 0, SDL_CONTROLLER_BUTTON_INVALID, 1, 1.2, 0},
        {"full up", 0, -1, SDL_CONTROLLER_BUTTON_INVALID, 1, 0, -1.2},
        {"halfway past the dead zone", 0.62, 0, SDL_CONTROLLER_BUTTON_INVALID, 1, 0.3, 0},
        {"full right at half the mouse speed", 1, 0, SDL_CONTROLLER_BUTTON_INVALID, 0.5, 0.6, 0},
        {"d-pad left", 0, 0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1, -0.5, 0},
        {"d-pad down at twice the mouse speed", 0, 0, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 2, 0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sdl_host::DesktopSettings settings;
        settings.mouseSpeed = c.mouseSpeed;
        sdl_host::UseSettings(settings);
        SetStick(c.x, c.y);
        if (c.dpad != SDL_CONTROLLER_BUTTON_INVALID) SetButton(c.dpad, true);
        double perMsX = 0, perMsY = 0;
        MeasureSpeed(&perMsX, &perMsY);
        // A count of the truncated fraction either way over 60 ms or more.
        EXPECT_NEAR(perMsX, c.perMsX, 0.04);
        EXPECT_NEAR(perMsY, c.perMsY, 0.04);
        if (c.dpad != SDL_CONTROLLER_BUTTON_INVALID) SetButton(c.dpad, false);
    }
    SetStick(0, 0);
}

TEST_F(ControllerTest, AFirstReadAfterALongGapMovesByATenthOfASecondAtMost) {
    SetStick(1, 0);
    Read();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    Reading late = Read();
    EXPECT_LE(late.dx, 121) << "1.2 counts a millisecond for 100 ms";
    EXPECT_GE(late.dx, 119);
    SetStick(0, 0);
}

}  // namespace
