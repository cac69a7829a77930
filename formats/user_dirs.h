// The folders a desktop names for its user (pictures, music, ...), as its
// user-dirs.dirs file keeps them: one KEY="$HOME/folder" or KEY="/folder" a
// line, with # starting a comment, as the desktop's own tool writes it.
#pragma once

#include <string>

// The folder the text names for key (XDG_PICTURES_DIR, ...), with $HOME made
// home; empty where no line names it in one of the two forms.
std::string UserDirFromText(const std::string& text, const std::string& key, const std::string& home);
