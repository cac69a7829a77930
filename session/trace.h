// The replay trace, JSON Lines: a first line about the run's start, then one
// line for each completed frame read from the game's own globals.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// FNV-1a 64 over a frame's RGB565 pixels, each as its low byte then its high byte.
uint64_t FrameHash(const uint16_t* pixels, size_t count);

// The sprite sizes and the saucers' falling speeds, once start-up has loaded
// them; the line ends in its newline.
std::string InitLine(uint32_t clock);

// The frame's state after its timing step, while the world's records are
// alive. samplePaths and songPaths are the files the game played and started
// during the frame.
std::string FrameLine(int frame, uint32_t clock, uint64_t frameHash, const std::vector<std::string>& samplePaths,
                      const std::vector<std::string>& songPaths);
