// The desktop game's entry: reads the player's settings, hands them to the
// host, then hands over to the game's own WinMain.
#include <SDL.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "sdl_settings.h"

namespace {

// Players who want a window rather than the whole screen set this.
constexpr const char* kWindowedSetting = "ORVANE_WINDOWED";
// The variable players know from other SDL games for their own soundfonts.
constexpr const char* kSoundFontsSetting = "SDL_SOUNDFONTS";

bool EnvironmentFlag(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

}  // namespace

int main(int, char**) {
    sdl_host::DesktopSettings settings;
    settings.windowed = EnvironmentFlag(kWindowedSetting);
    if (const char* fonts = std::getenv(kSoundFontsSetting)) settings.soundFonts = fonts;
    sdl_host::UseSettings(settings);

    int code = WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWDEFAULT);
    SDL_Quit();
    return code;
}
