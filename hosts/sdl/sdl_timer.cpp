// The game's millisecond clock, which stands still while the game is paused,
// and sleeping that keeps the window answering.
#include <time.h>

#include <algorithm>
#include <cmath>

#include "host.h"
#include "sdl_host.h"

namespace {

// The clock counts from a base: the reading it had when it was last held,
// released or changed speed, and the machine's time at that moment. Held, it
// stays at its base; a playback's speed makes it run faster or slower than
// the machine's time, and the playback keeps pace with it.
struct GameClock {
    bool held = false;
    uint64_t baseMachineMs = 0;
    double baseReadingMs = 0;
    double speed = 1;
};

GameClock g_clock;

uint64_t MonotonicMs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
}

double ReadingMs() {
    if (g_clock.held) return g_clock.baseReadingMs;
    return g_clock.baseReadingMs + double(MonotonicMs() - g_clock.baseMachineMs) * g_clock.speed;
}

void Rebase() {
    g_clock.baseReadingMs = ReadingMs();
    g_clock.baseMachineMs = MonotonicMs();
}

}  // namespace

namespace sdl_host {

void HoldClock(bool held) {
    if (held == g_clock.held) return;
    Rebase();
    g_clock.held = held;
}

void SetClockSpeed(double speed) {
    Rebase();
    g_clock.speed = speed;
}

double ClockSpeed() { return g_clock.speed; }

}  // namespace sdl_host

namespace host {

uint32_t NowMs() {
    // Wraps at 2^32 like the clock the game was written for.
    return uint32_t(uint64_t(ReadingMs()));
}

void SleepMs(uint32_t milliseconds) {
    // The title slides sleep for seconds. Desktop events keep flowing meanwhile,
    // and a close request cuts every sleep short, so that the slides run out at
    // once and the message loop meets the close.
    uint32_t start = NowMs();
    for (;;) {
        PumpEvents();
        if (sdl_host::ClosePending()) return;
        sdl_host::ShowNoticeChange();
        uint32_t elapsed = NowMs() - start;
        if (elapsed >= milliseconds) return;
        SDL_Delay(std::min<uint32_t>(uint32_t(std::ceil((milliseconds - elapsed) / g_clock.speed)), 10));
    }
}

}  // namespace host
