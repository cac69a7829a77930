// Desktop events, the keyboard by DirectInput key code, the relative mouse,
// and the pause while another window has the focus.
#include <algorithm>
#include <cmath>
#include <limits>

#include "host.h"
#include "sdl_controller.h"
#include "sdl_host.h"
#include "sdl_settings.h"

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
};

InputState g_input;

// DirectInput key codes are the PC keyboard's set-1 scan codes; SDL numbers
// keys by their USB usage. Keys missing here are ones a PC keyboard lacks.
struct KeyCode {
    SDL_Scancode scancode;
    uint8_t dik;
};
constexpr KeyCode kKeyCodes[] = {
    {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09}, {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18}, {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26}, {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_LSHIFT, 0x2A}, {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32}, {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35}, {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38}, {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A}, {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F2, 0x3C}, {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E}, {SDL_SCANCODE_F5, 0x3F}, {SDL_SCANCODE_F6, 0x40}, {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42}, {SDL_SCANCODE_F9, 0x43}, {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45}, {SDL_SCANCODE_SCROLLLOCK, 0x46}, {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49}, {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B}, {SDL_SCANCODE_KP_5, 0x4C}, {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E}, {SDL_SCANCODE_KP_1, 0x4F}, {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51}, {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56}, {SDL_SCANCODE_F11, 0x57}, {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_RCTRL, 0x9D}, {SDL_SCANCODE_KP_DIVIDE, 0xB5},
    {SDL_SCANCODE_PRINTSCREEN, 0xB7}, {SDL_SCANCODE_RALT, 0xB8}, {SDL_SCANCODE_PAUSE, 0xC5},
    {SDL_SCANCODE_HOME, 0xC7}, {SDL_SCANCODE_UP, 0xC8}, {SDL_SCANCODE_PAGEUP, 0xC9},
    {SDL_SCANCODE_LEFT, 0xCB}, {SDL_SCANCODE_RIGHT, 0xCD}, {SDL_SCANCODE_END, 0xCF},
    {SDL_SCANCODE_DOWN, 0xD0}, {SDL_SCANCODE_PAGEDOWN, 0xD1}, {SDL_SCANCODE_INSERT, 0xD2},
    {SDL_SCANCODE_DELETE, 0xD3}, {SDL_SCANCODE_LGUI, 0xDB}, {SDL_SCANCODE_RGUI, 0xDC},
    {SDL_SCANCODE_APPLICATION, 0xDD},
};

bool IsGameWindow(Uint32 windowID) {
    SDL_Window* window = sdl_host::Window();
    return window != nullptr && windowID == SDL_GetWindowID(window);
}

// SDL turns Ctrl-C and SIGTERM into a quit event: the game then closes
// through its normal shutdown, as it does for the window's close button.
bool IsCloseRequest(const SDL_Event& event) {
    return event.type == SDL_QUIT ||
           (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE);
}

bool IsFocusEvent(const SDL_Event& event, SDL_WindowEventID which) {
    return event.type == SDL_WINDOWEVENT && event.window.event == which && IsGameWindow(event.window.windowID);
}

// Another window took the focus: no frame runs until it comes back or the
// desktop asks the game to close. The clock is held meanwhile, so that the
// game sees no time pass: its next frame moves by the last frame's step and
// the power-up timer does not count the pause. The music plays on.
void WaitForFocus() {
    sdl_host::HoldClock(true);
    SDL_Event event;
    while (g_input.closeRequests == 0) {
        if (!SDL_PollEvent(&event)) {
            SDL_Delay(kPauseLookMs);
            continue;
        }
        if (IsCloseRequest(event))
            ++g_input.closeRequests;
        else if (IsFocusEvent(event, SDL_WINDOWEVENT_FOCUS_GAINED))
            break;
        else
            sdl_host::HandleControllerEvent(event);
    }
    sdl_host::HoldClock(false);
    // The devices come back as a fresh acquire gives them: nothing from before.
    g_input.mouseDx = g_input.mouseDy = 0;
    g_input.fractionX = g_input.fractionY = 0;
    sdl_host::ForgetControllerInput();
}

// The whole counts of a scaled motion; the fraction waits for the next read.
// A motion past what the game's counts can hold stops at their limit.
int32_t TakeWholeCounts(double counts, double* fraction) {
    double total = counts + *fraction;
    if (!std::isfinite(total)) total = 0;
    total = std::clamp(total, double(std::numeric_limits<int32_t>::min()),
                       double(std::numeric_limits<int32_t>::max()));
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
            if (g_input.closeRequests == 0) WaitForFocus();
        } else if (event.type == SDL_MOUSEMOTION) {
            // Motion while another window had the mouse is not the game's.
            if (IsGameWindow(event.motion.windowID)) {
                g_input.mouseDx += event.motion.xrel;
                g_input.mouseDy += event.motion.yrel;
            }
        } else {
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
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    for (const KeyCode& key : kKeyCodes)
        if (key.scancode < count && state[key.scancode]) keys[key.dik] = 0x80;
    sdl_host::AddControllerKeys(keys);
}

void ReadMouse(int32_t* dx, int32_t* dy, uint8_t buttons[4]) {
    double countsX = double(g_input.mouseDx), countsY = double(g_input.mouseDy);
    g_input.mouseDx = g_input.mouseDy = 0;
    Uint32 pressed = SDL_WasInit(SDL_INIT_EVENTS) ? SDL_GetMouseState(nullptr, nullptr) : 0;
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

bool ClosePending() { return g_input.closeRequests > 0; }

}  // namespace sdl_host
