/*
 * Wraps the FMOD sound calls and fills the global sample and song handles from two fixed tables.
 * AudioInit has to succeed before LoadGameSounds runs; until then the handles are null. Loaded
 * songs go back through FreeSong.
 */
#include "audio/audio.h"

SampleHandle g_sndExplode = nullptr;
SampleHandle g_sndBomb = nullptr;
SampleHandle g_sndPickup = nullptr;
SongHandle g_songs[6] = {};

namespace {

constexpr int kMixRate = 44100;
constexpr int kSoftwareChannels = 32;
// FMOD reads -1 in a sample default as "leave this value unchanged", so such entries keep what the
// loaded sample came with.
constexpr int kKeep = -1;

struct SampleEntry {
    // Points at the global rather than copying it, since the handle is still null when the table
    // is built.
    SampleHandle* handle;
    const char* file;
    int frequency;
    int volume;
    int pan;
};

// The explosion is kept quiet because several often go off at once.
const SampleEntry kSamples[] = {
    {&g_sndExplode, "sounds\\explode.wav", kKeep, 30, 0},
    {&g_sndBomb, "sounds\\bombexplode.wav", kKeep, 70, kKeep},
    {&g_sndPickup, "sounds\\gotbomb.wav", kKeep, 70, kKeep},
};

}  // namespace

const char* const kSongFiles[6] = {
    "sounds\\heynow.mid",  "sounds\\letsroll.mid",        "sounds\\synthesizer.mid",
    "sounds\\triumph.mid", "sounds\\amazoniankiller.mid", "sounds\\runawayherehecomes.mid",
};

// FSOUND_Init reports success as nonzero; callers here test for a negative result instead.
int AudioInit() { return FSOUND_Init(kMixRate, kSoftwareChannels, 0) ? 0 : -1; }

SongHandle LoadSong(const char* path) { return FMUSIC_LoadSong(path); }

void PlaySong(SongHandle song, int volume) {
    FMUSIC_SetMasterVolume(song, volume);
    // Stopping whatever plays first keeps two songs from sounding together.
    FMUSIC_StopAllSongs();
    FMUSIC_PlaySong(song);
}

void FreeSong(SongHandle song) { FMUSIC_FreeSong(song); }

SampleHandle LoadSample(const char* path, int index, unsigned int mode) {
    return FSOUND_Sample_Load(index, path, mode, 0, 0);
}

void SetSampleDefaults(SampleHandle sample, int frequency, int volume, int pan) {
    FSOUND_Sample_SetDefaults(sample, frequency, volume, pan, kKeep);
}

void PlaySample(int channel, SampleHandle sample) { FSOUND_PlaySound(channel, sample); }

void AudioShutdown() {
    FMUSIC_StopAllSongs();
    FSOUND_Close();
}

void LoadGameSounds() {
    // FSOUND_FREE lets the library pick the sample slot. The handles stored here are what the next
    // loop reads.
    for (const SampleEntry& entry : kSamples) *entry.handle = LoadSample(entry.file, FSOUND_FREE, FSOUND_LOOP_OFF);
    for (const SampleEntry& entry : kSamples)
        SetSampleDefaults(*entry.handle, entry.frequency, entry.volume, entry.pan);
    for (int i = 0; i < 6; ++i) g_songs[i] = LoadSong(kSongFiles[i]);
}
