#include "data_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>

#include "file_path.h"
#include "host.h"
#include "text_fields.h"

namespace {

// The folders the game's names begin with.
const char* const kGameDataFolders[] = {"bitmaps", "sounds"};

// The last line written for absent data, so that each file missing from the
// same places does not repeat it.
std::string g_absentReport;

bool IsRegularFile(const std::string& path) {
    struct stat info;
    // stat follows symbolic links, so a link to a regular file counts as one.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string WorkingDirectory() {
    std::vector<char> buffer(4096);
    // The "." stands in when getcwd fails, for instance on a path too long for the buffer, so the
    // report still names a place.
    return getcwd(buffer.data(), buffer.size()) != nullptr ? std::string(buffer.data()) : std::string(".");
}

void AddOnce(std::vector<std::string>* places, const std::string& place) {
    if (std::find(places->begin(), places->end(), place) == places->end()) places->push_back(place);
}

// The first of the working directory and the data directories where the
// name is what found asks for; empty when it is in none.
std::string FindInDataPlaces(const std::string& relative, bool (*found)(const std::string& path)) {
    if (found(relative)) return relative;
    // An absolute name is taken as it stands; only relative names fall back.
    if (relative[0] == '/') return std::string();
    for (const std::string& directory : host::DataDirectories()) {
        std::string candidate = JoinPath(directory, relative);
        if (found(candidate)) return candidate;
    }
    return std::string();
}

bool FolderFound(const std::string& folder) { return !FindInDataPlaces(folder, IsDirectory).empty(); }

// The same line for every folder and file absent, so that it is written once.
std::string AbsentDataLine() {
    std::vector<std::string> places{WorkingDirectory()};
    for (const std::string& directory : host::DataDirectories()) AddOnce(&places, directory);
    std::string line = "the game's data is not installed: searched ";
    for (size_t i = 0; i < places.size(); ++i) line += (i == 0 ? "" : ", ") + ShownName(places[i]);
    return line;
}

}  // namespace

std::string ResolveDataPath(const char* windowsName) {
    if (windowsName == nullptr || *windowsName == '\0') return std::string();
    return FindInDataPlaces(HostPath(windowsName), IsRegularFile);
}

std::vector<std::string> ProgramDataDirectories(const std::string& configured) {
    std::vector<std::string> directories;
    std::vector<char> executable(4096);
    ssize_t length = readlink("/proc/self/exe", executable.data(), executable.size() - 1);
    if (length > 0) {
        std::string path(executable.data(), size_t(length));
        std::string binary = PathFolder(path);
        if (binary != "/") {
            directories.push_back(binary);
            // A program built deeper in the tree than the game (orvane-replay
            // in programs/replay) finds the data the build lays out at its top.
            const std::string buildTree = ORVANE_BUILD_TREE;
            if (!buildTree.empty() && path.compare(0, buildTree.size() + 1, buildTree + "/") == 0)
                AddOnce(&directories, buildTree);
            AddOnce(&directories, JoinPath(PathFolder(binary), "share/orvane"));
        }
    }
    if (!configured.empty()) AddOnce(&directories, configured);
    return directories;
}

bool GameDataFound(std::string* why) {
    for (const char* folder : kGameDataFolders) {
        if (!FolderFound(folder)) {
            *why = AbsentDataLine();
            return false;
        }
    }
    return true;
}

bool ReportDataAbsent(const char* windowsName) {
    if (windowsName == nullptr) return false;
    std::string relative = HostPath(windowsName);
    size_t slash = relative.find('/');
    if (relative.empty() || relative[0] == '/' || slash == std::string::npos) return false;
    // Only without bitmaps/ or sounds/ is the data not there at all; a folder
    // missing beside them (icons/) leaves each of its files to be named.
    std::string folder = relative.substr(0, slash);
    if (std::find(std::begin(kGameDataFolders), std::end(kGameDataFolders), folder) == std::end(kGameDataFolders) ||
        FolderFound(folder))
        return false;
    std::string line = AbsentDataLine();
    if (line != g_absentReport) {
        g_absentReport = line;
        host::ReportProblem(line);
    }
    return true;
}
