/*
 * Checks where a session's outputs would land, then opens them. Each path is turned into a place,
 * the device and inode that identify a file whatever name leads to it, and places are compared,
 * not paths. The list of known files starts with the inputs and takes in each output that passes,
 * so a later output is measured against the earlier ones and the screenshots' folder against them
 * all. OpenSessionOutputs runs the same checks as CheckSessionOutputs, then makes the folder, then
 * the files, and afterwards ScreenshotOpeningFor hands on what it noted.
 */
#include "session_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "file_path.h"
#include "text_fields.h"

namespace {

struct Output {
    const char* option;
    const char* what;
    // A reference into the caller's SessionFiles, as file points into its SessionOutputs: neither
    // may go away while the array from Wanted is in use.
    const std::string& path;
    OutputFile* file;
    FilePlace place;
};

struct Known {
    std::string option;
    std::string path;
    FilePlace place;
};

bool IsScreenshotName(const std::string& name) {
    const std::string head = "frame-";
    const std::string tail = ".png";
    // The <= asks for at least one character between head and tail: "frame-.png" is 10 long and
    // fails, "frame-7.png" is 11 and goes on to the digit test. More than six digits pass as well,
    // since ScreenshotName pads to six but does not cut.
    if (name.size() <= head.size() + tail.size() || name.compare(0, head.size(), head) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    std::string digits = name.substr(head.size(), name.size() - head.size() - tail.size());
    return digits.find_first_not_of("0123456789") == std::string::npos;
}

std::string Clash(const std::string& option, const std::string& otherOption, const std::string& path) {
    return option + " and " + otherOption + " name the same file, " + ShownName(path) + "; give each its own";
}

// The screenshots' folder may not hold a file the session reads or writes
// under a screenshot's name, nor, without --force, screenshots of a run before.
[[nodiscard]] bool CheckScreenshotFolder(const SessionFiles& files, const std::vector<Known>& known, std::string* why) {
    struct stat folder;
    // With nothing at that path yet, there are no old files to meet; OpenSessionOutputs makes the
    // folder later.
    if (lstat(files.screenshots.c_str(), &folder) != 0) return true;
    if (!S_ISDIR(folder.st_mode)) {
        *why = "the folder for --shots, " + ShownName(files.screenshots) + ", is not a folder";
        return false;
    }
    // For a file that does not exist yet, device and inode are those of the folder it would be
    // made in, and leaf is its name there. With --shots out, a new --record out/frame-000003.png
    // is caught here; the walk below could not find it.
    for (const Known& file : known) {
        if (!file.place.exists && file.place.device == folder.st_dev && file.place.inode == folder.st_ino &&
            IsScreenshotName(file.place.leaf)) {
            *why = Clash("--shots", file.option, file.path);
            return false;
        }
    }
    std::error_code error;
    bool oldScreenshots = false;
    // When the folder can't be opened, the iterator starts at its end and error is set, so the
    // body is skipped and the test after the loop gives the reason.
    for (const auto& entry : std::filesystem::directory_iterator(files.screenshots, error)) {
        std::string name = entry.path().filename().string();
        struct stat info;
        if (!IsScreenshotName(name) || lstat(entry.path().c_str(), &info) != 0) continue;
        oldScreenshots = true;
        // A match by device and inode also finds a hard link to a known file kept elsewhere. This
        // refusal holds with --force too, so it comes before the question of old screenshots,
        // which --force settles.
        for (const Known& file : known) {
            if (file.place.exists && !file.place.sink && file.place.device == info.st_dev &&
                file.place.inode == info.st_ino) {
                *why = "--shots " + ShownName(files.screenshots) + " would write a screenshot over " +
                       ShownName(file.path) + ", given to " + file.option;
                return false;
            }
        }
    }
    if (error) {
        *why = "the folder for --shots, " + ShownName(files.screenshots) + ", can't be read: " + error.message();
        return false;
    }
    if (oldScreenshots && !files.force) {
        *why = "the folder " + ShownName(files.screenshots) +
               " already holds screenshots; give --force to write over them";
        return false;
    }
    return true;
}

// Replacing a file takes write permission on the file itself; making a new one takes write and
// search permission on its folder. It only asks beforehand, so the opening can still fail and has
// its own reason.
[[nodiscard]] bool CanWrite(const std::string& path, const FilePlace& place, std::string* why) {
    if (place.exists) {
        if (access(path.c_str(), W_OK) == 0) return true;
    } else {
        if (access(PathFolder(path).c_str(), W_OK | X_OK) == 0) return true;
    }
    *why = "can't be written: you have no permission to write there";
    return false;
}

using WantedOutputs = std::array<Output, 2>;

// The order counts: CheckOutputs compares each entry with those before it, and OpenSessionOutputs
// opens them in this order, and on a failure takes back the ones before.
WantedOutputs Wanted(const SessionFiles& files, SessionOutputs* outputs) {
    return {{{"--trace", "the trace", files.trace, &outputs->trace, {}},
             {"--record", "the recording", files.recording, &outputs->recording, {}}}};
}

// Looks at every output against the inputs, against the other outputs and
// against what is already in its place, and notes each one's place and the
// inputs' in *inputs.
[[nodiscard]] bool CheckOutputs(const SessionFiles& files, WantedOutputs& wanted, std::vector<KnownFile>* inputs,
                                std::string* why) {
    std::vector<Known> known;
    for (const SessionFiles::Input& input : files.inputs) {
        Known file{input.option, input.path, {}};
        if (!LookUpInputPlace(input.path, &file.place, why)) {
            *why = ShownName(input.path) + " " + *why;
            return false;
        }
        // Only the inputs go into the caller's list here. OpenSessionOutputs adds each output once
        // it is open, with the place of the file it really got.
        inputs->push_back({file.option, file.place});
        known.push_back(std::move(file));
    }
    for (Output& output : wanted) {
        if (output.path.empty()) continue;
        std::string reason;
        if (!LookUpOutputPlace(output.path, &output.place, &reason) || !CanWrite(output.path, output.place, &reason)) {
            *why = std::string(output.what) + " " + ShownName(output.path) + " " + reason;
            return false;
        }
        // Comes before the look at --force, so --force can't let an output replace an input. With
        // --trace a.txt --record a.txt, the trace is already in known when the recording's turn
        // comes, and the recording is refused.
        for (const Known& file : known) {
            if (output.place.SameFileAs(file.place)) {
                *why = Clash(output.option, file.option, output.path);
                return false;
            }
        }
        if (output.place.exists && !output.place.sink && !files.force) {
            *why = std::string(output.what) + " " + ShownName(output.path) +
                   " already exists; give --force to write over it";
            return false;
        }
        known.push_back({output.option, output.path, output.place});
    }
    return files.screenshots.empty() || CheckScreenshotFolder(files, known, why);
}

}  // namespace

bool CheckSessionOutputs(const SessionFiles& files, std::string* why) {
    // Gives Wanted something to point at; nothing is opened into it, and the places gathered are
    // dropped on return.
    SessionOutputs unopened;
    WantedOutputs wanted = Wanted(files, &unopened);
    return CheckOutputs(files, wanted, &unopened.known, why);
}

bool OpenSessionOutputs(const SessionFiles& files, SessionOutputs* outputs, std::string* why) {
    WantedOutputs wanted = Wanted(files, outputs);
    // Drops what an earlier, refused try left, so its places are not held against this one.
    outputs->known.clear();
    if (!CheckOutputs(files, wanted, &outputs->known, why)) return false;

    // Everything is allowed: now the outputs are made, the recording last.
    std::error_code error;
    // create_directories also returns false when the folder was already there; only error tells
    // that from a failure.
    if (!files.screenshots.empty() && !std::filesystem::create_directories(files.screenshots, error) && error) {
        *why = "can't make the folder " + ShownName(files.screenshots) + ": " + error.message();
        return false;
    }
    for (Output& output : wanted) {
        if (output.path.empty()) continue;
        std::string reason;
        // A file that appeared since the look is refused, never replaced.
        Existing existing = output.place.exists ? Existing::Replace : Existing::Refuse;
        // And the file opened must be the one looked at, and none of the others.
        OpenChecks checks{&output.place, outputs->known};
        *output.file = OutputFile::Open(output.path, existing, checks, &reason);
        if (!*output.file) {
            *why = std::string(output.what) + " " + ShownName(output.path) + " " + reason;
            // What this session made is taken away again: a second try meets no file of the first.
            for (Output& made : wanted) {
                // Stops at the output that failed to open: whatever is at its path was not made
                // here. Of the earlier ones, a file that existed before is left in its place and
                // only a new one is removed.
                if (&made == &output) break;
                if (*made.file && !made.place.exists && !made.place.sink) unlink(made.path.c_str());
                *made.file = OutputFile();
            }
            return false;
        }
        // From here on the outputs still to be opened are checked against this file as well.
        outputs->known.push_back({output.option, output.file->Place()});
    }
    return true;
}

// Call it after OpenSessionOutputs: before that, known lacks the trace and the recording, and a
// screenshot would not be kept off them.
ScreenshotOpening ScreenshotOpeningFor(const SessionFiles& files, const SessionOutputs& outputs) {
    ScreenshotOpening opening;
    opening.existing = files.force ? Existing::Replace : Existing::Refuse;
    opening.checks.others = outputs.known;
    return opening;
}

// The pattern must stay in step with IsScreenshotName, or old screenshots would no longer be
// recognised. Six digits is the least: frame 1234567 keeps all seven.
std::string ScreenshotName(int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.png", frame);
    return name;
}
