// Arbitrary bytes as a sample or a song, through the sound layer's checks and
// the desktop host's real mixer and song player on SDL's dummy audio driver:
// a file starting "RIFF" as a sample, anything else as a song. Whatever the
// checks let through is played while the mixer renders a few buffers, so a
// render that never returns shows up as libFuzzer's timeout.
#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sdl_sound.h"
#include "sound_files.h"

namespace {

constexpr int kMixRate = 44100;
constexpr int kBuffersToHear = 3;

std::atomic<long> g_buffersMixed{0};

void CountBuffer(void*, Uint8*, int) { ++g_buffersMixed; }

host::SoundOutput& Output() {
    static std::unique_ptr<host::SoundOutput> output = [] {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::unique_ptr<host::SoundOutput> opened = host::CreateMixerSoundOutput();
        std::string why;
        if (!opened->Open(kMixRate, 32, &why)) std::abort();
        Mix_SetPostMix(&CountBuffer, nullptr);
        return opened;
    }();
    return *output;
}

// Waits as the game would go on playing; a mixer thread stuck in one render
// keeps this waiting until the fuzzer's timeout.
void HearAFewBuffers() {
    long until = g_buffersMixed + kBuffersToHear;
    while (g_buffersMixed < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host::SoundOutput& output = Output();
    std::vector<uint8_t> bytes(data, data + size);
    std::string why;
    bool isSample = size >= 4 && std::equal(data, data + 4, "RIFF");
    if (isSample) {
        if (!CheckWaveBytes(bytes, kMixRate, &why)) return 0;
        // The output keeps its samples until it closes, so this one is
        // decoded and played here, as the output does it, and then freed.
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
        if (chunk == nullptr) return 0;
        Mix_PlayChannel(-1, chunk, 0);
        HearAFewBuffers();
        Mix_HaltChannel(-1);
        Mix_FreeChunk(chunk);
        return 0;
    }
    MidiSong song;
    if (!ParseMidiBytes(bytes, &song, &why)) return 0;
    host::SoundId id = output.LoadSong("fuzz.mid", bytes, &why);
    if (id == 0) return 0;
    output.PlaySong(id, 255);
    HearAFewBuffers();
    // Started again while it plays, as a held number key does.
    output.PlaySong(id, 255);
    HearAFewBuffers();
    output.StopSongs();
    output.FreeSong(id);
    return 0;
}
