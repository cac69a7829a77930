// The desktop game's entry: reads the player's settings, hands them to the
// host, then hands over to the game's own WinMain.
#include <SDL.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "sdl_settings.h"

namespace {

// Players who want a window rather than the whole screen set this.
constexpr const char* kWindowedSetting = "ORVANE_WINDOWED";
// The refresh rate to pace the flips for, in place of the one the display
// reports: tests try fast monitors on a virtual screen with it.
constexpr const char* kRefreshSetting = "ORVANE_REFRESH_HZ";
// auto, opengl, software or framebuffer: how the picture reaches the screen.
constexpr const char* kPresentSetting = "ORVANE_PRESENT";
// A file for the game's clock at the end of every flip, for tests.
constexpr const char* kFlipLogSetting = "ORVANE_FLIP_LOG";

bool EnvironmentFlag(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

int EnvironmentCount(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return 0;
    char* end = nullptr;
    long count = std::strtol(value, &end, 10);
    return end != value && *end == '\0' && count > 0 && count <= 1000 ? int(count) : 0;
}

sdl_host::PresentPath EnvironmentPresentPath(const char* name) {
    const char* value = std::getenv(name);
    std::string path = value != nullptr ? value : "";
    if (path == "opengl") return sdl_host::PresentPath::OpenGl;
    if (path == "software") return sdl_host::PresentPath::SdlSoftware;
    if (path == "framebuffer") return sdl_host::PresentPath::Framebuffer;
    return sdl_host::PresentPath::Automatic;
}

}  // namespace

int main(int, char**) {
    sdl_host::DesktopSettings settings;
    settings.windowed = EnvironmentFlag(kWindowedSetting);
    settings.refreshHz = EnvironmentCount(kRefreshSetting);
    settings.presentPath = EnvironmentPresentPath(kPresentSetting);
    if (const char* flipLog = std::getenv(kFlipLogSetting)) settings.flipLogPath = flipLog;
    sdl_host::UseSettings(settings);

    int code = WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWDEFAULT);
    SDL_Quit();
    return code;
}
