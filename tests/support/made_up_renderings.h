// Renderings made up for the tests: a short tone tagged as the renderer tags
// a song, and every kind of file that must not play in a rendering's place.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

constexpr int kMadeUpRate = 44100;

// Half a second of a stereo tone (or `channels` of it, at `rate`), tagged with
// `source`, its length and `loopStart`.
std::string MadeUpRendering(const std::string& source, const std::string& loopStart, int channels = 2,
                            int rate = kMadeUpRate);

std::string FileText(const std::string& path);
std::string WriteBytes(const std::filesystem::path& path, const std::string& bytes);

struct HostileRendering {
    const char* name;
    std::string path;
    const char* why;  // words the refusal gives
};

// Made in `folder` from the song's own rendering at `rendering` and the
// source it names: FIFO, device, folder, a huge sparse file, a file cut short,
// chains with other channels or rate, and bad loop starts.
std::vector<HostileRendering> HostileRenderings(const std::filesystem::path& folder, const std::string& rendering,
                                                const std::string& source);
