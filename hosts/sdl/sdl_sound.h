// The desktop host's sound output on SDL2_mixer, reachable by name so the mixer
// tests can drive it inside the headless test program.
#pragma once

#include <memory>

#include "host_sound.h"

namespace host {

std::unique_ptr<SoundOutput> CreateMixerSoundOutput();

}  // namespace host

namespace sdl_host {

// Silences every sound, or lets them be heard again.
void SetSoundMuted(bool muted);
bool SoundMuted();

}  // namespace sdl_host
