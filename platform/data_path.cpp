/*
 * Maps Windows-style names to files on the host. ResolveDataPath returns the first regular file
 * among the candidates. When it finds none, ReportDataAbsent goes through the same places looking
 * only for the name's top directory, which tells absent data from a single missing file. The last
 * report is kept between calls.
 */
#include "data_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "host.h"

namespace {

// The last line written for absent data, so that each file missing from the
// same places does not repeat it.
std::string g_absentReport;

bool IsRegularFile(const std::string& path) {
    // stat follows symbolic links, so a link to a regular file counts, while a directory of that
    // name doesn't.
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsDirectory(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string HostName(const char* windowsName) {
    std::string relative(windowsName);
    for (char& c : relative)
        if (c == '\\') c = '/';
    return relative;
}

std::string WorkingDirectory() {
    std::vector<char> buffer(4096);
    return getcwd(buffer.data(), buffer.size()) != nullptr ? std::string(buffer.data()) : std::string(".");
}

}  // namespace

std::string ResolveDataPath(const char* windowsName) {
    if (windowsName == nullptr || *windowsName == '\0') return std::string();
    std::string relative = HostName(windowsName);
    if (IsRegularFile(relative)) return relative;
    // An absolute name is taken as it stands; only relative names fall back.
    if (relative[0] == '/') return std::string();
    for (const std::string& directory : host::DataDirectories()) {
        std::string candidate = directory + "/" + relative;
        if (IsRegularFile(candidate)) return candidate;
    }
    return std::string();
}

bool ReportDataAbsent(const char* windowsName) {
    if (windowsName == nullptr) return false;
    std::string relative = HostName(windowsName);
    size_t slash = relative.find('/');
    // A bare name such as "ship.bmp" has no directory to look for, and an absolute one isn't
    // searched for, so the caller reports both.
    if (relative.empty() || relative[0] == '/' || slash == std::string::npos) return false;
    std::string top = relative.substr(0, slash);
    if (IsDirectory(top)) return false;
    std::string places = WorkingDirectory();
    for (const std::string& directory : host::DataDirectories()) {
        if (IsDirectory(directory + "/" + top)) return false;
        places += ", " + directory;
    }
    std::string line = "the game's data is not found: searched " + places;
    // The line holds the places searched and not the file's name, so a change of working directory
    // or data directories brings a new report.
    if (line != g_absentReport) {
        g_absentReport = line;
        host::ReportProblem(line);
    }
    return true;
}
