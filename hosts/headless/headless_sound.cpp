/*
 * Writes down what the sound layer asks of its output instead of playing anything. Every output
 * appends to one shared log, which tests read whole, filter by kind or clear. The log and the
 * chosen open failure live outside the outputs, so a test can set a failure before an output
 * exists and read the log after it is gone. Within an output, ids from loading lead back to paths,
 * so the log names files and not numbers.
 */
#include "headless_sound.h"

#include <map>

#include "host_sound.h"

namespace headless {
namespace {

struct Recorder {
    std::vector<SoundEvent> log;
    std::string openFailure;
};

// Built on first use, so it is ready even if called while other globals are still being set up.
Recorder& TheRecorder() {
    static Recorder recorder;
    return recorder;
}

void Record(SoundEvent event) { TheRecorder().log.push_back(std::move(event)); }

// Paths come in the order logged, with repeats kept: a sample played twice is listed twice.
std::vector<std::string> PathsOf(SoundEvent::Kind kind) {
    std::vector<std::string> paths;
    for (const SoundEvent& event : TheRecorder().log)
        if (event.kind == kind) paths.push_back(event.path);
    return paths;
}

class RecordingSoundOutput : public host::SoundOutput {
public:
    bool Open(int mixRate, int channels, std::string* why) override {
        // An empty reason means success. A refused open leaves no event in the log.
        if (!TheRecorder().openFailure.empty()) {
            *why = TheRecorder().openFailure;
            return false;
        }
        channelCount_ = channels;
        Record({SoundEvent::Kind::Open, "", mixRate, channels});
        return true;
    }

    // Forgets the loaded paths but does not restart the ids, so an id from before cannot come to
    // mean a later file.
    void Close() override {
        paths_.clear();
        Record({SoundEvent::Kind::Close, ""});
    }

    host::SoundId LoadSample(const std::string& path, const std::vector<uint8_t>&, std::string*) override {
        return Load(SoundEvent::Kind::LoadSample, path);
    }

    host::SoundId LoadSong(const std::string& path, const std::vector<uint8_t>&, std::string*) override {
        return Load(SoundEvent::Kind::LoadSong, path);
    }

    // Free channels are handed out in turn, so overlapping voices show up on
    // different channels; nothing here knows when a voice would have ended.
    int PlaySample(host::SoundId sample, int channel, int volume, int pan) override {
        // With 4 channels, free plays get 0, 1, 2, 3 and then 0 again. A play on a named channel
        // does not move this turn. Open must come first, as the channel count divides here and is
        // 0 until then.
        if (channel == -1) {
            channel = nextFreeChannel_;
            nextFreeChannel_ = (nextFreeChannel_ + 1) % channelCount_;
        } else if (channel < 0 || channel >= channelCount_) {
            return -1;
        }
        // at() throws for an id that was not loaded or has been freed, so such a play cannot pass
        // unnoticed.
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
        // The path has to be logged before the erase, which removes it.
        Record({SoundEvent::Kind::FreeSong, paths_.at(song)});
        paths_.erase(song);
    }

private:
    // The sound layer has already checked the file; nothing here decodes it.
    host::SoundId Load(SoundEvent::Kind kind, const std::string& path) {
        // Counting starts at 1, which leaves 0 free to mean a failed load. Loading the same path
        // again gives a new id.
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

const std::vector<SoundEvent>& SoundLog() { return TheRecorder().log; }

void ClearSoundLog() { TheRecorder().log.clear(); }

std::vector<std::string> SamplesPlayed() { return PathsOf(SoundEvent::Kind::PlaySample); }

std::vector<std::string> SongsStarted() { return PathsOf(SoundEvent::Kind::PlaySong); }

// Stays in force until set to an empty string; clearing the log does not lift it.
void SetSoundOpenFailure(const std::string& reason) { TheRecorder().openFailure = reason; }

}  // namespace headless

std::unique_ptr<host::SoundOutput> host::CreateSoundOutput() {
    return std::make_unique<headless::RecordingSoundOutput>();
}
