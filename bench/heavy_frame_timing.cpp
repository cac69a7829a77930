// The benchmark's heavy frame timed with a plain loop, for the browser build,
// which has no Google Benchmark: run under Node, it prints the median of five
// runs beside the floor (one clear and one copy of the picture), in microseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/game.h"
#include "game_window.h"
#include "headless.h"
#include "headless_sound.h"
#include "heavy_play.h"
#include "rules/frame.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 5;
constexpr int kFramesPerRun = 2000;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double FloorMicroseconds() {
    std::vector<uint16_t> back(800 * 600), front(back.size());
    Clock::time_point start = Clock::now();
    for (int i = 0; i < kFramesPerRun; ++i) {
        std::memset(back.data(), i & 0xFF, back.size() * sizeof(uint16_t));
        std::memcpy(front.data(), back.data(), back.size() * sizeof(uint16_t));
    }
    std::chrono::duration<double, std::micro> spent = Clock::now() - start;
    // Read back, so the copies can't be left out.
    if (front[front.size() / 2] == 0xFFFF) std::puts("");
    return spent.count() / kFramesPerRun;
}

}  // namespace

int main() {
    HWND hwnd = CreateGameWindow();
    if (GameInit(hwnd) < 0) {
        std::fprintf(stderr, "heavy frame: the game did not start\n");
        return 1;
    }
    headless::SetFlipAdvance(16);
    // The first frame opens the font and fills the glyph cache.
    SetUpHeavyPlay();
    if (GameFrame(hwnd) < 0) return 1;

    std::vector<double> floors, frames;
    for (int run = 0; run < kRuns; ++run) {
        floors.push_back(FloorMicroseconds());
        Clock::duration spent{};
        for (int i = 0; i < kFramesPerRun; ++i) {
            headless::ClearSoundLog();
            SetUpHeavyPlay();
            Clock::time_point start = Clock::now();
            int result = GameFrame(hwnd);
            spent += Clock::now() - start;
            if (result < 0) {
                std::fprintf(stderr, "heavy frame: a frame failed\n");
                return 1;
            }
        }
        frames.push_back(std::chrono::duration<double, std::micro>(spent).count() / kFramesPerRun);
    }
    std::printf("floor: one fill and one copy of 960 000 bytes: %.1f us\n", Median(floors));
    std::printf("heavy frame: %.1f us (%.1f x floor), median of %d runs of %d frames\n", Median(frames),
                Median(frames) / Median(floors), kRuns, kFramesPerRun);
    return 0;
}
