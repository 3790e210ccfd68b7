#pragma once
// A reader that checks a Standard MIDI File and sums it up, so that a broken file is refused
// when it is opened instead of failing halfway through a game.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sound::midi {

struct Summary {
    int format = 0;              // 0 or 1
    int tracks = 0;
    int division = 0;            // ticks per quarter note (or the raw SMPTE word)
    std::uint32_t total_ticks = 0;  // the longest track, up to its end-of-track event
    double seconds = 0.0;        // that length, played with the file's tempo changes
    int notes = 0;               // note-ons with a velocity above 0
    int unfinished_notes = 0;    // note-ons never followed by their note-off
    int restruck_notes = 0;      // note-ons of a key still sounding on that channel
    struct Program {
        int channel;
        int program;
    };
    std::vector<Program> programs;  // every program change, in file order
};

// Nothing when the bytes are not a well-formed format 0 or 1 file; `why` then says what is
// wrong. Chunks of unknown types are skipped, as readers must.
std::optional<Summary> inspect(std::span<const std::uint8_t> bytes, std::string* why = nullptr);

}  // namespace sound::midi
