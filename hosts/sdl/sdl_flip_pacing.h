// When each flip of the desktop host shows its picture and when it hands the
// next frame back to the game. The game moves everything by the measured
// length of a frame and truncates each step to whole pixels, so a saucer
// whose step is under a pixel never falls: frames must stay at the 60 Hz the
// game was made for, whatever the monitor's refresh rate.
#pragma once

#include <cstdint>

namespace sdl_host {

struct FlipTimes {
    // The picture goes to the screen no sooner than this.
    int64_t presentAtNs;
    // The flip returns to the game no sooner than this.
    int64_t returnAtNs;
};

// Screens of 60 Hz or more get one game frame every 1/60 s. On screens faster
// than 60 Hz each picture goes out half a refresh before its 60 Hz slot, so
// that vsync (or a compositor) shows it on the refresh nearest the slot; on a
// 60 Hz screen it goes out at once and every refresh gets a new picture.
// Slower screens get a frame on every refresh. A flip that comes later than
// its slot shows its picture at once and starts the schedule again from that
// moment rather than rushing frames to catch up.
class FlipPacer {
public:
    explicit FlipPacer(int refreshHz);
    FlipTimes Next(int64_t nowNs);
    int FramesPerSecond() const { return int(framesPerSecond_); }

private:
    int64_t SlotNs(int64_t frame) const;

    int64_t framesPerSecond_;
    int64_t presentLeadNs_;
    bool started_ = false;
    int64_t startNs_ = 0;
    // Flips since startNs_.
    int64_t frame_ = 0;
};

}  // namespace sdl_host
