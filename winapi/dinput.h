// DirectInput 8 stand-in: the system keyboard and mouse as immediate device state.
#pragma once

#include "key_codes.h"
#include "win_types.h"

// The lowest version DirectInput8Create accepts.
#define DIRECTINPUT_VERSION 0x0800

#define DISCL_EXCLUSIVE 0x00000001u
#define DISCL_NONEXCLUSIVE 0x00000002u
#define DISCL_FOREGROUND 0x00000004u
#define DISCL_BACKGROUND 0x00000008u

#define DI_OK S_OK
#define DIERR_INVALIDPARAM E_INVALIDARG
#define DIERR_NOINTERFACE E_NOINTERFACE
#define DIERR_DEVICENOTREG ((HRESULT)0x80040154)
#define DIERR_INPUTLOST ((HRESULT)0x8007001E)
#define DIERR_NOTACQUIRED ((HRESULT)0x8007000C)
#define DIERR_OLDDIRECTINPUTVERSION ((HRESULT)0x8007047E)

// Three 4-byte axes and four button bytes. Order and size are fixed, as GetDeviceState copies the
// struct whole into the caller's buffer.
struct DIMOUSESTATE {
    LONG lX;
    LONG lY;
    LONG lZ;
    BYTE rgbButtons[4];
};
static_assert(sizeof(DIMOUSESTATE) == 16, "readers pass 16 bytes");

// A data format names the state layout a device delivers.
struct DIDATAFORMAT {
    DWORD dwSize;
    // The byte count GetDeviceState demands, no more and no less.
    DWORD dwDataSize;
};
typedef const DIDATAFORMAT* LPCDIDATAFORMAT;
extern const DIDATAFORMAT c_dfDIKeyboard;
extern const DIDATAFORMAT c_dfDIMouse;

extern const GUID GUID_SysKeyboard;
extern const GUID GUID_SysMouse;
extern const GUID IID_IDirectInput8A;

class IDirectInputDevice8A : public RefCounted {
public:
    // Takes only the global format that matches the device's kind, and only while it is not
    // acquired.
    HRESULT SetDataFormat(LPCDIDATAFORMAT format);
    HRESULT SetCooperativeLevel(HWND hwnd, DWORD flags);
    HRESULT Acquire();
    HRESULT Unacquire();
    HRESULT GetDeviceState(DWORD size, LPVOID out);

    explicit IDirectInputDevice8A(bool isKeyboard) : isKeyboard_(isKeyboard) {}

private:
    bool isKeyboard_;
    // Null until SetDataFormat succeeds, which Acquire relies on. It points at a global, so
    // nothing frees it.
    const DIDATAFORMAT* format_ = nullptr;
    // Stays false if SetCooperativeLevel is never called; focus losses then don't take the device
    // away.
    bool foregroundOnly_ = false;
    bool acquired_ = false;
    // Means something only while acquired_ is true; each successful Acquire renews it.
    uint32_t focusLossesAtAcquire_ = 0;
};
typedef IDirectInputDevice8A* LPDIRECTINPUTDEVICE8A;

class IDirectInput8A : public RefCounted {
public:
    HRESULT CreateDevice(REFGUID device, IDirectInputDevice8A** out, void* outer);
};
typedef IDirectInput8A* LPDIRECTINPUT8A;

HRESULT WINAPI DirectInput8Create(HINSTANCE instance, DWORD version, REFIID iid, LPVOID* out, void* outer);
