// Sound library stand-in: WAV samples played on free channels and MIDI songs,
// one at a time. Failures give null handles, and null handles are harmless.
#pragma once

#define FSOUND_FREE (-1)
#define FSOUND_LOOP_OFF 0x00000001u

struct FSOUND_SAMPLE;
struct FMUSIC_MODULE;

signed char FSOUND_Init(int mixRate, int maxSoftwareChannels, unsigned int flags);
void FSOUND_Close();

FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* name, unsigned int mode, int offset, int length);
// -1 for any of frequency, volume (0-255), pan (0-255) or priority keeps that value.
signed char FSOUND_Sample_SetDefaults(FSOUND_SAMPLE* sample, int frequency, int volume, int pan, int priority);
// Returns the channel the sample started on, or -1.
int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample);

FMUSIC_MODULE* FMUSIC_LoadSong(const char* name);
signed char FMUSIC_SetMasterVolume(FMUSIC_MODULE* song, int volume);
signed char FMUSIC_StopAllSongs();
signed char FMUSIC_PlaySong(FMUSIC_MODULE* song);
signed char FMUSIC_FreeSong(FMUSIC_MODULE* song);
