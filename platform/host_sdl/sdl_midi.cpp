#include "sdl_midi.h"

#include <stdlib.h>

#include <algorithm>

namespace {

// SDL2_mixer's own MIDI music gives a full volume a FluidSynth gain of 1.2,
// six times the synth's default, which clips a full arrangement; 0.3 leaves
// a whole band with headroom over the effects.
constexpr double kFullVolumeGain = 0.3;
constexpr int kLoopForever = -1;

double GainFor(int volume) { return kFullVolumeGain * std::clamp(volume, 0, 255) / 255.0; }

std::vector<std::string> SplitPaths(const std::string& paths) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= paths.size()) {
        size_t end = paths.find_first_of(":;", start);
        if (end == std::string::npos) end = paths.size();
        if (end > start) parts.push_back(paths.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// FluidSynth draws thousands of numbers from the C library's random generator
// when its first synthesizer starts. Those are the game's own random numbers,
// seeded just before: the saucers would fall elsewhere on the desktop than on
// the headless host, and a recorded game could not be played back. While one
// of these lives, the generator runs on a scratch state of its own.
class ScratchRandomState {
public:
    ScratchRandomState() : game_(initstate(1, scratch_, sizeof scratch_)) {}
    ~ScratchRandomState() { setstate(game_); }
    ScratchRandomState(const ScratchRandomState&) = delete;
    ScratchRandomState& operator=(const ScratchRandomState&) = delete;

private:
    char scratch_[256];
    char* game_;
};

}  // namespace

MidiSongPlayer::~MidiSongPlayer() { Close(); }

bool MidiSongPlayer::Open(const std::string& soundFonts, std::string* why) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0) {
        *why = "the mixer is not open";
        return false;
    }
    if (format != AUDIO_S16SYS || channels < 2) {
        *why = "songs need 16-bit output on two channels or more";
        return false;
    }
    settings_ = new_fluid_settings();
    if (settings_ == nullptr) {
        *why = "FluidSynth could not make its settings";
        return false;
    }
    fluid_settings_setnum(settings_, "synth.sample-rate", rate);
    // The mixer's thread drives the songs' timing as it renders, so a song
    // keeps time with what is heard even when the output runs slow or fast.
    fluid_settings_setstr(settings_, "player.timing-source", "sample");
    ScratchRandomState scratch;
    synth_ = new_fluid_synth(settings_);
    if (synth_ == nullptr) {
        *why = "FluidSynth could not start a synthesizer";
        Close();
        return false;
    }
    std::string refused;
    int loaded = 0;
    for (const std::string& font : SplitPaths(soundFonts)) {
        if (fluid_synth_sfload(synth_, font.c_str(), 1) == FLUID_FAILED)
            refused += (refused.empty() ? "" : ", ") + font;
        else
            ++loaded;
    }
    if (loaded == 0) {
        *why = refused.empty() ? "no soundfont given" : "the soundfont " + refused + " could not be loaded";
        Close();
        return false;
    }
    fluid_synth_set_gain(synth_, float(GainFor(255)));
    outputChannels_ = channels;
    Mix_HookMusic(&MidiSongPlayer::Render, this);
    return true;
}

void MidiSongPlayer::Close() {
    if (synth_ != nullptr) Mix_HookMusic(nullptr, nullptr);
    {
        std::lock_guard<std::mutex> lock(playerLock_);
        StopLocked();
    }
    if (synth_ != nullptr) delete_fluid_synth(synth_);
    if (settings_ != nullptr) delete_fluid_settings(settings_);
    synth_ = nullptr;
    settings_ = nullptr;
}

void MidiSongPlayer::Play(const std::vector<uint8_t>* song, int volume) {
    if (synth_ == nullptr || song == nullptr) return;
    std::lock_guard<std::mutex> lock(playerLock_);
    StopLocked();
    // Programs and controllers go back to their defaults, as at a fresh start.
    fluid_synth_system_reset(synth_);
    fluid_synth_set_gain(synth_, float(GainFor(volume)));
    player_ = new_fluid_player(synth_);
    if (player_ == nullptr) return;
    if (fluid_player_add_mem(player_, song->data(), song->size()) != FLUID_OK) {
        delete_fluid_player(player_);
        player_ = nullptr;
        return;
    }
    fluid_player_set_loop(player_, kLoopForever);
    fluid_player_play(player_);
    playing_ = song;
}

void MidiSongPlayer::SetVolume(int volume) {
    if (synth_ != nullptr) fluid_synth_set_gain(synth_, float(GainFor(volume)));
}

void MidiSongPlayer::Stop() {
    std::lock_guard<std::mutex> lock(playerLock_);
    StopLocked();
}

void MidiSongPlayer::StopLocked() {
    if (player_ != nullptr) {
        fluid_player_stop(player_);
        delete_fluid_player(player_);
        player_ = nullptr;
    }
    if (synth_ != nullptr) fluid_synth_all_sounds_off(synth_, -1);
    playing_ = nullptr;
}

void MidiSongPlayer::Render(void* self, Uint8* stream, int bytes) {
    auto* player = static_cast<MidiSongPlayer*>(self);
    std::lock_guard<std::mutex> lock(player->playerLock_);
    if (player->player_ == nullptr) return;
    // The mixer hands over silence; the song goes onto its first two channels.
    int frames = bytes / int(sizeof(int16_t)) / player->outputChannels_;
    fluid_synth_write_s16(player->synth_, frames, stream, 0, player->outputChannels_, stream, 1,
                          player->outputChannels_);
}
