// The desktop game's entry: hands over to the game's own WinMain.
#include <SDL.h>

#include <windows.h>

int main(int, char**) {
    int code = WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWDEFAULT);
    SDL_Quit();
    return code;
}
