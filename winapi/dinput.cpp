/*
 * Hands out keyboard and mouse objects and answers their state reads through the seam.
 * DirectInput8Create makes the input object, whose CreateDevice makes a device. The device needs
 * its data format before Acquire, and must be acquired before GetDeviceState delivers anything.
 * Bad arguments are turned down before an injected fault is asked about, and most failures of that
 * second kind are also reported to the host.
 */
#include "dinput.h"

#include <cstring>
#include <string>

#include "host.h"
#include "injected_faults.h"
#include "seam.h"

namespace {

// Start-up failures of the devices show no message; this line says what went wrong.
HRESULT Refuse(const char* what, HRESULT code) {
    host::ReportProblem(std::string("input: ") + what);
    return code;
}

}  // namespace

// 256 is the size of the buffer a keyboard read must bring, one byte for each key code.
// SetDataFormat knows the formats by address, so a copy with equal values is refused.
const DIDATAFORMAT c_dfDIKeyboard = {sizeof(DIDATAFORMAT), 256};
const DIDATAFORMAT c_dfDIMouse = {sizeof(DIDATAFORMAT), sizeof(DIMOUSESTATE)};

const GUID GUID_SysKeyboard = {0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_SysMouse = {0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID IID_IDirectInput8A = {0xBF798030, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00}};

HRESULT WINAPI DirectInput8Create(HINSTANCE instance, DWORD version, REFIID iid, LPVOID* out, void* outer) {
    if (out == nullptr) return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (instance == nullptr || outer != nullptr) return DIERR_INVALIDPARAM;
    // Newer version numbers pass: 0x0700 is refused, 0x0800 and above are accepted.
    if (version < DIRECTINPUT_VERSION) return DIERR_OLDDIRECTINPUTVERSION;
    if (!(iid == IID_IDirectInput8A)) return DIERR_NOINTERFACE;
    if (host::ShouldFail(InjectedFault::DirectInput8Create)) return Refuse("cannot create the input object", E_FAIL);
    *out = new IDirectInput8A();
    return DI_OK;
}

HRESULT IDirectInput8A::CreateDevice(REFGUID device, IDirectInputDevice8A** out, void* outer) {
    if (out == nullptr) return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (outer != nullptr) return DIERR_INVALIDPARAM;
    bool keyboard = device == GUID_SysKeyboard;
    if (!keyboard && !(device == GUID_SysMouse)) return DIERR_DEVICENOTREG;
    if (host::ShouldFail(keyboard ? InjectedFault::CreateKeyboardDevice : InjectedFault::CreateMouseDevice))
        return Refuse(keyboard ? "no keyboard device" : "no mouse device", DIERR_DEVICENOTREG);
    *out = new IDirectInputDevice8A(keyboard);
    return DI_OK;
}

HRESULT IDirectInputDevice8A::SetDataFormat(LPCDIDATAFORMAT format) {
    const DIDATAFORMAT* expected = isKeyboard_ ? &c_dfDIKeyboard : &c_dfDIMouse;
    // The format stays fixed while the device is acquired, because GetDeviceState checks the
    // caller's buffer against it.
    if (format != expected || acquired_) return DIERR_INVALIDPARAM;
    if (host::ShouldFail(InjectedFault::SetDataFormat)) return Refuse("cannot set the data format", E_FAIL);
    format_ = format;
    return DI_OK;
}

HRESULT IDirectInputDevice8A::SetCooperativeLevel(HWND hwnd, DWORD flags) {
    bool exclusive = (flags & DISCL_EXCLUSIVE) != 0, nonExclusive = (flags & DISCL_NONEXCLUSIVE) != 0;
    bool foreground = (flags & DISCL_FOREGROUND) != 0, background = (flags & DISCL_BACKGROUND) != 0;
    // Equal means both flags of a pair or neither. Exclusive with foreground (1 | 4) passes;
    // exclusive alone fails, as the second pair is then false twice.
    if (hwnd == nullptr || exclusive == nonExclusive || foreground == background) return DIERR_INVALIDPARAM;
    if (host::ShouldFail(InjectedFault::InputSetCooperativeLevel)) return Refuse("cannot share the devices", E_FAIL);
    foregroundOnly_ = foreground;
    return DI_OK;
}

HRESULT IDirectInputDevice8A::Acquire() {
    if (format_ == nullptr) return DIERR_INVALIDPARAM;
    if (host::ShouldFail(InjectedFault::Acquire)) return E_FAIL;
    acquired_ = true;
    // Counting losses, rather than asking for the focus now, also catches one that was lost and
    // regained between two reads.
    focusLossesAtAcquire_ = host::FocusLossCount();
    // Motion from before the acquire does not belong to the game.
    if (!isKeyboard_) {
        int32_t dx, dy;
        uint8_t buttons[4];
        host::ReadMouse(&dx, &dy, buttons);
    }
    return DI_OK;
}

HRESULT IDirectInputDevice8A::Unacquire() {
    acquired_ = false;
    return DI_OK;
}

HRESULT IDirectInputDevice8A::GetDeviceState(DWORD size, LPVOID out) {
    // The exact size matters: the code below writes a whole state, 256 or 16 bytes, without
    // further checks.
    if (out == nullptr || format_ == nullptr || size != format_->dwDataSize) return DIERR_INVALIDPARAM;
    if (!acquired_) return DIERR_NOTACQUIRED;
    // Pumping comes first so that a focus loss still waiting in the queue counts for this read.
    host::PumpEvents();
    // A playback answers for the devices, a lost device included; the live
    // window's focus has no say in it.
    if (!seam::Answering()) {
        // Foreground-only devices are taken away from a window that loses the focus.
        if (foregroundOnly_ && host::FocusLossCount() != focusLossesAtAcquire_) {
            // This read returns DIERR_INPUTLOST; later live reads return DIERR_NOTACQUIRED until
            // Acquire succeeds again.
            acquired_ = false;
            seam::NoteDevicesLost();
            return Refuse("the window lost the input focus; the devices are gone", DIERR_INPUTLOST);
        }
        // An injected loss leaves acquired_ set, so the next read may succeed without a new
        // Acquire.
        if (host::ShouldFail(isKeyboard_ ? InjectedFault::GetKeyboardState : InjectedFault::GetMouseState)) {
            seam::NoteDevicesLost();
            return DIERR_INPUTLOST;
        }
    }
    if (isKeyboard_) return seam::ReadKeyboard(static_cast<uint8_t*>(out)) ? DI_OK : DIERR_INPUTLOST;
    seam::MouseState mouse;
    if (!seam::ReadMouse(&mouse)) return DIERR_INPUTLOST;
    // Zeroing keeps lZ at 0, since the seam's motion is copied for two axes only.
    DIMOUSESTATE state{};
    state.lX = mouse.dx;
    state.lY = mouse.dy;
    std::memcpy(state.rgbButtons, mouse.buttons, sizeof state.rgbButtons);
    std::memcpy(out, &state, sizeof state);
    return DI_OK;
}
