// F12's screenshots: the game's own 800 x 600 picture as it was last shown,
// without the host's scaling or notices, as a PNG in the player's pictures
// folder, named by the date and time.
#include <time.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "host.h"
#include "png_writer.h"
#include "sdl_host.h"
#include "text_fields.h"
#include "user_dirs.h"

namespace {

// user-dirs.dirs is a few lines; anything this large is not one.
constexpr uint64_t kMaxUserDirsBytes = 64 * 1024;
// Shots taken in one second are told apart by a count after the time.
constexpr int kMostShotsInOneSecond = 100;

// Said once a run: a player pressing F12 again needs the notice, not the same line again.
bool g_folderNamed = false;

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// The pictures folder the desktop names: XDG_PICTURES_DIR where it is set,
// then the desktop's user-dirs.dirs, then ~/Pictures; empty with no home.
std::string PicturesFolder() {
    std::string named = Variable("XDG_PICTURES_DIR");
    if (!named.empty() && named[0] == '/') return named;
    std::string home = Variable("HOME");
    std::string config = Variable("XDG_CONFIG_HOME");
    if (config.empty() || config[0] != '/') config = home.empty() ? std::string() : home + "/.config";
    if (!config.empty()) {
        std::vector<uint8_t> bytes;
        std::string why;
        if (ReadWholeFile(config + "/user-dirs.dirs", kMaxUserDirsBytes, &bytes, &why)) {
            std::string folder = UserDirFromText(std::string(bytes.begin(), bytes.end()), "XDG_PICTURES_DIR", home);
            if (!folder.empty()) return folder;
        }
    }
    return home.empty() ? std::string() : home + "/Pictures";
}

std::string TimeName() {
    time_t now = time(nullptr);
    struct tm local;
    char text[32] = "orvane";
    if (localtime_r(&now, &local) != nullptr) strftime(text, sizeof text, "orvane-%Y-%m-%d-%H-%M-%S", &local);
    return text;
}

void Fail(const std::string& folder, const std::string& why) {
    if (!g_folderNamed) {
        g_folderNamed = true;
        host::ReportProblem("a screenshot can't be saved in " +
                            (folder.empty() ? std::string("a folder") : ShownName(folder)) + ": " + why);
    }
    sdl_host::ShowNotice("Screenshot not saved");
}

}  // namespace

namespace sdl_host {

void SaveScreenshot() {
    int width = 0;
    int height = 0;
    const uint16_t* pixels = ShownPicture(&width, &height);
    if (pixels == nullptr) return;
    std::string pictures = PicturesFolder();
    if (pictures.empty()) return Fail("", "neither XDG_PICTURES_DIR nor HOME is set");
    std::string folder = pictures + "/orvane";
    std::string why;
    if (!MakeFolders(folder, 0755, &why)) return Fail(folder, why);
    const std::string stem = TimeName();
    for (int count = 1; count <= kMostShotsInOneSecond; ++count) {
        std::string name = stem + (count > 1 ? "-" + std::to_string(count) : std::string()) + ".png";
        // Opened only when the name is free, so that no shot replaces a file: a name taken is passed over.
        if (!WritePng(folder + "/" + name, Existing::Refuse, OpenChecks{}, pixels, width, height, &why)) {
            if (why.find("already exists") != std::string::npos) continue;
            return Fail(folder, why);
        }
        ShowNotice("Saved " + name);
        return;
    }
    Fail(folder, "every name for this second is taken");
}

}  // namespace sdl_host
