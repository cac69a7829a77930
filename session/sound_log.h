// The sounds a trace lists, on a host whose sound output does not write them
// down itself: a sound output that passes everything on to the real one and
// notes the files of the samples played and the songs started.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host_sound.h"

class SoundLog {
public:
    // The files since the last call, oldest first.
    void Take(std::vector<std::string>* samples, std::vector<std::string>* songs);

    void NoteLoaded(host::SoundId id, const std::string& path) { paths_[id] = path; }
    void NoteSample(host::SoundId id) { samples_.push_back(paths_[id]); }
    void NoteSong(host::SoundId id) { songs_.push_back(paths_[id]); }

private:
    std::map<host::SoundId, std::string> paths_;
    std::vector<std::string> samples_;
    std::vector<std::string> songs_;
};

std::unique_ptr<host::SoundOutput> LogSounds(std::unique_ptr<host::SoundOutput> output, std::shared_ptr<SoundLog> log);
