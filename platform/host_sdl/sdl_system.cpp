// Reports and where the installed game keeps its data.
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "host.h"

#ifndef ORVANE_DATA_DIR
#define ORVANE_DATA_DIR "/usr/local/share/orvane"
#endif

namespace host {

void ReportProblem(const std::string& line) {
    std::fprintf(stderr, "orvane: %s\n", line.c_str());
    std::fflush(stderr);
}

bool ShouldFail(const char*) { return false; }

std::vector<std::string> DataDirectories() {
    // The install's own layout first: <prefix>/bin/orvane beside
    // <prefix>/share/orvane holds wherever the prefix was given (at configure
    // time, at install time, or a staging directory moved into place). The
    // directory configured at build time comes after it.
    static const std::vector<std::string> directories = [] {
        std::vector<std::string> found;
        std::vector<char> executable(4096);
        ssize_t length = readlink("/proc/self/exe", executable.data(), executable.size() - 1);
        if (length > 0) {
            std::string path(executable.data(), size_t(length));
            size_t binary = path.rfind('/');
            size_t prefix = binary == std::string::npos || binary == 0 ? std::string::npos : path.rfind('/', binary - 1);
            if (prefix != std::string::npos) found.push_back(path.substr(0, prefix) + "/share/orvane");
        }
        if (found.empty() || found[0] != ORVANE_DATA_DIR) found.push_back(ORVANE_DATA_DIR);
        return found;
    }();
    return directories;
}

}  // namespace host
