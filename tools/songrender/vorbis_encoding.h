// Encoding interleaved 16-bit frames as one Ogg Vorbis stream in memory: the
// song renderer's, and the tests' for the renderings they make up.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using VorbisTags = std::vector<std::pair<std::string, std::string>>;

// At Vorbis's quality -1 to 10; the serial number names the stream within a
// chain of streams. False with the reason when Vorbis has no such encoding.
bool EncodeVorbis(const std::vector<int16_t>& frames, int channels, int rate, float quality, const VorbisTags& tags,
                  int serial, std::string* bytes, std::string* why);
