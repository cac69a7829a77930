// The desktop host's input on SDL's dummy video driver, with events pushed
// into SDL's queue as the desktop would send them and a virtual controller:
// the mouse's counts at any screen size, the speed multiplier, the pause
// while another window has the focus, close requests during the title's
// sleeps and of Escape there, presses shorter than a frame, the keys chosen
// for the buttons and the bomb, and the game controller.
#include <dinput.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

#include "host.h"
#include "sdl_host.h"
#include "sdl_settings.h"

namespace {

using Clock = std::chrono::steady_clock;

LRESULT CALLBACK PlainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

int64_t MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Ctrl-C as a terminal hands it to the game it starts, before SDL first looks:
// a shell that starts these tests in the background hands it ignored, and SDL
// leaves an ignored signal ignored, so the close by Ctrl-C would never come.
[[maybe_unused]] const bool kInterruptAsATerminalGivesIt = std::signal(SIGINT, SIG_DFL) != SIG_ERR;

// The game's window and display, opened the way the game opens them; full
// screen on the dummy driver's 1024 x 768 desktop scales the picture by 1.28.
class DesktopInputTest : public ::testing::Test {
protected:
    // The title is over once the game first reads the keyboard; a test of the
    // title leaves it showing.
    void Open(const sdl_host::DesktopSettings& settings = {}, bool titleOver = true) {
        sdl_host::UseSettings(settings);
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = PlainWindowProc;
        windowClass.lpszClassName = "INPUTTESTCLASS";
        RegisterClassExA(&windowClass);
        hwnd_ = CreateWindowExA(0, "INPUTTESTCLASS", "Orvane", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
        std::string why;
        ASSERT_TRUE(host::OpenDisplay(800, 600, &why)) << why;
        host::PumpEvents();
        if (titleOver) Read();
    }

    void TearDown() override { Close(); }
    void Close() {
        if (hwnd_ == nullptr) return;
        host::CloseDisplay();
        DestroyWindow(hwnd_);
        hwnd_ = nullptr;
    }

    Uint32 WindowId() const { return SDL_GetWindowID(sdl_host::Window()); }

    void PushMotion(int dx, int dy, Uint32 windowId) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = windowId;
        event.motion.xrel = dx;
        event.motion.yrel = dy;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    void PushWindowEvent(SDL_WindowEventID which) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = Uint8(which);
        event.window.windowID = WindowId();
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    void PushKey(Uint32 type, SDL_Scancode scancode, SDL_Keycode key) {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = WindowId();
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    // A press and its release, both before the next read: SDL's own state of
    // the keys and buttons never shows it held.
    void PushTap(SDL_Scancode scancode, SDL_Keycode key) {
        PushKey(SDL_KEYDOWN, scancode, key);
        PushKey(SDL_KEYUP, scancode, key);
    }
    void PushClick(Uint8 button) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event event{};
            event.type = type;
            event.button.windowID = WindowId();
            event.button.button = button;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            ASSERT_EQ(SDL_PushEvent(&event), 1);
        }
    }
    static void PushQuit() {
        SDL_Event event{};
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
    }

    struct Reading {
        int32_t dx, dy;
        uint8_t buttons[4];
        uint8_t keys[256];
    };
    Reading Read() {
        Reading reading{};
        host::PumpEvents();
        host::ReadKeyboard(reading.keys);
        host::ReadMouse(&reading.dx, &reading.dy, reading.buttons);
        return reading;
    }

    HWND hwnd_ = nullptr;
};

TEST_F(DesktopInputTest, EachCountIsOnePixelAtEveryScaleOfThePicture) {
    for (bool windowed : {false, true}) {
        SCOPED_TRACE(windowed ? "windowed" : "full screen");
        sdl_host::DesktopSettings settings;
        settings.windowed = windowed;
        Open(settings);
        int w = 0, h = 0;
        SDL_GetWindowSize(sdl_host::Window(), &w, &h);
        PushMotion(100, -100, WindowId());
        PushMotion(3, 1, WindowId());
        Reading reading = Read();
        EXPECT_EQ(reading.dx, 103) << "window " << w << " x " << h;
        EXPECT_EQ(reading.dy, -99);
        // A still mouse gives nothing; motion that belonged to no window of the game is not its.
        PushMotion(40, 40, 0);
        reading = Read();
        EXPECT_EQ(reading.dx, 0);
        EXPECT_EQ(reading.dy, 0);
        Close();
    }
}

TEST_F(DesktopInputTest, TheSpeedMultipliesTheCountsAndKeepsTheirFractions) {
    struct Case {
        double speed;
        std::vector<int> counts;
        std::vector<int32_t> moved;
    };
    const int32_t kMost = std::numeric_limits<int32_t>::max();
    const Case cases[] = {
        {1.0, {100, -37, 1, 0}, {100, -37, 1, 0}},
        {0.25, {1, 1, 1, 1, 1, 1, 1, 1}, {0, 0, 0, 1, 0, 0, 0, 1}},
        {0.25, {-1, -1, -1, -1}, {0, 0, 0, -1}},
        {2.5, {1, 1, 3}, {2, 3, 7}},
        {1.5, {3, -3}, {4, -4}},
        // Far past what a count can hold: the motion stops at the limit.
        {1e12, {100}, {kMost}},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed);
        sdl_host::DesktopSettings settings;
        settings.mouseSpeed = c.speed;
        sdl_host::UseSettings(settings);
        // A fresh start for each case: a focus loss and its return drop what was left over.
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        Read();
        for (size_t i = 0; i < c.counts.size(); ++i) {
            PushMotion(c.counts[i], -c.counts[i], WindowId());
            Reading reading = Read();
            EXPECT_EQ(reading.dx, c.moved[i]) << "read " << i;
            EXPECT_EQ(reading.dy, c.moved[i] == kMost ? std::numeric_limits<int32_t>::min() : -c.moved[i])
                << "read " << i;
        }
    }
}

// A display closed and opened again starts as the first one did: what a slow
// speed left over of a count before is not added to the first motion after.
TEST_F(DesktopInputTest, ADisplayOpenedAgainStartsWithoutTheFractionsLeftBefore) {
    sdl_host::DesktopSettings slow;
    slow.mouseSpeed = 0.5;
    Open(slow);
    PushMotion(1, -1, WindowId());
    Reading halves = Read();
    EXPECT_EQ(halves.dx, 0);
    EXPECT_EQ(halves.dy, 0);
    Close();
    Open();
    PushMotion(-99, 99, WindowId());
    Reading moved = Read();
    EXPECT_EQ(moved.dx, -99);
    EXPECT_EQ(moved.dy, 99);
}

TEST_F(DesktopInputTest, AnotherWindowsFocusPausesWithTheClockHeldAndTheDevicesKept) {
    Open();
    LPDIRECTINPUT8A input = nullptr;
    ASSERT_EQ(DirectInput8Create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                 reinterpret_cast<LPVOID*>(&input), nullptr),
              DI_OK);
    LPDIRECTINPUTDEVICE8A mouse = nullptr;
    ASSERT_EQ(input->CreateDevice(GUID_SysMouse, &mouse, nullptr), DI_OK);
    ASSERT_EQ(mouse->SetDataFormat(&c_dfDIMouse), DI_OK);
    ASSERT_EQ(mouse->SetCooperativeLevel(hwnd_, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    DIMOUSESTATE state{};

    // The focus comes back after 300 ms; what the mouse did meanwhile was in another window.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    std::thread desktop([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        PushMotion(50, 50, WindowId());
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    });
    uint32_t clockBefore = host::NowMs();
    Clock::time_point start = Clock::now();
    EXPECT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK) << "the devices are the game's again";
    desktop.join();
    EXPECT_GE(MsSince(start), 300) << "the read waited for the focus";
    EXPECT_LT(host::NowMs() - clockBefore, 100u) << "the game's clock stood still meanwhile";
    EXPECT_EQ(state.lX, 0);
    EXPECT_EQ(state.lY, 0);
    EXPECT_FALSE(host::TakeCloseRequest());

    // The clock runs on from where it stopped.
    clockBefore = host::NowMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_GE(host::NowMs() - clockBefore, 50u);

    // A close from the desktop ends the pause, and the read still succeeds, so
    // that the game meets the close in its message loop.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    std::thread closer([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        PushQuit();
    });
    clockBefore = host::NowMs();
    EXPECT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
    closer.join();
    EXPECT_LT(host::NowMs() - clockBefore, 100u);
    EXPECT_TRUE(host::TakeCloseRequest());
    mouse->Unacquire();
    mouse->Release();
    input->Release();
}

TEST_F(DesktopInputTest, ACloseRequestCutsTheTitlesSleepsShort) {
    Open();
    Clock::time_point start = Clock::now();
    host::SleepMs(60);
    EXPECT_GE(MsSince(start), 59) << "with no close the sleep is whole, to the clock's millisecond";

    // Ctrl-C and SIGTERM reach the game as SDL's quit event.
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGTERM");
        std::raise(signal);
        start = Clock::now();
        host::SleepMs(2600);
        host::SleepMs(2800);
        EXPECT_LT(MsSince(start), 250);
        EXPECT_TRUE(host::TakeCloseRequest());
        EXPECT_FALSE(host::TakeCloseRequest());
    }
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    start = Clock::now();
    host::SleepMs(2600);
    EXPECT_LT(MsSince(start), 250) << "the window's close button";
    EXPECT_TRUE(host::TakeCloseRequest());
}

// A tap, however short, is read held by the next read and by that one only;
// the keys chosen for the buttons and the bomb give those readings alone.
TEST_F(DesktopInputTest, ATapBetweenTwoReadsIsReadHeldOnce) {
    enum class Tap { Key, Button };
    struct Case {
        const char* what;
        sdl_host::DesktopSettings settings;
        Tap tap;
        SDL_Scancode scancode;
        SDL_Keycode key;
        Uint8 button;
        std::vector<int> keys;     // the DirectInput keys read held
        std::vector<int> buttons;  // the mouse's buttons read held
    };
    sdl_host::DesktopSettings chosen;
    chosen.fireKey = SDLK_LCTRL;
    chosen.napalmKey = SDLK_LALT;
    chosen.bombKey = SDLK_b;
    const Case cases[] = {
        {"a song's key", {}, Tap::Key, SDL_SCANCODE_2, SDLK_2, 0, {DIK_2}, {}},
        {"Escape in play", {}, Tap::Key, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, {DIK_ESCAPE}, {}},
        {"Space, the bomb", {}, Tap::Key, SDL_SCANCODE_SPACE, SDLK_SPACE, 0, {DIK_SPACE}, {}},
        {"the left button", {}, Tap::Button, SDL_SCANCODE_UNKNOWN, 0, SDL_BUTTON_LEFT, {}, {0}},
        {"the right button", {}, Tap::Button, SDL_SCANCODE_UNKNOWN, 0, SDL_BUTTON_RIGHT, {}, {1}},
        {"the fire key", chosen, Tap::Key, SDL_SCANCODE_LCTRL, SDLK_LCTRL, 0, {}, {0}},
        {"the napalm key", chosen, Tap::Key, SDL_SCANCODE_LALT, SDLK_LALT, 0, {}, {1}},
        {"the bomb key", chosen, Tap::Key, SDL_SCANCODE_B, SDLK_b, 0, {DIK_SPACE}, {}},
        {"Space once another key is the bomb", chosen, Tap::Key, SDL_SCANCODE_SPACE, SDLK_SPACE, 0, {}, {}},
        {"a host key", {}, Tap::Key, SDL_SCANCODE_M, SDLK_m, 0, {}, {}},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sdl_host::UseSettings(c.settings);
        if (c.tap == Tap::Key)
            PushTap(c.scancode, c.key);
        else
            PushClick(c.button);
        Reading reading = Read();
        for (int code = 0; code < 256; ++code) {
            bool wanted = std::find(c.keys.begin(), c.keys.end(), code) != c.keys.end();
            EXPECT_EQ(reading.keys[code], wanted ? 0x80 : 0) << "key " << code;
        }
        for (int button = 0; button < 4; ++button) {
            bool wanted = std::find(c.buttons.begin(), c.buttons.end(), button) != c.buttons.end();
            EXPECT_EQ(reading.buttons[button], wanted ? 0x80 : 0) << "button " << button;
        }
        reading = Read();
        EXPECT_EQ(std::count(std::begin(reading.keys), std::end(reading.keys), 0x80), 0) << "the read after";
        EXPECT_EQ(std::count(std::begin(reading.buttons), std::end(reading.buttons), 0x80), 0) << "the read after";
    }
    // M muted the sound above; the next test hears it again.
    PushTap(SDL_SCANCODE_M, SDLK_m);
    Read();
}

// Escape during the title closes as the close button does, and the game never
// reads it held; once the game has read the keyboard it is the game's key.
TEST_F(DesktopInputTest, EscapeDuringTheTitleIsACloseRequest) {
    Open({}, false);
    PushTap(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    Clock::time_point start = Clock::now();
    host::SleepMs(2600);
    EXPECT_LT(MsSince(start), 250) << "the title's sleep is cut short";
    EXPECT_TRUE(host::TakeCloseRequest());
    EXPECT_FALSE(host::TakeCloseRequest());
    Reading reading = Read();
    EXPECT_EQ(reading.keys[DIK_ESCAPE], 0);

    PushTap(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    reading = Read();
    EXPECT_EQ(reading.keys[DIK_ESCAPE], 0x80);
    EXPECT_FALSE(host::TakeCloseRequest());

    // A new window shows its title again.
    Close();
    Open({}, false);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    host::PumpEvents();
    EXPECT_TRUE(host::TakeCloseRequest());
    PushKey(SDL_KEYUP, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    Read();
}

}  // namespace
