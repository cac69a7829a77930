// The length of a MIDI file, where the page loops its rendered songs.
#include "midi_duration.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a format 1 file, whose tracks all start together at tick 0. The track count gets one byte
// and each track's length two, so a test can pass at most 255 tracks of up to 65535 bytes.
Bytes File(uint16_t division, const std::vector<Bytes>& tracks) {
    Bytes file = {
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, uint8_t(tracks.size()), uint8_t(division >> 8), uint8_t(division)};
    for (const Bytes& track : tracks) {
        Bytes chunk = {'M', 'T', 'r', 'k', 0, 0, uint8_t(track.size() >> 8), uint8_t(track.size())};
        chunk.insert(chunk.end(), track.begin(), track.end());
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    return file;
}

// Its delta of 0 ends a track at the tick of the event before it.
const Bytes kEnd = {0x00, 0xFF, 0x2F, 0x00};

Bytes Concat(const std::vector<Bytes>& parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(MidiDuration, FollowsTheTempoMapToTheLastTracksEnd) {
    // 480 ticks a quarter: 960 ticks at 120 bpm (1 s), then 960 at 240 bpm (0.5 s).
    Bytes tempoTrack =
        Concat({{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}, {0x87, 0x40, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90}, kEnd});
    // Notes with running status, a program change and a SysEx, ending at tick 1920.
    Bytes notes = Concat({{0x00, 0xC0, 0x05, 0x00, 0xF0, 0x02, 0x7E, 0xF7, 0x00, 0x90, 0x3C, 0x64},
                          {0x87, 0x40, 0x3C, 0x00, 0x87, 0x40, 0x3E, 0x00},
                          kEnd});
    // The tempo track ends at tick 960 and the notes at 1920: stopping at the first end would give
    // 1.0, and missing the second tempo 2.0.
    EXPECT_NEAR(MidiDurationSeconds(File(480, {tempoTrack, notes})), 1.5, 1e-9);
    // Without a tempo, 120 bpm.
    EXPECT_NEAR(MidiDurationSeconds(File(480, {notes})), 2.0, 1e-9);
}

TEST(MidiDuration, IsZeroForWhatItCannotRead) {
    // The delta 0x83 0x60 is 3 * 128 + 96 = 480 ticks, so undamaged these notes last half a
    // second, and a zero below comes from the damage.
    Bytes notes = Concat({{0x00, 0x90, 0x3C, 0x64, 0x83, 0x60, 0x3C, 0x00}, kEnd});
    Bytes whole = File(480, {notes});
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"nothing", {}},
        {"not a MIDI file", Bytes(whole.size(), 'x')},
        {"SMPTE time", File(0xE728, {notes})},
        {"cut inside a track", Bytes(whole.begin(), whole.end() - 3)},
        {"a track longer than the file",
         [&] {
             Bytes b = whole;
             // Bytes 18 to 21 hold the track's length, after the 14-byte header and the tag: 12
             // becomes 0x7F0C, or 32524.
             b[20] = 0x7F;
             return b;
         }()},
        {"data before any status", File(480, {Concat({{0x00, 0x3C, 0x64}, kEnd})})},
    };
    for (const Case& c : cases) EXPECT_EQ(MidiDurationSeconds(c.bytes), 0.0) << c.what;
}

}  // namespace
