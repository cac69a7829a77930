// Finding the game's data files by their Windows-style relative names.
#pragma once

#include <string>

// Maps "bitmaps\ship.bmp" onto the host's separators and finds it in the working
// directory first, then in each of the host's data directories in turn. Returns
// the path to open, or an empty string when none has the file.
std::string ResolveDataPath(const char* windowsName);

// For a name ResolveDataPath did not find: when none of the places searched
// holds even the name's directory ("bitmaps"), the game's data is not there at
// all, and one line naming those places stands for every file. Returns true
// when that is so (the line is written once for the same places), false when
// the caller should name the missing file itself.
bool ReportDataAbsent(const char* windowsName);
