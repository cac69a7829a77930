/*
 * Draws RGB565 pictures through SDL's software renderer into a 32-bit surface in memory. The
 * constructor builds surface, renderer and texture in that order, as each needs the one before.
 */
#include "software_present.h"

SoftwarePresent::SoftwarePresent(int width, int height) : width_(width) {
    // A desktop's window surface is 32-bit; the conversion from RGB565 is the work to measure.
    screen_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (screen_ == nullptr) return;
    // SDL reads this hint when a texture is created, so it has to be set first.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    renderer_ = SDL_CreateSoftwareRenderer(screen_);
    if (renderer_ == nullptr) return;
    SDL_RenderSetLogicalSize(renderer_, width, height);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, width, height);
}

SoftwarePresent::~SoftwarePresent() {
    // Goes from the texture back to the surface, since the renderer draws into that surface.
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (screen_ != nullptr) SDL_FreeSurface(screen_);
}

void SoftwarePresent::Present(const uint16_t* pixels) {
    SDL_UpdateTexture(texture_, nullptr, pixels, width_ * int(sizeof(uint16_t)));
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}
