/*
 * Builds the trace's JSON lines as strings from the game's globals, and hashes a frame's pixels.
 * InitLine and FrameLine pass one string through the Append helpers, which add only to its end, so
 * the order of the calls is the order of the fields. Both read through g_ship and g_napalm, which
 * must point to live records by then.
 */
#include "trace.h"

#include <cinttypes>
#include <cstdarg>

#include "app/globals.h"
#include "audio/audio.h"
#include "file_path.h"
#include "rules/enemy_wave.h"
#include "rules/frame.h"
#include "rules/hits.h"
#include "rules/powerups.h"
#include "rules/weapons.h"

namespace {

// Names the trace gives the game's samples by file.
const struct {
    const char* file;
    const char* name;
} kSampleNames[] = {{"explode.wav", "explode"}, {"bombexplode.wav", "bomb"}, {"gotbomb.wav", "pickup"}};

// printf's formatting, appended to the line being built.
__attribute__((format(printf, 2, 3))) void Append(std::string* out, const char* format, ...) {
    char piece[256];
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(piece, sizeof piece, format, arguments);
    va_end(arguments);
    if (length < 0) return;
    if (size_t(length) < sizeof piece) {
        out->append(piece, size_t(length));
        return;
    }
    // vsnprintf returned the length of the whole text, so a long piece is formatted again straight
    // into the string. A piece of 300 characters gets 301 bytes, the last for the terminating NUL,
    // which the final resize cuts off.
    size_t start = out->size();
    out->resize(start + size_t(length) + 1);
    // The first pass used the argument list up, so it has to be started again.
    va_start(arguments, format);
    std::vsnprintf(&(*out)[start], size_t(length) + 1, format, arguments);
    va_end(arguments);
    out->resize(start + size_t(length));
}

template <typename Record>
void AppendPlace(std::string* out, const Record& record) {
    RECT box = record.GetBox();
    Append(out, "[%d, %d, %ld, %ld, %ld, %ld]", record.X(), record.Y(), long(box.left), long(box.top), long(box.right),
           long(box.bottom));
}

template <typename Record>
void AppendPlaces(std::string* out, const Record* records, int count) {
    out->push_back('[');
    for (int i = 0; i < count; ++i) {
        if (i > 0) out->append(", ");
        AppendPlace(out, records[i]);
    }
    out->push_back(']');
}

// A file that is not in kSampleNames goes out under its own file name. name may point into file,
// so it is used before the loop's turn ends.
void AppendSounds(std::string* out, const std::vector<std::string>& paths) {
    out->push_back('[');
    for (size_t i = 0; i < paths.size(); ++i) {
        std::string file = PathLeaf(HostPath(paths[i]));
        const char* name = file.c_str();
        for (const auto& sample : kSampleNames)
            if (file == sample.file) name = sample.name;
        Append(out, "%s\"%s\"", i > 0 ? ", " : "", name);
    }
    out->push_back(']');
}

// A song that is not in the table is written as -1, so the list keeps one entry for each path.
void AppendSongs(std::string* out, const std::vector<std::string>& paths) {
    out->push_back('[');
    for (size_t i = 0; i < paths.size(); ++i) {
        std::string file = PathLeaf(HostPath(paths[i]));
        // A song is numbered by its place in the game's own table.
        int number = -1;
        for (int song = 0; song < 6; ++song)
            if (file == PathLeaf(HostPath(kSongFiles[song]))) number = song;
        Append(out, "%s%d", i > 0 ? ", " : "", number);
    }
    out->push_back(']');
}

}  // namespace

uint64_t FrameHash(const uint16_t* pixels, size_t count) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < count; ++i) {
        // The bytes are taken by value, not from memory, so the hash does not depend on the
        // machine's byte order: pixel 0xF81F goes in as 0x1F, then 0xF8.
        for (unsigned byte : {pixels[i] & 0xFFu, unsigned(pixels[i]) >> 8}) {
            hash ^= byte;
            hash *= 0x100000001b3ull;
        }
    }
    return hash;
}

// The first enemy's size stands for all of them, while the speeds are written one for each enemy.
std::string InitLine(uint32_t clock) {
    std::string line;
    std::string* out = &line;
    Append(out, "{\"init\": {\"clock\": %" PRIu32 ", \"sprites\": {\"ship\": [%d, %d], \"enemy\": [%d, %d], ", clock,
           g_ship->width, g_ship->height, g_enemies[0].width, g_enemies[0].height);
    out->append("\"items\": [");
    for (int i = 0; i < kPowerUpTotal; ++i)
        Append(out, "%s[%d, %d]", i > 0 ? ", " : "", g_items[i].width, g_items[i].height);
    Append(out, "], \"napalm\": [%d, %d]}, \"speeds\": [", g_napalm->width, g_napalm->height);
    // Nine significant digits read back as the same 32-bit float.
    for (int i = 0; i < kEnemyTotal; ++i) Append(out, "%s%.9g", i > 0 ? ", " : "", double(g_enemies[i].Speed()));
    out->append("]}}\n");
    return line;
}

std::string FrameLine(int frame, uint32_t clock, uint64_t frameHash, const std::vector<std::string>& samplePaths,
                      const std::vector<std::string>& songPaths) {
    std::string line;
    line.reserve(2048);
    std::string* out = &line;
    Append(out,
           "{\"frame\": %d, \"clock\": %" PRIu32 ", \"frameTime\": %" PRIu32
           ", \"score\": %d, \"enemyCount\": %d, \"ship\": ",
           frame, clock, g_frameTime, g_score, g_enemyCount);
    AppendPlace(out, *g_ship);
    out->append(", \"enemies\": ");
    AppendPlaces(out, g_enemies, kEnemyTotal);
    out->append(", \"shots\": ");
    AppendPlaces(out, g_shots, kShotTotal);
    out->append(", \"napalm\": ");
    AppendPlace(out, *g_napalm);
    out->append(", \"items\": ");
    AppendPlaces(out, g_items, kPowerUpTotal);
    Append(out,
           ", \"shotsLive\": %d, \"napalmLive\": %d, \"itemKind\": %d, \"itemLive\": %d, "
           "\"itemElapsed\": %" PRIu32 ", \"hasBomb\": %d, \"tripleShot\": %d, \"rapidFire\": %d, \"sounds\": ",
           g_shotsLive, g_napalmLive, g_itemKind, g_itemLive, g_itemElapsed, g_hasBomb, g_tripleShot, g_rapidFire);
    AppendSounds(out, samplePaths);
    out->append(", \"songs\": ");
    AppendSongs(out, songPaths);
    // Quoted because many JSON readers keep numbers as doubles, which are exact only up to 2^53.
    // The padding keeps the width fixed: 0x1f becomes 000000000000001f.
    Append(out, ", \"frameHash\": \"%016" PRIx64 "\"}\n", frameHash);
    return line;
}
