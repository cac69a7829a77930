#include "sdl_sound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>

#include "host.h"

namespace {

// About 23 ms at 44.1 kHz: short enough that an explosion lands on its frame.
constexpr int kMixBufferFrames = 1024;
constexpr int kOutputChannels = 2;
constexpr int kPlayOnce = 0;
constexpr int kLoopForever = -1;

// Where Debian's General MIDI soundfont packages put their fonts, best first.
const char* const kGeneralMidiSoundFonts[] = {
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
};

// SDL2_mixer turns a song's full volume into a FluidSynth gain of 1.2, six
// times the synth's own default, which clips a full arrangement; a quarter of
// it (gain 0.3) leaves a whole band with headroom over the effects.
constexpr int kSongFullVolume = MIX_MAX_VOLUME / 4;

int ScaleVolume(int volume, int fullVolume) { return (volume * fullVolume + 127) / 255; }
int SampleVolume(int volume) { return ScaleVolume(volume, MIX_MAX_VOLUME); }
int SongVolume(int volume) { return ScaleVolume(volume, kSongFullVolume); }

// Pan 0-255 as a balance: the far side fades out while the near side stays
// at full strength, so a centred sample is as loud as an unpanned one.
void ApplyPan(int channel, int pan) {
    Uint8 left = static_cast<Uint8>(std::min(255, 2 * (255 - pan)));
    Uint8 right = static_cast<Uint8>(std::min(255, 2 * pan));
    Mix_SetPanning(channel, left, right);
}

std::string FindGeneralMidiSoundFont() {
    for (const char* candidate : kGeneralMidiSoundFonts)
        if (access(candidate, R_OK) == 0) return candidate;
    return std::string();
}

// The player's own SDL_SOUNDFONTS wins; SDL2_mixer would ignore it once a
// program sets fonts itself, so it is passed on rather than left to the mixer.
void ChooseSoundFonts() {
    const char* playerFonts = SDL_getenv("SDL_SOUNDFONTS");
    std::string fonts = playerFonts != nullptr ? playerFonts : "";
    if (fonts.empty()) fonts = FindGeneralMidiSoundFont();
    if (fonts.empty()) {
        host::ReportProblem(
            "no General MIDI soundfont in /usr/share/sounds/sf2 and SDL_SOUNDFONTS is not set: "
            "the songs will not load (install fluid-soundfont-gm)");
        return;
    }
    if (!Mix_SetSoundFonts(fonts.c_str()))
        host::ReportProblem("the soundfont " + fonts + " was refused: " + Mix_GetError());
}

bool StartMixer(int mixRate, std::string* why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *why = SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(mixRate, MIX_DEFAULT_FORMAT, kOutputChannels, kMixBufferFrames) != 0) {
        *why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

class MixerSoundOutput : public host::SoundOutput {
public:
    ~MixerSoundOutput() override { Close(); }

    bool Open(int mixRate, int channels, std::string* why) override {
        std::string deviceProblem;
        if (!StartMixer(mixRate, &deviceProblem)) {
            // A game that runs in silence beats one that won't start.
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
            std::string silentProblem;
            bool silentStarted = StartMixer(mixRate, &silentProblem);
            SDL_ResetHint(SDL_HINT_AUDIODRIVER);
            if (!silentStarted) {
                *why = "no sound device (" + deviceProblem + ") and no silent output either (" +
                       silentProblem + ")";
                return false;
            }
            host::ReportProblem("no sound device, the game plays silently: " + deviceProblem);
        }
        open_ = true;
        int allocated = Mix_AllocateChannels(channels);
        if (allocated != channels) {
            *why = "only " + std::to_string(allocated) + " of " + std::to_string(channels) +
                   " mixing channels";
            Close();
            return false;
        }
        channelCount_ = channels;
        if ((Mix_Init(MIX_INIT_MID) & MIX_INIT_MID) == 0)
            host::ReportProblem(std::string("no MIDI player, the songs will not load: ") +
                                Mix_GetError());
        ChooseSoundFonts();
        return true;
    }

    void Close() override {
        if (!open_) return;
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& entry : samples_) Mix_FreeChunk(entry.second);
        for (auto& entry : songs_) Mix_FreeMusic(entry.second);
        samples_.clear();
        songs_.clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        open_ = false;
    }

    host::SoundId LoadSample(const std::string& path, std::string* why) override {
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (chunk == nullptr) {
            *why = Mix_GetError();
            return 0;
        }
        samples_[++lastId_] = chunk;
        return lastId_;
    }

    host::SoundId LoadSong(const std::string& path, std::string* why) override {
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        if (music == nullptr) {
            *why = Mix_GetError();
            return 0;
        }
        songs_[++lastId_] = music;
        return lastId_;
    }

    // Volume and pan go onto the channel while it is idle, so the mixer thread
    // never plays the first moments of a voice with the previous voice's settings.
    int PlaySample(host::SoundId sample, int channel, int volume, int pan) override {
        auto found = samples_.find(sample);
        if (found == samples_.end()) return -1;
        if (channel == -1) {
            channel = FreeChannel();
            if (channel == -1) return -1;
        } else if (channel < 0 || channel >= channelCount_) {
            return -1;
        } else {
            Mix_HaltChannel(channel);
        }
        Mix_Volume(channel, SampleVolume(volume));
        ApplyPan(channel, pan);
        return Mix_PlayChannel(channel, found->second, kPlayOnce);
    }

    void PlaySong(host::SoundId song, int volume) override {
        auto found = songs_.find(song);
        if (found == songs_.end()) return;
        Mix_VolumeMusic(SongVolume(volume));
        Mix_PlayMusic(found->second, kLoopForever);
    }

    void SetSongVolume(int volume) override { Mix_VolumeMusic(SongVolume(volume)); }

    void StopSongs() override { Mix_HaltMusic(); }

    void FreeSong(host::SoundId song) override {
        auto found = songs_.find(song);
        if (found == songs_.end()) return;
        Mix_FreeMusic(found->second);
        songs_.erase(found);
    }

private:
    int FreeChannel() const {
        for (int channel = 0; channel < channelCount_; ++channel)
            if (!Mix_Playing(channel)) return channel;
        return -1;
    }

    bool open_ = false;
    int channelCount_ = 0;
    host::SoundId lastId_ = 0;
    std::map<host::SoundId, Mix_Chunk*> samples_;
    std::map<host::SoundId, Mix_Music*> songs_;
};

}  // namespace

std::unique_ptr<host::SoundOutput> host::CreateMixerSoundOutput() {
    return std::make_unique<MixerSoundOutput>();
}
