#pragma once
#include <string>
#include <vector>

constexpr int kSampleRate = 44100;

// Writes mono 16-bit PCM; samples are expected in [-1, 1].
bool WriteWav(const std::string& path, const std::vector<double>& samples);
