// The music and effects the build writes into the game's folder: well-formed, of the right
// length and character, and built to loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "sound/midi_file.h"
#include "support.h"

namespace {

using sound_test::game_file;
using sound_test::read_bytes;

// The values come from inspect, so a file must parse before anything is measured. ASSERT_TRUE ends
// the whole test at the first file that does not, leaving the later ones unchecked, while the
// EXPECT lines report all the faults of one file together.
TEST(GeneratedMusic, EachPieceIsAWellFormedGeneralMidiFileOfItsLength) {
    struct Case {
        const char* file;
        double min_seconds, max_seconds;
        // The table gives this at 480 ticks to a quarter note: 4 * 480 = 1920 for four quarters in
        // a bar, 3 * 480 = 1440 for three. A piece written with another division would need other
        // values here.
        int bar_ticks;      // the piece ends on a bar line, so its loop keeps time
        int a_program;      // one instrument it must use
    };
    const Case cases[] = {
        {"sekuyado.mid", 50.0, 70.0, 4 * 480, 107},  // koto
        {"unhappy.mid", 5.0, 25.0, 4 * 480, 0},      // piano
        {"clear.mid", 10.0, 20.0, 4 * 480, 56},      // trumpet
        {"help.mid", 15.0, 60.0, 3 * 480, 10},       // music box
    };
    for (const Case& c : cases) {
        const auto bytes = read_bytes(game_file(c.file));
        std::string why;
        const auto s = sound::midi::inspect(bytes, &why);
        ASSERT_TRUE(s) << c.file << ": " << why;
        EXPECT_EQ(s->format, 1) << c.file;
        EXPECT_GE(s->seconds, c.min_seconds) << c.file;
        EXPECT_LE(s->seconds, c.max_seconds) << c.file;
        EXPECT_EQ(s->total_ticks % static_cast<std::uint32_t>(c.bar_ticks), 0u) << c.file;
        EXPECT_GT(s->notes, 30) << c.file;
        EXPECT_EQ(s->unfinished_notes, 0) << c.file;
        EXPECT_EQ(s->restruck_notes, 0) << c.file;  // would cut the sounding note short
        // Channel 9, counting from 0, is General MIDI's percussion channel, where a program number
        // picks a drum kit and not an instrument. Without the exclusion, program 0 on the drums
        // would pass for the piano.
        const bool uses = std::any_of(s->programs.begin(), s->programs.end(),
                                      [&](const auto& p) { return p.program == c.a_program && p.channel != 9; });
        EXPECT_TRUE(uses) << c.file << " lacks program " << c.a_program;
    }
}

struct Wave {
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<double> samples;  // -1..1
};

// Walks the RIFF chunks and gives nothing if the header, a chunk's length or the format is wrong.
// Sample data that is not 16-bit is stepped over, leaving samples empty, so callers must look at
// bits as well.
std::optional<Wave> read_wave(const std::vector<std::uint8_t>& b) {
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (b[at + 3] << 24));
    };
    auto u16 = [&](std::size_t at) { return static_cast<int>(b[at] | (b[at + 1] << 8)); };
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        return std::nullopt;
    }
    // The RIFF length leaves out its own 8 bytes of tag and size: a 1044-byte file must say 1036.
    // Cut files and files with bytes added are both refused here.
    if (u32(4) != b.size() - 8) return std::nullopt;
    Wave w;
    bool have_format = false;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::uint32_t size = u32(at + 4);
        if (at + 8 + size > b.size()) return std::nullopt;
        // Sixteen bytes reach exactly to the end of the bits field, at + 22 and at + 23, so the
        // reads below stay inside the chunk.
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16) {
            w.format = u16(at + 8);
            w.channels = u16(at + 10);
            w.rate = static_cast<int>(u32(at + 12));
            w.bits = u16(at + 22);
            have_format = true;
        } else if (std::memcmp(b.data() + at, "data", 4) == 0 && have_format && w.bits == 16) {
            // The format must have been read before the data. Stopping at i + 1 leaves out an odd
            // last byte that would be half a sample.
            for (std::size_t i = at + 8; i + 1 < at + 8 + size; i += 2) {
                // The cast to 16 bits restores the sign: bytes 00 80 give -32768, so -1.0, and FF
                // 7F give 32767, just under 1.0.
                w.samples.push_back(static_cast<std::int16_t>(b[i] | (b[i + 1] << 8)) / 32768.0);
            }
        }
        // Chunks start on even offsets, so an odd size has a padding byte that it does not count:
        // size 5 moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    if (!have_format) return std::nullopt;
    return w;
}

// Zero crossings a second: a rough measure of how high a sound is.
double crossings_per_second(const Wave& w) {
    int crossings = 0;
    for (std::size_t i = 1; i < w.samples.size(); ++i) {
        // Zero counts as positive, so -0.1, 0, 0.1 is one crossing and not two.
        if ((w.samples[i - 1] < 0.0) != (w.samples[i] < 0.0)) ++crossings;
    }
    // A plain tone crosses twice a cycle, so 440 Hz gives about 880. Dividing by the sample count
    // gives a rate per second for mono sound; with two channels interleaved, neighbouring samples
    // would not follow each other in time.
    return crossings * static_cast<double>(w.rate) / static_cast<double>(w.samples.size());
}

TEST(GeneratedEffects, EachEffectIsAShortClean16BitPcmWave) {
    struct Case {
        const char* file;
        double min_seconds, max_seconds;
        double min_crossings, max_crossings;  // a second
    };
    const Case cases[] = {
        {"ketei.wav", 0.03, 0.15, 800.0, 20000.0},   // a short wooden click
        {"kesi.wav", 0.3, 1.5, 2000.0, 20000.0},     // a bright chime
        {"can.wav", 0.08, 0.4, 100.0, 800.0},        // a soft low blip
    };
    for (const Case& c : cases) {
        const auto w = read_wave(read_bytes(game_file(c.file)));
        ASSERT_TRUE(w) << c.file;
        EXPECT_EQ(w->format, 1) << c.file;
        EXPECT_EQ(w->bits, 16) << c.file;
        EXPECT_EQ(w->channels, 1) << c.file;
        // The rate is the divisor of the length below, so zero has to end the test here.
        ASSERT_GT(w->rate, 0) << c.file;
        const double seconds = static_cast<double>(w->samples.size()) / w->rate;
        EXPECT_GE(seconds, c.min_seconds) << c.file;
        EXPECT_LE(seconds, c.max_seconds) << c.file;
        double peak = 0.0;
        for (double v : w->samples) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.3) << c.file << " is too quiet";
        EXPECT_LT(peak, 0.99) << c.file << " clips";
        // It fades out to nothing, so it ends without a click.
        EXPECT_LT(std::abs(w->samples.back()), 0.001) << c.file;
        const double zc = crossings_per_second(*w);
        EXPECT_GE(zc, c.min_crossings) << c.file;
        EXPECT_LE(zc, c.max_crossings) << c.file;
    }
}

}  // namespace
