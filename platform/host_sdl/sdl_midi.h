// The desktop host's songs: standard MIDI files played by one FluidSynth
// synthesizer into SDL2_mixer's music stream. SDL2_mixer's own MIDI music
// resumes a halted song where it stopped, while a song started again must
// start from its beginning; with a player of our own per start it does, and
// the soundfont is loaded once rather than once per song.
#pragma once

#include <SDL_mixer.h>
#include <fluidsynth.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class MidiSongPlayer {
public:
    MidiSongPlayer() = default;
    ~MidiSongPlayer();
    MidiSongPlayer(const MidiSongPlayer&) = delete;
    MidiSongPlayer& operator=(const MidiSongPlayer&) = delete;

    // Starts the synthesizer at the mixer's output rate with the soundfonts
    // given (paths separated by ':' or ';') and takes over the mixer's music
    // stream. False with the reason when no soundfont loads: songs then don't.
    bool Open(const std::string& soundFonts, std::string* why);
    void Close();
    bool Ready() const { return synth_ != nullptr; }

    // Plays the MIDI file's bytes from their start, looping, at a gain for
    // volume 0-255; whatever played before stops at once.
    void Play(const std::vector<uint8_t>* song, int volume);
    void SetVolume(int volume);
    void Stop();
    // The song being played, or null.
    const std::vector<uint8_t>* Playing() const { return playing_; }

private:
    static void Render(void* self, Uint8* stream, int bytes);
    void StopLocked();

    // The mixer's thread renders while the game's thread starts and stops
    // songs; a player must not go away in the middle of a render.
    std::mutex playerLock_;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_player_t* player_ = nullptr;
    const std::vector<uint8_t>* playing_ = nullptr;
    int outputChannels_ = 0;
};
