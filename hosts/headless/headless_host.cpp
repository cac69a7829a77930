// The headless host: nothing here touches a display, a sound card or a real clock.
#include <set>

#include "headless.h"
#include "host.h"
#include "injected_faults.h"
#include "program_name.h"

namespace {

// Everything the host knows sits in this one value, so the initialisers here define the fresh
// machine that Reset returns to; a new field needs its starting value given here. The headless
// functions script it and read it back, while the host functions act on it for the game.
struct HeadlessState {
    uint32_t clock = 1000;
    uint32_t flipAdvance = 0;
    uint8_t keys[256] = {};
    int32_t mouseDx = 0;
    int32_t mouseDy = 0;
    uint8_t buttons[4] = {};
    // Only ever counted up until Reset, so a reader notices a loss by comparing with the count it
    // saw before.
    uint32_t focusLosses = 0;
    int closeRequests = 0;
    // A set, so asking twice for the same fault is one entry.
    std::set<InjectedFault> failing;
    std::vector<headless::MessageBoxRecord> boxes;
    std::vector<std::string> problems;
    headless::PresentHook presentHook;
    int presents = 0;
    std::vector<uint16_t> lastPresented;
    headless::PresentedChanges lastChanges;
    bool cursorVisible = true;
    bool windowOpen = false;
    bool displayOpen = false;
    std::vector<std::string> dataDirectories;
};

HeadlessState g_state;

}  // namespace

namespace headless {

// Assigning a whole new state also drops the present hook, the chosen failures and the data
// directories, so a test has to set those after this call, not before.
void Reset() { g_state = HeadlessState(); }
void SetClock(uint32_t milliseconds) { g_state.clock = milliseconds; }
uint32_t Clock() { return g_state.clock; }
void SetFlipAdvance(uint32_t milliseconds) { g_state.flipAdvance = milliseconds; }
// The mask keeps the index inside the 256 keys: 256 lands on key 0 and -1 on key 255.
void SetKey(int code, bool down) { g_state.keys[code & 0xFF] = down ? 0x80 : 0; }
void ReleaseAllKeys() {
    for (uint8_t& key : g_state.keys) key = 0;
}
void MoveMouse(int32_t dx, int32_t dy) {
    g_state.mouseDx += dx;
    g_state.mouseDy += dy;
}
// Bytes 2 and 3 are never set, so those buttons always read as up.
void SetButtons(bool left, bool right) {
    g_state.buttons[0] = left ? 0x80 : 0;
    g_state.buttons[1] = right ? 0x80 : 0;
}
void LoseFocus() { ++g_state.focusLosses; }
void RequestClose() { ++g_state.closeRequests; }
void FailCall(InjectedFault fault) { g_state.failing.insert(fault); }
void ClearFailures() { g_state.failing.clear(); }
// SetCooperativeLevel is a call of both the display and the input interfaces, so the input one
// carries a suffix to tell them apart in messages.
const char* FaultName(InjectedFault fault) {
    switch (fault) {
        case InjectedFault::DirectDrawCreate: return "DirectDrawCreate";
        case InjectedFault::QueryInterface: return "QueryInterface";
        case InjectedFault::DisplaySetCooperativeLevel: return "SetCooperativeLevel";
        case InjectedFault::SetDisplayMode: return "SetDisplayMode";
        case InjectedFault::CreateSurface: return "CreateSurface";
        case InjectedFault::CreateClipper: return "CreateClipper";
        case InjectedFault::SetHWnd: return "SetHWnd";
        case InjectedFault::Flip: return "Flip";
        case InjectedFault::GetAttachedSurface: return "GetAttachedSurface";
        case InjectedFault::SetClipper: return "SetClipper";
        case InjectedFault::SetColorKey: return "SetColorKey";
        case InjectedFault::GetSurfaceDesc: return "GetSurfaceDesc";
        case InjectedFault::GetDC: return "GetDC";
        case InjectedFault::ReleaseDC: return "ReleaseDC";
        case InjectedFault::DirectInput8Create: return "DirectInput8Create";
        case InjectedFault::CreateKeyboardDevice: return "CreateDevice keyboard";
        case InjectedFault::CreateMouseDevice: return "CreateDevice mouse";
        case InjectedFault::SetDataFormat: return "SetDataFormat";
        case InjectedFault::InputSetCooperativeLevel: return "SetCooperativeLevel input";
        case InjectedFault::Acquire: return "Acquire";
        case InjectedFault::GetKeyboardState: return "GetDeviceState keyboard";
        case InjectedFault::GetMouseState: return "GetDeviceState mouse";
    }
    // Reached only by a value outside the cases above, such as an enumerator added without a name
    // here.
    return "an unknown fault";
}
const std::vector<MessageBoxRecord>& MessageBoxes() { return g_state.boxes; }
const std::vector<std::string>& Problems() { return g_state.problems; }
void SetPresentHook(PresentHook hook) { g_state.presentHook = std::move(hook); }
int PresentCount() { return g_state.presents; }
const std::vector<uint16_t>& LastPresented() { return g_state.lastPresented; }
const PresentedChanges& LastChanges() { return g_state.lastChanges; }
bool CursorVisible() { return g_state.cursorVisible; }
bool WindowOpen() { return g_state.windowOpen; }
bool DisplayOpen() { return g_state.displayOpen; }
void SetDataDirectories(std::vector<std::string> directories) { g_state.dataDirectories = std::move(directories); }

}  // namespace headless

namespace host {

uint32_t NowMs() { return g_state.clock; }
// Returns at once: sleeping only moves the virtual clock, which wraps at 2^32 like any uint32_t.
void SleepMs(uint32_t milliseconds) { g_state.clock += milliseconds; }

void CreateMainWindow(const char*, int, int, const IconImage*) { g_state.windowOpen = true; }
void DestroyMainWindow() { g_state.windowOpen = false; }
void SetCursorVisible(bool visible) { g_state.cursorVisible = visible; }

bool OpenDisplay(int, int, std::string*) {
    g_state.displayOpen = true;
    return true;
}

// The flip is recorded in full before the hook runs, so the hook can already read this flip's
// count, picture and changes; the clock moves last, so the hook sees the time at which the flip
// was made.
void Present(const uint16_t* pixels, int width, int height, const PictureChanges& changes) {
    ++g_state.presents;
    // Copied, as the caller may draw over its pixels afterwards; rows must follow each other with
    // no padding.
    g_state.lastPresented.assign(pixels, pixels + size_t(width) * size_t(height));
    g_state.lastChanges.flip = changes.flip;
    // Rounds up so that a cut last block counts: a width of 800 gives 831 / 32 = 25 blocks a row,
    // and 810 gives 841 / 32 = 26.
    const size_t blocks = size_t((width + kChangeBlockWidth - 1) / kChangeBlockWidth) * size_t(height);
    // Without blocks the old ones are cleared, or they would pass for this flip's.
    if (changes.blocks != nullptr)
        g_state.lastChanges.blocks.assign(changes.blocks, changes.blocks + blocks);
    else
        g_state.lastChanges.blocks.clear();
    // Calling an empty std::function throws, hence the test.
    if (g_state.presentHook) g_state.presentHook(pixels, width, height);
    g_state.clock += g_state.flipAdvance;
}

void CloseDisplay() { g_state.displayOpen = false; }

void PumpEvents() {}

// Each request is answered once: after two calls of RequestClose this returns true, true, then
// false.
bool TakeCloseRequest() {
    if (g_state.closeRequests == 0) return false;
    --g_state.closeRequests;
    return true;
}

uint32_t FocusLossCount() { return g_state.focusLosses; }

void ReadKeyboard(uint8_t keys[256]) {
    for (int i = 0; i < 256; ++i) keys[i] = g_state.keys[i];
}

void ReadMouse(int32_t* dx, int32_t* dy, uint8_t buttons[4]) {
    *dx = g_state.mouseDx;
    *dy = g_state.mouseDy;
    // Motion is used up by the read, so moves of 3 and 4 read as 7 and then 0; buttons are states
    // and stay until set again.
    g_state.mouseDx = g_state.mouseDy = 0;
    for (int i = 0; i < 4; ++i) buttons[i] = g_state.buttons[i];
}

// Never waits for anyone, so a scripted run goes on past a box.
int ShowMessageBox(const char* caption, const char* text) {
    g_state.boxes.push_back({caption, text});
    return 1;  // answered OK
}

void ReportProblem(const std::string& line) {
    g_state.problems.push_back(line);
    PrintReport(line);
}

// Asking does not use the fault up: it holds until ClearFailures or Reset.
bool ShouldFail(InjectedFault fault) { return g_state.failing.count(fault) != 0; }

std::vector<std::string> DataDirectories() { return g_state.dataDirectories; }

}  // namespace host
