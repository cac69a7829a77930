#include "sdl_sound.h"

namespace {

host::SoundOutputWrapper g_wrapper;

}  // namespace

void host::WrapSoundOutput(SoundOutputWrapper wrapper) { g_wrapper = std::move(wrapper); }

// Kept apart from the mixer output itself so the tests can link that output
// alongside the headless host's own factory.
std::unique_ptr<host::SoundOutput> host::CreateSoundOutput() {
    std::unique_ptr<SoundOutput> output = CreateMixerSoundOutput();
    return g_wrapper ? g_wrapper(std::move(output)) : std::move(output);
}
