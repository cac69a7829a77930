// Bitmap pixels natively: SDL's BMP decoder reads every form the header check lets through.
#include <SDL.h>

#include <memory>

#include "bitmap_file.h"

namespace {

// Lets every early return below free the surfaces made so far.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

}  // namespace

bool DecodeCheckedBitmap(const std::vector<uint8_t>& bytes, BitmapPixels* out, std::string* why) {
    // The stream reads the vector's memory in place, so bytes must stay unchanged until the load
    // is done.
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (stream == nullptr) {
        *why = SDL_GetError();
        return false;
    }
    // The 1 has SDL close the stream, even when loading fails.
    SurfacePtr loaded(SDL_LoadBMP_RW(stream, 1));
    if (!loaded) {
        *why = std::string("unreadable BMP: ") + SDL_GetError();
        return false;
    }
    // Whatever depth or palette the file had, the copy below then meets a single layout, 32 bits a
    // pixel.
    SurfacePtr rgb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGB888, 0));
    if (!rgb) {
        *why = std::string("BMP conversion failed: ") + SDL_GetError();
        return false;
    }
    out->width = rgb->w;
    out->height = rgb->h;
    out->pixels.resize(size_t(rgb->w) * size_t(rgb->h));
    for (int y = 0; y < rgb->h; ++y) {
        // Pitch is in bytes and may exceed width * 4, so rows are found by byte offset; the output
        // has no such padding.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgb->pixels) +
                                                            size_t(y) * size_t(rgb->pitch));
        // The top byte carries no colour in this format; clearing it leaves 0x00RRGGBB, so equal
        // colours have equal values.
        for (int x = 0; x < rgb->w; ++x) out->pixels[size_t(y) * size_t(rgb->w) + size_t(x)] = row[x] & 0x00FFFFFF;
    }
    return true;
}
