// The web host: the page's canvas, the browser's input events and clock. The
// game's loop blocks as it does everywhere; built with Asyncify, the flip and
// Sleep hand control back to the browser until the next animation frame or
// the end of the sleep, and events arrive meanwhile.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "host.h"
#include "injected_faults.h"
#include "key_codes.h"
#include "program_name.h"
#include "web_pads.h"
#include "web_page.h"

namespace {

constexpr uint8_t kDown = 0x80;
constexpr int kLeftButton = 0;
constexpr int kRightButton = 2;
// WebKit hands the page the Escape that drops the pointer lock, as a keydown
// before the lock's change; an Escape this soon after the lock went is taken
// as that same press too, in whichever order a browser sends the two.
constexpr double kBrowserEscapeMs = 250;

struct Input {
    uint8_t keys[256] = {};
    // A key pressed and let go between two reads still counts as down once.
    uint8_t pressedSinceRead[256] = {};
    double dx = 0;
    double dy = 0;
    uint8_t buttons[4] = {};
    // The on-screen buttons' presses, like the keys': a tap between two reads counts once.
    uint8_t buttonsPressedSinceRead[4] = {};
};

struct WebState {
    Input input;
    // The game's clock stands still while the page waits for the first click,
    // while it is hidden or out of focus, and from a lost pointer lock (or a
    // phone turned upright) until the click or tap that goes on, so the game
    // sees no time pass.
    bool started = false;
    bool hidden = false;
    bool focused = true;
    bool pausedUntilClick = false;
    bool ended = false;
    // When the pointer lock was last lost; -infinity before it ever was.
    double lockLostMs = -INFINITY;
    double heldMs = 0;
    double heldSince = 0;
    bool holding = true;
    double originMs = 0;
    // The picture the canvas shows, as the game drew it and as RGBA: only
    // what changes from one flip to the next is converted and put on the canvas.
    host::HeldPicture shown;
    std::vector<uint32_t> rgba;
};

WebState g_web;

bool ShouldHold() { return !g_web.started || g_web.hidden || !g_web.focused || g_web.pausedUntilClick; }

// Called after any change that may start or end a hold.
void UpdateHold() {
    double now = emscripten_get_now();
    bool hold = ShouldHold();
    if (hold && !g_web.holding) g_web.heldSince = now;
    if (!hold && g_web.holding) {
        g_web.heldMs += now - g_web.heldSince;
        web_page::Resume();
    }
    g_web.holding = hold;
    if (hold) {
        // Nothing held down survives a pause: the key-up may never come.
        std::memset(g_web.input.keys, 0, sizeof g_web.input.keys);
        std::memset(g_web.input.buttons, 0, sizeof g_web.input.buttons);
        web_pads::Forget();
    }
}

double GameTimeMs() {
    double now = g_web.holding ? g_web.heldSince : emscripten_get_now();
    return now - g_web.heldMs;
}

// Browser key codes to DirectInput's; only the keys the game reads.
int DirectInputCode(const char* code) {
    struct Mapping {
        const char* browser;
        int directInput;
    };
    static const Mapping kMappings[] = {
        {"Escape", DIK_ESCAPE}, {"Digit1", DIK_1}, {"Digit2", DIK_2}, {"Digit3", DIK_3},
        {"Digit4", DIK_4},      {"Digit5", DIK_5}, {"Digit6", DIK_6}, {"Space", DIK_SPACE},
    };
    for (const Mapping& mapping : kMappings)
        if (std::strcmp(code, mapping.browser) == 0) return mapping.directInput;
    return -1;
}

// The first click or touch is the gesture that lets the page play sound.
void Begin() {
    g_web.started = true;
    web_page::Start();
    UpdateHold();
}

// Holds a game in play under the paused card until a click or a tap.
void PauseUntilClick() {
    if (!g_web.started || g_web.ended || g_web.pausedUntilClick) return;
    g_web.pausedUntilClick = true;
    web_page::ShowPaused();
    UpdateHold();
}

// Play goes on after a lost lock; the paused card goes.
void GoOn() {
    g_web.pausedUntilClick = false;
    web_page::HidePaused();
    UpdateHold();
}

bool PointerLocked() {
    EmscriptenPointerlockChangeEvent lock;
    return emscripten_get_pointerlock_status(&lock) == EMSCRIPTEN_RESULT_SUCCESS && lock.isActive;
}

// The Escape that makes the browser hand the mouse back: pressed with the lock
// held, or arriving just as the lock went.
bool IsBrowsersEscape() { return PointerLocked() || emscripten_get_now() - g_web.lockLostMs < kBrowserEscapeMs; }

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void*) {
    int code = DirectInputCode(event->code);
    if (code < 0) return EM_FALSE;
    if (code == DIK_ESCAPE && type == EMSCRIPTEN_EVENT_KEYDOWN && !event->repeat) {
        // The browser's own Escape only hands the mouse back and pauses; the
        // next one, which the page gets with the lock long gone, ends the game
        // as on the desktop.
        if (IsBrowsersEscape()) {
            // A browser that kept the lock after handing the page its Escape
            // gives it up now, so that the next Escape can end the game.
            web_page::ExitPointerLock();
            PauseUntilClick();
            return EM_TRUE;
        }
        if (g_web.pausedUntilClick) GoOn();
    }
    if (!ShouldHold()) {
        bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
        g_web.input.keys[code] = down ? kDown : 0;
        if (down) g_web.input.pressedSinceRead[code] = kDown;
    }
    return EM_TRUE;
}

EM_BOOL OnMouseMove(int, const EmscriptenMouseEvent* event, void*) {
    if (ShouldHold()) return EM_TRUE;
    bool locked = PointerLocked();
    // Under pointer lock the motion is the mouse's own counts, one for one.
    // Without it the pointer's motion over the canvas is scaled to the
    // picture, so the ship keeps up with the pointer.
    double scale = locked ? 1.0 : web_page::PictureScale();
    g_web.input.dx += event->movementX * scale;
    g_web.input.dy += event->movementY * scale;
    return EM_TRUE;
}

EM_BOOL OnMouseButton(int type, const EmscriptenMouseEvent* event, void*) {
    int index = event->button == kLeftButton ? 0 : event->button == kRightButton ? 1 : -1;
    if (index < 0) return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && !g_web.started) {
        Begin();
        web_page::RequestPointerLock();
        return EM_TRUE;
    }
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        if (!PointerLocked()) web_page::RequestPointerLock();
        if (g_web.pausedUntilClick) {
            // The click that goes on is not a shot; where the lock is refused
            // this time, the pointer steers.
            GoOn();
            return EM_TRUE;
        }
    }
    if (!ShouldHold()) g_web.input.buttons[index] = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? kDown : 0;
    return EM_TRUE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    g_web.hidden = event->hidden != 0;
    UpdateHold();
    return EM_FALSE;
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void*) {
    g_web.focused = type == EMSCRIPTEN_EVENT_FOCUS;
    UpdateHold();
    return EM_FALSE;
}

// The browser takes pointer lock away on its own Escape (and swallows the key),
// on a tab or window switch: each pauses the game as a lost focus does on the
// desktop, until a click takes the lock again.
EM_BOOL OnPointerLockChange(int, const EmscriptenPointerlockChangeEvent* event, void*) {
    // Taken again some other way than by a click on the picture (the
    // fullscreen button): play goes on all the same.
    if (event->isActive && g_web.pausedUntilClick) GoOn();
    if (!event->isActive) {
        g_web.lockLostMs = emscripten_get_now();
        PauseUntilClick();
    }
    return EM_FALSE;
}

void ListenToThePage() {
    const char* canvas = "#canvas";
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
    emscripten_set_mousemove_callback(canvas, nullptr, EM_TRUE, OnMouseMove);
    emscripten_set_mousedown_callback(canvas, nullptr, EM_TRUE, OnMouseButton);
    emscripten_set_mouseup_callback(canvas, nullptr, EM_TRUE, OnMouseButton);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, OnVisibility);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnFocus);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnFocus);
    emscripten_set_pointerlockchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, OnPointerLockChange);
}

uint32_t Expand565(uint16_t pixel) {
    uint32_t r = (pixel >> 11) & 0x1F, g = (pixel >> 5) & 0x3F, b = pixel & 0x1F;
    r = r << 3 | r >> 2;
    g = g << 2 | g >> 4;
    b = b << 3 | b >> 2;
    // ImageData's bytes are R, G, B, A in memory order.
    return 0xFF000000u | b << 16 | g << 8 | r;
}

}  // namespace

namespace host {

uint32_t NowMs() { return uint32_t(int64_t(std::floor(g_web.originMs + GameTimeMs()))); }

void SleepMs(uint32_t milliseconds) {
    double until = GameTimeMs() + milliseconds;
    // The clock is held while the page is paused, and the sleep lasts that much longer.
    while (GameTimeMs() < until || ShouldHold()) {
        if (ShouldHold()) {
            web_page::AwaitResume();
            continue;
        }
        double left = until - GameTimeMs();
        emscripten_sleep(unsigned(std::ceil(left < 1 ? 1 : left)));
    }
}

void CreateMainWindow(const char* caption, int width, int height, const IconImage*) {
    web_page::SetTitle(caption);
    web_page::SetPictureSize(width, height);
}
void DestroyMainWindow() {}
void SetCursorVisible(bool visible) { web_page::SetCursorVisible(visible); }

bool OpenDisplay(int width, int height, std::string*) {
    web_page::SetPictureSize(width, height);
    return true;
}

void Present(const uint16_t* pixels, int width, int height, const PictureChanges& changes) {
    g_web.rgba.resize(size_t(width) * size_t(height));
    const std::vector<host::PictureRect>& parts = g_web.shown.Take(pixels, width, height, changes);
    for (const host::PictureRect& part : parts)
        for (int y = part.y; y < part.y + part.height; ++y) {
            const size_t start = size_t(y) * size_t(width) + size_t(part.x);
            for (size_t i = start; i < start + size_t(part.width); ++i) g_web.rgba[i] = Expand565(pixels[i]);
        }
    web_page::ShowPicture(g_web.rgba.data(), width, height, parts);
    // Until the next animation frame due at the cadence; the whole pause when
    // held, woken by the event that ends it rather than by every animation frame.
    web_page::AwaitFrame();
    while (ShouldHold()) web_page::AwaitResume();
}

void CloseDisplay() {}
void PumpEvents() {}
bool TakeCloseRequest() { return false; }
// The page pauses instead of taking the devices away: the game never sees a focus loss.
uint32_t FocusLossCount() { return 0; }

void ReadKeyboard(uint8_t keys[256]) {
    for (int i = 0; i < 256; ++i) {
        keys[i] = g_web.input.keys[i] | g_web.input.pressedSinceRead[i];
        g_web.input.pressedSinceRead[i] = 0;
    }
    web_pads::AddKeys(keys);
}

void ReadMouse(int32_t* dx, int32_t* dy, uint8_t buttons[4]) {
    for (int i = 0; i < 4; ++i) {
        buttons[i] = g_web.input.buttons[i] | g_web.input.buttonsPressedSinceRead[i];
        g_web.input.buttonsPressedSinceRead[i] = 0;
    }
    web_pads::AddMouse(&g_web.input.dx, &g_web.input.dy, buttons);
    // Whole counts go to the game; the scaled remainder waits for the next read.
    double wholeX = std::trunc(g_web.input.dx), wholeY = std::trunc(g_web.input.dy);
    *dx = int32_t(wholeX);
    *dy = int32_t(wholeY);
    g_web.input.dx -= wholeX;
    g_web.input.dy -= wholeY;
}

int ShowMessageBox(const char* caption, const char* text) {
    web_page::ShowMessage(caption, text);
    return 1;  // IDOK
}

void ReportProblem(const std::string& line) { web_page::ReportProblem(Reported(line).c_str()); }

bool ShouldFail(InjectedFault) { return false; }

// The page's files are all at the root of its file system, where the game looks first.
std::vector<std::string> DataDirectories() { return {}; }

}  // namespace host

namespace web_host {

void Start() {
    g_web.originMs = web_page::WallClockMs();
    g_web.heldSince = emscripten_get_now();
    ListenToThePage();
}

void ShowGameOver(int exitCode) {
    g_web.ended = true;
    web_page::ShowGameOver(exitCode);
}

}  // namespace web_host

// The touch controls (touch.js) play through these, as the mouse and keys do.
extern "C" {

// The first tap starts the game, as the first click does, and a tap goes on after a pause.
EMSCRIPTEN_KEEPALIVE void orvane_touch_begin() {
    if (!g_web.started) Begin();
    if (g_web.pausedUntilClick) GoOn();
}

// The device was turned upright, where the picture is hidden behind the request to turn it.
EMSCRIPTEN_KEEPALIVE void orvane_touch_pause() { PauseUntilClick(); }

// A finger's drag over the picture, in the picture's own whole pixels
// (touch.js scales it and carries the fraction): the ship goes as far.
EMSCRIPTEN_KEEPALIVE void orvane_touch_drag(int dx, int dy) {
    if (ShouldHold()) return;
    g_web.input.dx += dx;
    g_web.input.dy += dy;
}

// The on-screen buttons: fire and napalm are the mouse's buttons, the bomb
// the space bar, and the next song steps as a controller's shoulder does.
EMSCRIPTEN_KEEPALIVE void orvane_touch_button(int control, int down) {
    enum { kFire, kNapalm, kBomb, kNextSong };
    if (ShouldHold()) return;
    uint8_t state = down ? kDown : 0;
    switch (control) {
        case kFire:
        case kNapalm:
            g_web.input.buttons[control] = state;
            g_web.input.buttonsPressedSinceRead[control] |= state;
            break;
        case kBomb:
            g_web.input.keys[DIK_SPACE] = state;
            g_web.input.pressedSinceRead[DIK_SPACE] |= state;
            break;
        case kNextSong:
            if (down) web_pads::StepSong(1);
            break;
        default: break;
    }
}

}  // extern "C"
