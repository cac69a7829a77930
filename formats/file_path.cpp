/*
 * Takes paths apart and joins them purely as text, without asking the file system, so "..",
 * doubled slashes and links stay as they are.
 */
#include "file_path.h"

#include <algorithm>

std::string HostPath(const std::string& windowsName) {
    std::string path = windowsName;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string PathFolder(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string PathLeaf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string PathStem(const std::string& path) {
    std::string leaf = PathLeaf(path);
    // Without a dot, substr gets npos and keeps the whole leaf; ".rc" gives an empty stem.
    return leaf.substr(0, leaf.find_last_of('.'));
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}
