/*
 * Walks the chunks of a MIDI file held in memory, checking bounds before reading and stopping at
 * the first fault. One Reader position runs through the header and the tracks, while the summary
 * and a shared list of tempo changes collect what the tracks contain. Ticks become seconds only
 * after the last track, because that needs both the final tick count and the tempo changes from
 * all tracks.
 */
#include "sound/midi_file.h"

#include <algorithm>
#include <map>

namespace sound::midi {
namespace {

struct Reader {
    std::span<const std::uint8_t> bytes;
    std::size_t pos = 0;

    // Comparing the remainder, not pos + n, avoids overflow for huge lengths; it relies on pos
    // never passing the end. u8 and be check nothing themselves, so callers must test the bounds
    // first.
    bool left(std::size_t n) const { return bytes.size() - pos >= n; }
    std::uint8_t u8() { return bytes[pos++]; }
    std::uint32_t be(int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i) v = (v << 8) | bytes[pos++];
        return v;
    }
    // A variable-length quantity of at most four bytes.
    std::optional<std::uint32_t> vlq(std::size_t end) {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            if (pos >= end) return std::nullopt;
            const std::uint8_t b = u8();
            // Each byte adds seven bits, highest first: 81 48 (hex) gives 1 * 128 + 72 = 200.
            v = (v << 7) | (b & 0x7Fu);
            if ((b & 0x80u) == 0) return v;
        }
        return std::nullopt;
    }
};

// Bytes that follow a channel status byte.
int data_length(std::uint8_t status) {
    switch (status & 0xF0u) {
    case 0xC0:
    case 0xD0:
        return 1;
    default:
        return 2;
    }
}

struct Tempo {
    std::uint32_t tick;
    std::uint32_t usec_per_quarter;
};

// Returns false so that a check can record its reason and leave in one statement; `why` may be
// null.
bool fail(std::string* why, const char* text) {
    if (why) *why = text;
    return false;
}

bool read_track(Reader& r, std::size_t end, Summary& s, std::vector<Tempo>& tempi, std::string* why) {
    std::uint32_t tick = 0;
    std::uint8_t running = 0;
    bool ended = false;
    std::map<int, int> sounding;  // channel * 128 + key -> open note-ons
    while (r.pos < end) {
        if (ended) return fail(why, "events after the end of a track");
        const auto delta = r.vlq(end);
        if (!delta) return fail(why, "bad delta time");
        tick += *delta;
        if (r.pos >= end) return fail(why, "track ends inside an event");
        std::uint8_t status = r.bytes[r.pos];
        if (status == 0xFF) {
            ++r.pos;
            if (r.pos >= end) return fail(why, "track ends inside a meta event");
            const std::uint8_t type = r.u8();
            const auto len = r.vlq(end);
            if (!len || end - r.pos < *len) return fail(why, "meta event runs past its track");
            if (type == 0x2F) ended = true;
            if (type == 0x51) {
                if (*len != 3) return fail(why, "bad tempo event");
                // Three bytes, high byte first: 07 A1 20 (hex) is 500000 microseconds per quarter
                // note.
                const std::uint32_t usec = (std::uint32_t{r.bytes[r.pos]} << 16) |
                                           (std::uint32_t{r.bytes[r.pos + 1]} << 8) | r.bytes[r.pos + 2];
                if (usec == 0) return fail(why, "zero tempo");
                tempi.push_back({tick, usec});
            }
            r.pos += *len;
            // A meta event cancels running status, so the next channel event must bring its own
            // status byte.
            running = 0;
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            ++r.pos;
            const auto len = r.vlq(end);
            if (!len || end - r.pos < *len) return fail(why, "system exclusive runs past its track");
            r.pos += *len;
            running = 0;
            continue;
        }
        if (status >= 0xF0) return fail(why, "system message inside a track");
        if (status & 0x80u) {
            ++r.pos;
            // Remembered for events that omit their status: after 90 3C 40, the bytes 3E 40 are
            // another note-on for channel 0.
            running = status;
        } else if (running == 0) {
            return fail(why, "data byte without a status");
        } else {
            // The position stays put here, because the byte just looked at is the first data byte.
            status = running;
        }
        const int n = data_length(status);
        if (end - r.pos < static_cast<std::size_t>(n)) return fail(why, "track ends inside an event");
        std::uint8_t data[2] = {0, 0};
        for (int i = 0; i < n; ++i) {
            data[i] = r.u8();
            if (data[i] & 0x80u) return fail(why, "status byte where data was expected");
        }
        const int channel = status & 0x0F;
        const int key = channel * 128 + data[0];
        switch (status & 0xF0u) {
        case 0x90:
            // A note-on with velocity 0 counts as a note-off and falls through.
            if (data[1] > 0) {
                ++s.notes;
                if (sounding[key] > 0) ++s.restruck_notes;
                ++sounding[key];
                break;
            }
            [[fallthrough]];
        case 0x80:
            // A note-off without an open note is ignored, which keeps the counts from going
            // negative.
            if (auto it = sounding.find(key); it != sounding.end() && it->second > 0) --it->second;
            break;
        case 0xC0:
            s.programs.push_back({channel, data[0]});
            break;
        default:
            break;
        }
    }
    for (const auto& [key, count] : sounding) s.unfinished_notes += count;
    // Tracks each count from tick 0, so the longest one sets the length, not their sum.
    s.total_ticks = std::max(s.total_ticks, tick);
    return true;
}

double length_in_seconds(const Summary& s, std::vector<Tempo> tempi) {
    if (s.division & 0x8000) {
        // SMPTE: frames per second in the high byte (negative), ticks per frame in the low.
        const int fps = -static_cast<std::int8_t>(s.division >> 8);
        const int per_frame = s.division & 0xFF;
        if (fps <= 0 || per_frame == 0) return 0.0;
        // For example, a division of E7 28 (hex) means 25 frames of 40 ticks, so 2500 ticks last
        // 2.5 seconds.
        return s.total_ticks / static_cast<double>(fps * per_frame);
    }
    // Tempo changes were gathered track by track, so they may be out of tick order. The stable
    // sort keeps file order at equal ticks, where the last one wins.
    std::stable_sort(tempi.begin(), tempi.end(), [](const Tempo& a, const Tempo& b) { return a.tick < b.tick; });
    double seconds = 0.0;
    std::uint32_t at = 0;
    std::uint32_t usec = 500000;  // 120 beats a minute until told otherwise
    for (const Tempo& t : tempi) {
        if (t.tick >= s.total_ticks) break;
        // Adds the stretch since the previous change at the old tempo. With division 480, 960
        // ticks and a change to 1000000 at tick 480, this adds 0.5 s and the tail after the loop
        // 1.0 s.
        seconds += (t.tick - at) * (usec / 1e6) / s.division;
        at = t.tick;
        usec = t.usec_per_quarter;
    }
    seconds += (s.total_ticks - at) * (usec / 1e6) / s.division;
    return seconds;
}

}  // namespace

std::optional<Summary> inspect(std::span<const std::uint8_t> bytes, std::string* why) {
    Reader r{bytes};
    Summary s;
    if (!r.left(14) || r.be(4) != 0x4D546864u) {  // "MThd"
        fail(why, "not a MIDI file");
        return std::nullopt;
    }
    const std::uint32_t header_length = r.be(4);
    if (header_length < 6 || !r.left(header_length)) {
        fail(why, "short header");
        return std::nullopt;
    }
    s.format = static_cast<int>(r.be(2));
    const int declared = static_cast<int>(r.be(2));
    s.division = static_cast<int>(r.be(2));
    // Skips the extra bytes of a longer header; the check above keeps this subtraction from
    // wrapping.
    r.pos += header_length - 6;
    // A zero division is refused here because the length calculation divides by it.
    if (s.format > 1 || declared < 1 || (s.format == 0 && declared != 1) || s.division == 0) {
        fail(why, "unsupported header");
        return std::nullopt;
    }
    std::vector<Tempo> tempi;
    // Only track chunks count towards the declared number, and whatever follows the last declared
    // track is not read.
    while (s.tracks < declared) {
        if (!r.left(8)) {
            fail(why, "missing tracks");
            return std::nullopt;
        }
        const std::uint32_t type = r.be(4);
        const std::uint32_t length = r.be(4);
        if (!r.left(length)) {
            fail(why, "chunk runs past the end of the file");
            return std::nullopt;
        }
        const std::size_t end = r.pos + length;
        if (type == 0x4D54726Bu) {  // "MTrk"
            if (!read_track(r, end, s, tempi, why)) return std::nullopt;
            ++s.tracks;
        }
        r.pos = end;
    }
    s.seconds = length_in_seconds(s, std::move(tempi));
    return s;
}

}  // namespace sound::midi
