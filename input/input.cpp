/*
 * Opens the keyboard and mouse through DirectInput 8 and releases them, keeping the interfaces in
 * globals. InputInit returns -1 at the first step that fails and leaves what it had created in
 * place; InputShutdown tests each pointer and clears it after release, so it copes with a partial
 * start or a second call.
 */
#include "input/input.h"

#include "app/instance.h"

LPDIRECTINPUT8A g_dinput = nullptr;
LPDIRECTINPUTDEVICE8A g_keyboard = nullptr;
LPDIRECTINPUTDEVICE8A g_mouseDevice = nullptr;
BYTE g_keys[256];
DIMOUSESTATE g_mouse;

int InputInit(HWND hwnd) {
    if (FAILED(DirectInput8Create(g_hInstance, DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                  reinterpret_cast<LPVOID*>(&g_dinput), nullptr)))
        return -1;
    if (FAILED(g_dinput->CreateDevice(GUID_SysKeyboard, &g_keyboard, nullptr))) return -1;
    if (FAILED(g_dinput->CreateDevice(GUID_SysMouse, &g_mouseDevice, nullptr))) return -1;
    if (FAILED(g_keyboard->SetDataFormat(&c_dfDIKeyboard))) return -1;
    if (FAILED(g_mouseDevice->SetDataFormat(&c_dfDIMouse))) return -1;
    if (FAILED(g_keyboard->SetCooperativeLevel(hwnd, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND))) return -1;
    if (FAILED(g_mouseDevice->SetCooperativeLevel(hwnd, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND))) return -1;
    // The result is not checked: with DISCL_FOREGROUND, Acquire fails while the window is not in
    // front, and that does not fail the start.
    if (g_keyboard != nullptr) g_keyboard->Acquire();
    if (g_mouseDevice != nullptr) g_mouseDevice->Acquire();
    return 0;
}

void InputShutdown() {
    if (g_keyboard != nullptr) g_keyboard->Unacquire();
    if (g_mouseDevice != nullptr) {
        g_mouseDevice->Unacquire();
        g_mouseDevice->Release();
        g_mouseDevice = nullptr;
    }
    if (g_keyboard != nullptr) {
        g_keyboard->Release();
        g_keyboard = nullptr;
    }
    if (g_dinput != nullptr) {
        g_dinput->Release();
        g_dinput = nullptr;
    }
}
