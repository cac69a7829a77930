#include <fluidsynth.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "sdl_song_rendering.h"
#include "sdl_song_sequencer.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr int kBufferFrames = 1024;
constexpr const char* kSoundFont = "sounds/orvane-gm.sf2";
const char* const kSongs[] = {"heynow", "letsroll", "synthesizer", "triumph", "amazoniankiller", "runawayherehecomes"};

uint64_t FileBytes(const std::string& path) {
    struct stat file {};
    return stat(path.c_str(), &file) == 0 ? uint64_t(file.st_size) : 0;
}

// The song synthesised as the desktop host plays a song it has no rendering
// of, a synthesizer block at a time, with the frames at which it started over.
struct Synthesized {
    std::vector<int16_t> samples;
    std::vector<long> loops;
};

Synthesized Synthesize(const std::string& path, long frames) {
    auto song = std::make_shared<LoadedSong>();
    song->path = path;
    std::string why;
    EXPECT_TRUE(ParseMidiBytes(ReadTestFile(path), &song->midi, &why)) << why;
    fluid_settings_t* settings = NewSongSynthesizerSettings(kRate);
    fluid_synth_t* synth = new_fluid_synth(settings);
    EXPECT_NE(fluid_synth_sfload(synth, kSoundFont, 1), FLUID_FAILED);
    fluid_synth_set_gain(synth, float(kFullVolumeGain));
    MidiSequencer sequencer(synth, kRate);
    sequencer.Start(song);
    Synthesized out;
    // The last block is rendered whole, past `frames`: room for it.
    out.samples.resize(size_t(frames + kSynthBlockFrames) * 2);
    for (long done = 0; done < frames; done += kSynthBlockFrames) {
        sequencer.Render(out.samples.data() + done * 2, kSynthBlockFrames, 2);
        if (size_t(sequencer.Loops()) > out.loops.size()) out.loops.push_back(done + kSynthBlockFrames);
    }
    out.samples.resize(size_t(frames) * 2);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return out;
}

// How far the loudness of one sound, in steps of 20 ms, strays from the
// other's over ten seconds from a frame, as a share of its own. The
// synthesizer's own passes stray from each other by up to 0.03, with notes
// a block early or late; a song 50 ms off strays by 0.3 and more.
double LoudnessStray(const std::vector<int16_t>& heard, const std::vector<int16_t>& expected, long from) {
    const long step = kRate / 50;
    double stray = 0, loudness = 0;
    for (long at = from; at < from + 10 * kRate; at += step) {
        double a = 0, b = 0;
        for (size_t i = size_t(at) * 2; i < size_t(at + step) * 2; ++i) {
            a += double(heard[i]) * heard[i];
            b += double(expected[i]) * expected[i];
        }
        stray += std::pow(std::sqrt(a / step) - std::sqrt(b / step), 2);
        loudness += b / step;
    }
    return stray / loudness;
}

class SongRenderingTest : public ::testing::TestWithParam<const char*> {};

// The rendering is the song as the synthesizer plays it, sample for sample,
// until the song starts over; then it goes back to the end of its first,
// silent block, as the synthesizer does, whose later passes keep their
// events' times to within a block.
TEST_P(SongRenderingTest, SoundsAsTheSynthesizerPlaysTheSongAndLoopsWhereItLoops) {
    const std::string song = std::string("sounds/") + GetParam() + ".mid";
    const std::string path = RenderingPathFor(song);
    if (!fs::exists(kSoundFont) || !fs::exists(path)) GTEST_SKIP() << "no " << kSoundFont << " or " << path;
    SongRendering rendering;
    std::string why;
    ASSERT_TRUE(rendering.Open(path, RenderingSource(ReadTestFile(song), FileBytes(kSoundFont)), kRate, &why)) << why;
    const long pass = long(rendering.Frames());
    const long frames = 2 * pass + kRate;
    std::vector<int16_t> heard(size_t(frames + kBufferFrames) * 2);
    for (long done = 0; done < frames; done += kBufferFrames)
        ASSERT_TRUE(rendering.Render(heard.data() + done * 2, kBufferFrames, 2, 255));
    Synthesized expected = Synthesize(song, frames);

    size_t same = 0;
    while (same < size_t(pass) * 2 && heard[same] == expected.samples[same]) ++same;
    EXPECT_EQ(same / 2, size_t(pass)) << "the first pass differs from frame " << same / 2;
    ASSERT_EQ(expected.loops.size(), 2u);
    EXPECT_EQ(expected.loops[0], pass);
    EXPECT_NEAR(expected.loops[1], 2 * pass - kSynthBlockFrames, kSynthBlockFrames);
    for (size_t i = 0; i < size_t(10 * kRate) * 2; ++i)
        ASSERT_EQ(heard[size_t(pass) * 2 + i], heard[2 * kSynthBlockFrames + i]) << "after the loop, at sample " << i;
    EXPECT_LT(LoudnessStray(heard, expected.samples, pass), 0.1);
}

INSTANTIATE_TEST_SUITE_P(EverySong, SongRenderingTest, ::testing::ValuesIn(kSongs),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace

namespace {

class SongRenderingFileTest : public TestFolderFixture {};

// A rendering plays only for the song and the soundfont it was made from, at
// its own rate; whatever else is wrong with the file is named, never played.
TEST_F(SongRenderingFileTest, IsRefusedForAnotherSongRateOrAFileThatIsNotOne) {
    const std::string song = "sounds/heynow.mid";
    const std::string path = RenderingPathFor(song);
    if (!fs::exists(kSoundFont) || !fs::exists(path)) GTEST_SKIP() << "no " << kSoundFont << " or " << path;
    const std::string source = RenderingSource(ReadTestFile(song), FileBytes(kSoundFont));
    const std::string notFlac = (dir_ / "heynow.flac").string();
    fs::copy_file(song, notFlac);
    struct Case {
        const char* name;
        std::string path;
        std::string source;
        int rate;
        const char* why;
    };
    const Case cases[] = {
        {"no file", (dir_ / "none.flac").string(), source, kRate, "No such file or directory"},
        {"a song's bytes", notFlac, source, kRate, "not a FLAC file"},
        {"another song", path, RenderingSource(ReadTestFile("sounds/triumph.mid"), FileBytes(kSoundFont)), kRate,
         "it was made from another song"},
        {"another soundfont", path, RenderingSource(ReadTestFile(song), FileBytes(kSoundFont) + 1), kRate,
         "it was made from another song"},
        {"another rate", path, source, 48000, "it was made at another sample rate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SongRendering rendering;
        std::string why;
        EXPECT_FALSE(rendering.Open(c.path, c.source, c.rate, &why));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

// A file cut short past its header opens, plays what it holds, then falls
// silent and says so, rather than looping on nothing.
TEST_F(SongRenderingFileTest, CutShortPlaysWhatItHoldsThenFallsSilent) {
    const std::string song = "sounds/heynow.mid";
    const std::string path = RenderingPathFor(song);
    if (!fs::exists(kSoundFont) || !fs::exists(path)) GTEST_SKIP() << "no " << kSoundFont << " or " << path;
    std::vector<uint8_t> bytes = ReadTestFile(path);
    bytes.resize(256 * 1024);
    const std::string cut = (dir_ / "heynow.flac").string();
    std::ofstream(cut, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    SongRendering rendering;
    std::string why;
    ASSERT_TRUE(rendering.Open(cut, RenderingSource(ReadTestFile(song), FileBytes(kSoundFont)), kRate, &why)) << why;
    std::vector<int16_t> buffer(2 * kBufferFrames);
    long frames = 0;
    bool heard = false;
    while (rendering.Render(buffer.data(), kBufferFrames, 2, 255) && frames < long(rendering.Frames())) {
        frames += kBufferFrames;
        heard = heard || std::any_of(buffer.begin(), buffer.end(), [](int16_t s) { return s != 0; });
    }
    EXPECT_TRUE(heard);
    EXPECT_LT(frames, long(rendering.Frames()));
    EXPECT_FALSE(rendering.Damage().empty());
    EXPECT_FALSE(rendering.Render(buffer.data(), kBufferFrames, 2, 255));
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](int16_t s) { return s == 0; }));
}

}  // namespace
