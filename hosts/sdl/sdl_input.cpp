// Desktop events, the keyboard by DirectInput key code, the relative mouse,
// and the pause while another window has the focus.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

#include "host.h"
#include "key_codes.h"
#include "sdl_controller.h"
#include "sdl_host.h"
#include "sdl_settings.h"
#include "sdl_sound.h"

namespace {

// How long a paused game sleeps between looks at its events. SDL's own wait
// looks every millisecond where the display can't wake it or a controller is
// plugged in, which costs more of a core than a paused game should.
constexpr Uint32 kPauseLookMs = 20;

struct InputState {
    int closeRequests = 0;
    // Counts as the mouse sent them since the previous read, and what the
    // speed multiplier left over of a count, so that slow speeds lose nothing.
    int64_t mouseDx = 0;
    int64_t mouseDy = 0;
    double fractionX = 0;
    double fractionY = 0;
    // SDL's Wayland video reports where the pointer entered the window as a
    // motion, from wherever it last was: a jump of hundreds of counts that no
    // hand made. That motion is the first after the entry.
    bool entryMotionDue = false;
    // The player's pause key, held apart from the focus: the game goes on
    // when it is pressed again and the window has the focus.
    bool pausedByKey = false;
    // Keys whose press the host took: hidden from the game until let go.
    bool taken[SDL_NUM_SCANCODES] = {};
    // Presses that began since the game last read their device: its next read
    // sees them held even when they were let go before it, so that a tap
    // shorter than a frame still counts, once.
    bool pressedSinceRead[SDL_NUM_SCANCODES] = {};
    Uint32 buttonsSinceRead = 0;
    // A new window shows the title first, and the game reads no key until it
    // is over: meanwhile Escape asks to close, as the close button does.
    bool titleShowing = false;
};

InputState g_input;

// DirectInput key codes are the PC keyboard's set-1 scan codes; SDL numbers
// keys by their USB usage. Keys missing here are ones a PC keyboard lacks.
struct KeyCode {
    SDL_Scancode scancode;
    uint8_t dik;
};
constexpr KeyCode kKeyCodes[] = {
    {SDL_SCANCODE_ESCAPE, DIK_ESCAPE},
    {SDL_SCANCODE_1, DIK_1},
    {SDL_SCANCODE_2, DIK_2},
    {SDL_SCANCODE_3, DIK_3},
    {SDL_SCANCODE_4, DIK_4},
    {SDL_SCANCODE_5, DIK_5},
    {SDL_SCANCODE_6, DIK_6},
    {SDL_SCANCODE_7, DIK_7},
    {SDL_SCANCODE_8, DIK_8},
    {SDL_SCANCODE_9, DIK_9},
    {SDL_SCANCODE_0, DIK_0},
    {SDL_SCANCODE_MINUS, DIK_MINUS},
    {SDL_SCANCODE_EQUALS, DIK_EQUALS},
    {SDL_SCANCODE_BACKSPACE, DIK_BACK},
    {SDL_SCANCODE_TAB, DIK_TAB},
    {SDL_SCANCODE_Q, DIK_Q},
    {SDL_SCANCODE_W, DIK_W},
    {SDL_SCANCODE_E, DIK_E},
    {SDL_SCANCODE_R, DIK_R},
    {SDL_SCANCODE_T, DIK_T},
    {SDL_SCANCODE_Y, DIK_Y},
    {SDL_SCANCODE_U, DIK_U},
    {SDL_SCANCODE_I, DIK_I},
    {SDL_SCANCODE_O, DIK_O},
    {SDL_SCANCODE_P, DIK_P},
    {SDL_SCANCODE_LEFTBRACKET, DIK_LBRACKET},
    {SDL_SCANCODE_RIGHTBRACKET, DIK_RBRACKET},
    {SDL_SCANCODE_RETURN, DIK_RETURN},
    {SDL_SCANCODE_LCTRL, DIK_LCONTROL},
    {SDL_SCANCODE_A, DIK_A},
    {SDL_SCANCODE_S, DIK_S},
    {SDL_SCANCODE_D, DIK_D},
    {SDL_SCANCODE_F, DIK_F},
    {SDL_SCANCODE_G, DIK_G},
    {SDL_SCANCODE_H, DIK_H},
    {SDL_SCANCODE_J, DIK_J},
    {SDL_SCANCODE_K, DIK_K},
    {SDL_SCANCODE_L, DIK_L},
    {SDL_SCANCODE_SEMICOLON, DIK_SEMICOLON},
    {SDL_SCANCODE_APOSTROPHE, DIK_APOSTROPHE},
    {SDL_SCANCODE_GRAVE, DIK_GRAVE},
    {SDL_SCANCODE_LSHIFT, DIK_LSHIFT},
    {SDL_SCANCODE_BACKSLASH, DIK_BACKSLASH},
    {SDL_SCANCODE_Z, DIK_Z},
    {SDL_SCANCODE_X, DIK_X},
    {SDL_SCANCODE_C, DIK_C},
    {SDL_SCANCODE_V, DIK_V},
    {SDL_SCANCODE_B, DIK_B},
    {SDL_SCANCODE_N, DIK_N},
    {SDL_SCANCODE_M, DIK_M},
    {SDL_SCANCODE_COMMA, DIK_COMMA},
    {SDL_SCANCODE_PERIOD, DIK_PERIOD},
    {SDL_SCANCODE_SLASH, DIK_SLASH},
    {SDL_SCANCODE_RSHIFT, DIK_RSHIFT},
    {SDL_SCANCODE_KP_MULTIPLY, DIK_MULTIPLY},
    {SDL_SCANCODE_LALT, DIK_LMENU},
    {SDL_SCANCODE_SPACE, DIK_SPACE},
    {SDL_SCANCODE_CAPSLOCK, DIK_CAPITAL},
    {SDL_SCANCODE_F1, DIK_F1},
    {SDL_SCANCODE_F2, DIK_F2},
    {SDL_SCANCODE_F3, DIK_F3},
    {SDL_SCANCODE_F4, DIK_F4},
    {SDL_SCANCODE_F5, DIK_F5},
    {SDL_SCANCODE_F6, DIK_F6},
    {SDL_SCANCODE_F7, DIK_F7},
    {SDL_SCANCODE_F8, DIK_F8},
    {SDL_SCANCODE_F9, DIK_F9},
    {SDL_SCANCODE_F10, DIK_F10},
    {SDL_SCANCODE_NUMLOCKCLEAR, DIK_NUMLOCK},
    {SDL_SCANCODE_SCROLLLOCK, DIK_SCROLL},
    {SDL_SCANCODE_KP_7, DIK_NUMPAD7},
    {SDL_SCANCODE_KP_8, DIK_NUMPAD8},
    {SDL_SCANCODE_KP_9, DIK_NUMPAD9},
    {SDL_SCANCODE_KP_MINUS, DIK_SUBTRACT},
    {SDL_SCANCODE_KP_4, DIK_NUMPAD4},
    {SDL_SCANCODE_KP_5, DIK_NUMPAD5},
    {SDL_SCANCODE_KP_6, DIK_NUMPAD6},
    {SDL_SCANCODE_KP_PLUS, DIK_ADD},
    {SDL_SCANCODE_KP_1, DIK_NUMPAD1},
    {SDL_SCANCODE_KP_2, DIK_NUMPAD2},
    {SDL_SCANCODE_KP_3, DIK_NUMPAD3},
    {SDL_SCANCODE_KP_0, DIK_NUMPAD0},
    {SDL_SCANCODE_KP_PERIOD, DIK_DECIMAL},
    {SDL_SCANCODE_NONUSBACKSLASH, DIK_OEM_102},
    {SDL_SCANCODE_F11, DIK_F11},
    {SDL_SCANCODE_F12, DIK_F12},
    {SDL_SCANCODE_KP_ENTER, DIK_NUMPADENTER},
    {SDL_SCANCODE_RCTRL, DIK_RCONTROL},
    {SDL_SCANCODE_KP_DIVIDE, DIK_DIVIDE},
    {SDL_SCANCODE_PRINTSCREEN, DIK_SYSRQ},
    {SDL_SCANCODE_RALT, DIK_RMENU},
    {SDL_SCANCODE_PAUSE, DIK_PAUSE},
    {SDL_SCANCODE_HOME, DIK_HOME},
    {SDL_SCANCODE_UP, DIK_UP},
    {SDL_SCANCODE_PAGEUP, DIK_PRIOR},
    {SDL_SCANCODE_LEFT, DIK_LEFT},
    {SDL_SCANCODE_RIGHT, DIK_RIGHT},
    {SDL_SCANCODE_END, DIK_END},
    {SDL_SCANCODE_DOWN, DIK_DOWN},
    {SDL_SCANCODE_PAGEDOWN, DIK_NEXT},
    {SDL_SCANCODE_INSERT, DIK_INSERT},
    {SDL_SCANCODE_DELETE, DIK_DELETE},
    {SDL_SCANCODE_LGUI, DIK_LWIN},
    {SDL_SCANCODE_RGUI, DIK_RWIN},
    {SDL_SCANCODE_APPLICATION, DIK_APPS},
};

bool IsGameWindow(Uint32 windowID) {
    SDL_Window* window = sdl_host::Window();
    return window != nullptr && windowID == SDL_GetWindowID(window);
}

// SDL turns Ctrl-C and SIGTERM into a quit event: the game then closes
// through its normal shutdown, as it does for the window's close button.
bool IsCloseRequest(const SDL_Event& event) {
    return event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE);
}

bool IsFocusEvent(const SDL_Event& event, SDL_WindowEventID which) {
    return event.type == SDL_WINDOWEVENT && event.window.event == which && IsGameWindow(event.window.windowID);
}

// The host's own keys, which the game never sees: P and Pause pause, M
// mutes, Alt+Enter and F11 switch between the whole screen and a window,
// F12 saves a screenshot, and in a playback, where the game reads no key of the player's, + and -
// make it faster and slower.
enum class HostKey { None, Pause, Mute, FullScreen, Screenshot, Faster, Slower };

bool InPlayback() { return !sdl_host::Settings().playbackPath.empty(); }

// By the key's meaning in the player's layout, not its place: M is the key
// that reads M.
HostKey HostKeyOf(const SDL_KeyboardEvent& key) {
    switch (key.keysym.sym) {
        case SDLK_PLUS:
        case SDLK_EQUALS:
        case SDLK_KP_PLUS: return InPlayback() ? HostKey::Faster : HostKey::None;
        case SDLK_MINUS:
        case SDLK_KP_MINUS: return InPlayback() ? HostKey::Slower : HostKey::None;
        case SDLK_p:
        case SDLK_PAUSE: return HostKey::Pause;
        case SDLK_m: return HostKey::Mute;
        case SDLK_F11: return HostKey::FullScreen;
        case SDLK_F12: return HostKey::Screenshot;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return (key.keysym.mod & KMOD_ALT) ? HostKey::FullScreen : HostKey::None;
        default: return HostKey::None;
    }
}

std::string SpeedName(double speed) {
    char text[16];
    std::snprintf(text, sizeof text, "%gx", speed);
    return text;
}

// A press of a host key does its work once (a held key repeats nothing) and
// is hidden from the game until the key is let go; true when it was one.
bool TakeHostKey(const SDL_Event& event) {
    if (event.type == SDL_KEYUP) return std::exchange(g_input.taken[event.key.keysym.scancode], false);
    if (event.type != SDL_KEYDOWN) return false;
    HostKey key = HostKeyOf(event.key);
    if (key == HostKey::None) return false;
    g_input.taken[event.key.keysym.scancode] = true;
    if (event.key.repeat) return true;
    switch (key) {
        case HostKey::Pause: g_input.pausedByKey = !g_input.pausedByKey; break;
        case HostKey::Mute:
            sdl_host::SetSoundMuted(!sdl_host::SoundMuted());
            sdl_host::ShowNotice(sdl_host::SoundMuted() ? "Sound off" : "Sound on");
            break;
        case HostKey::FullScreen: sdl_host::ToggleFullScreen(); break;
        case HostKey::Screenshot: sdl_host::SaveScreenshot(); break;
        case HostKey::Faster:
        case HostKey::Slower: {
            double speed = sdl_host::ClockSpeed() * (key == HostKey::Faster ? 2 : 0.5);
            speed = std::clamp(speed, sdl_host::kSlowestPlayback, sdl_host::kFastestPlayback);
            sdl_host::SetClockSpeed(speed);
            host::ReportProblem("playback at " + SpeedName(speed) + " the speed it was played");
            sdl_host::ShowNotice("Playback at " + SpeedName(speed));
            break;
        }
        case HostKey::None: break;
    }
    return true;
}

bool IsQuitKey(const SDL_Event& event) {
    return event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_ESCAPE;
}

// Escape during the title is a close request; the key is the host's until let go.
bool CloseOnTitleEscape(const SDL_Event& event) {
    if (!g_input.titleShowing || !IsQuitKey(event)) return false;
    ++g_input.closeRequests;
    g_input.taken[SDL_SCANCODE_ESCAPE] = true;
    return true;
}

// A key or button pressed for the game, kept for its next read.
bool KeepPress(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN) {
        g_input.pressedSinceRead[event.key.keysym.scancode] = true;
        return true;
    }
    if (event.type == SDL_MOUSEBUTTONDOWN && IsGameWindow(event.button.windowID)) {
        g_input.buttonsSinceRead |= SDL_BUTTON(event.button.button);
        return true;
    }
    return false;
}

// Held now or pressed since the last read, which this read takes.
bool TakeHeld(SDL_Scancode scancode, const Uint8* state, int count) {
    if (scancode == SDL_SCANCODE_UNKNOWN) return false;
    bool pressed = std::exchange(g_input.pressedSinceRead[scancode], false);
    return (pressed || (scancode < count && state[scancode])) && !g_input.taken[scancode];
}

// Where on the keyboard, in the player's layout, a chosen key is.
SDL_Scancode PlaceOf(SDL_Keycode key) {
    return key == SDLK_UNKNOWN ? SDL_SCANCODE_UNKNOWN : SDL_GetScancodeFromKey(key);
}

bool IsRedrawEvent(const SDL_Event& event) {
    return event.type == SDL_WINDOWEVENT && IsGameWindow(event.window.windowID) &&
           (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED);
}

// Paused, by the player's key or by another window taking the focus: no
// frame runs until the key is pressed again with the focus back, or the
// desktop asks the game to close. The clock is held meanwhile, so that the
// game sees no time pass: its next frame moves by the last frame's step and
// the power-up timer does not count the pause. The music plays on. The held
// picture is shown dimmed and marked, by the host, never by the game.
void WaitWhilePaused(bool focused) {
    sdl_host::HoldClock(true);
    sdl_host::ShowPausedPicture(g_input.pausedByKey);
    SDL_Event event;
    bool quitPressed = false;
    while (g_input.closeRequests == 0 && (g_input.pausedByKey || !focused)) {
        if (!SDL_PollEvent(&event)) {
            SDL_Delay(kPauseLookMs);
            continue;
        }
        if (IsCloseRequest(event)) {
            ++g_input.closeRequests;
        } else if (IsFocusEvent(event, SDL_WINDOWEVENT_FOCUS_GAINED)) {
            focused = true;
        } else if (IsFocusEvent(event, SDL_WINDOWEVENT_FOCUS_LOST)) {
            focused = false;
        } else if (CloseOnTitleEscape(event)) {
        } else if (IsQuitKey(event)) {
            // The game goes on at once, reads Escape held, and ends as ever.
            g_input.pausedByKey = false;
            quitPressed = true;
        } else if (IsRedrawEvent(event) || TakeHostKey(event)) {
            sdl_host::ShowPausedPicture(g_input.pausedByKey);
        } else {
            sdl_host::HandleControllerEvent(event);
        }
    }
    sdl_host::HoldClock(false);
    // The devices come back as a fresh acquire gives them: nothing from
    // before, but the Escape that ended the pause.
    sdl_host::ForgetInput();
    g_input.pressedSinceRead[SDL_SCANCODE_ESCAPE] = quitPressed;
}

// The whole counts of a scaled motion; the fraction waits for the next read.
// A motion past what the game's counts can hold stops at their limit.
int32_t TakeWholeCounts(double counts, double* fraction) {
    double total = counts + *fraction;
    if (!std::isfinite(total)) total = 0;
    total = std::clamp(total, double(std::numeric_limits<int32_t>::min()), double(std::numeric_limits<int32_t>::max()));
    double whole = std::trunc(total);
    *fraction = total - whole;
    return int32_t(whole);
}

}  // namespace

namespace host {

void PumpEvents() {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (IsCloseRequest(event)) {
            ++g_input.closeRequests;
        } else if (IsFocusEvent(event, SDL_WINDOWEVENT_FOCUS_LOST)) {
            // The focus that goes with the game's own window, once it is
            // destroyed, names no window of ours; a close already asked for
            // needs no pause before it.
            if (g_input.closeRequests == 0) WaitWhilePaused(false);
        } else if (IsFocusEvent(event, SDL_WINDOWEVENT_ENTER)) {
            // Elsewhere the first motion after an entry is the player's.
            g_input.entryMotionDue = sdl_host::OnWayland();
        } else if (event.type == SDL_MOUSEMOTION) {
            // Motion while another window had the mouse is not the game's.
            if (IsGameWindow(event.motion.windowID) && !std::exchange(g_input.entryMotionDue, false)) {
                g_input.mouseDx += event.motion.xrel;
                g_input.mouseDy += event.motion.yrel;
            }
        } else if (IsRedrawEvent(event)) {
            // The next picture repaints what the window system lost.
            sdl_host::RedrawWholePicture();
        } else if (TakeHostKey(event)) {
            if (g_input.pausedByKey && g_input.closeRequests == 0) WaitWhilePaused(true);
        } else if (!CloseOnTitleEscape(event) && !KeepPress(event)) {
            sdl_host::HandleControllerEvent(event);
        }
    }
    // The window manager's frame arrives as a property change, read while the events are.
    sdl_host::FitWindowToItsFrame();
}

bool TakeCloseRequest() {
    if (g_input.closeRequests == 0) return false;
    --g_input.closeRequests;
    return true;
}

// Every loss of the focus is waited out in PumpEvents and the devices come
// back after it, so none is ever lost for good.
uint32_t FocusLossCount() { return 0; }

void ReadKeyboard(uint8_t keys[256]) {
    for (int i = 0; i < 256; ++i) keys[i] = 0;
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    g_input.titleShowing = false;
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    const sdl_host::DesktopSettings& settings = sdl_host::Settings();
    // The keys chosen for the buttons and the bomb give the game those
    // readings alone, and the bomb's key stands in for Space.
    const SDL_Scancode fire = PlaceOf(settings.fireKey), napalm = PlaceOf(settings.napalmKey),
                       bomb = PlaceOf(settings.bombKey);
    bool bombHeld = TakeHeld(bomb, state, count);
    for (const KeyCode& key : kKeyCodes) {
        if (key.dik == DIK_SPACE || key.scancode == fire || key.scancode == napalm || key.scancode == bomb) continue;
        if (TakeHeld(key.scancode, state, count)) keys[key.dik] = 0x80;
    }
    if (bombHeld) keys[DIK_SPACE] = 0x80;
    // The read of the mouse takes the buttons' keys; a press of any other key
    // not read above is no press for the next read.
    bool firePressed = g_input.pressedSinceRead[fire], napalmPressed = g_input.pressedSinceRead[napalm];
    std::fill(std::begin(g_input.pressedSinceRead), std::end(g_input.pressedSinceRead), false);
    g_input.pressedSinceRead[fire] = firePressed;
    g_input.pressedSinceRead[napalm] = napalmPressed;
    sdl_host::AddControllerKeys(keys);
}

void ReadMouse(int32_t* dx, int32_t* dy, uint8_t buttons[4]) {
    double countsX = double(g_input.mouseDx), countsY = double(g_input.mouseDy);
    g_input.mouseDx = g_input.mouseDy = 0;
    Uint32 pressed = std::exchange(g_input.buttonsSinceRead, 0);
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        pressed |= SDL_GetMouseState(nullptr, nullptr);
        int count = 0;
        const Uint8* state = SDL_GetKeyboardState(&count);
        if (TakeHeld(PlaceOf(sdl_host::Settings().fireKey), state, count)) pressed |= SDL_BUTTON_LMASK;
        if (TakeHeld(PlaceOf(sdl_host::Settings().napalmKey), state, count)) pressed |= SDL_BUTTON_RMASK;
    }
    buttons[0] = (pressed & SDL_BUTTON_LMASK) ? 0x80 : 0;
    buttons[1] = (pressed & SDL_BUTTON_RMASK) ? 0x80 : 0;
    buttons[2] = (pressed & SDL_BUTTON_MMASK) ? 0x80 : 0;
    buttons[3] = 0;
    sdl_host::AddControllerMouse(&countsX, &countsY, buttons);
    double speed = sdl_host::Settings().mouseSpeed;
    *dx = TakeWholeCounts(countsX * speed, &g_input.fractionX);
    *dy = TakeWholeCounts(countsY * speed, &g_input.fractionY);
}

}  // namespace host

namespace sdl_host {

void StartInput() {
    // The counts reach the game as the mouse sent them. SDL would otherwise
    // divide relative motion by the renderer's scale, which changes the ship's
    // speed with the size of the screen; it reads this when the renderer is made.
    SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_SCALING, "0");
    // The device's own motion, not warps of the pointer: those are accelerated
    // and stop at the screen's edge.
    SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_MODE_WARP, "0");
    StartControllers();
}

void ForgetInput() {
    g_input.mouseDx = g_input.mouseDy = 0;
    g_input.fractionX = g_input.fractionY = 0;
    std::fill(std::begin(g_input.pressedSinceRead), std::end(g_input.pressedSinceRead), false);
    g_input.buttonsSinceRead = 0;
    ForgetControllerInput();
}

bool ClosePending() { return g_input.closeRequests > 0; }

void StartTitle() { g_input.titleShowing = true; }

}  // namespace sdl_host
