// Checks the generated assets for faults a listener would hear (stuck or
// cut-off notes, clipping, clicks, a song too short to loop) and that the
// output never changes from one run to the next.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "composer.h"
#include "effects.h"
#include "midi.h"
#include "songs.h"
#include "wav.h"

namespace {

// Reads big-endian: each step moves the earlier bytes up by eight bits, so 01 E0 gives 1 * 256 +
// 224 = 480. All the bytes must lie within data, and more than four would push the first ones out
// of the result.
std::uint32_t ReadBe(const std::vector<unsigned char>& data, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | data[at + static_cast<std::size_t>(i)];
    return value;
}

// Decodes a MIDI variable-length number: seven bits per byte, with the high bit set while more
// bytes follow. 83 60 gives 3 * 128 + 96 = 480. at is left on the byte after the number.
std::uint32_t ReadVarLen(const std::vector<unsigned char>& data, std::size_t& at) {
    std::uint32_t value = 0;
    unsigned char b = 0;
    do {
        b = data[at++];
        value = (value << 7) | (b & 0x7F);
    } while (b & 0x80);
    return value;
}

// Problems are gathered as text rather than failed on the spot, so one reading of a file can
// report them all.
struct SongFacts {
    int format = -1;
    int tracks = 0;
    bool hasTempo = false;
    std::map<int, int> notesPerChannel;
    std::map<int, bool> programSet;
    std::vector<std::string> problems;
};

// Reads back a written file the way a player would, tracking sounding notes
// per channel and pitch.
SongFacts ReadSong(const std::vector<unsigned char>& data) {
    SongFacts facts;
    // The header chunk has a four-byte tag and a four-byte length, which puts the format at 8 and
    // the track count at 10. The time division at 12 is skipped, and the first track starts at 14.
    facts.format = static_cast<int>(ReadBe(data, 8, 2));
    facts.tracks = static_cast<int>(ReadBe(data, 10, 2));
    std::size_t at = 14;
    for (int t = 0; t < facts.tracks; ++t) {
        // A track's length does not count its own tag and length field, hence the extra 8.
        const std::size_t end = at + 8 + ReadBe(data, at + 4, 4);
        at += 8;
        std::uint32_t tick = 0;
        std::map<int, std::uint32_t> sounding;  // channel * 128 + pitch -> start tick
        while (at < end) {
            tick += ReadVarLen(data, at);
            // Each event must carry its own status byte; running status is not decoded here.
            const unsigned char status = data[at++];
            if (status == 0xFF) {
                const unsigned char type = data[at++];
                const std::uint32_t length = ReadVarLen(data, at);
                facts.hasTempo = facts.hasTempo || type == 0x51;
                // The stored length lets meta events of other types be stepped over unread.
                at += length;
                continue;
            }
            const int channel = status & 0x0F;
            const int kind = status & 0xF0;
            if (kind == 0xC0) {
                facts.programSet[channel] = true;
                // A program change has one data byte, where the note events below have two.
                at += 1;
                continue;
            }
            // Pitches stay below 128, so channels cannot collide: channel 2, pitch 60 gives 316.
            const int key = channel * 128 + data[at];
            const int velocity = data[at + 1];
            at += 2;
            // In MIDI a note-on with velocity 0 is a release, so it falls through to the next
            // branch.
            if (kind == 0x90 && velocity > 0) {
                if (sounding.count(key))
                    facts.problems.push_back("note restarted while sounding at tick " + std::to_string(tick));
                sounding[key] = tick;
                ++facts.notesPerChannel[channel];
            } else if (kind == 0x80 || kind == 0x90) {
                if (!sounding.count(key))
                    facts.problems.push_back("release without a note at tick " + std::to_string(tick));
                sounding.erase(key);
            }
        }
        // The map is new for each track, so a note has to be released in the track that started
        // it.
        if (!sounding.empty())
            facts.problems.push_back("notes still sounding at the end of track " + std::to_string(t));
        at = end;
    }
    return facts;
}

std::vector<unsigned char> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(SoundgenTest, EverySongIsWholeAndTheSameWhenWrittenAgain) {
    // A directory of this run's own: other runs of the tests may be writing theirs.
    std::string dirTemplate = ::testing::TempDir() + "orvane-soundgen.XXXXXX";
    // mkdtemp replaces the X's in place, so dirTemplate holds the real directory name afterwards.
    ASSERT_NE(mkdtemp(dirTemplate.data()), nullptr);
    const std::filesystem::path dir = dirTemplate;
    for (const Song& song : AllSongs()) {
        SCOPED_TRACE(song.file);
        const std::filesystem::path path = dir / song.file;
        ASSERT_TRUE(WriteMidiFile(path.string(), ComposeSong(song)));
        const std::vector<unsigned char> bytes = ReadFile(path);
        SongFacts facts = ReadSong(bytes);

        EXPECT_EQ(facts.format, 1);
        EXPECT_GE(facts.tracks, 5) << "several tracks";
        EXPECT_TRUE(facts.hasTempo) << "a tempo event";
        const double seconds = SongSeconds(song);
        EXPECT_TRUE(seconds >= 60.0 && seconds <= 180.0) << "one to three minutes long: " << seconds << " s";
        // Indexing a map with a channel that never appeared yields 0 or false, so a silent channel
        // fails the check. Channel 9, counted from 0, is General MIDI's percussion.
        for (int channel : {0, 2, 3, 4, 9})
            EXPECT_TRUE(facts.notesPerChannel[channel] > 0 && facts.programSet[channel])
                << "channel " << channel << " has an instrument and plays";
        for (const std::string& problem : facts.problems) ADD_FAILURE() << problem;

        // This overwrites the first file, whose contents survive in bytes for the comparison.
        EXPECT_TRUE(WriteMidiFile(path.string(), ComposeSong(song)) && ReadFile(path) == bytes)
            << "identical when generated again";
    }
    std::filesystem::remove_all(dir);
}

TEST(SoundgenTest, EveryEffectIsLoudWithoutClippingOrClicksAndTheSameWhenMadeAgain) {
    const struct {
        const char* name;
        std::vector<double> (*make)();
        double minSeconds, maxSeconds;
    } effects[] = {{"explode", MakeSaucerExplosion, 0.6, 1.0},
                   {"bombexplode", MakeSuperBombExplosion, 2.0, 3.0},
                   {"gotbomb", MakeBombPickupChime, 0.4, 0.7}};
    for (const auto& effect : effects) {
        SCOPED_TRACE(effect.name);
        const std::vector<double> samples = effect.make();
        // 26460 samples, for example, last 0.6 s at 44100 a second.
        const double seconds = static_cast<double>(samples.size()) / kSampleRate;
        EXPECT_TRUE(seconds >= effect.minSeconds && seconds <= effect.maxSeconds) << "length " << seconds << " s";
        double peak = 0.0;
        for (double s : samples) peak = std::max(peak, std::fabs(s));
        // The upper bound keeps the samples clear of 1.0, where WriteWav begins to clamp.
        EXPECT_TRUE(peak > 0.5 && peak < 0.95) << "loud but below full scale: peak " << peak;
        EXPECT_TRUE(std::fabs(samples.front()) < 1e-3 && std::fabs(samples.back()) < 1e-3)
            << "starts and ends silent, so no click";
        // The comparison is exact, so an effect must not depend on anything left over from its
        // previous call.
        EXPECT_TRUE(effect.make() == samples) << "identical when generated again";
    }
}
