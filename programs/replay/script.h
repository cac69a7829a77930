// A replay script: one line of input and clock advance for each frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "text_lines.h"

struct ScriptLine {
    uint32_t ms = 0;  // how far the clock moves during this frame's flip
    int32_t dx = 0;
    int32_t dy = 0;
    unsigned buttons = 0;   // kLeftButton, kRightButton
    std::vector<int> keys;  // DirectInput key codes held in this frame
};

// A script file read a frame line at a time, with the file checks and the
// cap on a line's length of every text file the tools read, so that a script
// of any length costs the same few kilobytes.
class ScriptReader {
public:
    // False with "<name>: why" for a file that can't be read.
    bool Open(const std::string& path, std::string* error);
    // The next frame line. False past the last one, with *error empty, or on
    // a bad line with "<name>:<line>: <what is wrong>" in *error.
    bool Next(ScriptLine* line, std::string* error);
    // Reads the script through to its end, keeping none of it, as a replay
    // does before it starts, then goes back to its first line in the same open
    // file: false with the report of the first bad line.
    bool CheckThrough(std::string* error);

private:
    TextLines file_;
    std::string text_;
    std::vector<std::string> fields_;
};
