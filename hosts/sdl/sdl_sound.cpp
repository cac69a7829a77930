#include "sdl_sound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data_path.h"
#include "host.h"
#include "sdl_settings.h"
#include "sdl_song_player.h"
#include "sound_files.h"

namespace {

// About 23 ms at 44.1 kHz: short enough that an explosion lands on its frame.
constexpr int kMixBufferFrames = 1024;
constexpr int kOutputChannels = 2;
constexpr int kPlayOnce = 0;

// Where Debian's General MIDI soundfont packages put their fonts, best first.
const char* const kGeneralMidiSoundFonts[] = {
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
};

// The player's volume settings, in percent, over the game's own levels: the
// one place every sample and every song's volume goes through.
int PlayerLevel(int volume, int percent) { return (volume * percent + 50) / 100; }

int SampleVolume(int volume) {
    return (PlayerLevel(volume, sdl_host::Settings().effectsVolume) * MIX_MAX_VOLUME + 127) / 255;
}
int SongVolume(int volume) { return PlayerLevel(volume, sdl_host::Settings().musicVolume); }

// Muting silences the finished mix, so that everything playing falls silent
// at once and plays on unheard, and comes back where it has got to.
std::atomic<bool> g_muted{false};

void SilenceWhenMuted(void*, Uint8* stream, int bytes) {
    if (g_muted.load(std::memory_order_relaxed)) std::memset(stream, 0, size_t(bytes));
}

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

// The player's own soundfonts win; otherwise the game's songs play their
// renderings, and a song synthesised plays on the part of the General MIDI
// soundfont that the game's songs play, written at build time, with the
// whole one for a song it lacks notes for; without that part (a package may
// leave it out), on the whole one; without either, it can't be synthesised.
SoundFontChoice ChooseSoundFonts() {
    const std::string& playerFonts = sdl_host::Settings().soundFonts;
    if (!playerFonts.empty()) return {playerFonts, "", "", false};
    std::string whole = FindGeneralMidiSoundFont();
    std::string own = ResolveDataPath("sounds\\orvane-gm.sf2");
    std::string notes = own.empty() ? "" : ResolveDataPath("sounds\\orvane-gm.sf2.notes");
    if (!notes.empty()) return {own, notes, whole, true};
    return {whole, "", "", true};
}

void KeepSoundLibraryLine(const char*, int, const char*, int, const char*, ...) {}

// libasound writes its own lines on stderr (eight "ALSA lib ..." of them
// where there is no sound card) before SDL hands the failure back, which the
// game reports in one line of its own. SDL loads the library at run time; it
// is loaded here first, with a handler that keeps its lines to itself, and
// left loaded so that SDL's load finds it so.
void QuietenSoundLibrary() {
    static bool done = false;
    if (std::exchange(done, true)) return;
    void* library = dlopen("libasound.so.2", RTLD_NOW);
    if (library == nullptr) return;
    using ErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
    using SetErrorHandler = int (*)(ErrorHandler);
    auto set = reinterpret_cast<SetErrorHandler>(dlsym(library, "snd_lib_error_set_handler"));
    if (set != nullptr) set(KeepSoundLibraryLine);
}

[[nodiscard]] bool StartMixer(int mixRate, std::string* why) {
    QuietenSoundLibrary();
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
                *why = "no sound device (" + deviceProblem + ") and no silent output either (" + silentProblem + ")";
                return false;
            }
            host::ReportProblem("no sound device, the game plays silently: " + deviceProblem);
        }
        open_ = true;
        int allocated = Mix_AllocateChannels(channels);
        if (allocated != channels) {
            *why = "only " + std::to_string(allocated) + " of " + std::to_string(channels) + " mixing channels";
            Close();
            return false;
        }
        channelCount_ = channels;
        Mix_SetPostMix(SilenceWhenMuted, nullptr);
        std::string songProblem;
        if (!songs_.Open(ChooseSoundFonts(), &songProblem))
            host::ReportProblem("the songs will not load: " + songProblem);
        return true;
    }

    void Close() override {
        if (!open_) return;
        Mix_HaltChannel(-1);
        songs_.Close();
        for (auto& entry : samples_) Mix_FreeChunk(entry.second);
        samples_.clear();
        loadedSongs_.clear();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        open_ = false;
    }

    host::SoundId LoadSample(const std::string&, const std::vector<uint8_t>& bytes, std::string* why) override {
        SDL_RWops* file = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
        Mix_Chunk* chunk = file != nullptr ? Mix_LoadWAV_RW(file, 1) : nullptr;
        if (chunk == nullptr) {
            *why = Mix_GetError();
            return 0;
        }
        samples_[++lastId_] = chunk;
        return lastId_;
    }

    // The sound layer has checked the file's structure; what is left is
    // whether there is a synthesizer to play it.
    host::SoundId LoadSong(const std::string& path, const std::vector<uint8_t>& bytes, std::string* why) override {
        if (!songs_.Ready()) {
            *why = "no soundfont is loaded";
            return 0;
        }
        std::shared_ptr<const LoadedSong> song = songs_.Prepare(path, bytes, why);
        if (!song) return 0;
        loadedSongs_[++lastId_] = std::move(song);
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
        auto found = loadedSongs_.find(song);
        if (found != loadedSongs_.end()) songs_.Play(found->second, SongVolume(volume));
    }

    void SetSongVolume(int volume) override { songs_.SetVolume(SongVolume(volume)); }

    void StopSongs() override { songs_.Stop(); }

    void FreeSong(host::SoundId song) override {
        auto found = loadedSongs_.find(song);
        if (found == loadedSongs_.end()) return;
        if (songs_.Playing() == found->second.get()) songs_.Stop();
        loadedSongs_.erase(found);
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
    std::map<host::SoundId, std::shared_ptr<const LoadedSong>> loadedSongs_;
    SongPlayer songs_;
};

}  // namespace

void sdl_host::SetSoundMuted(bool muted) { g_muted.store(muted, std::memory_order_relaxed); }

bool sdl_host::SoundMuted() { return g_muted.load(std::memory_order_relaxed); }

std::unique_ptr<host::SoundOutput> host::CreateMixerSoundOutput() { return std::make_unique<MixerSoundOutput>(); }
