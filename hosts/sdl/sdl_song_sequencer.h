// Playing a standard MIDI file on one FluidSynth synthesizer, with a
// sequencer of our own that keeps the same time FluidSynth's own file player
// keeps. Its player reads the file anew at every start and every loop, and
// loops for good, inside one audio callback, on a song it refuses or one
// that lasts no time; ours starts a song by moving back to its first event,
// and stops a song that makes no progress. The desktop host plays songs with
// it, and the build renders the game's own songs with it, so that both give
// the very same sound.
#pragma once

#include <fluidsynth.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "sound_files.h"

class SongRendering;

// The synthesizer's gain at a song's full volume. SDL2_mixer's own MIDI
// music gives a full volume a FluidSynth gain of 1.2, six times the synth's
// default, which clips a full arrangement; 0.3 leaves a whole band with
// headroom over the effects.
constexpr double kFullVolumeGain = 0.3;
// FluidSynth renders and runs its timers in blocks of this many frames.
constexpr int kSynthBlockFrames = 64;

// A song ready to play, with the file it came from for reports: its events,
// for the synthesizer, and the rendering made of it when there is one to
// play, which the synthesizer stands in for should it turn out damaged.
struct LoadedSong {
    std::string path;
    MidiSong midi;
    std::shared_ptr<SongRendering> rendering;
};

// The settings every synthesizer of the songs is made with, at the output's
// rate; null when FluidSynth can't make them. Quietens FluidSynth's own
// reports: a song with more notes at once than the synthesizer has voices
// would have it write a line for every note it drops.
fluid_settings_t* NewSongSynthesizerSettings(int sampleRate);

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
    // How often the song has started over at its end since Start.
    int Loops() const { return loops_; }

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
    int loops_ = 0;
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
