// Checks the generated assets for faults a listener would hear (stuck or
// cut-off notes, clipping, clicks, a song too short to loop) and that the
// output never changes from one run to the next.

#include "composer.hpp"
#include "effects.hpp"
#include "midi.hpp"
#include "songs.hpp"
#include "wav.hpp"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

int failures = 0;

void check(bool condition, const std::string& what)
{
    if (!condition) {
        std::cerr << "FAIL: " << what << '\n';
        ++failures;
    }
}

std::uint32_t readBe(const std::vector<unsigned char>& data, std::size_t at, int bytes)
{
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | data[at + static_cast<std::size_t>(i)];
    return value;
}

std::uint32_t readVarLen(const std::vector<unsigned char>& data, std::size_t& at)
{
    std::uint32_t value = 0;
    unsigned char b = 0;
    do {
        b = data[at++];
        value = (value << 7) | (b & 0x7F);
    } while (b & 0x80);
    return value;
}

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
SongFacts readSong(const std::vector<unsigned char>& data)
{
    SongFacts facts;
    facts.format = static_cast<int>(readBe(data, 8, 2));
    facts.tracks = static_cast<int>(readBe(data, 10, 2));
    std::size_t at = 14;
    for (int t = 0; t < facts.tracks; ++t) {
        const std::size_t end = at + 8 + readBe(data, at + 4, 4);
        at += 8;
        std::uint32_t tick = 0;
        std::map<int, std::uint32_t> sounding; // channel * 128 + pitch -> start tick
        while (at < end) {
            tick += readVarLen(data, at);
            const unsigned char status = data[at++];
            if (status == 0xFF) {
                const unsigned char type = data[at++];
                const std::uint32_t length = readVarLen(data, at);
                facts.hasTempo = facts.hasTempo || type == 0x51;
                at += length;
                continue;
            }
            const int channel = status & 0x0F;
            const int kind = status & 0xF0;
            if (kind == 0xC0) {
                facts.programSet[channel] = true;
                at += 1;
                continue;
            }
            const int key = channel * 128 + data[at];
            const int velocity = data[at + 1];
            at += 2;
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
        if (!sounding.empty())
            facts.problems.push_back("notes still sounding at the end of track " + std::to_string(t));
        at = end;
    }
    return facts;
}

std::vector<unsigned char> readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void checkSongs(const std::filesystem::path& dir)
{
    for (const Song& song : allSongs()) {
        const std::filesystem::path path = dir / song.file;
        check(writeMidiFile(path.string(), composeSong(song)), song.file + " written");
        const std::vector<unsigned char> bytes = readFile(path);
        SongFacts facts = readSong(bytes);

        check(facts.format == 1 && facts.tracks >= 5, song.file + ": format 1 with several tracks");
        check(facts.hasTempo, song.file + ": tempo event");
        const double seconds = songSeconds(song);
        check(seconds >= 60.0 && seconds <= 180.0, song.file + ": one to three minutes long");
        for (int channel : {0, 2, 3, 4, 9})
            check(facts.notesPerChannel[channel] > 0 && facts.programSet[channel],
                  song.file + ": channel " + std::to_string(channel) + " has an instrument and plays");
        for (const std::string& problem : facts.problems)
            check(false, song.file + ": " + problem);

        check(writeMidiFile(path.string(), composeSong(song)) && readFile(path) == bytes,
              song.file + ": identical when generated again");
    }
}

void checkEffects()
{
    const struct {
        const char* name;
        std::vector<double> (*make)();
        double minSeconds, maxSeconds;
    } effects[] = {{"explode", makeSaucerExplosion, 0.6, 1.0},
                   {"bombexplode", makeSuperBombExplosion, 2.0, 3.0},
                   {"gotbomb", makeBombPickupChime, 0.4, 0.7}};
    for (const auto& effect : effects) {
        const std::vector<double> samples = effect.make();
        const double seconds = static_cast<double>(samples.size()) / kSampleRate;
        check(seconds >= effect.minSeconds && seconds <= effect.maxSeconds, std::string(effect.name) + ": length");
        double peak = 0.0;
        for (double s : samples)
            peak = std::max(peak, std::fabs(s));
        check(peak > 0.5 && peak < 0.95, std::string(effect.name) + ": loud but below full scale");
        check(std::fabs(samples.front()) < 1e-3 && std::fabs(samples.back()) < 1e-3,
              std::string(effect.name) + ": starts and ends silent, so no click");
        check(effect.make() == samples, std::string(effect.name) + ": identical when generated again");
    }
}

} // namespace

int main()
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "orvane-soundgen-test";
    std::filesystem::create_directories(dir);
    checkSongs(dir);
    checkEffects();
    std::filesystem::remove_all(dir);
    if (failures == 0)
        std::cout << "all soundgen checks passed\n";
    return failures == 0 ? 0 : 1;
}
