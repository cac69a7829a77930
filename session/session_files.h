// The opening of a session's outputs, the one rule both programs keep: every
// output is checked against the files already there, against the session's
// inputs and against the other outputs before any of them is opened, so that a
// refused start has destroyed nothing.
#pragma once

#include <string>
#include <vector>

#include "output_file.h"

// The files a session reads and writes, as its command line names them.
struct SessionFiles {
    struct Input {
        std::string option;  // as in "--playback"
        std::string path;
    };
    std::vector<Input> inputs;  // already read
    std::string trace;          // empty for none
    std::string recording;
    std::string screenshots;  // a folder, made when missing; empty for none
    // Lets an output, or a screenshot, replace a regular file already there.
    bool force = false;
};

struct SessionOutputs {
    OutputFile trace;
    OutputFile recording;
    // The inputs as they were checked and the outputs as they were opened:
    // what a screenshot opened later may never turn out to be.
    std::vector<KnownFile> known;
};

// How each screenshot is opened, once the session's outputs are: without
// --force never over a file already there; with it over one, but only when
// the open file is none the session reads or writes.
struct ScreenshotOpening {
    Existing existing = Existing::Refuse;
    OpenChecks checks;
};
ScreenshotOpening ScreenshotOpeningFor(const SessionFiles& files, const SessionOutputs& outputs);

// The checks alone, for a program that has more to try before it opens
// anything; false with the reason as OpenSessionOutputs gives it.
[[nodiscard]] bool CheckSessionOutputs(const SessionFiles& files, std::string* why);

// Checks, then opens. False with the reason, one line that names the file and
// the option, when any output is refused; nothing has been opened or made then.
[[nodiscard]] bool OpenSessionOutputs(const SessionFiles& files, SessionOutputs* outputs, std::string* why);

// "frame-000003.png": the name of a frame's screenshot in its folder.
std::string ScreenshotName(int frame);
