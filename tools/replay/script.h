// A replay script: one line of input and clock advance for each frame.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

struct ScriptLine {
    uint32_t ms = 0;  // how far the clock moves during this frame's flip
    int32_t dx = 0;
    int32_t dy = 0;
    unsigned buttons = 0;  // kLeftButton, kRightButton
    std::vector<int> keys;  // DirectInput key codes held in this frame
};

// Reads every frame line of a script. On a bad line, returns false with
// "<name>:<line>: <what is wrong>" in *error and leaves nothing half read.
bool ParseScript(std::istream& in, const std::string& name, std::vector<ScriptLine>* lines, std::string* error);
