// Bitmap pixels natively: SDL's BMP decoder reads every form the header check lets through.
#include <SDL.h>

#include <memory>
#include <utility>

#include "bitmap_file.h"

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

}  // namespace

// SDL reads the headers itself; the checks' layout has only let the file through.
bool DecodeCheckedBitmap(std::vector<uint8_t> bytes, const BmpLayout&, BitmapPixels* out, std::string* why) {
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (stream == nullptr) {
        *why = SDL_GetError();
        return false;
    }
    SurfacePtr loaded(SDL_LoadBMP_RW(stream, 1));
    if (!loaded) {
        *why = std::string("unreadable BMP: ") + SDL_GetError();
        return false;
    }
    // The file's bytes go before the picture is converted, so that a large
    // slide is never held three times over.
    std::vector<uint8_t>().swap(bytes);
    std::vector<uint32_t> pixels(size_t(loaded->w) * size_t(loaded->h));
    SurfacePtr rgb(SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), loaded->w, loaded->h, 32, loaded->w * 4,
                                                      SDL_PIXELFORMAT_RGB888));
    // A straight copy of the colours: a 32-bit file's fourth byte is not an opacity here.
    if (!rgb || SDL_SetSurfaceBlendMode(loaded.get(), SDL_BLENDMODE_NONE) != 0 ||
        SDL_BlitSurface(loaded.get(), nullptr, rgb.get(), nullptr) != 0) {
        *why = std::string("BMP conversion failed: ") + SDL_GetError();
        return false;
    }
    for (uint32_t& pixel : pixels) pixel &= 0x00FFFFFF;
    out->width = loaded->w;
    out->height = loaded->h;
    out->pixels = std::move(pixels);
    return true;
}
