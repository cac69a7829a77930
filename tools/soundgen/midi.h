#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int kTicksPerQuarter = 480;

class MidiTrack {
public:
    explicit MidiTrack(const std::string& name);

    void tempo(int bpm);
    void timeSignature(int numerator, int denominatorPower);
    void keySignature(int sharps, bool minor);
    void program(int channel, int program);
    void controller(int channel, int controller, int value);
    void note(std::uint32_t tick, std::uint32_t length, int channel, int pitch, int velocity);
    void endAt(std::uint32_t tick);

    std::vector<unsigned char> serialize() const;

private:
    struct Event {
        std::uint32_t tick;
        int order; // at one tick: setup first, then releases, then new notes
        std::vector<unsigned char> bytes;
    };
    void add(std::uint32_t tick, int order, std::vector<unsigned char> bytes);
    void meta(int type, const std::vector<unsigned char>& data);

    std::vector<Event> events_;
    std::uint32_t end_ = 0;
};

// Format 1: every track plays at once, the first carries tempo and meter.
bool writeMidiFile(const std::string& path, const std::vector<MidiTrack>& tracks);
