// Every test of the desktop host runs on SDL's dummy video and audio drivers:
// no display, no sound card, and the same window sizes on every machine.
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class DummyDrivers : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
};

const ::testing::Environment* const g_dummyDrivers = ::testing::AddGlobalTestEnvironment(new DummyDrivers);

}  // namespace
