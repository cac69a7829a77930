// The desktop host's present path as far as it runs without a GPU: the RGB565
// back buffer uploaded to a streaming texture and drawn by SDL's software
// renderer onto an 800 x 600 window-sized surface, the same calls in the same
// order as the desktop host makes them.
#pragma once

#include <SDL.h>

#include <cstdint>

class SoftwarePresent {
public:
    SoftwarePresent(int width, int height);
    ~SoftwarePresent();
    SoftwarePresent(const SoftwarePresent&) = delete;
    SoftwarePresent& operator=(const SoftwarePresent&) = delete;

    bool Ready() const { return texture_ != nullptr; }
    void Present(const uint16_t* pixels);

private:
    int width_;
    SDL_Surface* screen_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
};
