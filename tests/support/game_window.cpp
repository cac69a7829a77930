/*
 * Stores the module handle in g_hInstance before anything else, because both the class
 * registration and the 800 by 600 popup window made from that class use it.
 */
#include "game_window.h"

#include "app/game.h"
#include "app/globals.h"

HWND CreateGameWindow() {
    g_hInstance = GetModuleHandleA(nullptr);
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = g_hInstance;
    windowClass.lpszClassName = "MAINWINCLASS";
    RegisterClassExA(&windowClass);
    return CreateWindowExA(0, "MAINWINCLASS", "Orvane", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                           g_hInstance, nullptr);
}
