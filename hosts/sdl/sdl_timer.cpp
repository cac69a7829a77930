// The game's millisecond clock, which stands still while the game is paused,
// and sleeping that keeps the window answering.
#include <time.h>

#include <algorithm>

#include "host.h"
#include "sdl_host.h"

namespace {

struct GameClock {
    bool held = false;
    uint64_t heldSinceMs = 0;
    // All the time the clock has stood still, taken off every reading.
    uint64_t heldTotalMs = 0;
};

GameClock g_clock;

uint64_t MonotonicMs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
}

}  // namespace

namespace sdl_host {

void HoldClock(bool held) {
    if (held == g_clock.held) return;
    uint64_t now = MonotonicMs();
    if (held)
        g_clock.heldSinceMs = now;
    else
        g_clock.heldTotalMs += now - g_clock.heldSinceMs;
    g_clock.held = held;
}

}  // namespace sdl_host

namespace host {

uint32_t NowMs() {
    uint64_t now = g_clock.held ? g_clock.heldSinceMs : MonotonicMs();
    // Wraps at 2^32 like the clock the game was written for.
    return uint32_t(now - g_clock.heldTotalMs);
}

void SleepMs(uint32_t milliseconds) {
    // The title slides sleep for seconds. Desktop events keep flowing meanwhile,
    // and a close request cuts every sleep short, so that the slides run out at
    // once and the message loop meets the close.
    uint32_t start = NowMs();
    for (;;) {
        PumpEvents();
        if (sdl_host::ClosePending()) return;
        uint32_t elapsed = NowMs() - start;
        if (elapsed >= milliseconds) return;
        SDL_Delay(std::min<uint32_t>(milliseconds - elapsed, 10));
    }
}

}  // namespace host
