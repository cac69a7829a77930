// Reports, message boxes and where the installed game keeps its data.
#include <cstdio>
#include <vector>

#include "data_path.h"
#include "host.h"
#include "injected_faults.h"
#include "sdl_host.h"

#ifndef ORVANE_DATA_DIR
#define ORVANE_DATA_DIR "/usr/local/share/orvane"
#endif

namespace host {

int ShowMessageBox(const char* caption, const char* text) {
    // Without a window manager the box cannot be shown and SDL says so at once;
    // the text is on stderr already, so that counts as answered.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, sdl_host::Window());
    return 1;
}

void ReportProblem(const std::string& line) {
    std::fprintf(stderr, "orvane: %s\n", line.c_str());
    std::fflush(stderr);
}

bool ShouldFail(InjectedFault) { return false; }

std::vector<std::string> DataDirectories() {
    static const std::vector<std::string> directories = ProgramDataDirectories(ORVANE_DATA_DIR);
    return directories;
}

}  // namespace host
