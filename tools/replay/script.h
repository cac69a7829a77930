// A replay script: one line of input and clock advance for each frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ScriptLine {
    uint32_t ms = 0;  // how far the clock moves during this frame's flip
    int32_t dx = 0;
    int32_t dy = 0;
    unsigned buttons = 0;  // kLeftButton, kRightButton
    std::vector<int> keys;  // DirectInput key codes held in this frame
};

// Reads every frame line of a script file, with the file checks and the cap
// on a line's length of every text file the tools read. On a bad line,
// returns false with "<name>:<line>: <what is wrong>" in *error (or
// "<name>: why" for a file that can't be read) and leaves nothing half read.
bool ReadScriptFile(const std::string& path, std::vector<ScriptLine>* lines, std::string* error);
