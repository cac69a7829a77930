/*
 * Records sound calls instead of playing anything. CreateSoundOutput hands out a
 * RecordingSoundOutput, which appends an event for each successful call to a single log shared by
 * the whole process. The query functions at the end read that log, which outlives the output and
 * grows until ClearSoundLog. Sound ids and channel numbers, by contrast, belong to one output
 * object.
 */
#include "headless_sound.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>

#include "host_sound.h"

namespace headless {
namespace {

struct Recorder {
    std::vector<SoundEvent> log;
    std::string openFailure;
};

// A function-local static is built on first use, so the recorder is ready whenever the first call
// comes.
Recorder& TheRecorder() {
    static Recorder recorder;
    return recorder;
}

void Record(SoundEvent event) { TheRecorder().log.push_back(std::move(event)); }

// Paths come in the order of the calls, and a sound played twice is listed twice.
std::vector<std::string> PathsOf(SoundEvent::Kind kind) {
    std::vector<std::string> paths;
    for (const SoundEvent& event : TheRecorder().log)
        if (event.kind == kind) paths.push_back(event.path);
    return paths;
}

uint32_t ReadLittle32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint32_t ReadBig32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | uint32_t(b[at + 3]);
}
bool TagAt(const std::vector<uint8_t>& b, size_t at, const char* tag) {
    // The length is tested first, so a tag past the end is simply no match.
    return at + 4 <= b.size() && std::equal(tag, tag + 4, b.begin() + long(at));
}

// Nothing here decodes sound, yet a file the mixer could not play must be
// refused as the mixer would refuse it: the chunks it needs, whole.
bool LooksLikeWave(const std::vector<uint8_t>& b, std::string* why) {
    if (!TagAt(b, 0, "RIFF") || !TagAt(b, 8, "WAVE")) {
        *why = "not a RIFF/WAVE file";
        return false;
    }
    bool format = false;
    // Each chunk is a 4-byte tag, a 4-byte size and its content; the loop condition keeps the size
    // field inside the buffer.
    for (size_t at = 12; at + 8 <= b.size();) {
        // Summed in 64 bits, so a huge declared size fails the next test instead of wrapping
        // round.
        uint64_t end = at + 8 + uint64_t(ReadLittle32(b, at + 4));
        if (end > b.size()) break;
        if (TagAt(b, at, "fmt ")) format = true;
        // The format chunk must come before the data: a data chunk met first ends the search in
        // failure.
        if (TagAt(b, at, "data")) {
            if (format) return true;
            break;
        }
        // Chunks start on even offsets: one at 12 with 5 bytes of content ends at 25, so the next
        // is looked for at 26.
        at = size_t(end + (end & 1));
    }
    *why = "the WAVE file's format or data chunk is missing or cut short";
    return false;
}

bool LooksLikeMidi(const std::vector<uint8_t>& b, std::string* why) {
    // 14 bytes are the 8-byte chunk head plus the 6 header bytes needed. A longer header is
    // accepted, and the track search starts after its declared length.
    if (!TagAt(b, 0, "MThd") || b.size() < 14 || ReadBig32(b, 4) < 6) {
        *why = "not a MIDI file";
        return false;
    }
    unsigned tracks = unsigned(b[10]) << 8 | b[11];
    uint64_t at = 8 + uint64_t(ReadBig32(b, 4));
    // A file declaring no tracks never enters the loop and is refused.
    for (unsigned i = 0; i < tracks; ++i) {
        if (!TagAt(b, size_t(at), "MTrk") || at + 8 > b.size()) break;
        at += 8 + uint64_t(ReadBig32(b, size_t(at) + 4));
        if (at > b.size()) break;
        // Success needs every declared track whole; bytes after the last one are ignored.
        if (i + 1 == tracks) return true;
    }
    *why = "the MIDI file's tracks are missing or cut short";
    return false;
}

class RecordingSoundOutput : public host::SoundOutput {
public:
    bool Open(int mixRate, int channels, std::string* why) override {
        if (!TheRecorder().openFailure.empty()) {
            *why = TheRecorder().openFailure;
            return false;
        }
        // PlaySample takes a remainder by this count when it picks a channel, so Open must have
        // succeeded with at least one channel before that.
        channelCount_ = channels;
        Record({SoundEvent::Kind::Open, "", mixRate, channels});
        return true;
    }

    void Close() override {
        // Ids from before Close are no longer known, but lastId_ runs on, so a later load doesn't
        // reuse them.
        paths_.clear();
        Record({SoundEvent::Kind::Close, ""});
    }

    host::SoundId LoadSample(const std::string& path, std::string* why) override {
        return Load(SoundEvent::Kind::LoadSample, path, LooksLikeWave, why);
    }

    host::SoundId LoadSong(const std::string& path, std::string* why) override {
        return Load(SoundEvent::Kind::LoadSong, path, LooksLikeMidi, why);
    }

    // Free channels are handed out in turn, so overlapping voices show up on
    // different channels; nothing here knows when a voice would have ended.
    int PlaySample(host::SoundId sample, int channel, int volume, int pan) override {
        // -1 asks for a free channel: with 3 channels, successive calls get 0, 1, 2, 0. A channel
        // out of range returns -1 and leaves no event.
        if (channel == -1) {
            channel = nextFreeChannel_;
            nextFreeChannel_ = (nextFreeChannel_ + 1) % channelCount_;
        } else if (channel < 0 || channel >= channelCount_) {
            return -1;
        }
        // at() throws std::out_of_range for an id that was not loaded or has been forgotten.
        SoundEvent event{SoundEvent::Kind::PlaySample, paths_.at(sample)};
        event.channel = channel;
        event.volume = volume;
        event.pan = pan;
        Record(event);
        return channel;
    }

    void PlaySong(host::SoundId song, int volume) override {
        SoundEvent event{SoundEvent::Kind::PlaySong, paths_.at(song)};
        event.volume = volume;
        Record(event);
    }

    void SetSongVolume(int volume) override {
        SoundEvent event{SoundEvent::Kind::SetSongVolume, ""};
        event.volume = volume;
        Record(event);
    }

    void StopSongs() override { Record({SoundEvent::Kind::StopSongs, ""}); }

    void FreeSong(host::SoundId song) override {
        // The event needs the song's path, so it is recorded before the entry is erased.
        Record({SoundEvent::Kind::FreeSong, paths_.at(song)});
        paths_.erase(song);
    }

private:
    // Returns 0 on failure and logs nothing then; real ids start at 1. Loading the same path again
    // gives a new id.
    host::SoundId Load(SoundEvent::Kind kind, const std::string& path,
                       bool (*fileIsSound)(const std::vector<uint8_t>&, std::string*), std::string* why) {
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            *why = "the file can't be opened";
            return 0;
        }
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if (!fileIsSound(bytes, why)) return 0;
        host::SoundId id = ++lastId_;
        paths_[id] = path;
        Record({kind, path});
        return id;
    }

    int channelCount_ = 0;
    int nextFreeChannel_ = 0;
    host::SoundId lastId_ = 0;
    std::map<host::SoundId, std::string> paths_;
};

}  // namespace

// This refers to the live log: later sound calls add to it, and ClearSoundLog empties it under the
// caller.
const std::vector<SoundEvent>& SoundLog() { return TheRecorder().log; }

void ClearSoundLog() { TheRecorder().log.clear(); }

std::vector<std::string> SamplesPlayed() { return PathsOf(SoundEvent::Kind::PlaySample); }

std::vector<std::string> SongsStarted() { return PathsOf(SoundEvent::Kind::PlaySong); }

// The reason stays in force for each later Open until it is set to an empty string; ClearSoundLog
// doesn't reset it.
void SetSoundOpenFailure(const std::string& reason) { TheRecorder().openFailure = reason; }

}  // namespace headless

std::unique_ptr<host::SoundOutput> host::CreateSoundOutput() {
    return std::make_unique<headless::RecordingSoundOutput>();
}
