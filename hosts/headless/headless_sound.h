// The headless host's sound output: nothing is heard, everything is written
// down, so tests and the replay tool can see what the game asked to hear.
#pragma once

#include <string>
#include <vector>

namespace headless {

struct SoundEvent {
    enum class Kind {
        Open,  // rate, channels
        Close,
        LoadSample,     // path
        LoadSong,       // path
        PlaySample,     // path, channel, volume, pan
        PlaySong,       // path, volume
        SetSongVolume,  // volume
        StopSongs,
        FreeSong,  // path
    };
    Kind kind;
    std::string path;  // the sample's or song's resolved file
    int rate = 0;
    int channels = 0;
    int channel = -1;
    int volume = -1;
    int pan = -1;
};

// Everything since the last ClearSoundLog, oldest first.
const std::vector<SoundEvent>& SoundLog();
void ClearSoundLog();

// The files of the samples played and of the songs started since the last
// ClearSoundLog, in order; clearing at the start of a frame makes these the
// sounds of that frame.
std::vector<std::string> SamplesPlayed();
std::vector<std::string> SongsStarted();

// While the reason is not empty, opening the sound output fails with it.
void SetSoundOpenFailure(const std::string& reason);

}  // namespace headless
