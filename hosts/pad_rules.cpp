#include "pad_rules.h"

#include <algorithm>
#include <cmath>

#include "key_codes.h"

namespace {

// A stick at rest seldom reads zero: motion starts past a quarter of its travel.
constexpr double kStickDeadZone = 0.24;
// Counts a second at full deflection; the square of the deflection past the
// dead zone gives fine aim near the middle and the whole screen in well under
// a second at the edge.
constexpr double kStickCountsPerSecond = 1200.0;
constexpr double kDpadCountsPerSecond = 500.0;
constexpr uint32_t kLongestStepMs = 100;
constexpr int kSongCount = 6;

}  // namespace

namespace pad {

void AddVelocity(double stickX, double stickY, bool dpadLeft, bool dpadRight, bool dpadUp, bool dpadDown, double* vx,
                 double* vy) {
    double deflection = std::hypot(stickX, stickY);
    if (deflection > kStickDeadZone) {
        double strength = std::min(1.0, (deflection - kStickDeadZone) / (1.0 - kStickDeadZone));
        double speed = strength * strength * kStickCountsPerSecond;
        *vx += stickX / deflection * speed;
        *vy += stickY / deflection * speed;
    }
    *vx += (double(dpadRight) - double(dpadLeft)) * kDpadCountsPerSecond;
    *vy += (double(dpadDown) - double(dpadUp)) * kDpadCountsPerSecond;
}

void AddKeys(bool x, bool start, uint8_t keys[256]) {
    if (x) keys[DIK_SPACE] = 0x80;
    if (start) keys[DIK_ESCAPE] = 0x80;
}

void AddMouse(double vx, double vy, uint32_t elapsedMs, bool a, bool b, double* dx, double* dy, uint8_t buttons[4]) {
    *dx += vx * elapsedMs / 1000.0;
    *dy += vy * elapsedMs / 1000.0;
    if (a) buttons[0] = 0x80;
    if (b) buttons[1] = 0x80;
}

uint32_t MotionClock::StepMs(uint32_t nowMs) {
    uint32_t elapsed = timed_ ? std::min(nowMs - lastMs_, kLongestStepMs) : 0;
    timed_ = true;
    lastMs_ = nowMs;
    return elapsed;
}

void SongSteps::AddKeys(uint8_t keys[256]) {
    for (int song = kSongCount; song >= 1; --song) {
        // With several held, the game plays the highest.
        if (keys[DIK_1 + song - 1] & 0x80) {
            currentSong_ = song;
            break;
        }
    }
    if (steps_ == 0) return;
    int index = (currentSong_ - 1 + steps_) % kSongCount;
    currentSong_ = (index + kSongCount) % kSongCount + 1;
    steps_ = 0;
    keys[DIK_1 + currentSong_ - 1] = 0x80;
}

}  // namespace pad
