/*
 * Collects MIDI events per track and serializes them as a Standard MIDI File. The Track methods
 * encode an event's bytes at once and store them through add with an absolute tick, so calls may
 * come in any time order. Only chunk sorts them and turns ticks into the delta times the format
 * needs, and write joins the chunks behind the file header.
 */
#include "smf_writer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace smf {
namespace {

std::uint8_t byte(int v) { return static_cast<std::uint8_t>(v & 0xFF); }
std::uint8_t data7(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 127)); }

// Seven bits a byte, high group first, with the top bit set on all but the last: 480 is 3 * 128 +
// 96, giving 83 60. Groups are gathered lowest first and then reversed; five of them hold any
// 32-bit value.
void put_vlq(std::vector<std::uint8_t>& out, std::uint32_t v) {
    std::uint8_t tmp[5];
    int n = 0;
    tmp[n++] = static_cast<std::uint8_t>(v & 0x7F);
    while (v >>= 7) tmp[n++] = static_cast<std::uint8_t>(0x80 | (v & 0x7F));
    while (n > 0) out.push_back(tmp[--n]);
}

void put_be32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void check_channel(int channel) {
    if (channel < 0 || channel > 15) throw std::invalid_argument("MIDI channel out of range");
}

}  // namespace

Track::Track(std::string name) {
    if (!name.empty()) {
        std::vector<std::uint8_t> b{0xFF, 0x03};
        put_vlq(b, static_cast<std::uint32_t>(name.size()));
        b.insert(b.end(), name.begin(), name.end());
        add(0, 0, std::move(b));
    }
}

// `order` ranks events that share a tick: 0 for name, tempo and metre, 1 for note-offs, 2 for
// channel settings, 3 for note-ons. A note thus starts with its settings already in force.
void Track::add(std::uint32_t tick, int order, std::vector<std::uint8_t> bytes) {
    events_.push_back({tick, order, static_cast<std::uint32_t>(events_.size()), std::move(bytes)});
}

void Track::tempo(std::uint32_t tick, double bpm) {
    // Microseconds per quarter note, stored in three bytes: 80 beats a minute give 750000, or 0B
    // 71 B0.
    const auto usec = static_cast<std::uint32_t>(std::lround(60e6 / bpm));
    add(tick, 0, {0xFF, 0x51, 0x03, byte(static_cast<int>(usec >> 16)), byte(static_cast<int>(usec >> 8)),
                  byte(static_cast<int>(usec))});
}

void Track::time_signature(std::uint32_t tick, int numerator, int denominator_power) {
    // The denominator is a power of two, so 2 means quarter notes.
    add(tick, 0, {0xFF, 0x58, 0x04, byte(numerator), byte(denominator_power), 24, 8});
}

void Track::program(std::uint32_t tick, int channel, int program) {
    check_channel(channel);
    add(tick, 2, {byte(0xC0 | channel), data7(program)});
}

void Track::control(std::uint32_t tick, int channel, int controller, int value) {
    check_channel(channel);
    add(tick, 2, {byte(0xB0 | channel), data7(controller), data7(value)});
}

void Track::pitch_bend(std::uint32_t tick, int channel, int value) {
    check_channel(channel);
    // Shifts the signed bend to 14 bits centred on 8192, sent low seven bits first; 0 becomes 00
    // 40.
    const int v = std::clamp(value + 8192, 0, 16383);
    add(tick, 2, {byte(0xE0 | channel), byte(v & 0x7F), byte(v >> 7)});
}

void Track::note(std::uint32_t tick, int channel, int key, int velocity, std::uint32_t length) {
    check_channel(channel);
    if (key < 0 || key > 127) throw std::invalid_argument("MIDI key out of range");
    // A note-on with velocity 0 counts as a note-off, hence the minimum of 1.
    add(tick, 3, {byte(0x90 | channel), data7(key), data7(std::max(1, velocity))});
    // Ranked before note-ons, so a key struck again on the tick where it ends is released first
    // and not cut off.
    add(tick + std::max<std::uint32_t>(length, 1), 1, {byte(0x80 | channel), data7(key), 0});
}

// The end set by end_at is a minimum; an event beyond it moves the end out.
std::uint32_t Track::last_tick() const {
    std::uint32_t last = end_;
    for (const Event& e : events_) last = std::max(last, e.tick);
    return last;
}

std::vector<std::uint8_t> Track::chunk() const {
    std::vector<const Event*> order;
    order.reserve(events_.size());
    for (const Event& e : events_) order.push_back(&e);
    std::sort(order.begin(), order.end(), [](const Event* a, const Event* b) {
        if (a->tick != b->tick) return a->tick < b->tick;
        if (a->order != b->order) return a->order < b->order;
        // std::sort is not stable, so the insertion number keeps equal events in call order.
        return a->seq < b->seq;
    });
    std::vector<std::uint8_t> body;
    std::uint32_t at = 0;
    for (const Event* e : order) {
        put_vlq(body, e->tick - at);
        at = e->tick;
        body.insert(body.end(), e->bytes.begin(), e->bytes.end());
    }
    // Pads with silence up to the track's end; last_tick is never before the last event, so the
    // difference cannot wrap.
    put_vlq(body, last_tick() - at);
    body.insert(body.end(), {0xFF, 0x2F, 0x00});

    std::vector<std::uint8_t> out{'M', 'T', 'r', 'k'};
    put_be32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<std::uint8_t> write(const std::vector<Track>& tracks, int ticks_per_quarter) {
    if (tracks.empty() || tracks.size() > 0xFFFF) throw std::invalid_argument("a file needs 1 to 65535 tracks");
    // The top bit of the division would select SMPTE timing instead of ticks per quarter.
    if (ticks_per_quarter <= 0 || ticks_per_quarter > 0x7FFF) throw std::invalid_argument("bad division");
    // The header's length is 6, and format 1 means the tracks play together.
    std::vector<std::uint8_t> out{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    out.push_back(byte(static_cast<int>(tracks.size() >> 8)));
    out.push_back(byte(static_cast<int>(tracks.size())));
    out.push_back(byte(ticks_per_quarter >> 8));
    out.push_back(byte(ticks_per_quarter));
    for (const Track& t : tracks) {
        const auto c = t.chunk();
        out.insert(out.end(), c.begin(), c.end());
    }
    return out;
}


}  // namespace smf
