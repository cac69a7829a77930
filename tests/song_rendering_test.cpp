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

#include "made_up_renderings.h"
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

constexpr long kStep = kRate / 50;

// The loudness of one sound against the other's in steps of 20 ms, over
// `length` frames from a frame, the first sound read `shift` frames later.
struct LoudnessCompared {
    // The squared strays of the steps' loudness, as a share of the whole
    // loudness: the synthesizer's own passes stray from each other by up to
    // 0.03, with notes a block early or late; a song 50 ms off strays by 0.3
    // and more.
    double stray = 0;
    // The largest difference of a step's loudness, in dB, among the steps
    // louder than -40 dB below full scale, where the ear hears the music.
    double worstDecibels = 0;
};

LoudnessCompared CompareLoudness(const std::vector<int16_t>& heard, const std::vector<int16_t>& expected, long from,
                                 long length, long shift = 0) {
    LoudnessCompared compared;
    double loudness = 0;
    const double audible = 32768 * std::pow(10.0, -40 / 20.0);
    for (long at = from; at + kStep <= from + length; at += kStep) {
        double a = 0, b = 0;
        for (long i = at * 2; i < (at + kStep) * 2; ++i) {
            a += double(heard[size_t(i + shift * 2)]) * heard[size_t(i + shift * 2)];
            b += double(expected[size_t(i)]) * expected[size_t(i)];
        }
        a = std::sqrt(a / kStep / 2);
        b = std::sqrt(b / kStep / 2);
        compared.stray += (a - b) * (a - b);
        loudness += b * b;
        if (b > audible) compared.worstDecibels = std::max(compared.worstDecibels, std::abs(20 * std::log10(a / b)));
    }
    compared.stray /= loudness;
    return compared;
}

class SongRenderingTest : public ::testing::TestWithParam<const char*> {};

// The rendering is the song as the synthesizer plays it, to the ear, until
// the song starts over; then it goes back to the end of its first, silent
// block, as the synthesizer does, whose later passes keep their events'
// times to within a block.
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

    ASSERT_EQ(expected.loops.size(), 2u);
    EXPECT_EQ(expected.loops[0], pass);
    EXPECT_NEAR(expected.loops[1], 2 * pass - kSynthBlockFrames, kSynthBlockFrames);
    // The encoding strays from what it encodes by 0.0002 at most, and by
    // 0.5 dB in its loudest step; the same rendering 10 ms early or late
    // strays by 0.017 and more: a tenth of that holds the encoding to the
    // synthesizer's time, and 1.5 dB to its loudness at every step.
    LoudnessCompared firstPass = CompareLoudness(heard, expected.samples, 0, pass);
    EXPECT_LT(firstPass.stray, 0.002);
    EXPECT_LT(firstPass.worstDecibels, 1.5);
    for (long shift : {-kStep / 2, kStep / 2})
        EXPECT_LT(10 * firstPass.stray, CompareLoudness(heard, expected.samples, kRate, pass - 2 * kRate, shift).stray)
            << "shifted by " << shift << " frames";
    // Decoded again from the loop's start, the frames are those of the first pass.
    for (size_t i = 0; i < size_t(10 * kRate) * 2; ++i)
        ASSERT_EQ(heard[size_t(pass) * 2 + i], heard[2 * kSynthBlockFrames + i]) << "after the loop, at sample " << i;
    EXPECT_LT(CompareLoudness(heard, expected.samples, pass, 10 * kRate).stray, 0.1);
}

INSTANTIATE_TEST_SUITE_P(EverySong, SongRenderingTest, ::testing::ValuesIn(kSongs),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace

namespace {

class SongRenderingFileTest : public TestFolderFixture {};

// A rendering plays only for the song and the soundfont it was made from, at
// its own rate; whatever else is wrong with the file is named, never played,
// and nothing of it blocks or is read past its header.
TEST_F(SongRenderingFileTest, IsRefusedForAnotherSongRateOrAFileThatIsNotOne) {
    const std::string song = "sounds/heynow.mid";
    const std::string path = RenderingPathFor(song);
    if (!fs::exists(kSoundFont) || !fs::exists(path)) GTEST_SKIP() << "no " << kSoundFont << " or " << path;
    const std::string source = RenderingSource(ReadTestFile(song), FileBytes(kSoundFont));
    std::vector<HostileRendering> cases = {
        {"no file", (dir_ / "none.ogg").string(), "No such file or directory"},
        {"another song", path, "it was made from another song"},
    };
    for (HostileRendering& hostile : HostileRenderings(dir_, path, source)) cases.push_back(hostile);
    for (const HostileRendering& c : cases) {
        SCOPED_TRACE(c.name);
        SongRendering rendering;
        std::string why;
        std::string wanted =
            c.path == path ? RenderingSource(ReadTestFile("sounds/triumph.mid"), FileBytes(kSoundFont)) : source;
        EXPECT_FALSE(rendering.Open(c.path, wanted, kRate, &why));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
    struct Other {
        const char* name;
        std::string source;
        int rate;
        const char* why;
    };
    const Other others[] = {
        {"another soundfont", RenderingSource(ReadTestFile(song), FileBytes(kSoundFont) + 1), kRate,
         "it was made from another song"},
        {"another rate", source, 48000, "it was made at another sample rate"},
    };
    for (const Other& c : others) {
        SCOPED_TRACE(c.name);
        SongRendering rendering;
        std::string why;
        EXPECT_FALSE(rendering.Open(path, c.source, c.rate, &why));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

// Without the soundfont it was made on to compare, a rendering is taken for
// its song's bytes alone; and a made-up rendering with all its tags right
// plays, so that the hostile ones above are refused for what they say.
TEST_F(SongRenderingFileTest, OpensForItsSongOnAnySoundFontAndAMadeUpOneWithItsTagsRightPlays) {
    const std::string song = "sounds/heynow.mid";
    const std::string path = RenderingPathFor(song);
    if (!fs::exists(path)) GTEST_SKIP() << "no " << path;
    SongRendering rendering;
    std::string why;
    EXPECT_TRUE(rendering.Open(path, RenderingSongSource(ReadTestFile(song)), kRate, &why)) << why;
    EXPECT_FALSE(rendering.Open(path, RenderingSongSource(ReadTestFile("sounds/triumph.mid")), kRate, &why));
    const std::string madeUp = WriteBytes(dir_ / "tone.ogg", MadeUpRendering("made up", "100"));
    ASSERT_TRUE(rendering.Open(madeUp, "made up", kRate, &why)) << why;
    EXPECT_EQ(rendering.Frames(), uint64_t(kRate / 2));
    std::vector<int16_t> buffer(2 * kRate);
    EXPECT_TRUE(rendering.Render(buffer.data(), kRate, 2, 255));
    EXPECT_GT(*std::max_element(buffer.begin(), buffer.end()), 4000);
}

// Bytes changed inside the file are found as it plays, where they are: what
// came before plays, then the rest is silent and the damage is named.
TEST_F(SongRenderingFileTest, DamagePlaysWhatComesBeforeItThenFallsSilent) {
    const std::string song = "sounds/heynow.mid";
    const std::string path = RenderingPathFor(song);
    if (!fs::exists(kSoundFont) || !fs::exists(path)) GTEST_SKIP() << "no " << kSoundFont << " or " << path;
    std::vector<uint8_t> bytes = ReadTestFile(path);
    for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i) bytes[i] ^= 0x5a;
    const std::string flipped =
        WriteBytes(dir_ / "heynow.ogg", std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    SongRendering rendering;
    std::string why;
    ASSERT_TRUE(rendering.Open(flipped, RenderingSource(ReadTestFile(song), FileBytes(kSoundFont)), kRate, &why))
        << why;
    std::vector<int16_t> buffer(2 * kBufferFrames);
    long frames = 0;
    bool heard = false;
    while (rendering.Render(buffer.data(), kBufferFrames, 2, 255) && frames < long(rendering.Frames())) {
        frames += kBufferFrames;
        heard = heard || std::any_of(buffer.begin(), buffer.end(), [](int16_t s) { return s != 0; });
    }
    EXPECT_TRUE(heard);
    EXPECT_GT(frames, long(rendering.Frames()) / 3);
    EXPECT_LT(frames, long(rendering.Frames()));
    EXPECT_TRUE(rendering.Damaged());
    EXPECT_EQ(rendering.Damage(), "a page of it is damaged");
    EXPECT_FALSE(rendering.Render(buffer.data(), kBufferFrames, 2, 255));
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](int16_t s) { return s == 0; }));
}

}  // namespace
