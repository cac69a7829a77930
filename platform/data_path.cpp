#include "data_path.h"

#include <sys/stat.h>

#include "host.h"

namespace {

bool IsRegularFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::string ResolveDataPath(const char* windowsName) {
    if (windowsName == nullptr || *windowsName == '\0') return std::string();
    std::string relative(windowsName);
    for (char& c : relative)
        if (c == '\\') c = '/';
    if (IsRegularFile(relative)) return relative;
    // An absolute name is taken as it stands; only relative names fall back.
    if (relative[0] == '/') return std::string();
    std::string installed = host::InstalledDataDir();
    if (installed.empty()) return std::string();
    std::string candidate = installed + "/" + relative;
    return IsRegularFile(candidate) ? candidate : std::string();
}
