// The real game's memory with every file it reads at its worst: each bitmap
// as large as its kind allows, as run-length data (the form that costs the
// most to decode: a small file, a whole palette, a picture made in memory),
// and every sound as large as a sound may be. Hostile files in a download folder
// must not cost the machine more than 300 MB.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bmp_writer.h"
#include "byte_order.h"

namespace {

namespace fs = std::filesystem;

constexpr long kMostKilobytes = 300 * 1024;

// 32 MB of CD-quality stereo samples.
std::vector<uint8_t> LargestSample() {
    const uint32_t dataBytes = 32u << 20;
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    AppendLittle(&out, 36 + dataBytes, 4);
    for (char c : std::string("WAVEfmt ")) out.push_back(uint8_t(c));
    AppendLittle(&out, 16, 4);
    AppendLittle(&out, 1, 2);
    AppendLittle(&out, 2, 2);
    AppendLittle(&out, 44100, 4);
    AppendLittle(&out, 44100 * 4, 4);
    AppendLittle(&out, 4, 2);
    AppendLittle(&out, 16, 2);
    for (char c : std::string("data")) out.push_back(uint8_t(c));
    AppendLittle(&out, dataBytes, 4);
    out.reserve(out.size() + dataBytes);
    for (uint32_t i = 0; i < dataBytes; ++i) out.push_back(uint8_t((i * 7) >> 3));
    return out;
}

// 4 MB of notes one tick apart.
std::vector<uint8_t> LargestSong() {
    std::vector<uint8_t> events;
    while (events.size() < (4u << 20) - 64) {
        for (uint8_t byte : {0x01, 0x90, 0x3C, 0x40, 0x01, 0x80, 0x3C, 0x40}) events.push_back(byte);
    }
    for (uint8_t byte : {0x00, 0xFF, 0x2F, 0x00}) events.push_back(byte);
    std::vector<uint8_t> out = {'M', 'T', 'h', 'd'};
    AppendBig(&out, 6, 4);
    AppendBig(&out, 0, 2);
    AppendBig(&out, 1, 2);
    AppendBig(&out, 96, 2);
    for (char c : std::string("MTrk")) out.push_back(uint8_t(c));
    AppendBig(&out, uint32_t(events.size()), 4);
    out.insert(out.end(), events.begin(), events.end());
    return out;
}

// Writes one file and gives every other name the same file, as hard links.
void WriteUnder(const fs::path& data, const std::vector<uint8_t>& bytes, const std::vector<std::string>& names) {
    WriteBytes(data / names[0], bytes);
    for (size_t i = 1; i < names.size(); ++i) {
        fs::remove(data / names[i]);
        fs::create_hard_link(data / names[0], data / names[i]);
    }
}

struct ChildRun {
    int exitCode;
    long peakKilobytes;
};

// The replay tool in the data directory, with the child's own peak from wait4.
ChildRun ReplayIn(const fs::path& data, const fs::path& script, const fs::path& log) {
    pid_t child = fork();
    if (child == 0) {
        int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || chdir(data.c_str()) != 0) _exit(126);
        dup2(out, 1);
        dup2(out, 2);
        execl(ORVANE_REPLAY, ORVANE_REPLAY, "--script", script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) return {-1, 0};
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss};
}

TEST(WorstFilesTest, TheGameWithEveryFileAtItsWorstStaysUnder300MB) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's own memory would be counted";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer's own memory would be counted";
#endif
#endif
    ScratchDir scratch;
    const fs::path data = scratch.path() / "data";
    fs::create_directories(data);
    for (const char* directory : {"bitmaps", "sounds", "icons"})
        fs::copy(directory, data / directory, fs::copy_options::recursive);

    WriteUnder(data, EncodeRawBmp(SolidRunLengthBmp(1024, 1024, 0xFF8040)),
               {"bitmaps/shipstill.bmp", "bitmaps/shipmove.bmp", "bitmaps/ufo.bmp", "bitmaps/ufo2.bmp",
                "bitmaps/enemyexplode.bmp", "bitmaps/napalm.bmp", "bitmaps/bombpowerup.bmp",
                "bitmaps/extragunpowerup.bmp", "bitmaps/rapidfirepowerup.bmp"});
    WriteUnder(
        data, EncodeRawBmp(SolidRunLengthBmp(4096, 4096, 0x80C040)),
        {"bitmaps/background.bmp", "bitmaps/background2.bmp", "bitmaps/background3.bmp", "bitmaps/background4.bmp"});
    WriteUnder(data, EncodeRawBmp(SolidRunLengthBmp(256, 256, 0x4080FF)), {"icons/icon106.bmp", "icons/icon108.bmp"});
    WriteUnder(data, LargestSample(), {"sounds/explode.wav", "sounds/bombexplode.wav", "sounds/gotbomb.wav"});
    WriteUnder(data, LargestSong(),
               {"sounds/heynow.mid", "sounds/letsroll.mid", "sounds/synthesizer.mid", "sounds/triumph.mid",
                "sounds/amazoniankiller.mid", "sounds/runawayherehecomes.mid"});

    // A few hundred frames of play: moving, firing, the napalm, and every song.
    const fs::path script = scratch.path() / "play.txt";
    {
        std::ofstream out(script);
        for (int frame = 0; frame < 400; ++frame) {
            const char* keys[] = {"1", "2", "3", "4", "5", "6"};
            out << "16 " << (frame / 50 % 2 == 0 ? 6 : -6) << " 0 " << (frame % 90 == 45 ? "R" : "L") << " "
                << (frame % 60 == 30 ? keys[frame / 60 % 6] : "-") << "\n";
        }
    }
    const fs::path log = scratch.path() / "replay.log";
    ChildRun run = ReplayIn(data, script, log);
    std::ifstream logFile(log);
    std::string said((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    ASSERT_EQ(run.exitCode, 0) << said;
    EXPECT_LT(run.peakKilobytes, kMostKilobytes) << "peak " << run.peakKilobytes / 1024 << " MB; the game said:\n"
                                                 << said;
    std::printf("peak memory with every file at its worst: %ld MB\n", run.peakKilobytes / 1024);
}

}  // namespace
