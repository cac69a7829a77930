// The platform calls a test can make fail on purpose, to see what the game
// does when the machine refuses it something. Only the headless host ever
// answers yes, and only for the faults a test asked for (headless::FailCall);
// the desktop and web hosts answer no. Kept apart from host.h, the seam every
// host implements, as nothing but tests chooses these.
#pragma once

enum class InjectedFault {
    // The display
    DirectDrawCreate,
    QueryInterface,
    DisplaySetCooperativeLevel,
    SetDisplayMode,
    CreateSurface,
    CreateClipper,
    SetHWnd,
    Flip,
    GetAttachedSurface,
    SetClipper,
    SetColorKey,
    GetSurfaceDesc,
    GetDC,
    ReleaseDC,
    // The input devices
    DirectInput8Create,
    CreateKeyboardDevice,
    CreateMouseDevice,
    SetDataFormat,
    InputSetCooperativeLevel,
    Acquire,
    GetKeyboardState,
    GetMouseState,
};

namespace host {

// Whether the stand-in layer's call is to fail this time.
bool ShouldFail(InjectedFault fault);

}  // namespace host
