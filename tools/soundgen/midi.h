#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int kTicksPerQuarter = 480;

class MidiTrack {
public:
    explicit MidiTrack(const std::string& name);

    void SetTempo(int bpm);
    void SetTimeSignature(int numerator, int denominatorPower);
    void SetKeySignature(int sharps, bool minor);
    void SetProgram(int channel, int program);
    void SetController(int channel, int controller, int value);
    void AddNote(std::uint32_t tick, std::uint32_t length, int channel, int pitch, int velocity);
    void EndAt(std::uint32_t tick);

    std::vector<unsigned char> Serialize() const;

private:
    struct Event {
        std::uint32_t tick;
        int order;  // at one tick: setup first, then releases, then new notes
        std::vector<unsigned char> bytes;
    };
    void AddEvent(std::uint32_t tick, int order, std::vector<unsigned char> bytes);
    void AddMeta(int type, const std::vector<unsigned char>& data);

    std::vector<Event> events_;
    std::uint32_t end_ = 0;
};

// Format 1: every track plays at once, the first carries tempo and meter.
bool WriteMidiFile(const std::string& path, const std::vector<MidiTrack>& tracks);
