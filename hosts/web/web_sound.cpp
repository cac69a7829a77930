// Sound on the web host through WebAudio (page.js): effects decoded from the
// game's WAV files, songs from Ogg Vorbis files rendered at build time from
// its MIDI files with the desktop's synthesizer and soundfont.
#include <emscripten/emscripten.h>

#include <string>
#include <utility>
#include <vector>

#include "file_path.h"
#include "host_sound.h"
#include "midi_duration.h"

EM_JS(int, AudioOpen, (), { return orvanePage.audio.open() ? 1 : 0; });
EM_JS(void, AudioClose, (), { orvanePage.audio.close(); });
EM_JS(void, AudioLoadSample, (int id, const uint8_t* bytes, int length),
      { orvanePage.audio.loadSample(id, HEAPU8.slice(bytes, bytes + length).buffer); });
EM_JS(void, AudioLoadSong, (int id, const char* url, double loopSeconds),
      { orvanePage.audio.loadSong(id, UTF8ToString(url), loopSeconds); });
EM_JS(void, AudioPlaySample, (int id, int volume, int pan), { orvanePage.audio.playSample(id, volume, pan); });
EM_JS(void, AudioPlaySong, (int id, int volume), { orvanePage.audio.playSong(id, volume); });
EM_JS(void, AudioSetSongVolume, (int volume), { orvanePage.audio.setSongVolume(volume); });
EM_JS(void, AudioStopSongs, (), { orvanePage.audio.stopSongs(); });
EM_JS(void, AudioFreeSong, (int id), { orvanePage.audio.freeSong(id); });

namespace {

// sounds/heynow.mid is heard as songs/heynow.ogg, served beside the page.
std::string SongUrl(const std::string& path) { return "songs/" + PathStem(path) + ".ogg"; }

host::SoundOutputWrapper g_wrapper;

class WebSoundOutput : public host::SoundOutput {
public:
    bool Open(int, int channels, std::string* why) override {
        if (AudioOpen() == 0) {
            *why = "this browser has no WebAudio";
            return false;
        }
        channels_ = channels > 0 ? channels : 1;
        return true;
    }

    void Close() override { AudioClose(); }

    host::SoundId LoadSample(const std::string&, const std::vector<uint8_t>& bytes, std::string*) override {
        host::SoundId id = ++lastId_;
        AudioLoadSample(int(id), bytes.data(), int(bytes.size()));
        return id;
    }

    host::SoundId LoadSong(const std::string& path, const std::vector<uint8_t>& bytes, std::string*) override {
        host::SoundId id = ++lastId_;
        AudioLoadSong(int(id), SongUrl(path).c_str(), MidiDurationSeconds(bytes));
        return id;
    }

    // The browser mixes any number of voices; channels are numbered in turn
    // only so that the game gets one back, as from a mixer.
    int PlaySample(host::SoundId sample, int channel, int volume, int pan) override {
        AudioPlaySample(int(sample), volume, pan);
        if (channel >= 0) return channel;
        nextChannel_ = (nextChannel_ + 1) % channels_;
        return nextChannel_;
    }

    void PlaySong(host::SoundId song, int volume) override { AudioPlaySong(int(song), volume); }
    void SetSongVolume(int volume) override { AudioSetSongVolume(volume); }
    void StopSongs() override { AudioStopSongs(); }
    void FreeSong(host::SoundId song) override { AudioFreeSong(int(song)); }

private:
    host::SoundId lastId_ = 0;
    int channels_ = 1;
    int nextChannel_ = -1;
};

}  // namespace

namespace host {

void WrapSoundOutput(SoundOutputWrapper wrapper) { g_wrapper = std::move(wrapper); }

std::unique_ptr<SoundOutput> CreateSoundOutput() {
    std::unique_ptr<SoundOutput> output = std::make_unique<WebSoundOutput>();
    return g_wrapper ? g_wrapper(std::move(output)) : std::move(output);
}

}  // namespace host
