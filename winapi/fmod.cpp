#include "fmod.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data_path.h"
#include "file_path.h"
#include "host.h"
#include "host_sound.h"
#include "sound_files.h"
#include "text_fields.h"

// The handles the game holds. A record outlives the output it was loaded into,
// with id 0, so a handle kept past FSOUND_Close stays safe to pass back.
struct FSOUND_SAMPLE {
    host::SoundId id;
    int volume;
    int pan;
};

struct FMUSIC_MODULE {
    host::SoundId id;
    int volume;
};

namespace {

constexpr int kMaxVolume = 255;
constexpr int kCentrePan = 128;
constexpr int kKeepValue = -1;

struct SoundLibrary {
    std::unique_ptr<host::SoundOutput> output;  // null while closed
    std::vector<std::unique_ptr<FSOUND_SAMPLE>> samples;
    std::vector<std::unique_ptr<FMUSIC_MODULE>> songs;
    FMUSIC_MODULE* playingSong = nullptr;
    int mixRate = 0;
};

// Never destroyed: a game whose start-up fails leaves its sound to the end of
// the process, and a static destructor could tear the mixer down after the host.
SoundLibrary& Library() {
    static SoundLibrary& library = *new SoundLibrary;
    return library;
}

// Only handles this library gave out count; anything else is treated as null.
template <typename Record>
bool IsKnown(const std::vector<std::unique_ptr<Record>>& records, const Record* handle) {
    return handle != nullptr && std::any_of(records.begin(), records.end(),
                                            [handle](const std::unique_ptr<Record>& r) { return r.get() == handle; });
}

template <typename Record>
bool IsLive(const std::vector<std::unique_ptr<Record>>& records, const Record* handle) {
    return Library().output && IsKnown(records, handle) && handle->id != 0;
}

int ClampToByte(int value) { return std::clamp(value, 0, 255); }

using ReadFile = bool (*)(const std::string&, std::vector<uint8_t>*, std::string*);
using CheckBytes = bool (*)(const std::vector<uint8_t>&, std::string*);
using LoadBytes = host::SoundId (host::SoundOutput::*)(const std::string&, const std::vector<uint8_t>&, std::string*);

// Resolves a game file name, reads and checks the file once, and hands the
// checked bytes to one of the output's loaders. Returns 0 after reporting
// why the file gave no sound.
host::SoundId LoadFile(const char* name, ReadFile read, CheckBytes check, LoadBytes load) {
    if (!Library().output || name == nullptr) return 0;
    std::string path = ResolveDataPath(name);
    if (path.empty()) {
        if (!ReportDataAbsent(name)) host::ReportProblem("sound file not found: " + ShownName(HostPath(name)));
        return 0;
    }
    std::string why;
    std::vector<uint8_t> bytes;
    host::SoundId id = 0;
    if (read(path, &bytes, &why) && check(bytes, &why)) id = (*Library().output.*load)(path, bytes, &why);
    if (id == 0) host::ReportProblem("cannot load sound file " + ShownName(path) + ": " + why);
    return id;
}

bool CheckWave(const std::vector<uint8_t>& bytes, std::string* why) {
    return CheckWaveBytes(bytes, Library().mixRate, why);
}

bool CheckMidi(const std::vector<uint8_t>& bytes, std::string* why) {
    MidiSong song;
    return ParseMidiBytes(bytes, &song, why);
}

}  // namespace

// No flag changes anything here.
signed char FSOUND_Init(int mixRate, int maxSoftwareChannels, unsigned int) {
    SoundLibrary& library = Library();
    if (library.output) FSOUND_Close();
    if (mixRate <= 0 || maxSoftwareChannels <= 0) {
        host::ReportProblem("sound output could not start: no mixing rate or no channels asked for");
        return 0;
    }
    std::unique_ptr<host::SoundOutput> output = host::CreateSoundOutput();
    std::string why;
    if (!output->Open(mixRate, maxSoftwareChannels, &why)) {
        host::ReportProblem("sound output could not start: " + why);
        return 0;
    }
    library.output = std::move(output);
    library.mixRate = mixRate;
    return 1;
}

void FSOUND_Close() {
    SoundLibrary& library = Library();
    if (!library.output) return;
    library.output->Close();
    library.output.reset();
    for (auto& sample : library.samples) sample->id = 0;
    for (auto& song : library.songs) song->id = 0;
    library.playingSong = nullptr;
}

// Every slot index is as good as a free one, since slots never run out; samples
// are read whole from their files and always play once, whatever the mode.
FSOUND_SAMPLE* FSOUND_Sample_Load(int, const char* name, unsigned int, int, int) {
    host::SoundId id = LoadFile(name, ReadSampleFile, CheckWave, &host::SoundOutput::LoadSample);
    if (id == 0) return nullptr;
    auto& samples = Library().samples;
    samples.push_back(std::make_unique<FSOUND_SAMPLE>(FSOUND_SAMPLE{id, kMaxVolume, kCentrePan}));
    return samples.back().get();
}

// The mixer plays every sample at its file's own rate, and with a channel
// refused rather than stolen when all are busy, priority never decides anything.
signed char FSOUND_Sample_SetDefaults(FSOUND_SAMPLE* sample, int, int volume, int pan, int) {
    if (!IsLive(Library().samples, sample)) return 0;
    if (volume != kKeepValue) sample->volume = ClampToByte(volume);
    if (pan != kKeepValue) sample->pan = ClampToByte(pan);
    return 1;
}

int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample) {
    if (!IsLive(Library().samples, sample)) return -1;
    return Library().output->PlaySample(sample->id, channel, sample->volume, sample->pan);
}

FMUSIC_MODULE* FMUSIC_LoadSong(const char* name) {
    host::SoundId id = LoadFile(name, ReadSongFile, CheckMidi, &host::SoundOutput::LoadSong);
    if (id == 0) return nullptr;
    auto& songs = Library().songs;
    songs.push_back(std::make_unique<FMUSIC_MODULE>(FMUSIC_MODULE{id, kMaxVolume}));
    return songs.back().get();
}

signed char FMUSIC_SetMasterVolume(FMUSIC_MODULE* song, int volume) {
    SoundLibrary& library = Library();
    if (!IsLive(library.songs, song)) return 0;
    song->volume = ClampToByte(volume);
    if (library.playingSong == song) library.output->SetSongVolume(song->volume);
    return 1;
}

signed char FMUSIC_StopAllSongs() {
    SoundLibrary& library = Library();
    if (!library.output) return 0;
    library.output->StopSongs();
    library.playingSong = nullptr;
    return 1;
}

signed char FMUSIC_PlaySong(FMUSIC_MODULE* song) {
    SoundLibrary& library = Library();
    if (!IsLive(library.songs, song)) return 0;
    library.output->PlaySong(song->id, song->volume);
    library.playingSong = song;
    return 1;
}

// After FSOUND_Close the output already freed the song; only the record is left.
signed char FMUSIC_FreeSong(FMUSIC_MODULE* song) {
    SoundLibrary& library = Library();
    if (!IsKnown(library.songs, song)) return 0;
    if (IsLive(library.songs, song)) library.output->FreeSong(song->id);
    if (library.playingSong == song) library.playingSong = nullptr;
    library.songs.erase(std::find_if(library.songs.begin(), library.songs.end(),
                                     [song](const std::unique_ptr<FMUSIC_MODULE>& r) { return r.get() == song; }));
    return 1;
}
