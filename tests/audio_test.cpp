/*
 * Checks which sound calls the game's audio functions make, in what order and with what values, by
 * reading the headless log of sound events. Each test works in its own temporary directory of tiny
 * sound files, calls the functions and compares the log with what it expects. The sample and song
 * handles are globals that outlive a test, so TearDown clears them. Several tests empty the log
 * after start-up so that only their own calls are in it.
 */
#include "audio/audio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "headless_sound.h"

namespace {

namespace fs = std::filesystem;
using headless::SoundEvent;
using Kind = SoundEvent::Kind;

const char* const kSampleFiles[] = {"sounds/explode.wav", "sounds/bombexplode.wav", "sounds/gotbomb.wav"};
// In the order of g_songs: the tests expect g_songs[i] to have been loaded from kSongFiles[i], and
// the start-up test expects the files to load in this order.
const char* const kSongFiles[] = {"sounds/heynow.mid",  "sounds/letsroll.mid",        "sounds/synthesizer.mid",
                                  "sounds/triumph.mid", "sounds/amazoniankiller.mid", "sounds/runawayherehecomes.mid"};

// The smallest files the sound layer takes for a sample and a song: a
// silent sample, and a song of one quarter note's rest.
const char kSilentWave[] =
    "RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x44\xac\0\0\x88\x58\x01\0\x02\0\x10\0"
    "data\0\0\0\0";
const char kRestSong[] = "MThd\0\0\0\x06\0\0\0\x01\0\x60MTrk\0\0\0\x04\x60\xff\x2f\0";

void WriteBytes(const fs::path& path, const char* bytes, size_t size) {
    // The stream is a temporary, closed at the end of this statement, so the file is complete when
    // the function returns.
    std::ofstream(path, std::ios::binary).write(bytes, std::streamsize(size));
}

// Runs each test in a fresh working directory holding the game's sound files.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the name it picked over the X's, so the pattern has to be a writable
        // array.
        char pattern[] = "/tmp/orvane-audio-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        previousDir_ = fs::current_path();
        fs::create_directory(dir_ / "sounds");
        // Less one for the NUL the compiler adds to a string literal. strlen would not do, as the
        // contents hold zero bytes of their own.
        for (const char* file : kSampleFiles) WriteBytes(dir_ / file, kSilentWave, sizeof kSilentWave - 1);
        for (const char* file : kSongFiles) WriteBytes(dir_ / file, kRestSong, sizeof kRestSong - 1);
        // The sound files are loaded by relative paths, so this has to come before a test loads
        // any.
        fs::current_path(dir_);
        headless::ClearSoundLog();
    }

    void TearDown() override {
        // The songs are freed after the library has closed, an order that a test below covers.
        // Setting each handle to null keeps the next test from starting with one that is no longer
        // valid.
        AudioShutdown();
        for (SongHandle& song : g_songs) {
            FreeSong(song);
            song = nullptr;
        }
        g_sndExplode = g_sndBomb = g_sndPickup = nullptr;
        headless::SetSoundOpenFailure("");
        headless::ClearSoundLog();
        // Leaves the directory before it is removed.
        fs::current_path(previousDir_);
        fs::remove_all(dir_);
    }

    // The game's start-up as far as sound goes.
    void StartGameSounds() {
        // ASSERT_EQ returns from the function it stands in, which is why this helper returns void.
        ASSERT_EQ(AudioInit(), 0);
        LoadGameSounds();
        PlaySong(g_songs[0], 255);
    }

    // Needs at least one event in the log.
    static const SoundEvent& LastEvent() { return headless::SoundLog().back(); }

    fs::path dir_;
    fs::path previousDir_;
};

TEST_F(AudioTest, StartUpOpensLoadsSamplesThenSongsAndStartsTheFirstSong) {
    StartGameSounds();

    // Twelve events in all: the opening, three samples, six songs, then the stop and the start
    // that PlaySong makes.
    std::vector<std::pair<Kind, std::string>> expected = {{Kind::Open, ""}};
    for (const char* file : kSampleFiles) expected.push_back({Kind::LoadSample, file});
    for (const char* file : kSongFiles) expected.push_back({Kind::LoadSong, file});
    expected.push_back({Kind::StopSongs, ""});
    expected.push_back({Kind::PlaySong, kSongFiles[0]});

    std::vector<std::pair<Kind, std::string>> actual;
    for (const SoundEvent& event : headless::SoundLog()) actual.push_back({event.kind, event.path});
    EXPECT_EQ(actual, expected);
    const SoundEvent& open = headless::SoundLog().front();
    EXPECT_EQ(open.rate, 44100);
    EXPECT_EQ(open.channels, 32);
    EXPECT_EQ(LastEvent().volume, 255);
}

TEST_F(AudioTest, SamplesPlayOnceWithTheDefaultsSetAtStartUp) {
    StartGameSounds();
    // The handles are read when the table is built, so StartGameSounds has to run first.
    struct Case {
        SampleHandle sample;
        const char* file;
        int volume;
        int pan;
    };
    // Pans left at -1 keep the library's centre.
    const Case cases[] = {
        {g_sndExplode, kSampleFiles[0], 30, 0},
        {g_sndBomb, kSampleFiles[1], 70, 128},
        {g_sndPickup, kSampleFiles[2], 70, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PlaySample(FSOUND_FREE, c.sample);
        EXPECT_EQ(LastEvent().kind, Kind::PlaySample);
        EXPECT_EQ(LastEvent().path, c.file);
        EXPECT_EQ(LastEvent().volume, c.volume);
        EXPECT_EQ(LastEvent().pan, c.pan);
    }
}

TEST_F(AudioTest, PlaySongSetsTheVolumeThenStopsEverySongThenStartsItsOwn) {
    StartGameSounds();

    headless::ClearSoundLog();
    PlaySong(g_songs[2], 100);
    // Song 2 is not playing yet, so setting its volume leaves no event of its own; the volume
    // shows in the PlaySong event instead.
    ASSERT_EQ(headless::SoundLog().size(), 2u);
    EXPECT_EQ(headless::SoundLog()[0].kind, Kind::StopSongs);
    EXPECT_EQ(headless::SoundLog()[1].kind, Kind::PlaySong);
    EXPECT_EQ(headless::SoundLog()[1].path, kSongFiles[2]);
    EXPECT_EQ(headless::SoundLog()[1].volume, 100);

    // Again for the song that plays, as a held number key does each frame:
    // its new volume reaches it before it is stopped and started anew.
    headless::ClearSoundLog();
    PlaySong(g_songs[2], 255);
    ASSERT_EQ(headless::SoundLog().size(), 3u);
    EXPECT_EQ(headless::SoundLog()[0].kind, Kind::SetSongVolume);
    EXPECT_EQ(headless::SoundLog()[0].volume, 255);
    EXPECT_EQ(headless::SoundLog()[1].kind, Kind::StopSongs);
    EXPECT_EQ(headless::SoundLog()[2].kind, Kind::PlaySong);
    EXPECT_EQ(headless::SoundLog()[2].volume, 255);
}

TEST_F(AudioTest, EachPlaySampleStartsOneMoreVoice) {
    StartGameSounds();
    headless::ClearSoundLog();

    PlaySample(FSOUND_FREE, g_sndExplode);
    PlaySample(FSOUND_FREE, g_sndExplode);

    EXPECT_EQ(headless::SamplesPlayed(), (std::vector<std::string>{kSampleFiles[0], kSampleFiles[0]}));
    // Two different channels show that the second voice did not take the place of the first.
    EXPECT_NE(headless::SoundLog()[0].channel, headless::SoundLog()[1].channel);
}

TEST_F(AudioTest, NullHandlesAndMissingFilesDoNothing) {
    ASSERT_EQ(AudioInit(), 0);
    // Drops what AudioInit logged, so the empty log below speaks for the failed calls alone.
    headless::ClearSoundLog();

    EXPECT_EQ(LoadSample("sounds\\missing.wav", FSOUND_FREE, FSOUND_LOOP_OFF), nullptr);
    EXPECT_EQ(LoadSong("sounds\\missing.mid"), nullptr);
    EXPECT_EQ(FSOUND_Sample_SetDefaults(nullptr, -1, 30, 0, -1), 0);
    // The answer is -1 and not 0, since 0 is a channel number.
    EXPECT_EQ(FSOUND_PlaySound(FSOUND_FREE, nullptr), -1);
    EXPECT_EQ(FMUSIC_SetMasterVolume(nullptr, 255), 0);
    EXPECT_EQ(FMUSIC_PlaySong(nullptr), 0);
    EXPECT_EQ(FMUSIC_FreeSong(nullptr), 0);
    EXPECT_TRUE(headless::SoundLog().empty());

    // The wrapper still stops whatever plays; a missing song leaves silence.
    PlaySong(nullptr, 255);
    // Asks only about songs started, because the stop may still be in the log.
    EXPECT_TRUE(headless::SongsStarted().empty());
}

TEST_F(AudioTest, SongsFreedAfterTheLibraryClosedAreHarmless) {
    StartGameSounds();
    FreeSong(g_songs[5]);
    EXPECT_EQ(LastEvent().kind, Kind::FreeSong);
    EXPECT_EQ(LastEvent().path, kSongFiles[5]);
    // The loop below then meets both cases after the shutdown: songs never freed and a null
    // handle.
    g_songs[5] = nullptr;

    AudioShutdown();
    headless::ClearSoundLog();
    for (SongHandle& song : g_songs) {
        FreeSong(song);
        song = nullptr;
    }
    PlaySample(FSOUND_FREE, g_sndExplode);
    EXPECT_TRUE(headless::SoundLog().empty());
}

TEST_F(AudioTest, AudioInitFailsWhenNoOutputOpens) {
    headless::SetSoundOpenFailure("no sound hardware");
    EXPECT_EQ(AudioInit(), -1);
    // This sample file does exist in the test's directory, so the null comes from the library not
    // being open.
    EXPECT_EQ(LoadSample("sounds\\explode.wav", FSOUND_FREE, FSOUND_LOOP_OFF), nullptr);
    EXPECT_TRUE(headless::SoundLog().empty());
}

}  // namespace
