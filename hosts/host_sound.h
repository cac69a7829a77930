// What the sound library stand-in needs from the machine's sound output. Each
// host supplies one implementation; the stand-in keeps the handles, the
// defaults and the null-handle rules, so a host only mixes or records.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host {

// A loaded sample or song as the host knows it; 0 is never a loaded sound.
using SoundId = uint32_t;

class SoundOutput {
public:
    virtual ~SoundOutput() = default;

    // Starts mixing at mixRate Hz on the given number of sample channels.
    // Returns false with the reason when there is no way to produce sound.
    virtual bool Open(int mixRate, int channels, std::string* why) = 0;
    // Stops everything and frees every sample and song still loaded.
    virtual void Close() = 0;

    // Both take the file's bytes, already checked by the sound layer, and its
    // path for naming it; 0 with the reason when they can't be decoded.
    virtual SoundId LoadSample(const std::string& path, const std::vector<uint8_t>& bytes, std::string* why) = 0;
    virtual SoundId LoadSong(const std::string& path, const std::vector<uint8_t>& bytes, std::string* why) = 0;

    // Plays a sample once on the channel given, or on any free one for -1;
    // volume 0-255, pan 0 (left) to 255 (right). Returns the channel or -1.
    virtual int PlaySample(SoundId sample, int channel, int volume, int pan) = 0;

    // Plays a song from its start, looping, with volume 0-255; one song at a time.
    virtual void PlaySong(SoundId song, int volume) = 0;
    virtual void SetSongVolume(int volume) = 0;
    virtual void StopSongs() = 0;
    virtual void FreeSong(SoundId song) = 0;
};

// The host's sound output, closed until Open succeeds.
std::unique_ptr<SoundOutput> CreateSoundOutput();

// Lets the program's entry put an output of its own around the host's, as a
// trace does to note the sounds played; set before the game starts. Hosts
// whose own output notes them (the headless one) have none.
using SoundOutputWrapper = std::function<std::unique_ptr<SoundOutput>(std::unique_ptr<SoundOutput>)>;
void WrapSoundOutput(SoundOutputWrapper wrapper);

}  // namespace host
