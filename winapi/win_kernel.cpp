#include "win_kernel.h"

#include <cstdio>

#include "host.h"

namespace {
// Any non-null value serves: the game only passes its instance back to us.
char g_moduleMarker;
}  // namespace

HMODULE GetModuleHandleA(LPCSTR) { return reinterpret_cast<HMODULE>(&g_moduleMarker); }

void OutputDebugStringA(LPCSTR text) {
    if (text == nullptr) return;
    std::fputs(text, stderr);
    std::fflush(stderr);
}

void Sleep(DWORD milliseconds) { host::SleepMs(milliseconds); }
