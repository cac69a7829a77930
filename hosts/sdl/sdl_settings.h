// The player's settings for the desktop host. The program's entry reads them
// in one place and hands them over before the game starts; the host's files
// only read them.
#pragma once

#include <cstdint>
#include <string>

namespace sdl_host {

// How the 800 x 600 picture fills the window: with its shape kept, by the
// largest whole multiple that fits, or stretched to every pixel.
enum class Scaling { Fit, Integer, Stretch };
enum class Filtering { Linear, Nearest };

// How the picture reaches the screen. Automatic takes OpenGL where a GPU
// renders it and the window system's own framebuffer, scaled by the host,
// where OpenGL would render in software; the others force one way.
enum class PresentPath { Automatic, OpenGl, SdlSoftware, Framebuffer };

// How much slower or faster than it was played a playback may go.
constexpr double kSlowestPlayback = 0.25;
constexpr double kFastestPlayback = 16;

struct DesktopSettings {
    bool windowed = false;
    Scaling scaling = Scaling::Fit;
    Filtering filtering = Filtering::Linear;
    // Which monitor, by SDL's display index.
    int display = 0;
    // A multiplier on the mouse counts; at 1 each count moves the ship one pixel.
    double mouseSpeed = 1.0;
    PresentPath presentPath = PresentPath::Automatic;
    // The screen's refresh rate the flips are paced for; 0 takes the one the
    // display reports. Tests set it to try fast monitors on a virtual screen.
    int refreshHz = 0;
    // When set, a file that gets the game's clock (in milliseconds) at the end
    // of every flip: the frame times the game measures, for tests to read.
    std::string flipLogPath;
    // The player's own soundfonts for the songs, paths separated by ':' or
    // ';'; empty for the game's own.
    std::string soundFonts;
    // A session's files: the recording made of it, the recording played back
    // in its place and the trace of its frames; empty when not asked for.
    std::string recordPath;
    std::string playbackPath;
    std::string tracePath;
    // Lets a recording replace a file already there.
    bool force = false;
    // The music's and the effects' loudness in percent of the game's own
    // levels; 100 plays them as the game sets them.
    int musicVolume = 100;
    int effectsVolume = 100;
    // Every sound starts silenced, as M leaves it.
    bool muted = false;
    // How many times faster than it was played a playback is shown.
    double playbackSpeed = 1;
    // Keys that the game reads as its left button, its right button and
    // Space, by SDL's key codes (its meanings in the player's layout; the
    // scaler, which includes this, is built without SDL): 0, SDL's unknown
    // key, for none but the mouse's buttons, and Space's character for Space.
    int32_t fireKey = 0;
    int32_t napalmKey = 0;
    int32_t bombKey = ' ';
};

void UseSettings(const DesktopSettings& settings);
const DesktopSettings& Settings();

}  // namespace sdl_host
