// The player's settings for the desktop host. The program's entry reads them
// in one place and hands them over before the game starts; the host's files
// only read them.
#pragma once

namespace sdl_host {

struct DesktopSettings {
    bool windowed = false;
};

void UseSettings(const DesktopSettings& settings);
const DesktopSettings& Settings();

}  // namespace sdl_host
