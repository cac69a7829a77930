// How long a standard MIDI file plays, up to its last track's end: where the
// desktop's synthesizer starts a looping song again, and so where the page's
// rendered copy of it, which also holds the last notes' fading tail, loops.
#pragma once

#include <cstdint>
#include <vector>

// Seconds, or 0 for a file the sound layer refuses (SMPTE time included).
double MidiDurationSeconds(const std::vector<uint8_t>& bytes);
