#include "sdl_sound.h"

// Kept apart from the mixer output itself so the tests can link that output
// alongside the headless host's own factory.
std::unique_ptr<host::SoundOutput> host::CreateSoundOutput() { return CreateMixerSoundOutput(); }
