/*
 * Turns phrase notation into note events: Part::play splits a phrase into tokens, reads pitches
 * and lengths off the front of each, and puts the notes on the track at the write position, which
 * then moves on by the token's length. Time is counted in ticks from the start of the track.
 * Position, velocity and legato carry over from one call to the next, so the order of chained
 * calls matters. Text the readers cannot parse throws std::invalid_argument quoting it.
 */
#include "score.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>
#include <string>

namespace score {
namespace {

[[noreturn]] void bad(std::string_view what, std::string_view token) {
    throw std::invalid_argument(std::string(what) + ": \"" + std::string(token) + "\"");
}

// Reads a pitch at the start of `s`, advancing past it.
int read_pitch(std::string_view& s, std::string_view token) {
    // Semitones above the c of the same octave; a and b come last at 9 and 11 because octave
    // numbers change at c.
    static constexpr int kSteps[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    if (s.empty() || s[0] < 'a' || s[0] > 'g') bad("pitch expected", token);
    int key = kSteps[s[0] - 'a'];
    s.remove_prefix(1);
    // The letter is already consumed, so a b here can only be a flat: "bb3" is 11 - 1 + 48 = 58.
    if (!s.empty() && (s[0] == '#' || s[0] == 'b')) {
        key += s[0] == '#' ? 1 : -1;
        s.remove_prefix(1);
    }
    if (s.empty() || !std::isdigit(static_cast<unsigned char>(s[0]))) bad("octave expected", token);
    // An octave is a single digit; anything after it is left in `s` for the caller to read as a
    // length or reject.
    const int octave = s[0] - '0';
    s.remove_prefix(1);
    key += (octave + 1) * 12;
    if (key < 0 || key > 127) bad("pitch out of range", token);
    return key;
}

// Reads a length such as "q", "h.", "e+s", in ticks.
std::uint32_t read_length(std::string_view s, std::string_view token) {
    std::uint32_t total = 0;
    while (true) {
        if (s.empty()) bad("length expected", token);
        std::uint32_t len = 0;
        switch (s[0]) {
        case 'w': len = 4 * kTicksPerQuarter; break;
        case 'h': len = 2 * kTicksPerQuarter; break;
        case 'q': len = kTicksPerQuarter; break;
        case 'e': len = kTicksPerQuarter / 2; break;
        case 's': len = kTicksPerQuarter / 4; break;
        // 160 ticks, so three of them fill a quarter exactly.
        case 't': len = kTicksPerQuarter / 3; break;
        default: bad("unknown length", token);
        }
        s.remove_prefix(1);
        if (!s.empty() && s[0] == '.') {
            // "q." is 480 + 240 = 720 ticks.
            len += len / 2;
            s.remove_prefix(1);
        }
        total += len;
        if (s.empty()) return total;
        if (s[0] != '+') bad("unexpected text after a length", token);
        s.remove_prefix(1);
    }
}

}  // namespace

int pitch(std::string_view name) {
    std::string_view s = name;
    const int key = read_pitch(s, name);
    if (!s.empty()) bad("unexpected text after a pitch", name);
    return key;
}

std::vector<int> pitches(std::string_view names) {
    std::vector<int> keys;
    std::size_t i = 0;
    while (i < names.size()) {
        if (names[i] == ' ') {
            ++i;
            continue;
        }
        // After the last name find returns npos, which min turns into the end of the text.
        const std::size_t end = std::min(names.find(' ', i), names.size());
        keys.push_back(pitch(names.substr(i, end - i)));
        i = end;
    }
    return keys;
}

std::uint32_t beats(double quarter_notes) {
    return static_cast<std::uint32_t>(std::lround(quarter_notes * kTicksPerQuarter));
}

// The seed depends on the channel alone, so each build gives the same unevenness while different
// channels get different ones.
Part::Part(smf::Track& track, int channel, int beats_per_bar)
    : track_(track),
      channel_(channel),
      bar_ticks_(static_cast<std::uint32_t>(beats_per_bar * kTicksPerQuarter)),
      seed_(static_cast<std::uint32_t>(channel * 7919 + 17)) {}

Part& Part::at_bar(int bar) {
    at_ = static_cast<std::uint32_t>(bar) * bar_ticks_;
    return *this;
}

Part& Part::at(std::uint32_t tick) {
    at_ = tick;
    return *this;
}

Part& Part::velocity(int v) {
    velocity_ = v;
    return *this;
}

Part& Part::legato(double fraction) {
    legato_ = fraction;
    return *this;
}

int Part::humanized(int velocity) {
    // A small, repeatable unevenness, and a lean on the first beat of a bar.
    seed_ = seed_ * 1664525u + 1013904223u;
    // Takes the high bits, as the low bits of such a generator repeat quickly; the result runs
    // from -3 to 3.
    const int jitter = static_cast<int>((seed_ >> 24) % 7) - 3;
    // Relies on at_ still being the start of the note, so play calls this before moving on.
    const int accent = at_ % bar_ticks_ == 0 ? 5 : 0;
    return std::clamp(velocity + jitter + accent, 1, 127);
}

// Leaves at_ alone so that all the keys of a chord start together; play advances it afterwards. At
// the default legato a quarter sounds for 442 of its 480 ticks.
void Part::sound(int key, std::uint32_t length, int velocity) {
    const auto heard = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(length * legato_)));
    track_.note(at_, channel_, key, velocity, heard);
}

// Uses the given velocity as it is, without the unevenness or accent of play, and ignores legato:
// the keys are released 2 ticks before the next position. An empty key list just moves the
// position on.
Part& Part::chord(const std::vector<int>& keys, double quarter_notes, int velocity) {
    const std::uint32_t length = beats(quarter_notes);
    for (int key : keys) track_.note(at_, channel_, key, velocity, std::max<std::uint32_t>(1, length - 2));
    at_ += length;
    return *this;
}

Part& Part::play(std::string_view phrase) {
    std::size_t i = 0;
    while (i < phrase.size()) {
        if (phrase[i] == ' ' || phrase[i] == '\n') {
            ++i;
            continue;
        }
        std::size_t end = i;
        if (phrase[i] == '[') {
            end = phrase.find(']', i);
            if (end == std::string_view::npos) bad("unclosed chord", phrase.substr(i));
        }
        while (end < phrase.size() && phrase[end] != ' ' && phrase[end] != '\n') ++end;
        const std::string_view token = phrase.substr(i, end - i);
        i = end;

        if (token == "|") {
            // Checks the absolute position, not the phrase's own length, so a phrase started in
            // mid-bar must first fill that bar.
            if (at_ % bar_ticks_ != 0) bad("bar line off the bar", phrase);
            continue;
        }
        // Pitch letters stop at g, so a leading v or r cannot be mistaken for a note.
        if (token[0] == 'v') {
            velocity_ = std::stoi(std::string(token.substr(1)));
            continue;
        }
        if (token[0] == 'r') {
            at_ += read_length(token.substr(1), token);
            continue;
        }
        std::vector<int> keys;
        std::string_view rest = token;
        if (token[0] == '[') {
            const std::size_t close = token.find(']');
            keys = pitches(token.substr(1, close - 1));
            rest = token.substr(close + 1);
        } else {
            keys.push_back(read_pitch(rest, token));
        }
        const std::uint32_t length = read_length(rest, token);
        // Drawn once per token, so the keys of a chord share one velocity; rests draw nothing.
        const int v = humanized(velocity_);
        for (int key : keys) sound(key, length, v);
        at_ += length;
    }
    return *this;
}

void setup_channel(smf::Track& track, int channel, int program, int volume, int pan, int reverb, int chorus) {
    // Channel 9 is General MIDI percussion, so `program` is ignored there.
    if (channel != 9) track.program(0, channel, program);
    // Has to precede the controllers below: events of the same tick and rank are written in call
    // order, and a later reset could undo them.
    track.control(0, channel, 121, 0);  // reset controllers: nothing carried over from the last piece
    track.control(0, channel, 7, volume);
    track.control(0, channel, 10, pan);
    track.control(0, channel, 11, 127);
    track.control(0, channel, 91, reverb);
    track.control(0, channel, 93, chorus);
    track.pitch_bend(0, channel, 0);
}

}  // namespace score
