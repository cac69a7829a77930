/*
 * Builds a complete mono 16-bit PCM file in memory, then hands it to the stream in one write. The
 * header sizes come from the sample count before anything is appended, and the helpers add each
 * field in file order, low byte first.
 */
#include "wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace {

void PutLe(std::vector<unsigned char>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
}

void PutTag(std::vector<unsigned char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

bool WriteWav(const std::string& path, const std::vector<double>& samples) {
    const std::uint32_t channels = 1;
    const std::uint32_t bytesPerSample = 2;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * bytesPerSample * channels);

    std::vector<unsigned char> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size omits its own tag and size field: 44 header bytes less 8 is 36.
    PutLe(out, 36 + dataBytes, 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // PCM
    PutLe(out, channels, 2);
    PutLe(out, kSampleRate, 4);
    PutLe(out, kSampleRate * channels * bytesPerSample, 4);
    PutLe(out, channels * bytesPerSample, 2);
    PutLe(out, 8 * bytesPerSample, 2);
    PutTag(out, "data");
    PutLe(out, dataBytes, 4);
    for (double s : samples) {
        // 1.5 is clamped and stored as 32767; -1.0 becomes -32767, so both halves scale alike.
        const long v = std::lrint(std::clamp(s, -1.0, 1.0) * 32767.0);
        PutLe(out, static_cast<std::uint32_t>(static_cast<std::int16_t>(v)) & 0xFFFF, 2);
    }

    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}
