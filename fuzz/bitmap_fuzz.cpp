// Arbitrary bytes as a bitmap file, through the game's whole loading path: the
// file is read by LoadImageA, made into a surface by LoadBitmapSurface and
// drawn with DrawSprite, both inside the back buffer and across its edges.
#include <ddraw.h>
#include <unistd.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "display/bitmap_surface.h"
#include "display/display.h"
#include "display/draw.h"
#include "headless.h"

namespace {

std::string MakeScratchFile() {
    const char* directory = std::getenv("TMPDIR");
    std::string pattern = std::string(directory != nullptr ? directory : "/tmp") + "/orvane-fuzz-XXXXXX.bmp";
    int fd = mkstemps(pattern.data(), 4);
    if (fd < 0) std::abort();
    close(fd);
    return pattern;
}

// The display comes up once, on the headless host, as the game brings it up.
void StartDisplay() {
    headless::Reset();
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "FUZZWINCLASS";
    RegisterClassExA(&windowClass);
    HWND hwnd = CreateWindowExA(0, "FUZZWINCLASS", "fuzz", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                                nullptr, nullptr);
    if (DisplayInit(800, 600, 16, hwnd) < 0) std::abort();
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        StartDisplay();
        return MakeScratchFile();
    }();
    WriteFile(path, data, size);
    LPDIRECTDRAWSURFACE7 sprite = LoadBitmapSurface(path.c_str());
    if (sprite == nullptr) return 0;
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    sprite->GetSurfaceDesc(&desc);
    int width = int(desc.dwWidth), height = int(desc.dwHeight);
    DrawSprite(100, 100, sprite, g_backBuffer, 0, 0, 0);
    DrawSprite(-width / 2, -height / 2, sprite, g_backBuffer, 3, 0, 0);
    DrawSprite(800 - width / 2, 600 - height / 2, sprite, g_backBuffer, 0, 0x1F, 0x1F);
    sprite->Release();
    return 0;
}
