// Finding the game's data files by their Windows-style relative names.
#pragma once

#include <string>

// Maps "bitmaps\ship.bmp" onto the host's separators and finds it in the working
// directory first, then in the installed data directory. Returns the path to
// open, or an empty string when neither has the file.
std::string ResolveDataPath(const char* windowsName);
