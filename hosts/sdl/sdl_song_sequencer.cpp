#include "sdl_song_sequencer.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {

// The game's songs send at most 35 events at once; thousands in one block
// come only from a file made to stall the mixer, and wait for later blocks.
// At this many a block, a storm of notes still renders well within the
// mixer's buffer.
constexpr int kEventsPerBlock = 64;
// The tempo a song has until its first tempo event: 120 quarters a minute.
constexpr uint32_t kDefaultTempo = 500000;

}  // namespace

fluid_settings_t* NewSongSynthesizerSettings(int sampleRate) {
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_ERR, nullptr, nullptr);
    fluid_settings_t* settings = new_fluid_settings();
    if (settings == nullptr) return nullptr;
    fluid_settings_setnum(settings, "synth.sample-rate", sampleRate);
    // Only the instruments the songs select are read into memory, not the
    // whole General MIDI set.
    fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    return settings;
}

void MidiSequencer::Start(std::shared_ptr<const LoadedSong> song) {
    fluid_synth_all_sounds_off(synth_, -1);
    fluid_synth_system_reset(synth_);
    song_ = std::move(song);
    loops_ = 0;
    framesSinceStart_ = 0;
    rewindDue_ = true;
}

void MidiSequencer::Stop() {
    song_.reset();
    fluid_synth_all_sounds_off(synth_, -1);
}

std::shared_ptr<const LoadedSong> MidiSequencer::TakeSongWithoutProgress() { return std::move(withoutProgress_); }

void MidiSequencer::Render(int16_t* frames, int count, int channels) {
    for (int done = 0; done < count && song_;) {
        int block = std::min(kSynthBlockFrames, count - done);
        int16_t* at = frames + long(done) * channels;
        fluid_synth_write_s16(synth_, block, at, 0, channels, at, 1, channels);
        // FluidSynth's file player runs at the start of each block on the
        // time written so far, and what it sends is heard from the next
        // block on; keeping that order keeps its timing.
        auto msec = static_cast<unsigned int>(static_cast<long>(1000.0 * double(framesSinceStart_) / sampleRate_));
        framesSinceStart_ += block;
        done += block;
        Tick(msec);
    }
}

void MidiSequencer::Tick(unsigned int msec) {
    eventBudget_ = kEventsPerBlock;
    bool rewind = rewindDue_;
    rewindDue_ = false;
    for (;;) {
        if (rewind) Rewind(msec);
        currentMsec_ = msec;
        // Clamped where a tempo made to overflow the count would go past the
        // longest song the check lets through.
        double ticks = startTicks_ + double(currentMsec_ - startMsec_) / double(msecPerTick_) + 0.5;
        currentTicks_ = static_cast<int>(std::min(ticks, double(INT_MAX)));
        bool playing = false;
        const auto& tracks = song_->midi.tracks;
        for (size_t track = 0; track < tracks.size(); ++track) {
            if (next_[track] >= tracks[track].size()) continue;
            playing = true;
            SendDue(track, currentTicks_);
        }
        if (playing) return;
        // A song that is over as soon as it began would start again in every
        // block: it is stopped instead, and stays silent.
        if (framesSinceStart_ - framesAtRewind_ <= kSynthBlockFrames) {
            withoutProgress_ = std::move(song_);
            fluid_synth_all_sounds_off(synth_, -1);
            return;
        }
        // At its end the song starts over at once, from a reset synthesizer,
        // as FluidSynth's looping player does.
        fluid_synth_system_reset(synth_);
        ++loops_;
        rewind = true;
    }
}

void MidiSequencer::Rewind(unsigned int msec) {
    next_.fill(0);
    currentTicks_ = 0;
    currentMsec_ = msec;
    SetTempo(kDefaultTempo);
    framesAtRewind_ = framesSinceStart_;
}

void MidiSequencer::SendDue(size_t track, int ticks) {
    const std::vector<MidiEvent>& events = song_->midi.tracks[track];
    while (next_[track] < events.size()) {
        const MidiEvent& event = events[next_[track]];
        if (event.tick > static_cast<unsigned int>(ticks) || eventBudget_ == 0) return;
        --eventBudget_;
        ++next_[track];
        Send(event);
    }
}

void MidiSequencer::Send(const MidiEvent& event) {
    int channel = event.status & 0x0F;
    switch (event.kind) {
        case MidiEvent::Channel:
            switch (event.status & 0xF0) {
                case 0x80: fluid_synth_noteoff(synth_, channel, event.data1); break;
                case 0x90: fluid_synth_noteon(synth_, channel, event.data1, event.data2); break;
                case 0xA0: fluid_synth_key_pressure(synth_, channel, event.data1, event.data2); break;
                case 0xB0: fluid_synth_cc(synth_, channel, event.data1, event.data2); break;
                case 0xC0: fluid_synth_program_change(synth_, channel, event.data1); break;
                case 0xD0: fluid_synth_channel_pressure(synth_, channel, event.data1); break;
                default: fluid_synth_pitch_bend(synth_, channel, event.data2 << 7 | event.data1); break;
            }
            break;
        case MidiEvent::SystemExclusive:
            fluid_synth_sysex(synth_, reinterpret_cast<const char*>(song_->midi.systemExclusive.data() + event.value),
                              int(event.length), nullptr, nullptr, nullptr, 0);
            break;
        case MidiEvent::Tempo: SetTempo(event.value); break;
        case MidiEvent::Marker: break;
    }
}

// The file player's own arithmetic, in single precision, so that a song
// keeps the very ticks it always had.
void MidiSequencer::SetTempo(uint32_t microsecondsPerQuarter) {
    msecPerTick_ = float(microsecondsPerQuarter) / float(song_->midi.ticksPerQuarter) / 1000.0f;
    startMsec_ = currentMsec_;
    startTicks_ = currentTicks_;
}
