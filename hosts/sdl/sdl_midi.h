// The desktop host's songs: standard MIDI files played by one FluidSynth
// synthesizer into SDL2_mixer's music stream.
//
// Songs are read into events once, when they are loaded, and a sequencer of
// our own sends them to the synthesizer on the mixer's thread, keeping the
// same time FluidSynth's own file player keeps. Its player reads the file
// anew at every start and every loop, and loops for good, inside one audio
// callback, on a song it refuses or one that lasts no time; ours starts a
// song by moving back to its first event, and stops a song that makes no
// progress. The game's thread never calls FluidSynth while the mixer plays:
// it leaves its requests for the mixer's thread, so a start or a stop never
// waits for a song to render.
#pragma once

#include <SDL_mixer.h>
#include <fluidsynth.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sound_files.h"

// Where the songs' instruments come from.
struct SoundFontChoice {
    std::string fonts;      // paths separated by ':' or ';'
    std::string notesFile;  // the notes `fonts` holds, when it is only a part of a soundfont
    std::string wholeFont;  // what to load as well for a song that strikes other notes
};

// A song ready to play, with the file it came from for reports.
struct LoadedSong {
    std::string path;
    MidiSong midi;
};

// Plays one song at a time on a synthesizer, in blocks of the synthesizer's
// own size; everything here runs on the thread that renders.
class MidiSequencer {
public:
    MidiSequencer(fluid_synth_t* synth, int sampleRate) : synth_(synth), sampleRate_(sampleRate) {}

    // Programs and controllers go back to their defaults, as at a fresh
    // start, and the song plays from its beginning, looping.
    void Start(std::shared_ptr<const LoadedSong> song);
    void Stop();
    // Renders 16-bit frames onto the first two of `channels` interleaved channels.
    void Render(int16_t* frames, int count, int channels);
    // The song stopped because it ended as soon as it started; cleared by reading.
    std::shared_ptr<const LoadedSong> TakeSongWithoutProgress();

private:
    void Tick(unsigned int msec);
    void Rewind(unsigned int msec);
    void SendDue(size_t track, int ticks);
    void Send(const MidiEvent& event);
    void SetTempo(uint32_t microsecondsPerQuarter);

    fluid_synth_t* synth_;
    int sampleRate_;
    std::shared_ptr<const LoadedSong> song_;
    std::shared_ptr<const LoadedSong> withoutProgress_;
    bool rewindDue_ = false;
    long framesSinceStart_ = 0;
    long framesAtRewind_ = 0;
    // The file player's clock: where the current tempo took over, in
    // milliseconds and ticks, and the length of a tick at that tempo.
    unsigned int startMsec_ = 0;
    unsigned int currentMsec_ = 0;
    int startTicks_ = 0;
    int currentTicks_ = 0;
    float msecPerTick_ = 0;
    int eventBudget_ = 0;
    std::array<size_t, 128> next_{};  // each track's next event
};

class MidiSongPlayer {
public:
    MidiSongPlayer() = default;
    ~MidiSongPlayer();
    MidiSongPlayer(const MidiSongPlayer&) = delete;
    MidiSongPlayer& operator=(const MidiSongPlayer&) = delete;

    // Starts the synthesizer at the mixer's output rate with the soundfonts
    // chosen and takes over the mixer's music stream. The soundfonts load on
    // a thread of their own; songs asked for before they are in start when
    // they are. False with the reason when none of the files is a soundfont:
    // songs then don't load.
    bool Open(const SoundFontChoice& fonts, std::string* why);
    void Close();
    bool Ready() const { return synth_ != nullptr; }

    // Reads a checked MIDI file's events; null with the reason when it
    // can't be played.
    std::shared_ptr<const LoadedSong> Prepare(const std::string& path, const std::vector<uint8_t>& bytes,
                                              std::string* why);

    // Plays the song from its start, looping, at a gain for volume 0-255;
    // whatever played before stops. Each returns at once: the mixer's thread
    // carries the request out before its next buffer.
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

    static void Render(void* self, Uint8* stream, int bytes);
    void LoadSoundFonts(std::vector<std::string> fonts);
    void LoadWhatSongsNeed();
    void PinPresets(int soundFont, const std::set<std::pair<int, int>>& presets);
    int LoadWholeSoundFont();
    void Ask(const Request& request);
    void ReportSongWithoutProgress();

    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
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
    std::string wholeFont_;
    bool wholeFontWanted_ = false;
    bool wholeFontLoaded_ = false;
    std::atomic<bool> soundFontsLoaded_{false};
    std::unique_ptr<MidiSequencer> sequencer_;
    int outputChannels_ = 0;

    // Held only to copy a request in or out, never while FluidSynth works.
    std::mutex requestLock_;
    Request request_;
    Request asked_;  // the game thread's own copy of what it asked for last
    // The mixer thread's own: what it has carried out.
    uint64_t doneSerial_ = 0;
    int doneVolume_ = -1;
    std::mutex noProgressLock_;
    std::shared_ptr<const LoadedSong> noProgress_;
};
