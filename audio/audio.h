// The game's sound effects and songs: thin wrappers over the sound library.
#pragma once

#include <fmod.h>

typedef FSOUND_SAMPLE* SampleHandle;
typedef FMUSIC_MODULE* SongHandle;

extern SampleHandle g_sndExplode;
extern SampleHandle g_sndBomb;
extern SampleHandle g_sndPickup;
extern SongHandle g_songs[6];
// The songs' files, in the order of the number keys 1 to 6.
extern const char* const kSongFiles[6];

int AudioInit();
SongHandle LoadSong(const char* path);
void PlaySong(SongHandle song, int volume);
void FreeSong(SongHandle song);
SampleHandle LoadSample(const char* path, int index, unsigned int mode);
void SetSampleDefaults(SampleHandle sample, int frequency, int volume, int pan);
void PlaySample(int channel, SampleHandle sample);
void AudioShutdown();

// Start-up's loading of the three samples with their defaults and the six songs.
void LoadGameSounds();
