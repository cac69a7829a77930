// The real game on the desktop host with a virtual game controller plugged
// in, for the real-window test: SDL's virtual joystick stands in for the
// hardware, and the test drives it through a command file, one line each:
//   button <SDL's name: a, b, x, start, dpright, leftshoulder, ...> <0|1>
//   axis <SDL's name: leftx, lefty, ...> <-32768..32767>
// Not part of the shipped game.
//   orvane-virtual-pad COMMAND_FILE
#include <SDL.h>
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "sdl_settings.h"

namespace {

void FollowCommands(const char* path, SDL_Joystick* pad) {
    std::ifstream commands(path);
    std::string kind, name;
    long value = 0;
    while (commands >> kind >> name >> value) {
        if (kind == "button")
            SDL_JoystickSetVirtualButton(pad, SDL_GameControllerGetButtonFromString(name.c_str()), value != 0);
        else if (kind == "axis")
            SDL_JoystickSetVirtualAxis(pad, SDL_GameControllerGetAxisFromString(name.c_str()), Sint16(value));
        else
            std::fprintf(stderr, "orvane-virtual-pad: unknown command %s\n", kind.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: orvane-virtual-pad COMMAND_FILE\n");
        return 2;
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "orvane-virtual-pad: no game controllers: %s\n", SDL_GetError());
        return 2;
    }
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    SDL_Joystick* pad = index < 0 ? nullptr : SDL_JoystickOpen(index);
    if (pad == nullptr) {
        std::fprintf(stderr, "orvane-virtual-pad: no virtual controller: %s\n", SDL_GetError());
        return 2;
    }
    // The commands come while the game runs; the game's own thread never waits for them.
    std::thread(FollowCommands, argv[1], pad).detach();

    sdl_host::UseSettings(sdl_host::DesktopSettings{});
    int code = WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWDEFAULT);
    SDL_Quit();
    return code;
}
