#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "made_up_renderings.h"
#include "midi.h"
#include "sdl_song_player.h"
#include "sdl_song_rendering.h"
#include "sdl_sound.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;

// What the mixer hands to the device, measured on the mixer's own thread.
struct Capture {
    std::atomic<long> frames{0};
    std::atomic<int> peak{0};
    // Each buffer's first frame, counted from the device's opening, and its
    // peak. The disk driver mixes on while a test looks, as fast as it can:
    // where in a song a sound fell is read from here, not from when the test
    // happened to look.
    std::mutex timelineLock;
    std::vector<std::pair<long, int>> timeline;
    long mixed = 0;

    void Reset() {
        peak = 0;
        frames = 0;
    }

    // Only a buffer louder than what was seen raises the peak, so a silent
    // buffer finishing around a Reset can't carry an earlier file's peak over.
    static void Measure(void* self, Uint8* stream, int bytes) {
        auto* capture = static_cast<Capture*>(self);
        const Sint16* samples = reinterpret_cast<const Sint16*>(stream);
        int count = bytes / static_cast<int>(sizeof(Sint16));
        int bufferPeak = 0;
        for (int i = 0; i < count; ++i) bufferPeak = std::max(bufferPeak, std::abs(int(samples[i])));
        int seen = capture->peak;
        while (bufferPeak > seen && !capture->peak.compare_exchange_weak(seen, bufferPeak)) {
        }
        capture->frames += count / 2;
        std::lock_guard<std::mutex> hold(capture->timelineLock);
        capture->timeline.emplace_back(capture->mixed, bufferPeak);
        capture->mixed += count / 2;
    }

    long Mixed() {
        std::lock_guard<std::mutex> hold(timelineLock);
        return mixed;
    }

    // The loudest of the buffers that begin from frame from to before frame to.
    int PeakBetween(long from, long to) {
        std::lock_guard<std::mutex> hold(timelineLock);
        int loudest = 0;
        for (const auto& [first, bufferPeak] : timeline)
            if (first >= from && first < to) loudest = std::max(loudest, bufferPeak);
        return loudest;
    }
};

// Sets an environment variable for the scope, restoring what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = getenv(name);
        hadOld_ = old != nullptr;
        if (hadOld_) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (hadOld_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::string old_;
    bool hadOld_ = false;
};

std::vector<fs::path> GeneratedSounds() {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("sounds", error)) {
        std::string extension = entry.path().extension().string();
        if (extension == ".wav" || extension == ".mid") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Lets the mixer run until done() holds; the deadline only guards against a
// stalled mixer thread.
template <typename Done>
void MixUntil(Done done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// Mixes until the capture has seen the given number of frames since its last
// reset, or has heard a peak as loud as the one given.
void ListenUntil(const Capture& capture, long frames, int peak = 1 << 16) {
    MixUntil([&] { return capture.peak >= peak || capture.frames >= frames; });
}

// Mixes until the capture's timeline reaches the frame given.
void MixToFrame(Capture& capture, long frame) {
    MixUntil([&] { return capture.Mixed() >= frame; });
}

// Stops the songs and plays the one given; returns the frame of the timeline
// it starts at, or just before. The mixer runs on between the two looks at
// the timeline around the call: until they are a tenth of a second apart at
// most, it is stopped and played again.
long PlayFromFrame(host::SoundOutput& output, Capture& capture, host::SoundId song) {
    long before = 0;
    for (int attempt = 0; attempt < 20; ++attempt) {
        output.StopSongs();
        before = capture.Mixed();
        output.PlaySong(song, 255);
        if (capture.Mixed() - before <= 44100 / 10) break;
    }
    return before;
}

// Loud enough to be heard over a quiet room: about -30 dB below full scale.
constexpr int kAudiblePeak = 1000;
// Up to three seconds of mixed sound per file; songs may open on a short rest.
constexpr long kFramesToListen = 3 * 44100;

// One loud chord at its start, then a rest of the quarters given.
std::vector<uint8_t> ChordProbe(int restQuarters) {
    fs::path probe = fs::temp_directory_path() / ("orvane-chord-probe-" + std::to_string(getpid()) + ".mid");
    MidiTrack track("probe");
    track.SetTempo(120);
    track.SetProgram(0, 0);
    for (int pitch : {48, 55, 60, 64}) track.AddNote(0, kTicksPerQuarter / 2, 0, pitch, 127);
    track.EndAt(restQuarters * kTicksPerQuarter);
    std::vector<uint8_t> bytes;
    if (WriteMidiFile(probe.string(), {track})) bytes = ReadTestFile(probe.string());
    fs::remove(probe);
    return bytes;
}

// The soundfont and the instruments of the songs loaded load on a thread of
// their own while the disk driver mixes seconds of silence: once a loaded
// song is heard, everything is in. The song given plays until then.
void AwaitInstruments(host::SoundOutput& output, Capture& capture, host::SoundId song) {
    capture.Reset();
    output.PlaySong(song, 255);
    MixUntil([&] { return capture.peak >= kAudiblePeak; });
    output.StopSongs();
    ASSERT_GE(capture.peak, kAudiblePeak) << "no song was ever heard";
}

// The desktop host's mixer on SDL's disk driver, which mixes as fast as it
// can with no delay, into nowhere, with a capture of what it hands over.
class MixerIntegration : public TestFolderFixture {
protected:
    void SetUp() override {
        TestFolderFixture::SetUp();
        ASSERT_TRUE(output->Open(44100, 32, &why)) << why;
        Mix_SetPostMix(&Capture::Measure, &capture);
    }
    void TearDown() override {
        Mix_SetPostMix(nullptr, nullptr);
        output->Close();
        TestFolderFixture::TearDown();
    }

    ScopedEnv driver{"SDL_AUDIODRIVER", "disk"};
    ScopedEnv diskFile{"SDL_DISKAUDIOFILE", "/dev/null"};
    ScopedEnv diskDelay{"SDL_DISKAUDIODELAY", "0"};
    std::unique_ptr<host::SoundOutput> output = host::CreateMixerSoundOutput();
    std::string why;
    Capture capture;
};

TEST_F(MixerIntegration, EveryGeneratedSampleAndSongLoadsAndIsHeard) {
    std::vector<fs::path> files = GeneratedSounds();
    if (files.empty()) GTEST_SKIP() << "no generated sounds in " << fs::absolute("sounds");

    // All are loaded first, as the game loads them.
    std::vector<host::SoundId> ids;
    for (const fs::path& file : files) {
        std::vector<uint8_t> bytes = ReadTestFile(file.string());
        host::SoundId id = file.extension() == ".mid" ? output->LoadSong(file.string(), bytes, &why)
                                                      : output->LoadSample(file.string(), bytes, &why);
        ASSERT_NE(id, 0u) << file << ": " << why;
        ids.push_back(id);
    }
    auto firstSong =
        std::find_if(files.begin(), files.end(), [](const fs::path& f) { return f.extension() == ".mid"; });
    ASSERT_NE(firstSong, files.end());
    AwaitInstruments(*output, capture, ids[size_t(firstSong - files.begin())]);

    for (size_t i = 0; i < files.size(); ++i) {
        const fs::path& file = files[i];
        SCOPED_TRACE(file.string());
        bool isSong = file.extension() == ".mid";
        host::SoundId id = ids[i];
        capture.Reset();
        if (isSong)
            output->PlaySong(id, 255);
        else
            ASSERT_GE(output->PlaySample(id, -1, 255, 128), 0);
        ListenUntil(capture, kFramesToListen, kAudiblePeak);
        EXPECT_GE(capture.peak, kAudiblePeak);

        output->StopSongs();
        Mix_HaltChannel(-1);
        if (isSong) output->FreeSong(id);
    }
}

// A song that is stopped and played again starts over, as the number keys
// need, and loops at its end: one loud chord at its start, then ten seconds
// of rest.
TEST_F(MixerIntegration, ASongPlayedAgainStartsFromItsBeginning) {
    host::SoundId song = output->LoadSong("restart-probe.mid", ChordProbe(20), &why);
    ASSERT_NE(song, 0u) << why;
    AwaitInstruments(*output, capture, song);

    const long second = 44100;
    const long first = PlayFromFrame(*output, capture, song);
    MixToFrame(capture, first + 3 * second + second / 2);
    int chordPeak = capture.PeakBetween(first, first + 3 * second);
    int restPeak = capture.PeakBetween(first + 3 * second, first + 3 * second + second / 2);

    const long again = PlayFromFrame(*output, capture, song);
    // At its end, ten seconds in, the song loops back to the chord.
    MixToFrame(capture, again + 11 * second + second / 2);
    int againPeak = capture.PeakBetween(again, again + second / 2);
    int loopPeak = capture.PeakBetween(again + 9 * second + second / 2, again + 11 * second + second / 2);

    EXPECT_GE(chordPeak, kAudiblePeak);
    EXPECT_LT(restPeak * 4, chordPeak) << "the probe's rest is not quiet enough to tell";
    EXPECT_GE(againPeak * 2, chordPeak) << "the song went on from where it stopped";
    EXPECT_GE(loopPeak * 2, chordPeak) << "the song did not loop at its end";
}

// The game's own songs play from their renderings; a song whose bytes are
// not the ones rendered (a player's own, in the game's place) is synthesised,
// and the rendering it stands beside is named once.
TEST_F(MixerIntegration, ASongThatIsNotTheOneRenderedIsSynthesised) {
    if (!fs::exists("sounds/heynow.ogg")) GTEST_SKIP() << "no renderings in " << fs::absolute("sounds");
    testing::internal::CaptureStderr();
    host::SoundId own = output->LoadSong("sounds/heynow.mid", ReadTestFile("sounds/heynow.mid"), &why);
    std::string ownReports = testing::internal::GetCapturedStderr();
    testing::internal::CaptureStderr();
    host::SoundId players = output->LoadSong("sounds/heynow.mid", ReadTestFile("sounds/triumph.mid"), &why);
    std::string playersReports = testing::internal::GetCapturedStderr();
    ASSERT_NE(own, 0u);
    ASSERT_NE(players, 0u) << why;
    EXPECT_EQ(ownReports, "");
    EXPECT_EQ(playersReports,
              "orvane: the rendering sounds/heynow.ogg is not played (it was made from another song): the song is "
              "synthesised\n");
    AwaitInstruments(*output, capture, players);
    capture.Reset();
    output->PlaySong(own, 255);
    ListenUntil(capture, kFramesToListen, kAudiblePeak);
    EXPECT_GE(capture.peak, kAudiblePeak);
}

// The number of lines in a capture of stderr.
long Lines(const std::string& reports) { return std::count(reports.begin(), reports.end(), '\n'); }

// A rendering that must not play, in the game's song's place, is named once
// with its reason, and the song is synthesised from its start: it is heard.
TEST_F(MixerIntegration, AHostileRenderingIsNamedOnceAndTheSongIsSynthesised) {
    if (!fs::exists("sounds/heynow.ogg") || !fs::exists("sounds/orvane-gm.sf2"))
        GTEST_SKIP() << "no renderings in " << fs::absolute("sounds");
    const std::vector<uint8_t> song = ReadTestFile("sounds/heynow.mid");
    const std::string source = RenderingSource(song, fs::file_size("sounds/orvane-gm.sf2"));
    fs::create_directory(dir_ / "hostile");
    for (const HostileRendering& hostile : HostileRenderings(dir_ / "hostile", "sounds/heynow.ogg", source)) {
        SCOPED_TRACE(hostile.name);
        const fs::path folder = dir_ / (std::string("case-") + fs::path(hostile.path).stem().string());
        fs::create_directory(folder);
        fs::rename(hostile.path, folder / "heynow.ogg");
        const std::string path = (folder / "heynow.mid").string();
        testing::internal::CaptureStderr();
        host::SoundId id = output->LoadSong(path, song, &why);
        std::string reports = testing::internal::GetCapturedStderr();
        ASSERT_NE(id, 0u) << why;
        EXPECT_EQ(Lines(reports), 1) << reports;
        EXPECT_NE(reports.find("the rendering " + (folder / "heynow.ogg").string() + " is not played ("),
                  std::string::npos)
            << reports;
        EXPECT_NE(reports.find(hostile.why), std::string::npos) << reports;
        EXPECT_NE(reports.find("): the song is synthesised"), std::string::npos) << reports;
        AwaitInstruments(*output, capture, id);
        output->FreeSong(id);
    }
}

// Damage found as the rendering plays silences it there; the damage is named
// once, and from the song's next start on the synthesizer plays it.
TEST_F(MixerIntegration, ARenderingDamagedInsideIsNamedOnceAndSynthesisedFromTheNextStart) {
    if (!fs::exists("sounds/heynow.ogg")) GTEST_SKIP() << "no renderings in " << fs::absolute("sounds");
    const std::vector<uint8_t> song = ReadTestFile("sounds/heynow.mid");
    std::string bytes = FileText("sounds/heynow.ogg");
    // Early in the song, so that little of it plays before.
    for (size_t i = bytes.size() / 20; i < bytes.size() / 20 + 64; ++i) bytes[i] = char(bytes[i] ^ 0x5a);
    WriteBytes(dir_ / "heynow.ogg", bytes);
    const std::string path = (dir_ / "heynow.mid").string();
    testing::internal::CaptureStderr();
    host::SoundId id = output->LoadSong(path, song, &why);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(id, 0u) << why;
    output->PlaySong(id, 255);
    // Past the damage, about five seconds in: then nothing is heard.
    capture.Reset();
    ListenUntil(capture, 10 * 44100);
    capture.Reset();
    ListenUntil(capture, 2 * 44100);
    EXPECT_EQ(capture.peak, 0);
    testing::internal::CaptureStderr();
    output->PlaySong(id, 255);
    std::string reports = testing::internal::GetCapturedStderr();
    EXPECT_EQ(reports, "orvane: the rendering " + (dir_ / "heynow.ogg").string() +
                           " is damaged (a page of it is damaged): the song is synthesised from its next start\n");
    capture.Reset();
    ListenUntil(capture, 20 * 44100, kAudiblePeak);
    EXPECT_GE(capture.peak, kAudiblePeak) << "the song was not synthesised";
    testing::internal::CaptureStderr();
    output->PlaySong(id, 255);
    output->StopSongs();
    output->PlaySong(id, 255);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    output->FreeSong(id);
}

// Where there is no soundfont at all (a package without the game's own part
// of one, on a system without a General MIDI soundfont), the renderings play
// still; a song that would be synthesised is refused in one line naming its
// rendering, and stays silent.
TEST_F(MixerIntegration, WithoutASoundFontTheRenderingsPlayAndASongThatCantIsNamedOnce) {
    if (!fs::exists("sounds/heynow.ogg")) GTEST_SKIP() << "no renderings in " << fs::absolute("sounds");
    SongPlayer player;
    SoundFontChoice noFont;
    noFont.rendered = true;
    ASSERT_TRUE(player.Open(noFont, &why)) << why;
    std::shared_ptr<const LoadedSong> own =
        player.Prepare("sounds/heynow.mid", ReadTestFile("sounds/heynow.mid"), &why);
    ASSERT_TRUE(own) << why;
    std::string refusal;
    EXPECT_FALSE(player.Prepare("sounds/heynow.mid", ReadTestFile("sounds/triumph.mid"), &refusal));
    EXPECT_EQ(refusal,
              "its rendering sounds/heynow.ogg is not played (it was made from another song), and there is no "
              "soundfont to synthesise it on (no General MIDI soundfont in /usr/share/sounds/sf2)");
    capture.Reset();
    player.Play(own, 255);
    ListenUntil(capture, kFramesToListen, kAudiblePeak);
    EXPECT_GE(capture.peak, kAudiblePeak);
    player.Close();
}

// FluidSynth opens a soundfont by name: one that is not a regular file
// within its bound is refused before it sees it, without waiting on it.
TEST_F(MixerIntegration, ASoundFontThatIsNotARegularFileWithinItsBoundIsRefusedAtOnce) {
    fs::create_directory(dir_ / "folder.sf2");
    mkfifo((dir_ / "fifo.sf2").c_str(), 0600);
    fs::create_symlink("/dev/zero", dir_ / "zero.sf2");
    std::ofstream(dir_ / "sparse.sf2").close();
    fs::resize_file(dir_ / "sparse.sf2", 2ull << 30);
    WriteBytes(dir_ / "song.sf2", FileText("sounds/heynow.mid"));
    const std::pair<const char*, const char*> cases[] = {
        {"folder.sf2", "it is a directory, not a regular file"},
        {"fifo.sf2", "it is a FIFO, not a regular file"},
        {"zero.sf2", "it is a device, not a regular file"},
        {"sparse.sf2", "the file is larger than 1073741824 bytes"},
        {"song.sf2", "it is not a soundfont"},
    };
    for (const auto& [name, reason] : cases) {
        SCOPED_TRACE(name);
        SongPlayer player;
        SoundFontChoice choice;
        choice.fonts = (dir_ / name).string();
        EXPECT_FALSE(player.Open(choice, &why));
        EXPECT_EQ(why, "no soundfont among " + choice.fonts + ": " + reason);
    }
}

}  // namespace
