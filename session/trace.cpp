#include "trace.h"

#include <cinttypes>

#include "app/globals.h"
#include "rules/enemy_wave.h"
#include "rules/frame.h"
#include "rules/hits.h"
#include "rules/powerups.h"
#include "rules/weapons.h"

namespace {

// Names the trace gives the game's samples, and the song numbers by file, in
// the order of the game's song table.
const struct {
    const char* file;
    const char* name;
} kSampleNames[] = {{"explode.wav", "explode"}, {"bombexplode.wav", "bomb"}, {"gotbomb.wav", "pickup"}};
const char* const kSongFiles[] = {"heynow.mid",  "letsroll.mid",        "synthesizer.mid",
                                  "triumph.mid", "amazoniankiller.mid", "runawayherehecomes.mid"};

std::string BaseName(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

template <typename Record>
void WritePlace(std::FILE* out, const Record& record) {
    RECT box = record.GetBox();
    std::fprintf(out, "[%d, %d, %ld, %ld, %ld, %ld]", record.X(), record.Y(), long(box.left), long(box.top),
                 long(box.right), long(box.bottom));
}

template <typename Record>
void WritePlaces(std::FILE* out, const Record* records, int count) {
    std::fputc('[', out);
    for (int i = 0; i < count; ++i) {
        if (i > 0) std::fputs(", ", out);
        WritePlace(out, records[i]);
    }
    std::fputc(']', out);
}

void WriteSounds(std::FILE* out, const std::vector<std::string>& paths) {
    std::fputc('[', out);
    for (size_t i = 0; i < paths.size(); ++i) {
        std::string file = BaseName(paths[i]);
        const char* name = file.c_str();
        for (const auto& sample : kSampleNames)
            if (file == sample.file) name = sample.name;
        std::fprintf(out, "%s\"%s\"", i > 0 ? ", " : "", name);
    }
    std::fputc(']', out);
}

void WriteSongs(std::FILE* out, const std::vector<std::string>& paths) {
    std::fputc('[', out);
    for (size_t i = 0; i < paths.size(); ++i) {
        std::string file = BaseName(paths[i]);
        int number = -1;
        for (int song = 0; song < 6; ++song)
            if (file == kSongFiles[song]) number = song;
        std::fprintf(out, "%s%d", i > 0 ? ", " : "", number);
    }
    std::fputc(']', out);
}

}  // namespace

uint64_t FrameHash(const uint16_t* pixels, size_t count) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < count; ++i) {
        for (unsigned byte : {pixels[i] & 0xFFu, unsigned(pixels[i]) >> 8}) {
            hash ^= byte;
            hash *= 0x100000001b3ull;
        }
    }
    return hash;
}

void WriteInitLine(std::FILE* out, uint32_t clock) {
    std::fprintf(out, "{\"init\": {\"clock\": %" PRIu32 ", \"sprites\": {\"ship\": [%d, %d], \"enemy\": [%d, %d], ",
                 clock, g_ship->width, g_ship->height, g_enemies[0].width, g_enemies[0].height);
    std::fputs("\"items\": [", out);
    for (int i = 0; i < kPowerUpTotal; ++i)
        std::fprintf(out, "%s[%d, %d]", i > 0 ? ", " : "", g_items[i].width, g_items[i].height);
    std::fprintf(out, "], \"napalm\": [%d, %d]}, \"speeds\": [", g_napalm->width, g_napalm->height);
    // Nine significant digits read back as the same 32-bit float.
    for (int i = 0; i < kEnemyTotal; ++i)
        std::fprintf(out, "%s%.9g", i > 0 ? ", " : "", double(g_enemies[i].Speed()));
    std::fputs("]}}\n", out);
}

void WriteFrameLine(std::FILE* out, int frame, uint32_t clock, uint64_t frameHash,
                    const std::vector<std::string>& samplePaths, const std::vector<std::string>& songPaths) {
    std::fprintf(out,
                 "{\"frame\": %d, \"clock\": %" PRIu32 ", \"frameTime\": %" PRIu32
                 ", \"score\": %d, \"enemyCount\": %d, \"ship\": ",
                 frame, clock, g_frameTime, g_score, g_enemyCount);
    WritePlace(out, *g_ship);
    std::fputs(", \"enemies\": ", out);
    WritePlaces(out, g_enemies, kEnemyTotal);
    std::fputs(", \"shots\": ", out);
    WritePlaces(out, g_shots, kShotTotal);
    std::fputs(", \"napalm\": ", out);
    WritePlace(out, *g_napalm);
    std::fputs(", \"items\": ", out);
    WritePlaces(out, g_items, kPowerUpTotal);
    std::fprintf(out,
                 ", \"shotsLive\": %d, \"napalmLive\": %d, \"itemKind\": %d, \"itemLive\": %d, "
                 "\"itemElapsed\": %" PRIu32 ", \"hasBomb\": %d, \"tripleShot\": %d, \"rapidFire\": %d, \"sounds\": ",
                 g_shotsLive, g_napalmLive, g_itemKind, g_itemLive, g_itemElapsed, g_hasBomb, g_tripleShot,
                 g_rapidFire);
    WriteSounds(out, samplePaths);
    std::fputs(", \"songs\": ", out);
    WriteSongs(out, songPaths);
    std::fprintf(out, ", \"frameHash\": \"%016" PRIx64 "\"}\n", frameHash);
}
