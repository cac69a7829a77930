// Checks that a sound file is whole before it is handed to a mixer. Mixers
// differ in what damage they notice (SDL_mixer plays a WAV cut in half and
// takes an empty MIDI file without a word), so the layer checks for itself and
// every host refuses the same files, naming them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The whole file, up to the largest size a sound may have.
bool ReadSoundFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* why);

// A RIFF/WAVE file with its format chunk and a whole data chunk.
bool CheckWaveFile(const std::string& path, std::string* why);
// A standard MIDI file whose header and every declared track are whole.
bool CheckMidiFile(const std::string& path, std::string* why);
