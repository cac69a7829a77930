#include "midi_duration.h"

#include <string>

#include "sound_files.h"

double MidiDurationSeconds(const std::vector<uint8_t>& bytes) {
    MidiSong song;
    std::string why;
    // The sound layer's own reading, so the page loops a song where the
    // desktop's sequencer plays it through.
    if (!ParseMidiBytes(bytes, &song, &why)) return 0;
    return SongMicroseconds(song) / 1e6;
}
