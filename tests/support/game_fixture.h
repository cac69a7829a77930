// Runs the real game on the headless host, each test from a fresh process state.
#pragma once

#include <ddraw.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <vector>

#include "game_window.h"

// Puts every global back as it was before the entry point ran: the world
// records rebuilt from the unseeded generator, devices closed, rules reset.
void ResetGameState();

// The pixel at (x, y) of an 800-wide RGB565 picture.
inline uint16_t PixelAt(const std::vector<uint16_t>& pixels, int x, int y) {
    return pixels[size_t(y) * 800 + size_t(x)];
}

class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // GameInit on the window; the title sequence runs on the virtual clock.
    int StartGame();
    // One frame with the flip advancing the clock by frameMs.
    int RunFrame(uint32_t frameMs = 16);
    // A black off-screen surface of the game's device; the test releases it.
    static LPDIRECTDRAWSURFACE7 MakeOffscreenSurface(int width, int height);

    HWND hwnd_ = nullptr;
};
