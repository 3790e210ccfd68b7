#pragma once
// Writing music in code: pitch names and a compact phrase notation on top of smf::Track.
//
// A phrase is a list of tokens separated by blanks:
//   note   "f#5q"  pitch (letter, optional # or b, octave; c4 is middle C) then a length
//   rest   "rh."   r then a length
//   chord  "[d4 f#4 a4]h"
//   tie    "a4h+q" lengths joined by +
//   bar    "|"     checks that the phrase is on a bar line (catches miscounted bars)
//   volume "v72"   the velocity of the notes that follow
// Lengths: w whole, h half, q quarter, e eighth, s sixteenth, t eighth triplet; "." adds half.

#include <cstdint>
#include <string_view>
#include <vector>

#include "smf_writer.h"

namespace score {

constexpr int kTicksPerQuarter = 480;

// MIDI key of a pitch name such as "c4" (60), "f#5", "bb3".
int pitch(std::string_view name);
std::vector<int> pitches(std::string_view names);  // blank-separated

// One instrument on one channel of a track, with a write position.
class Part {
public:
    Part(smf::Track& track, int channel, int beats_per_bar);

    Part& at_bar(int bar);                 // bars count from 0
    Part& at(std::uint32_t tick);
    Part& velocity(int v);
    Part& legato(double fraction);         // how much of its length a note sounds
    Part& play(std::string_view phrase);
    // A chord of the given keys for `beats` quarter notes at the write position, which moves on.
    Part& chord(const std::vector<int>& keys, double beats, int velocity);

    std::uint32_t position() const { return at_; }
    std::uint32_t bar_ticks() const { return bar_ticks_; }
    int channel() const { return channel_; }
    smf::Track& track() { return track_; }

private:
    void sound(int key, std::uint32_t length, int velocity);
    int humanized(int velocity);

    smf::Track& track_;
    int channel_;
    std::uint32_t bar_ticks_;
    std::uint32_t at_ = 0;
    int velocity_ = 80;
    double legato_ = 0.92;
    std::uint32_t seed_;
};

// Program, volume, pan, reverb and chorus at tick 0, and the pitch bend centred.
void setup_channel(smf::Track& track, int channel, int program, int volume, int pan, int reverb, int chorus = 0);

std::uint32_t beats(double quarter_notes);

}  // namespace score
