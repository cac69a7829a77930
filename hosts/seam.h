// The seam between the game and the machine: every clock reading and every
// device state the stand-in layer hands the game passes through here, and so
// does every picture it shows. A recording or a trace watches the seam; a
// playback answers at it in the machine's place. With neither, the host answers.
#pragma once

#include <cstdint>

namespace seam {

struct MouseState {
    int32_t dx = 0;
    int32_t dy = 0;
    uint8_t buttons[4] = {};
};

// Sees what the game is handed, in the order it is handed over.
class Watcher {
public:
    virtual ~Watcher() = default;
    virtual void Clock(uint32_t milliseconds) = 0;
    virtual void Keyboard(const uint8_t keys[256]) = 0;
    virtual void Mouse(const MouseState& mouse) = 0;
    // A device read failed: the devices are gone and the frame fails.
    virtual void DevicesLost() = 0;
    // A picture about to be shown.
    virtual void Flip(const uint16_t* pixels, int width, int height) = 0;
    // The game took its quit message: its last frame is complete, and its
    // shutdown, which destroys the world's records, comes next.
    virtual void Quit() = 0;
};

// Answers in the machine's place. A read answered false fails as lost devices.
class Source {
public:
    virtual ~Source() = default;
    virtual uint32_t Clock() = 0;
    virtual bool Keyboard(uint8_t keys[256]) = 0;
    virtual bool Mouse(MouseState* mouse) = 0;
};

// Neither is owned here; null clears.
void SetWatcher(Watcher* watcher);
void SetSource(Source* source);
bool Answering();

// Called by the stand-ins for the clock, the input devices, the flip and the quit message.
uint32_t ReadClock();
bool ReadKeyboard(uint8_t keys[256]);
bool ReadMouse(MouseState* mouse);
void NoteDevicesLost();
void NoteFlip(const uint16_t* pixels, int width, int height);
void NoteQuit();

}  // namespace seam
