// The desktop game's entry: reads the player's settings, hands them to the
// host, then hands over to the game's own WinMain.
#include <SDL.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sdl_options.h"
#include "sdl_settings.h"

namespace {

std::optional<std::string> ProcessEnvironment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    sdl_host::SettingsFile file = sdl_host::LoadSettingsFile(sdl_host::SettingsFilePath(ProcessEnvironment));
    sdl_host::StartOptions options = sdl_host::ReadStartOptions(arguments, file, ProcessEnvironment, ORVANE_VERSION);
    switch (options.action) {
        case sdl_host::StartOptions::Action::ShowText:
            std::fputs(options.text.c_str(), stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        case sdl_host::StartOptions::Action::Refuse:
            std::fprintf(stderr, "orvane: %s\n", options.text.c_str());
            return 2;
        case sdl_host::StartOptions::Action::Play:
            break;
    }
    for (const std::string& warning : options.warnings) std::fprintf(stderr, "orvane: %s\n", warning.c_str());
    sdl_host::UseSettings(options.settings);

    int code = WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWDEFAULT);
    SDL_Quit();
    return code;
}
