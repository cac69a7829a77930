// Damaged and hostile sound files, each refused whole by the sound layer's
// checks or played by the desktop host's real song player without a hang:
// the files of fuzz/sound-seeds, which also seed the sound fuzzer, and a few
// made here that are too large to keep.
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "byte_order.h"
#include "sdl_sound.h"
#include "sound_files.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

enum class Outcome {
    Refused,  // the check turns it away, naming why
    Plays,    // the player plays it, and the mixer keeps mixing, without a report
};

struct Case {
    std::string name;
    std::vector<uint8_t> bytes;
    Outcome outcome;
    std::string reason;  // part of the refusal
};

// Byte by byte: GCC 12 at -O3 takes a four-byte range insert into an empty
// vector for an overflow (a false -Wstringop-overflow).
void PutTag(std::vector<uint8_t>* out, const char* tag) {
    for (int i = 0; i < 4; ++i) out->push_back(uint8_t(tag[i]));
}

std::vector<uint8_t> MidiFile(const std::vector<uint8_t>& track) {
    std::vector<uint8_t> out;
    PutTag(&out, "MThd");
    AppendBig(&out, 6, 4);
    AppendBig(&out, 0, 2);
    AppendBig(&out, 1, 2);
    AppendBig(&out, 96, 2);
    PutTag(&out, "MTrk");
    AppendBig(&out, uint32_t(track.size()), 4);
    out.insert(out.end(), track.begin(), track.end());
    return out;
}

// Notes all struck at once, then a quarter note's rest.
std::vector<uint8_t> NoteStorm(int notes) {
    std::vector<uint8_t> track = {0x00, 0x90, 60, 100};
    for (int i = 1; i < notes; ++i) track.insert(track.end(), {0x00, uint8_t(i % 128), 100});
    track.insert(track.end(), {0x60, 0xFF, 0x2F, 0x00});
    return MidiFile(track);
}

std::vector<uint8_t> Wave(uint32_t rate, uint32_t dataBytes) {
    std::vector<uint8_t> out;
    PutTag(&out, "RIFF");
    AppendLittle(&out, 36 + dataBytes, 4);
    PutTag(&out, "WAVE");
    PutTag(&out, "fmt ");
    AppendLittle(&out, 16, 4);
    AppendLittle(&out, 1, 2);  // PCM, mono, 8 bits
    AppendLittle(&out, 1, 2);
    AppendLittle(&out, rate, 4);
    AppendLittle(&out, rate, 4);
    AppendLittle(&out, 1, 2);
    AppendLittle(&out, 8, 2);
    PutTag(&out, "data");
    AppendLittle(&out, dataBytes, 4);
    out.resize(out.size() + dataBytes, 0x80);
    return out;
}

std::vector<Case> Cases() {
    const std::map<std::string, std::pair<Outcome, std::string>> seeds = {
        {"only-end-of-track.mid", {Outcome::Refused, "plays for no time"}},
        {"smpte-timing.mid", {Outcome::Refused, "SMPTE"}},
        {"header-length-7.mid", {Outcome::Refused, "header is not six bytes"}},
        {"tracks-129.mid", {Outcome::Refused, "129 tracks"}},
        {"running-status-at-track-start.mid", {Outcome::Refused, "no channel message before it"}},
        {"tempo-length-0.mid", {Outcome::Refused, "wrong length of 0"}},
        {"tempo-length-1.mid", {Outcome::Refused, "wrong length of 1"}},
        {"over-long-delta.mid", {Outcome::Refused, "longer than four bytes"}},
        {"one-tick-at-the-fastest-tempo.mid", {Outcome::Refused, "plays for no time"}},
        {"rate-1-hz.wav", {Outcome::Refused, "sample rate of 1 Hz"}},
    };
    std::vector<Case> cases;
    for (const auto& entry : fs::directory_iterator(ORVANE_SOUND_SEEDS)) {
        std::string name = entry.path().filename().string();
        auto expected = seeds.find(name);
        if (expected == seeds.end()) {
            ADD_FAILURE() << "no expected outcome for the seed " << name;
            continue;
        }
        cases.push_back({name, ReadTestFile(entry.path().string()), expected->second.first, expected->second.second});
    }
    EXPECT_EQ(cases.size(), seeds.size()) << "a seed is missing from " << ORVANE_SOUND_SEEDS;
    cases.push_back({"192.1 kHz sample", Wave(192001, 100), Outcome::Refused, "sample rate of 192001 Hz"});
    // 4 kHz mono bytes grow 44 times over as 44.1 kHz stereo 16-bit frames.
    cases.push_back(
        {"sample of 33 MB once converted", Wave(4000, 800000), Outcome::Refused, "32 MB a sample may take"});
    cases.push_back({"sample at 4 kHz", Wave(4000, 4000), Outcome::Plays, ""});
    // Its 20 ms pass the check; it starts again in every few of the mixer's blocks.
    std::vector<uint8_t> blip = {0x00, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x01, 0x00, 0x90, 60, 100};
    blip.insert(blip.end(), {0xF5, 0x98, 0x00, 0xFF, 0x2F, 0x00});
    cases.push_back({"a song of 20 ms at the fastest tempo", MidiFile(blip), Outcome::Plays, ""});
    cases.push_back({"20 000 notes at once", NoteStorm(20000), Outcome::Plays, ""});
    return cases;
}

// Counts what the mixer's thread hands to the device.
std::atomic<long> g_framesMixed{0};
void CountFrames(void*, Uint8*, int bytes) { g_framesMixed += bytes / 4; }

// Waits for the mixer to mix the frames given; false when it stalls.
bool MixerMixes(long frames) {
    long until = g_framesMixed + frames;
    auto deadline = Clock::now() + std::chrono::seconds(20);
    while (g_framesMixed < until && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return g_framesMixed >= until;
}

// Requests to the song player are only handed over; a request that takes
// this long waited for something, and every later one would too.
constexpr auto kRequestTime = std::chrono::milliseconds(500);

TEST(HostileSounds, EachIsRefusedWholeOrPlaysWithoutAHang) {
    // The disk driver mixes as fast as it can, into nowhere.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    std::unique_ptr<host::SoundOutput> output = host::CreateMixerSoundOutput();
    std::string why;
    ASSERT_TRUE(output->Open(44100, 32, &why)) << why;
    Mix_SetPostMix(&CountFrames, nullptr);

    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Each refusal must give its own reason, not keep the last case's.
        why.clear();
        bool isSample = c.bytes.size() >= 4 && std::equal(c.bytes.begin(), c.bytes.begin() + 4, "RIFF");
        MidiSong song;
        bool passes = isSample ? CheckWaveBytes(c.bytes, 44100, &why) : ParseMidiBytes(c.bytes, &song, &why);
        if (c.outcome == Outcome::Refused) {
            EXPECT_FALSE(passes);
            EXPECT_NE(why.find(c.reason), std::string::npos) << why;
            continue;
        }
        ASSERT_TRUE(passes) << why;
        host::SoundId id =
            isSample ? output->LoadSample(c.name, c.bytes, &why) : output->LoadSong(c.name, c.bytes, &why);
        ASSERT_NE(id, 0u) << why;
        testing::internal::CaptureStderr();
        auto asked = Clock::now();
        if (isSample)
            output->PlaySample(id, -1, 255, 128);
        else
            output->PlaySong(id, 255);
        EXPECT_LT(Clock::now() - asked, kRequestTime);
        EXPECT_TRUE(MixerMixes(44100)) << "the mixer stopped mixing";
        // Each request is timed alone: the mixing between them may take as
        // long as a loaded machine makes it.
        asked = Clock::now();
        if (!isSample) output->PlaySong(id, 255);
        EXPECT_LT(Clock::now() - asked, kRequestTime);
        EXPECT_TRUE(MixerMixes(44100)) << "the mixer stopped mixing after a restart";
        asked = Clock::now();
        output->StopSongs();
        EXPECT_LT(Clock::now() - asked, kRequestTime);
        std::string reports = testing::internal::GetCapturedStderr();
        EXPECT_EQ(reports.find("orvane:"), std::string::npos) << reports;
        if (!isSample) output->FreeSong(id);
    }
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    output->Close();
}

}  // namespace
