/*
 * Wraps a sound output so that each call reaches the real one, while loads, samples played and
 * songs started are also noted in a SoundLog. Loading ties an id to its path, and playing looks
 * the path up by id. The log is shared, so whoever gave it to LogSounds can go on calling Take
 * after handing the output away.
 */
#include "sound_log.h"

#include <utility>

namespace {

class LoggedSoundOutput : public host::SoundOutput {
public:
    LoggedSoundOutput(std::unique_ptr<host::SoundOutput> output, std::shared_ptr<SoundLog> log)
        : output_(std::move(output)), log_(std::move(log)) {}

    bool Open(int mixRate, int channels, std::string* why) override { return output_->Open(mixRate, channels, why); }
    void Close() override { output_->Close(); }

    host::SoundId LoadSample(const std::string& path, const std::vector<uint8_t>& bytes, std::string* why) override {
        host::SoundId id = output_->LoadSample(path, bytes, why);
        // An id of 0 means the load failed, so there is no sound to tie the path to.
        if (id != 0) log_->NoteLoaded(id, path);
        return id;
    }
    host::SoundId LoadSong(const std::string& path, const std::vector<uint8_t>& bytes, std::string* why) override {
        host::SoundId id = output_->LoadSong(path, bytes, why);
        if (id != 0) log_->NoteLoaded(id, path);
        return id;
    }
    int PlaySample(host::SoundId sample, int channel, int volume, int pan) override {
        // Noted before the call and whatever it returns, so a sample that gets no channel is
        // listed too.
        log_->NoteSample(sample);
        return output_->PlaySample(sample, channel, volume, pan);
    }
    void PlaySong(host::SoundId song, int volume) override {
        log_->NoteSong(song);
        output_->PlaySong(song, volume);
    }
    void SetSongVolume(int volume) override { output_->SetSongVolume(volume); }
    void StopSongs() override { output_->StopSongs(); }
    void FreeSong(host::SoundId song) override { output_->FreeSong(song); }

private:
    std::unique_ptr<host::SoundOutput> output_;
    std::shared_ptr<SoundLog> log_;
};

}  // namespace

void SoundLog::Take(std::vector<std::string>* samples, std::vector<std::string>* songs) {
    *samples = std::move(samples_);
    *songs = std::move(songs_);
    // A moved-from vector is valid but its content is not specified, so it is cleared. The paths
    // stay, as sounds loaded earlier can still be played.
    samples_.clear();
    songs_.clear();
}

std::unique_ptr<host::SoundOutput> LogSounds(std::unique_ptr<host::SoundOutput> output, std::shared_ptr<SoundLog> log) {
    return std::make_unique<LoggedSoundOutput>(std::move(output), std::move(log));
}
