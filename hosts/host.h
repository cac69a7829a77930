// What the stand-in layer needs from the machine it runs on. Exactly one host
// is linked into a program: the desktop host (SDL2) into the game, the headless
// host (virtual clock, scripted input, recorded output) into tests and tools.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

// Clock: milliseconds, wrapping at 2^32.
uint32_t NowMs();
void SleepMs(uint32_t milliseconds);

// The one main window. The icon is 32-bit 0x00RRGGBB pixels, top-down, or null.
struct IconImage {
    int width;
    int height;
    const uint32_t* pixels;
};
void CreateMainWindow(const char* caption, int width, int height, const IconImage* icon);
void DestroyMainWindow();
void SetCursorVisible(bool visible);

// Exclusive display mode. Returns false with the reason when the screen can't be had.
[[nodiscard]] bool OpenDisplay(int width, int height, std::string* why);
// Shows one RGB565 picture and returns no sooner than the display's next refresh.
void Present(const uint16_t* pixels, int width, int height);
void CloseDisplay();

// Desktop events. Pump handles what arrived; each close request (window closed
// from the desktop, Ctrl-C) is counted until taken. A host may wait in Pump
// while another window has the input focus, its clock held, until the focus
// comes back or a close is asked for.
void PumpEvents();
bool TakeCloseRequest();
// Counts the times the window lost the input focus for good; foreground-only
// devices stop there. A loss that Pump waited out is not one.
uint32_t FocusLossCount();

// Input state: 256 key bytes by DirectInput key code (0x80 = down); mouse motion
// since the previous read (never lost) and four button bytes.
void ReadKeyboard(uint8_t keys[256]);
void ReadMouse(int32_t* dx, int32_t* dy, uint8_t buttons[4]);

// A modal box with one OK button. Returns the button pressed (IDOK).
int ShowMessageBox(const char* caption, const char* text);

// One line on stderr, for causes the game's own messages don't name.
void ReportProblem(const std::string& line);

// Where the installed game may keep bitmaps/ and sounds/, in the order they are
// tried after the working directory.
std::vector<std::string> DataDirectories();

}  // namespace host
