// The desktop host's sound output on SDL2_mixer, reachable by name so the mixer
// tests can drive it inside the headless test program.
#pragma once

#include <functional>
#include <memory>

#include "host_sound.h"

namespace host {

std::unique_ptr<SoundOutput> CreateMixerSoundOutput();

// Lets the program's entry put an output of its own around the mixer's, as a
// trace does to note the sounds played; set before the game starts.
using SoundOutputWrapper = std::function<std::unique_ptr<SoundOutput>(std::unique_ptr<SoundOutput>)>;
void WrapSoundOutput(SoundOutputWrapper wrapper);

}  // namespace host
