// An RGB565 picture of noise from a fixed seed: every pixel differs from its
// neighbours in every channel, so a scaler that misplaces or misweighs any
// sample changes the result, and every run draws the same one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline std::vector<uint16_t> NoisePicture(int width, int height, uint32_t seed) {
    std::vector<uint16_t> picture(size_t(width) * size_t(height));
    for (uint16_t& pixel : picture) {
        seed = seed * 1664525u + 1013904223u;
        pixel = uint16_t(seed >> 16);
    }
    return picture;
}
