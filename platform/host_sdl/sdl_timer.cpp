// The real millisecond clock and sleeping that keeps the window answering.
#include <time.h>

#include <algorithm>

#include "host.h"
#include "sdl_host.h"

namespace host {

uint32_t NowMs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Wraps at 2^32 like the clock the game was written for.
    return uint32_t(uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u);
}

void SleepMs(uint32_t milliseconds) {
    // The title slides sleep for seconds; desktop events keep flowing meanwhile.
    uint32_t start = NowMs();
    for (;;) {
        uint32_t elapsed = NowMs() - start;
        if (elapsed >= milliseconds) return;
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_PumpEvents();
        SDL_Delay(std::min<uint32_t>(milliseconds - elapsed, 10));
    }
}

}  // namespace host
