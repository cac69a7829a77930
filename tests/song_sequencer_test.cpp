#include <fluidsynth.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sdl_song_sequencer.h"
#include "test_files.h"

namespace {

constexpr int kRate = 44100;
constexpr int kBufferFrames = 1024;
constexpr const char* kSoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

// A synthesizer set up as the desktop host sets up its own.
struct Synth {
    fluid_settings_t* settings = new_fluid_settings();
    fluid_synth_t* synth = nullptr;

    Synth() {
        fluid_settings_setnum(settings, "synth.sample-rate", kRate);
        synth = new_fluid_synth(settings);
        fluid_synth_sfload(synth, kSoundFont, 1);
        fluid_synth_set_gain(synth, 0.3f);
    }
    ~Synth() {
        delete_fluid_synth(synth);
        delete_fluid_settings(settings);
    }
};

// Seconds of stereo output, rendered in the mixer's buffers.
template <typename RenderBuffer>
std::vector<int16_t> RenderSeconds(double seconds, RenderBuffer render) {
    std::vector<int16_t> out;
    std::vector<int16_t> buffer(2 * kBufferFrames);
    for (long done = 0; done < long(seconds * kRate); done += kBufferFrames) {
        std::fill(buffer.begin(), buffer.end(), 0);
        render(buffer.data());
        out.insert(out.end(), buffer.begin(), buffer.end());
    }
    return out;
}

// The sequencer stands in for FluidSynth's own file player, set up as the
// game used to set it up: a song must sound as it did through that player.
TEST(SongSequencer, PlaysTheGeneratedSongsAsFluidSynthsOwnPlayerDoes) {
    if (access(kSoundFont, R_OK) != 0) GTEST_SKIP() << "no " << kSoundFont;
    const std::string path = "sounds/triumph.mid";
    std::vector<uint8_t> bytes = ReadTestFile(path);
    ASSERT_FALSE(bytes.empty()) << "no " << path;
    auto song = std::make_shared<LoadedSong>();
    std::string why;
    ASSERT_TRUE(ParseMidiBytes(bytes, &song->midi, &why)) << why;

    Synth reference;
    fluid_settings_setstr(reference.settings, "player.timing-source", "sample");
    fluid_synth_all_sounds_off(reference.synth, -1);
    fluid_synth_system_reset(reference.synth);
    fluid_player_t* player = new_fluid_player(reference.synth);
    fluid_player_add_mem(player, bytes.data(), bytes.size());
    fluid_player_set_loop(player, -1);
    fluid_player_play(player);
    int totalTicks = 0;
    std::vector<int16_t> expected = RenderSeconds(8, [&](int16_t* buffer) {
        fluid_synth_write_s16(reference.synth, kBufferFrames, buffer, 0, 2, buffer, 1, 2);
        totalTicks = fluid_player_get_total_ticks(player);
    });
    delete_fluid_player(player);

    Synth ours;
    MidiSequencer sequencer(ours.synth, kRate);
    sequencer.Start(song);
    std::vector<int16_t> actual =
        RenderSeconds(8, [&](int16_t* buffer) { sequencer.Render(buffer, kBufferFrames, 2); });

    EXPECT_EQ(int(song->midi.lengthTicks), totalTicks);
    ASSERT_EQ(actual.size(), expected.size());
    // FluidSynth's own output moves a little with the size of the buffers it
    // is asked for, as its controller changes land before or after a block;
    // an event a block early or late, a lost note or a wrong tempo is far
    // louder than that.
    const size_t window = 2 * kRate / 2;
    for (size_t start = 0; start + window <= actual.size(); start += window) {
        double difference = 0, signal = 0;
        for (size_t i = start; i < start + window; ++i) {
            difference += std::pow(double(actual[i]) - expected[i], 2);
            signal += std::pow(double(expected[i]), 2);
        }
        EXPECT_LT(difference * 1000, signal) << "half a second from " << double(start) / 2 / kRate << " s";
    }
}

// Songs that end as soon as they begin would start over in every block of
// the mixer's; the sequencer stops them instead, in silence, and hands them
// over to be named. The check refuses such files: these are made here.
TEST(SongSequencer, StopsASongThatEndsAsSoonAsItStarts) {
    if (access(kSoundFont, R_OK) != 0) GTEST_SKIP() << "no " << kSoundFont;
    struct Case {
        const char* name;
        std::vector<std::vector<MidiEvent>> tracks;
    };
    const MidiEvent strike{0, MidiEvent::Channel, 0x90, 60, 100, 0, 0};
    const MidiEvent end{0, MidiEvent::Marker, 0xFF, 0x2F, 0, 0, 0};
    const Case cases[] = {
        {"no tracks", {}},
        {"empty tracks", {{}, {}}},
        {"a note and its end at the first tick", {{strike, end}}},
    };
    Synth synth;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto song = std::make_shared<LoadedSong>();
        song->midi.ticksPerQuarter = 96;
        song->midi.tracks = c.tracks;
        MidiSequencer sequencer(synth.synth, kRate);
        sequencer.Start(song);
        std::vector<int16_t> heard =
            RenderSeconds(0.5, [&](int16_t* buffer) { sequencer.Render(buffer, kBufferFrames, 2); });
        EXPECT_EQ(sequencer.TakeSongWithoutProgress(), song);
        EXPECT_EQ(sequencer.TakeSongWithoutProgress(), nullptr) << "handed over twice";
        // The note of the last case may sound for the one block it had.
        EXPECT_TRUE(std::all_of(heard.begin() + 4 * kBufferFrames, heard.end(), [](int16_t s) { return s == 0; }));
    }
}

}  // namespace
