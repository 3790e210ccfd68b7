#pragma once
// A small Standard MIDI File writer: format 1, ticks per quarter note, one track per part.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace smf {

class Track {
public:
    explicit Track(std::string name = {});

    void tempo(std::uint32_t tick, double beats_per_minute);
    void time_signature(std::uint32_t tick, int numerator, int denominator_power);
    void program(std::uint32_t tick, int channel, int program);
    void control(std::uint32_t tick, int channel, int controller, int value);
    void pitch_bend(std::uint32_t tick, int channel, int value);  // -8192..8191
    // A note-on at `tick` and its note-off `length` ticks later (at least one tick).
    void note(std::uint32_t tick, int channel, int key, int velocity, std::uint32_t length);
    // Where the track ends; never before its last event.
    void end_at(std::uint32_t tick) { end_ = tick; }

    std::uint32_t last_tick() const;
    // The track chunk, "MTrk" and length included.
    std::vector<std::uint8_t> chunk() const;

private:
    struct Event {
        std::uint32_t tick;
        int order;  // at one tick: meta, note-offs, controls, note-ons
        std::uint32_t seq;
        std::vector<std::uint8_t> bytes;
    };
    void add(std::uint32_t tick, int order, std::vector<std::uint8_t> bytes);

    std::vector<Event> events_;
    std::uint32_t end_ = 0;
};

// The whole file, format 1.
std::vector<std::uint8_t> write(const std::vector<Track>& tracks, int ticks_per_quarter);


}  // namespace smf
