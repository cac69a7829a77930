// The application shell: the window procedure, start-up and shutdown.
#pragma once

#include <windows.h>

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
int GameInit(HWND hwnd);
void GameShutdown();
