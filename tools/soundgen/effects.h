#pragma once
#include <vector>

// Each returns mono samples at kSampleRate, normalised below full scale and
// faded at both ends so the game can start and cut them without a click.
std::vector<double> MakeSaucerExplosion();
std::vector<double> MakeSuperBombExplosion();
std::vector<double> MakeBombPickupChime();
