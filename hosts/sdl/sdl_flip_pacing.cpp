/*
 * Flips are scheduled in numbered slots counted from a start time, which moves to the present
 * whenever a flip misses its slot.
 */
#include "sdl_flip_pacing.h"

#include <algorithm>

namespace {

constexpr int64_t kNsPerSecond = 1000000000;
constexpr int64_t kGameFramesPerSecond = 60;

}  // namespace

namespace sdl_host {

FlipPacer::FlipPacer(int refreshHz) {
    int64_t refresh = std::max<int64_t>(refreshHz, 1);
    framesPerSecond_ = std::min(refresh, kGameFramesPerSecond);
    int64_t framePeriod = kNsPerSecond / framesPerSecond_;
    // At 144 Hz the lead is about 3.47 ms; at 60 Hz or less it is a whole frame.
    presentLeadNs_ = refresh > kGameFramesPerSecond ? kNsPerSecond / (2 * refresh) : framePeriod;
}

// Multiplying first keeps rounding from building up: slot 60 at 60 Hz is exactly one second, not
// 40 ns short.
int64_t FlipPacer::SlotNs(int64_t frame) const { return startNs_ + frame * kNsPerSecond / framesPerSecond_; }

FlipTimes FlipPacer::Next(int64_t nowNs) {
    if (started_ && nowNs <= SlotNs(frame_ + 1)) {
        ++frame_;
        int64_t returnAt = SlotNs(frame_);
        return FlipTimes{std::max(nowNs, returnAt - presentLeadNs_), returnAt};
    }
    // The first flip, or one that missed its slot: its picture is due already.
    started_ = true;
    startNs_ = nowNs;
    frame_ = 1;
    return FlipTimes{nowNs, SlotNs(frame_)};
}

}  // namespace sdl_host
