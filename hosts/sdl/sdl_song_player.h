// The desktop host's songs, played into SDL2_mixer's music stream: the
// game's own songs from their renderings, and any other song (a player's
// own, or any song on a soundfont of the player's) on one FluidSynth
// synthesizer, which starts only when such a song is loaded.
//
// The game's thread never calls FluidSynth or the renderings' decoder while
// the mixer plays: it leaves its requests for the mixer's thread, so a start
// or a stop never waits for a song to render.
#pragma once

#include <SDL_mixer.h>
#include <fluidsynth.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sdl_song_rendering.h"
#include "sdl_song_sequencer.h"
#include "sound_files.h"

// Where the songs' instruments come from.
struct SoundFontChoice {
    std::string fonts;      // paths separated by ':' or ';'
    std::string notesFile;  // the notes `fonts` holds, when it is only a part of a soundfont
    std::string wholeFont;  // what to load as well for a song that strikes other notes
    // No soundfont of the player's: the game's songs play their renderings,
    // and `fonts` (which may be empty) is only for songs synthesised.
    bool rendered = false;
};

class SongPlayer {
public:
    SongPlayer() = default;
    ~SongPlayer();
    SongPlayer(const SongPlayer&) = delete;
    SongPlayer& operator=(const SongPlayer&) = delete;

    // Takes over the mixer's music stream with the soundfonts chosen. False
    // with the reason when none of the files is a soundfont: songs then
    // don't load.
    bool Open(const SoundFontChoice& fonts, std::string* why);
    void Close();
    bool Ready() const { return open_; }

    // A checked MIDI file, ready to play from its rendering or on the
    // synthesizer; null with the reason when it can't be played. The first
    // song to need the synthesizer starts it, and its soundfonts load on a
    // thread of their own: songs asked for before they are in start when
    // they are.
    std::shared_ptr<const LoadedSong> Prepare(const std::string& path, const std::vector<uint8_t>& bytes,
                                              std::string* why);

    // Plays the song from its start, looping, at volume 0-255; whatever
    // played before stops. Each returns at once: the mixer's thread carries
    // the request out before its next buffer.
    void Play(std::shared_ptr<const LoadedSong> song, int volume);
    void SetVolume(int volume);
    void Stop();
    // The song last asked for, or null.
    const LoadedSong* Playing() const { return asked_.song.get(); }

private:
    struct Request {
        std::shared_ptr<const LoadedSong> song;  // null to stop
        uint64_t serial = 0;                     // counts the starts and stops asked for
        int volume = 255;
    };
    // A song the mixer's thread silenced, and why, for the game's thread to report.
    struct Silenced {
        std::shared_ptr<const LoadedSong> song;
        std::string why;
    };

    static void Render(void* self, Uint8* stream, int bytes);
    void RenderSynthesized(const Request& request, int16_t* frames, int count);
    void RenderRendering(const Request& request, int16_t* frames, int count);
    std::shared_ptr<const LoadedSong> PrepareRendering(const std::string& path, const std::vector<uint8_t>& bytes,
                                                       std::string* why);
    bool PrepareSynthesis(const LoadedSong& song, std::string* why);
    bool StartSynthesizer(std::string* why);
    void LoadSoundFonts(const std::vector<std::string>& fonts);
    void LoadWhatSongsNeed();
    void PinPresets(int soundFont, const std::set<std::pair<int, int>>& presets);
    int LoadWholeSoundFont();
    void Ask(const Request& request);
    void ReportSilencedSong();

    bool open_ = false;
    SoundFontChoice choice_;
    std::vector<std::string> fonts_;
    // Whether the renderings' soundfont is there, and its size.
    bool renderedOnFont_ = false;
    uint64_t renderedFontBytes_ = 0;
    // The songs whose renderings were found damaged and that the synthesizer took over.
    std::set<const LoadedSong*> synthesizedAfterDamage_;
    int rate_ = 0;
    int outputChannels_ = 0;

    // The synthesizer, made for the first song without a rendering.
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    std::unique_ptr<MidiSequencer> sequencer_;
    std::thread loader_;
    // The soundfont the songs play from, -1 until one is in; only the loader
    // thread, one at a time, touches it.
    int soundFontId_ = -1;
    // What the loader has yet to do: the instruments of the songs loaded
    // since it last pinned, and the instruments of all songs.
    std::mutex loadLock_;
    bool loading_ = false;
    std::set<std::pair<int, int>> presetsToPin_;
    std::set<std::pair<int, int>> songPresets_;
    // When the soundfont is a part of one, the notes it holds; a song that
    // strikes others has the whole soundfont loaded over it.
    std::set<MidiNote> notesHeld_;
    bool wholeFontWanted_ = false;
    bool wholeFontLoaded_ = false;
    std::atomic<bool> soundFontsLoaded_{false};

    // Held only to copy a request in or out, never while a song renders.
    std::mutex requestLock_;
    Request request_;
    Request asked_;  // the game thread's own copy of what it asked for last
    // The mixer thread's own: what it has carried out, and the rendering it plays.
    uint64_t doneSerial_ = 0;
    int doneVolume_ = -1;
    std::shared_ptr<SongRendering> playingRendering_;
    // The rendering that played was found damaged: silence until the next start.
    bool silentUntilNextStart_ = false;
    std::mutex silencedLock_;
    Silenced silenced_;
};
