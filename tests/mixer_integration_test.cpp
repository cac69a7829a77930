#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host_sdl/sdl_sound.h"

namespace {

namespace fs = std::filesystem;

// What the mixer hands to the device, measured on the mixer's own thread.
struct Capture {
    std::atomic<long> frames{0};
    std::atomic<int> peak{0};

    void Reset() {
        peak = 0;
        frames = 0;
    }

    // Only a buffer louder than what was seen raises the peak, so a silent
    // buffer finishing around a Reset can't carry an earlier file's peak over.
    static void Measure(void* self, Uint8* stream, int bytes) {
        auto* capture = static_cast<Capture*>(self);
        const Sint16* samples = reinterpret_cast<const Sint16*>(stream);
        int count = bytes / static_cast<int>(sizeof(Sint16));
        int bufferPeak = 0;
        for (int i = 0; i < count; ++i) bufferPeak = std::max(bufferPeak, std::abs(int(samples[i])));
        int seen = capture->peak;
        while (bufferPeak > seen && !capture->peak.compare_exchange_weak(seen, bufferPeak)) {
        }
        capture->frames += count / 2;
    }
};

// Sets an environment variable for the scope, restoring what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = getenv(name);
        hadOld_ = old != nullptr;
        if (hadOld_) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (hadOld_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::string old_;
    bool hadOld_ = false;
};

std::vector<fs::path> GeneratedSounds() {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("sounds", error)) {
        std::string extension = entry.path().extension().string();
        if (extension == ".wav" || extension == ".mid") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Loud enough to be heard over a quiet room: about -30 dB below full scale.
constexpr int kAudiblePeak = 1000;
// Up to three seconds of mixed sound per file; songs may open on a short rest.
constexpr long kFramesToListen = 3 * 44100;

TEST(MixerIntegration, EveryGeneratedSampleAndSongLoadsAndIsHeard) {
    std::vector<fs::path> files = GeneratedSounds();
    if (files.empty()) GTEST_SKIP() << "no generated sounds in " << fs::absolute("sounds");

    // The disk driver mixes as fast as it can with no delay, into nowhere.
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv diskFile("SDL_DISKAUDIOFILE", "/dev/null");
    ScopedEnv diskDelay("SDL_DISKAUDIODELAY", "0");

    std::unique_ptr<host::SoundOutput> output = host::CreateMixerSoundOutput();
    std::string why;
    ASSERT_TRUE(output->Open(44100, 32, &why)) << why;
    Capture capture;
    Mix_SetPostMix(&Capture::Measure, &capture);

    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        bool isSong = file.extension() == ".mid";
        host::SoundId id = isSong ? output->LoadSong(file.string(), &why)
                                  : output->LoadSample(file.string(), &why);
        ASSERT_NE(id, 0u) << why;

        capture.Reset();
        if (isSong)
            output->PlaySong(id, 255);
        else
            ASSERT_GE(output->PlaySample(id, -1, 255, 128), 0);
        // The deadline only guards against a stalled mixer thread.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (capture.peak < kAudiblePeak && capture.frames < kFramesToListen &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_GE(capture.peak, kAudiblePeak);

        output->StopSongs();
        Mix_HaltChannel(-1);
        if (isSong) output->FreeSong(id);
    }

    Mix_SetPostMix(nullptr, nullptr);
    output->Close();
}

}  // namespace
