// What a frame of the game costs on this machine, set against the least any
// frame must do: clear one 800 x 600 RGB565 picture and copy it once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/globals.h"
#include "game_fixture.h"
#include "headless.h"
#include "headless_sound.h"
#include "heavy_play.h"
#include "input/input.h"
#include "noise_picture.h"
#include "rules/enemy_wave.h"
#include "rules/frame.h"
#include "rules/hits.h"
#include "rules/powerups.h"
#include "rules/weapons.h"
#include "sdl_picture_scaler.h"

// Every C++ allocation of the process is counted, so that a benchmark can
// show how many its timed work makes.
namespace {
size_t g_allocations = 0;
}  // namespace

// GCC takes the free() in a replaced operator delete, once inlined into its
// callers, for a mismatch with their new; pairing the replacements over
// malloc and free is the standard's own way to replace them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
    ++g_allocations;
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
#pragma GCC diagnostic pop

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr uint32_t kFrameMs = 16;

void Floor(benchmark::State& state) {
    std::vector<uint16_t> back(size_t(kWidth) * kHeight), front(back.size());
    for (auto _ : state) {
        std::memset(back.data(), 0, back.size() * sizeof(uint16_t));
        benchmark::ClobberMemory();
        std::memcpy(front.data(), back.data(), back.size() * sizeof(uint16_t));
        benchmark::DoNotOptimize(front.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(back.size() * sizeof(uint16_t)));
}

class HeavyPlay {
public:
    explicit HeavyPlay(benchmark::State& state) : state_(state) {
        ResetGameState();
        hwnd_ = CreateGameWindow();
        if (GameInit(hwnd_) < 0) state.SkipWithError("the game did not start");
        headless::SetFlipAdvance(kFrameMs);
        // The first frame opens the font and fills the glyph cache; the ones measured are the frames after it.
        SetUpHeavyPlay();
        if (GameFrame(hwnd_) < 0) state.SkipWithError("the first frame failed");
    }
    ~HeavyPlay() {
        headless::SetPresentHook(nullptr);
        DestroyWindow(hwnd_);
        ResetGameState();
    }

    void Run() {
        size_t allocations = 0;
        for (auto _ : state_) {
            state_.PauseTiming();
            // The sound recorder keeps every event; a benchmark's millions would only measure its growth.
            headless::ClearSoundLog();
            SetUpHeavyPlay();
            size_t before = g_allocations;
            state_.ResumeTiming();
            int result = GameFrame(hwnd_);
            allocations += g_allocations - before;
            if (result < 0) {
                state_.SkipWithError("a frame failed");
                break;
            }
        }
        state_.counters["allocations/frame"] =
            benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
    }

private:
    benchmark::State& state_;
    HWND hwnd_ = nullptr;
};

void HeavyFrame(benchmark::State& state) { HeavyPlay(state).Run(); }

// The desktop host's present on a machine without a GPU: its scaler fits
// the picture into a 1920 x 1080 32-bit framebuffer with the linear filter,
// as the game's default settings ask.
void HeavyFramePresented(benchmark::State& state) {
    constexpr int kScreenWidth = 1920, kScreenHeight = 1080;
    std::vector<uint32_t> framebuffer(size_t(kScreenWidth) * kScreenHeight);
    sdl_host::PictureScaler scaler;
    scaler.Configure(kWidth, kHeight,
                     sdl_host::PlacePicture(kScreenWidth, kScreenHeight, kWidth, kHeight, sdl_host::Scaling::Fit),
                     false, sdl_host::PixelFormat32{16, 8, 0, 0});
    HeavyPlay play(state);
    headless::SetPresentHook([&](const uint16_t* pixels, int, int) {
        scaler.Draw(pixels, framebuffer.data(), kScreenWidth);
        benchmark::DoNotOptimize(framebuffer.data());
    });
    play.Run();
}

// The desktop host's scaler alone, fitting a picture into a 1920 x 1080
// framebuffer with the linear filter, on one of the processor's vector paths.
// In the game the framebuffer is the window system's shared memory, out of
// this process's cache when a frame starts; one framebuffer drawn again and
// again would stay in the cache and hide what its writes cost. So each frame
// draws into the next of framebuffers that together outgrow the last-level
// cache (32 MB on the development machine), each starting on a page as
// shared memory does.
void ScaleLinear(benchmark::State& state, sdl_host::VectorPath path) {
    constexpr int kScreenWidth = 1920, kScreenHeight = 1080;
    constexpr size_t kFramebuffers = 12, kPageBytes = 4096;
    constexpr size_t kFramebufferBytes = size_t(kScreenWidth) * kScreenHeight * sizeof(uint32_t);
    std::vector<uint16_t> picture = NoisePicture(kWidth, kHeight, 1);
    std::vector<std::vector<uint8_t>> storage(kFramebuffers, std::vector<uint8_t>(kFramebufferBytes + kPageBytes));
    std::vector<uint32_t*> framebuffers;
    for (std::vector<uint8_t>& bytes : storage) {
        void* start = bytes.data();
        size_t space = bytes.size();
        framebuffers.push_back(static_cast<uint32_t*>(std::align(kPageBytes, kFramebufferBytes, start, space)));
    }
    sdl_host::PictureScaler scaler(path);
    scaler.Configure(kWidth, kHeight,
                     sdl_host::PlacePicture(kScreenWidth, kScreenHeight, kWidth, kHeight, sdl_host::Scaling::Fit),
                     false, sdl_host::PixelFormat32{16, 8, 0, 0});
    size_t next = 0;
    for (auto _ : state) {
        uint32_t* framebuffer = framebuffers[next];
        next = (next + 1) % kFramebuffers;
        scaler.Draw(picture.data(), framebuffer, kScreenWidth);
        benchmark::DoNotOptimize(framebuffer);
        benchmark::ClobberMemory();
    }
}

const char* ScaleLinearName(sdl_host::VectorPath path) {
    switch (path) {
        case sdl_host::VectorPath::Plain: return "ScaleLinearPlain";
        case sdl_host::VectorPath::Sse2: return "ScaleLinearSse2";
        case sdl_host::VectorPath::Avx2: return "ScaleLinearAvx2";
    }
    return "ScaleLinear";
}

// From the entry point to the first picture on the screen; the title's
// sleeps cost nothing on the virtual clock.
void StartUp(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        ResetGameState();
        Clock::time_point firstFlip;
        headless::SetPresentHook([&firstFlip](const uint16_t*, int, int) {
            if (headless::PresentCount() != 1) return;
            firstFlip = Clock::now();
            headless::SetKey(DIK_ESCAPE, true);
        });
        Clock::time_point start = Clock::now();
        int code = WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWDEFAULT);
        if (code != 0 || headless::PresentCount() == 0) {
            state.SkipWithError("the game did not reach its first flip");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(firstFlip - start).count());
    }
    headless::SetPresentHook(nullptr);
    ResetGameState();
}

BENCHMARK(Floor)->Unit(benchmark::kMicrosecond);
BENCHMARK(HeavyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(HeavyFramePresented)->Unit(benchmark::kMicrosecond);
BENCHMARK(StartUp)->Unit(benchmark::kMicrosecond)->UseManualTime();

// The console table, and each figure kept for the closing comparison.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions the median stands for the figure: a busy machine
        // makes single runs swing more than the differences measured here.
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians_[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration)
                singles_[name] = run.GetAdjustedRealTime();
        }
    }

    void PrintSummary() const {
        std::map<std::string, double> microseconds = medians_;
        microseconds.insert(singles_.begin(), singles_.end());
        auto floor = microseconds.find("Floor");
        if (floor == microseconds.end() || floor->second <= 0.0) return;
        const std::pair<const char*, const char*> figures[] = {
            {"Floor", "floor (one fill, one copy)"},
            {"HeavyFrame", "heavy frame"},
            {"HeavyFramePresented", "heavy frame + present"},
            {"StartUp", "start-up to first flip"},
            {"ScaleLinearPlain", "scaler, linear, plain code"},
            {"ScaleLinearSse2", "scaler, linear, SSE2"},
            {"ScaleLinearAvx2", "scaler, linear, AVX2"},
        };
        std::printf("\n%-28s %12s %10s\n", "figure", "microseconds", "x floor");
        for (const auto& [name, label] : figures) {
            auto found = microseconds.find(name);
            if (found == microseconds.end()) continue;
            std::printf("%-28s %12.1f %10.2f\n", label, found->second, found->second / floor->second);
        }
    }

private:
    std::map<std::string, double> medians_;
    std::map<std::string, double> singles_;
};

}  // namespace

int main(int argc, char** argv) {
    for (sdl_host::VectorPath path : sdl_host::AvailableVectorPaths())
        benchmark::RegisterBenchmark(ScaleLinearName(path), ScaleLinear, path)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintSummary();
    benchmark::Shutdown();
    return 0;
}
