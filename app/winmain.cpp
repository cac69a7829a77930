/*
 * Registers the window class, opens the window, brings up the devices and world, then alternates
 * message handling with game frames until a quit message arrives. WinMain calls GameInit once
 * before the loop and GameShutdown once after it. Both work on the world objects from globals.h,
 * which already exist when WinMain starts.
 */
#include <windows.h>

#include <cstdlib>

#include "app/game.h"
#include "app/globals.h"
#include "audio/audio.h"
#include "display/display.h"
#include "display/title.h"
#include "input/input.h"
#include "rules/frame.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    g_hInstance = instance;

    WNDCLASSEXA windowClass;
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, 106);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = "MAINWINCLASS";
    windowClass.hIconSm = LoadIconA(instance, 108);
    RegisterClassExA(&windowClass);

    HWND hwnd = CreateWindowExA(0, "MAINWINCLASS", "Orvane", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                                instance, nullptr);

    if (GameInit(hwnd) < 0) return -1;

    MSG msg;
    // PeekMessageA doesn't wait, so frames go on with an empty queue. At most one message is taken
    // per pass, and a frame follows each one except WM_QUIT.
    for (;;) {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) break;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (GameFrame(hwnd) < 0) return -1;
    }
    GameShutdown();
    return int(msg.wParam);
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
        case WM_PAINT: return 0;
        // The quit message carries this 0 in wParam, which WinMain returns as the exit code.
        case WM_DESTROY: PostQuitMessage(0); return 0;
        default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

int GameInit(HWND hwnd) {
    ShowCursor(FALSE);
    // Must come before the saucers' rand() calls below, or their starting columns would repeat
    // from run to run.
    srand(timeGetTime());
    if (DisplayInit(800, 600, 16, hwnd) < 0) return -1;
    if (InputInit(hwnd) < 0) return -1;
    if (AudioInit() < 0) return -1;

    g_ship->LoadSprites();
    for (int i = 0; i < kEnemyTotal; ++i) {
        g_enemies[i].LoadSprites();
        // x falls in 0 to 799, and y = -50 places the saucer above the top edge.
        int x = rand() % 800;
        g_enemies[i].SetPosition(x, -50);
    }
    g_napalm->LoadSprite(kItemNapalm);
    g_items[0].LoadSprite(kItemSuperBomb);
    g_items[1].LoadSprite(kItemExtraGuns);
    g_items[2].LoadSprite(kItemRapidFire);

    // All three shots share the same vertical component; the outer two add 0.707 sideways, about
    // 35 degrees off vertical.
    g_shots[0].SetVelocity(0.0f, -1.0f);
    g_shots[1].SetVelocity(-0.707f, -1.0f);
    g_shots[2].SetVelocity(0.707f, -1.0f);

    // Fills g_songs, so it has to run before PlaySong takes g_songs[0].
    LoadGameSounds();
    PlaySong(g_songs[0], 255);
    PlayTitleSequence(g_backBuffer, "bitmaps\\background.bmp");
    return 0;
}

void GameShutdown() {
    AudioShutdown();
    DisplayShutdown();
    InputShutdown();
    delete g_ship;
    g_ship = nullptr;
    delete g_napalm;
    g_napalm = nullptr;
    delete[] g_items;
    g_items = nullptr;
    delete[] g_enemies;
    g_enemies = nullptr;
    for (SongHandle& song : g_songs) FreeSong(song);
    ShowCursor(TRUE);
}
