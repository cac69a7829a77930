// What the stand-in layer needs from the machine it runs on. Exactly one host
// is linked into a program: the desktop host (SDL2) into the game, the headless
// host (virtual clock, scripted input, recorded output) into tests and tools.
#pragma once

#include <cstdint>
#include <cstring>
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

// Where a flipped picture may differ from the one flipped just before it, as
// the stand-ins know from what they drew: the game clears its picture to one
// colour and draws a little on it, so all but a few parts stay as they were,
// and a host that holds the picture before needs to look only there.
constexpr int kChangeBlockWidth = 32;
struct PictureChanges {
    // The flips counted from 1; 0 for a picture that is not a flip's.
    uint64_t flip = 0;
    // Per row, per block of kChangeBlockWidth columns (the last one cut at the
    // picture's edge), nonzero where the picture may differ from flip - 1's;
    // null when that is not known, and it may differ anywhere.
    const uint8_t* blocks = nullptr;
};

// Whether any of a row's count blocks may differ: read a word at a time, as
// most rows of most pictures have none.
inline bool RowHasChanges(const uint8_t* row, int count) {
    uint64_t any = 0;
    int block = 0;
    for (; block + 8 <= count; block += 8) {
        uint64_t word;
        std::memcpy(&word, row + block, sizeof word);
        any |= word;
    }
    for (; block < count; ++block) any |= row[block];
    return any != 0;
}

// Exclusive display mode. Returns false with the reason when the screen can't be had.
[[nodiscard]] bool OpenDisplay(int width, int height, std::string* why);
// Shows one RGB565 picture and returns no sooner than the display's next refresh.
void Present(const uint16_t* pixels, int width, int height, const PictureChanges& changes);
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
