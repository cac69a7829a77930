/*
 * Builds short tagged Ogg Vorbis tones in memory and, from those and an existing rendering, a
 * table of files that must be refused, each with words the refusal gives. MadeUpRendering encodes
 * the tone; HostileRenderings appends its output to the existing rendering or gives it a bad loop
 * start, and WriteBytes stores each result and hands back the path for the table. The folder must
 * exist and be fresh, and the working directory must hold sounds/heynow.mid.
 */
#include "made_up_renderings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <fstream>

#include "sdl_song_rendering.h"
#include "test_files.h"
#include "vorbis_encoding.h"

namespace fs = std::filesystem;

// The loop start goes into its tag as the text given, unchecked, so a caller can pass one that is
// no number. A failed encoding fails the test without ending it, and the function still returns.
std::string MadeUpRendering(const std::string& source, const std::string& loopStart, int channels, int rate) {
    const long frames = rate / 2;
    std::vector<int16_t> tone(size_t(frames * channels));
    for (size_t i = 0; i < tone.size(); ++i) {
        // Every channel of a frame takes the frame's one sample.
        const size_t frame = i / size_t(channels);
        tone[i] = int16_t(8000 * std::sin(2 * M_PI * 440 * double(frame) / rate));
    }
    std::string bytes, why;
    // A serial number of its own, so that it can follow another stream in a chain.
    EXPECT_TRUE(EncodeVorbis(tone, channels, rate, 4,
                             {{kRenderingSourceTag, source},
                              {kRenderingLengthTag, std::to_string(frames)},
                              {kRenderingLoopStartTag, loopStart}},
                             1, &bytes, &why))
        << why;
    return bytes;
}

std::string FileText(const std::string& path) {
    std::vector<uint8_t> bytes = ReadTestFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// The stream is a temporary, closed at the end of its statement, so the file is complete before
// the path is returned.
std::string WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), long(bytes.size()));
    return path.string();
}

std::vector<HostileRendering> HostileRenderings(const fs::path& folder, const std::string& rendering,
                                                const std::string& source) {
    const std::string own = FileText(rendering);
    fs::create_directory(folder / "folder.ogg");
    mkfifo((folder / "fifo.ogg").c_str(), 0600);
    // This throws if the name is already taken, so a folder can't be used twice.
    fs::create_symlink("/dev/zero", folder / "zero.ogg");
    std::ofstream(folder / "sparse.ogg").close();
    fs::resize_file(folder / "sparse.ogg", 2ull << 30);
    // Frames count from 0: the made-up tone has 44100 / 2 = 22050 of them, the last is 22049, and
    // 22050 is the first loop start out of range.
    const std::string end = std::to_string(kMadeUpRate / 2);
    // In both chains the first stream is the intact rendering and the second has a usable loop
    // start of 64, so only the second's channels or rate can be at fault.
    return {
        {"a song's bytes", WriteBytes(folder / "song.ogg", FileText("sounds/heynow.mid")), "not an Ogg Vorbis file"},
        {"the middle of a rendering", WriteBytes(folder / "middle.ogg", own.substr(own.size() / 2, 65536)),
         "not an Ogg Vorbis file"},
        {"a FIFO", (folder / "fifo.ogg").string(), "it is a FIFO, not a regular file"},
        {"a link to /dev/zero", (folder / "zero.ogg").string(), "it is a device, not a regular file"},
        {"a directory", (folder / "folder.ogg").string(), "it is a directory, not a regular file"},
        {"a sparse file of 2 GB", (folder / "sparse.ogg").string(), "the file is larger than"},
        {"cut short", WriteBytes(folder / "cut.ogg", own.substr(0, own.size() / 3)), "frames, not the"},
        {"chained to a mono stream", WriteBytes(folder / "mono.ogg", own + MadeUpRendering(source, "64", 1)),
         "a later part of it is not stereo"},
        {"chained to a stream at 22050 Hz",
         WriteBytes(folder / "rate.ogg", own + MadeUpRendering(source, "64", 2, kMadeUpRate / 2)),
         "a later part of it has another sample rate"},
        {"a loop start of 1e9", WriteBytes(folder / "1e9.ogg", MadeUpRendering(source, "1e9")),
         "its ORVANE_LOOP_START '1e9' is not a frame of it"},
        {"a loop start of abc", WriteBytes(folder / "abc.ogg", MadeUpRendering(source, "abc")),
         "its ORVANE_LOOP_START 'abc' is not a frame of it"},
        {"an empty loop start", WriteBytes(folder / "empty.ogg", MadeUpRendering(source, "")),
         "its ORVANE_LOOP_START '' is not a frame of it"},
        {"a loop start at its end", WriteBytes(folder / "end.ogg", MadeUpRendering(source, end)),
         "is not a frame of it"},
        {"a negative loop start", WriteBytes(folder / "negative.ogg", MadeUpRendering(source, "-1")),
         "is not a frame of it"},
    };
}
