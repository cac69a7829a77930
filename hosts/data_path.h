// Finding the game's data files by their Windows-style relative names.
#pragma once

#include <string>
#include <vector>

// Maps "bitmaps\ship.bmp" onto the host's separators and finds it in the working
// directory first, then in each of the host's data directories in turn. Returns
// the path to open, or an empty string when none has the file.
std::string ResolveDataPath(const char* windowsName);

// The data directories of a program on this machine, in the order they are
// tried after the working directory: the executable's own directory (a build
// tree keeps the data beside it), the top of the build tree for a program
// inside it, share/orvane beside the executable's directory (an install,
// wherever its prefix was given or moved), then the directory configured at
// build time.
std::vector<std::string> ProgramDataDirectories(const std::string& configured);

// Whether each of the game's data folders (bitmaps, sounds) is in one of the
// places searched. When one is nowhere the game is not installed right, which
// no single file's absence would tell: *why gets one line naming those places.
[[nodiscard]] bool GameDataFound(std::string* why);

// For a name ResolveDataPath did not find: when none of the places searched
// holds even the name's directory ("bitmaps"), the game's data is not there at
// all, and one line naming those places stands for every file. Returns true
// when that is so (the line is written once for the same places), false when
// the caller should name the missing file itself.
bool ReportDataAbsent(const char* windowsName);
