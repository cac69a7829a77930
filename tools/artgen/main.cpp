// Draws every bitmap the game loads, plus its icons, into OUTDIR.
// Runs at build time; the output is byte-identical on every run.
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "canvas.h"
#include "icons.h"
#include "image_io.h"
#include "slides.h"
#include "sprites.h"
#include "text.h"

namespace {

using namespace artgen;

// One bitmap to produce. The drawing works in the draw size, is sampled `scale` times finer, and
// is then reduced to the written size, so the two sizes may differ.
struct Picture {
    const char* file;
    int drawWidth, drawHeight;  // local size the drawing function uses
    int scale;                  // supersampling factor
    int width, height;          // size of the bitmap written
    Keying keying;
    std::function<void(Canvas&)> draw;
};

// Supersampling and any change of size happen in the same reduction, and the result is at the unit
// scale that ToImage demands.
Canvas Render(const Picture& picture) {
    Canvas canvas(picture.drawWidth, picture.drawHeight, picture.scale);
    picture.draw(canvas);
    return canvas.Downsampled(picture.width, picture.height);
}

// Draws the icon afresh at the wanted size instead of resizing a bitmap. DrawIcon works in 32
// units, so the view zooms by 0.5 for size 16 and by 8 for size 256.
Canvas RenderIcon(IconVariant variant, int size) {
    constexpr int kSupersample = 4;
    Canvas canvas(size, size, kSupersample);
    canvas.SetView({static_cast<float>(size) / kIconSize, {}});
    DrawIcon(canvas, variant);
    return canvas.Downsampled(size, size);
}

// The directories are made first, as the writers do not create them. An exception stops the run
// and leaves the files written so far.
void Generate(const std::filesystem::path& outDir) {
    const auto bitmaps = outDir / "bitmaps";
    const auto icons = outDir / "icons";
    std::filesystem::create_directories(bitmaps);
    std::filesystem::create_directories(icons);

    // The slide and tagline lambdas hold this by reference, so it must outlive `pictures`.
    Typesetter type;
    // Slides are keyed too, so however the game blits them no dark pixel of the scenery turns transparent.
    constexpr Keying kKeyed = Keying::BlackIsTransparent;
    // Covers the common case: drawn and written at the same size, with 4 by 4 samples to a pixel.
    const auto sprite = [](const char* file, int width, int height, std::function<void(Canvas&)> draw) {
        return Picture{file, width, height, 4, width, height, kKeyed, std::move(draw)};
    };
    // `draw` is captured by value because the parameter is gone once this lambda returns; `type`
    // lives on in Generate.
    const auto slide = [&](const char* file, void (*draw)(Canvas&, Typesetter&)) {
        return Picture{file,        kSlideWidth,  kSlideHeight, 2,
                       kSlideWidth, kSlideHeight, kKeyed,       [&type, draw](Canvas& c) { draw(c, type); }};
    };
    // The explosion is the one entry given a separate draw size and the faint-light keying; the
    // others are written at the size they are drawn.
    const Picture pictures[] = {
        sprite("shipstill.bmp", kShipSize, kShipSize, [](Canvas& c) { DrawShip(c, false); }),
        sprite("shipmove.bmp", kShipSize, kShipSize, [](Canvas& c) { DrawShip(c, true); }),
        sprite("ufo.bmp", kSaucerWidth, kSaucerHeight, [](Canvas& c) { DrawSaucer(c, SaucerKind::Slow); }),
        sprite("ufo2.bmp", kSaucerWidth, kSaucerHeight, [](Canvas& c) { DrawSaucer(c, SaucerKind::Fast); }),
        {"enemyexplode.bmp", kExplosionShownWidth, kExplosionShownHeight, 2, kSaucerWidth, kSaucerHeight,
         Keying::FaintIsTransparent, DrawExplosion},
        sprite("bombpowerup.bmp", kPowerUpSize, kPowerUpSize, [](Canvas& c) { DrawPowerUp(c, PowerUp::Bomb); }),
        sprite("extragunpowerup.bmp", kPowerUpSize, kPowerUpSize,
               [](Canvas& c) { DrawPowerUp(c, PowerUp::ExtraGuns); }),
        sprite("rapidfirepowerup.bmp", kPowerUpSize, kPowerUpSize,
               [](Canvas& c) { DrawPowerUp(c, PowerUp::RapidFire); }),
        sprite("napalm.bmp", kNapalmWidth, kNapalmHeight, DrawNapalm),
        slide("background.bmp", DrawTitleSlide),
        {"background2.bmp", kTaglineWidth, kTaglineHeight, 4, kTaglineWidth, kTaglineHeight, kKeyed,
         [&type](Canvas& c) { DrawTagline(c, type); }},
        slide("background3.bmp", DrawHowToPlaySlide),
        slide("background4.bmp", DrawGetReadySlide),
    };
    // Pictures are rendered, keyed and written one at a time, so no more than one canvas set is
    // held at once.
    for (const Picture& picture : pictures) {
        WriteBmp24((bitmaps / picture.file).string(), ToImage(Render(picture), picture.keying));
    }

    // These are reduced to the palette, so no colour is set aside as a key and dark pixels go to
    // their nearest entry.
    WriteBmp4((icons / "icon106.bmp").string(), ToImage(RenderIcon(IconVariant::Badge, kIconSize), Keying::Opaque),
              IconPalette());
    WriteBmp4((icons / "icon108.bmp").string(), ToImage(RenderIcon(IconVariant::Plain, kIconSize), Keying::Opaque),
              IconPalette());
    // The desktop's icon theme, at each size a desktop asks for, laid out as
    // the hicolor theme's own directories so that they install as they stand.
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::string square = std::to_string(size) + "x" + std::to_string(size);
        const auto apps = outDir / "hicolor" / square / "apps";
        std::filesystem::create_directories(apps);
        WritePng((apps / "orvane.png").string(), RenderIcon(IconVariant::Badge, size));
    }
}

}  // namespace

// Returns 2 for wrong usage, 1 for a failure while generating and 0 on success. The writers'
// exceptions end up here as one message.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: orvane-artgen OUTDIR\n";
        return 2;
    }
    try {
        Generate(argv[1]);
    } catch (const std::exception& error) {
        std::cerr << "orvane-artgen: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
