// Opening a file the program writes (a trace, a screenshot, a recording)
// without ever writing through a symbolic link that is already in its place,
// and without waiting on a FIFO that has no reader.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using OutputFile = std::unique_ptr<std::FILE, FileCloser>;

enum class Existing {
    Replace,  // an existing regular file is emptied and written anew
    Refuse,   // the file must not exist yet
};

// Null with the reason, in words that follow the file's name in a report.
OutputFile OpenOutputFile(const std::string& path, Existing existing, std::string* why);

// Closes the file, flushing what is left; false when any write failed.
bool CloseOutputFile(OutputFile file);
