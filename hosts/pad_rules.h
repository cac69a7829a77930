// How a game controller plays on every host, read as one more mouse and
// keyboard: the left stick and the d-pad move as the mouse does, in counts a
// second, and the shoulders step through the songs by their number keys.
#pragma once

#include <cstdint>

namespace pad {

// One controller's motion in counts a second, added to *vx and *vy. The
// stick's axes run from -1 to 1, positive right and down.
void AddVelocity(double stickX, double stickY, bool dpadLeft, bool dpadRight, bool dpadUp, bool dpadDown, double* vx,
                 double* vy);

// The controllers' presses for one read, into the keyboard's state: X is
// the space bar, Start Escape.
void AddKeys(bool x, bool start, uint8_t keys[256]);
// Their motion for one read, from counts a second over the milliseconds
// since the last, and A and B as the mouse's left and right buttons.
void AddMouse(double vx, double vy, uint32_t elapsedMs, bool a, bool b, double* dx, double* dy, uint8_t buttons[4]);

// How far in time a read's motion goes: from the previous read, none for the
// first, and no more than a tenth of a second after a long gap (the title).
class MotionClock {
public:
    uint32_t StepMs(uint32_t nowMs);
    void Forget() { timed_ = false; }

private:
    bool timed_ = false;
    uint32_t lastMs_ = 0;
};

// The shoulder presses not yet given to the game, turned into the next or
// previous song's key from the song it plays.
class SongSteps {
public:
    void Step(int by) { steps_ += by; }
    void Forget() { steps_ = 0; }
    // The keyboard's own number keys say which song is on; then a step
    // presses its neighbour's key for this one read.
    void AddKeys(uint8_t keys[256]);

private:
    int currentSong_ = 1;
    int steps_ = 0;
};

}  // namespace pad
