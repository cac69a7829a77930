// A path taken apart and put together one way, on the host's '/': the
// folder an output is made in, the leaf a trace names a sound by, the places
// the game's data is looked for.
#pragma once

#include <string>

// The game's own name for a data file ("bitmaps\ship.bmp") as the host names it ("bitmaps/ship.bmp").
std::string HostPath(const std::string& windowsName);

// The folder a path's last part is in: "." for a bare name, "/" for one at the root.
std::string PathFolder(const std::string& path);

// A path's last part, after its last '/'.
std::string PathLeaf(const std::string& path);

// The last part without its extension: "heynow" for "sounds/heynow.mid".
std::string PathStem(const std::string& path);

// name inside folder, with one '/' between them; name alone for an empty folder.
std::string JoinPath(const std::string& folder, const std::string& name);
