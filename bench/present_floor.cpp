// The least any desktop frame costs: the desktop host showing one 800 x 600
// RGB565 picture at 60 Hz, through the same window, presenter and pacing as
// the game, with nothing of the game around it. The benchmark sets the
// game's CPU against it; the real-window tests use it to show a known
// picture with host settings the game's command line may not reach. The
// host sends only what changed from one picture to the next: with
// --alternate the floor shows its picture and the picture's negative in
// turn, so that every pixel changes at every frame; with --moving N a small
// square of the negative moves across the picture for N frames and then
// stays, so that the last picture shown is the same whatever N is, sent
// whole (N = 0) or as the parts that each frame changed.
//   orvane-present-floor [--seconds S] [--windowed] [--alternate] [--moving N] [--scale fit|integer|stretch]
//       [--filter linear|nearest] [--display N] [--present auto|opengl|software|framebuffer]
//       [--refresh HZ] [--picture FILE.bmp]
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bitmap_file.h"
#include "host.h"
#include "sdl_settings.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// Keeps the top 5, 6 and 5 bits of the three channels: (255, 128, 8) becomes 31, 32 and 1, packed
// as 0xFC01. Each argument must be at most 255, or its bits spill out of their field.
uint16_t Rgb565(uint32_t red, uint32_t green, uint32_t blue) {
    return uint16_t(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}

// Colour that changes at every pixel, so that any misplaced or smeared one shows.
std::vector<uint16_t> PatternPicture() {
    std::vector<uint16_t> picture(size_t(kWidth) * kHeight);
    // Blue's 128 flips between side-by-side pixels, like a chessboard, which keeps neighbours
    // apart even where the small red and green steps vanish in the rounding. Pixel (0, 0) is 0,
    // and (1, 0) has red 7, green 5 and blue 128, which pack to 0, 1 and 16.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            picture[size_t(y) * kWidth + x] = Rgb565(uint32_t(x * 7 + y * 3) & 255, uint32_t(x * 5) & 255,
                                                     uint32_t(y * 11 + ((x ^ y) & 1) * 128) & 255);
    return picture;
}

bool LoadPicture(const char* path, std::vector<uint16_t>* picture) {
    BitmapPixels bitmap;
    std::string why;
    if (!DecodeBitmapFile(path, PictureKind::Slide, &bitmap, &why)) {
        std::fprintf(stderr, "orvane-present-floor: %s: %s\n", path, why.c_str());
        return false;
    }
    // The main loop presents every picture as 800 by 600, so a file of another size is scaled to
    // that first.
    ScaleBitmapPixels(&bitmap, kWidth, kHeight);
    picture->resize(bitmap.pixels.size());
    for (size_t i = 0; i < bitmap.pixels.size(); ++i) {
        uint32_t pixel = bitmap.pixels[i];
        (*picture)[i] = Rgb565((pixel >> 16) & 255, (pixel >> 8) & 255, pixel & 255);
    }
    return true;
}

int Usage(const char* problem) {
    std::fprintf(stderr,
                 "orvane-present-floor: %s\n"
                 "usage: orvane-present-floor [--seconds S] [--windowed] [--alternate] [--moving N]\n"
                 "  [--scale fit|integer|stretch]"
                 " [--filter linear|nearest] [--display N] [--present auto|opengl|software|framebuffer]\n"
                 "  [--refresh HZ] [--picture FILE.bmp]\n",
                 problem);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    sdl_host::DesktopSettings settings;
    double seconds = 0;
    bool alternate = false;
    // Frames the square still moves; none without --moving.
    int moving = -1;
    std::vector<uint16_t> picture = PatternPicture();
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--windowed") {
            settings.windowed = true;
            continue;
        }
        if (option == "--alternate") {
            alternate = true;
            continue;
        }
        if (i + 1 >= argc) return Usage(("no value after " + option).c_str());
        std::string value = argv[++i];
        if (option == "--seconds") {
            seconds = std::atof(value.c_str());
        } else if (option == "--moving") {
            moving = std::max(0, std::atoi(value.c_str()));
        } else if (option == "--scale" && (value == "fit" || value == "integer" || value == "stretch")) {
            settings.scaling = value == "fit"       ? sdl_host::Scaling::Fit
                               : value == "integer" ? sdl_host::Scaling::Integer
                                                    : sdl_host::Scaling::Stretch;
        } else if (option == "--filter" && (value == "linear" || value == "nearest")) {
            settings.filtering = value == "linear" ? sdl_host::Filtering::Linear : sdl_host::Filtering::Nearest;
        } else if (option == "--display") {
            settings.display = std::atoi(value.c_str());
        } else if (option == "--refresh") {
            settings.refreshHz = std::atoi(value.c_str());
        } else if (option == "--present" &&
                   (value == "auto" || value == "opengl" || value == "software" || value == "framebuffer")) {
            settings.presentPath = value == "auto"       ? sdl_host::PresentPath::Automatic
                                   : value == "opengl"   ? sdl_host::PresentPath::OpenGl
                                   : value == "software" ? sdl_host::PresentPath::SdlSoftware
                                                         : sdl_host::PresentPath::Framebuffer;
        } else if (option == "--picture") {
            if (!LoadPicture(value.c_str(), &picture)) return 1;
        } else {
            return Usage(("cannot take " + option + " " + value).c_str());
        }
    }
    sdl_host::UseSettings(settings);

    host::CreateMainWindow("Orvane floor", kWidth, kHeight, nullptr);
    std::string why;
    if (!host::OpenDisplay(kWidth, kHeight, &why)) {
        std::fprintf(stderr, "orvane-present-floor: %s\n", why.c_str());
        return 1;
    }
    std::vector<uint16_t> negative(picture.size());
    for (size_t i = 0; i < picture.size(); ++i) negative[i] = uint16_t(~picture[i]);
    bool showNegative = false;
    std::vector<uint16_t> shown = picture;
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        host::PumpEvents();
        if (host::TakeCloseRequest()) break;
        if (seconds > 0 && std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= seconds)
            break;
        const uint16_t* frame = showNegative ? negative.data() : picture.data();
        if (moving >= 0) {
            // The square's place, 7 pixels a frame before its last one, over the picture.
            constexpr int kSquare = 24, kStep = 7, kLastX = 388, kLastY = 288;
            shown = picture;
            const int left = std::max(0, kLastX - moving * kStep), top = std::max(0, kLastY - moving * kStep / 2);
            for (int y = top; y < top + kSquare; ++y)
                for (int x = left; x < left + kSquare; ++x)
                    shown[size_t(y) * kWidth + size_t(x)] = negative[size_t(y) * kWidth + size_t(x)];
            frame = shown.data();
            if (moving > 0) --moving;
        }
        // No changes named: the floor's picture is looked at whole, as every
        // picture was before the game's drawing said where it changed.
        host::Present(frame, kWidth, kHeight, host::PictureChanges());
        showNegative = alternate && !showNegative;
    }
    host::CloseDisplay();
    host::DestroyMainWindow();
    SDL_Quit();
    return 0;
}
