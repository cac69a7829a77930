// Arbitrary bytes as a song's rendering, through the desktop host's reader:
// written to a file and opened from it as the host opens one, then played at
// the mixer's buffer size past its end, through its loop, and from its start
// again. A decode that never returns shows up as libFuzzer's timeout.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "sdl_song_rendering.h"

namespace {

constexpr int kRate = 44100;
constexpr int kBufferFrames = 1024;
// Enough buffers for a short rendering to loop twice; a long one is cut there.
constexpr int kMostBuffers = 256;
// The source the seeds name, so that the fuzzer gets past the tags.
constexpr const char* kSource = "fuzz";

const std::string& RenderingPath() {
    static const std::string path = [] {
        const char* folder = std::getenv("TMPDIR");
        return std::string(folder != nullptr ? folder : "/tmp") + "/orvane-rendering-fuzz-" + std::to_string(getpid()) +
               ".ogg";
    }();
    return path;
}

void Play(SongRendering& rendering, long frames) {
    std::vector<int16_t> buffer(size_t(kBufferFrames) * 3);
    for (long done = 0; done < frames; done += kBufferFrames)
        if (!rendering.Render(buffer.data(), kBufferFrames, 3, 200)) break;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ofstream(RenderingPath(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), long(size));
    SongRendering rendering;
    std::string why;
    if (!rendering.Open(RenderingPath(), kSource, kRate, &why)) return 0;
    long frames = long(std::min<uint64_t>(rendering.Frames() * 2 + kBufferFrames, kMostBuffers * kBufferFrames));
    Play(rendering, frames);
    rendering.Restart();
    Play(rendering, frames / 4);
    return 0;
}
