// The MIDI writer and the reader that checks files at open, against each other and against
// hand-made and broken bytes; and the phrase notation the pieces are written in.
#include <gtest/gtest.h>

#include <stdexcept>

#include "score.h"
#include "smf_writer.h"
#include "sound/midi_file.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The 14-byte file header, high bytes first: division 480 becomes 1, 224. The track count is just
// a declaration, which lets a test promise more or fewer tracks than it adds. It goes into one
// byte, so it must stay below 256.
Bytes header(int format, int tracks, int division) {
    return {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, static_cast<std::uint8_t>(format), 0,
            static_cast<std::uint8_t>(tracks), static_cast<std::uint8_t>(division >> 8),
            static_cast<std::uint8_t>(division & 0xFF)};
}

// Wraps events in a track header whose length fits bodies up to 65535 bytes. No end-of-track event
// is added: the body brings its own 00 FF 2F 00, or leaves it out on purpose.
Bytes track_chunk(const Bytes& body) {
    Bytes out{'M', 'T', 'r', 'k', 0, 0, static_cast<std::uint8_t>(body.size() >> 8),
              static_cast<std::uint8_t>(body.size() & 0xFF)};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// A format 0 file with a single track at 96 ticks to a quarter note, for tests that care about the
// events alone.
Bytes file_of(const Bytes& body) {
    Bytes f = header(0, 1, 96);
    const Bytes t = track_chunk(body);
    f.insert(f.end(), t.begin(), t.end());
    return f;
}

// Two tracks: a tempo change halfway, a program change, notes of two lengths.
Bytes sample_file() {
    smf::Track conductor("c");
    conductor.tempo(0, 120.0);
    conductor.tempo(960, 60.0);
    // The last note of the other track ends at 1440 + 60 = 1500, so it is this end mark that makes
    // the file 1920 ticks long.
    conductor.end_at(1920);
    smf::Track part;
    part.program(0, 3, 46);
    part.note(0, 3, 60, 90, 480);
    part.note(480, 3, 64, 90, 240);
    part.note(1440, 9, 36, 100, 60);
    return smf::write({conductor, part}, 480);
}

TEST(MidiFile, ReadsBackWhatTheWriterWrote) {
    std::string why;
    const auto s = sound::midi::inspect(sample_file(), &why);
    ASSERT_TRUE(s) << why;
    EXPECT_EQ(s->format, 1);
    EXPECT_EQ(s->tracks, 2);
    EXPECT_EQ(s->division, 480);
    EXPECT_EQ(s->total_ticks, 1920u);
    // 960 ticks at 120 (1 s), then 960 at 60 (2 s).
    EXPECT_DOUBLE_EQ(s->seconds, 3.0);
    // The note on channel 9 is counted too. That channel has no program change, which is why the
    // list of programs below holds one entry and not two.
    EXPECT_EQ(s->notes, 3);
    EXPECT_EQ(s->unfinished_notes, 0);
    ASSERT_EQ(s->programs.size(), 1u);
    EXPECT_EQ(s->programs[0].channel, 3);
    EXPECT_EQ(s->programs[0].program, 46);
}

TEST(MidiFile, LongDeltaTimesSurviveTheRoundTrip) {
    // Lengths on both sides of each variable-length boundary.
    for (std::uint32_t end : {0u, 1u, 127u, 128u, 16383u, 16384u, 2097151u, 2097152u, 0x0FFFFFFFu}) {
        smf::Track t;
        // With no other events, the whole length goes into the delta before the end-of-track
        // event. Each byte carries 7 bits: 127 fits in one, 128 needs two (81 00), and 0x0FFFFFFF
        // fills the four that the format allows.
        t.end_at(end);
        const auto s = sound::midi::inspect(smf::write({t}, 96));
        ASSERT_TRUE(s) << end;
        EXPECT_EQ(s->total_ticks, end);
    }
}

TEST(MidiFile, EveryCutShortCopyIsRefused) {
    const Bytes whole = sample_file();
    // The uncut file has to pass first, or the refusals below would prove nothing about the
    // cutting.
    ASSERT_TRUE(sound::midi::inspect(whole));
    for (std::size_t n = 0; n < whole.size(); ++n) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(sound::midi::inspect(cut)) << "cut at " << n << " of " << whole.size();
    }
}

TEST(MidiFile, AcceptsRunningStatusAndSkipsUnknownChunks) {
    // Note on, then two more events with the status left out; a zero-velocity note-on ends each.
    Bytes body{0x00, 0x90, 60, 100, 0x10, 60, 0, 0x00, 62, 90, 0x10, 62, 0, 0x00, 0xFF, 0x2F, 0x00};
    // The header declares one track although two chunks follow: the unknown chunk must be stepped
    // over by its length and must not count as a track.
    Bytes f = header(0, 1, 96);
    const Bytes unknown{'X', 't', 'r', 'a', 0, 0, 0, 3, 1, 2, 3};
    f.insert(f.end(), unknown.begin(), unknown.end());
    const Bytes t = track_chunk(body);
    f.insert(f.end(), t.begin(), t.end());
    std::string why;
    const auto s = sound::midi::inspect(f, &why);
    ASSERT_TRUE(s) << why;
    EXPECT_EQ(s->notes, 2);
    EXPECT_EQ(s->unfinished_notes, 0);
    // The two deltas of 0x10 add up to 32 ticks; the others are zero.
    EXPECT_EQ(s->total_ticks, 32u);
}

TEST(MidiFile, CountsNotesLeftSoundingAndKeysStruckAgainWhileSounding) {
    // 60 on, 64 on, 60 on again (while sounding), 60 off, 60 off: 64 is never released.
    const auto s = sound::midi::inspect(file_of({0x00, 0x90, 60, 100, 0x00, 0x90, 64, 100, 0x10, 0x90, 60, 90,
                                                 0x10, 0x80, 60, 0, 0x00, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00}));
    ASSERT_TRUE(s);
    // Each note-on with a velocity counts, the restrike included. The two releases of key 60
    // answer its two strikes, leaving 64 as the one unfinished note.
    EXPECT_EQ(s->notes, 3);
    EXPECT_EQ(s->unfinished_notes, 1);
    EXPECT_EQ(s->restruck_notes, 1);
}

TEST(MidiFile, RefusesMalformedFiles) {
    const Bytes eot{0x00, 0xFF, 0x2F, 0x00};
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The header promises two tracks and one follows, so the reader runs out of data while still
    // owed a track.
    Bytes two_tracks_declared = header(1, 2, 96);
    const Bytes one = track_chunk(eot);
    two_tracks_declared.insert(two_tracks_declared.end(), one.begin(), one.end());
    // Both tracks are present and well-formed here; what is wrong is that format 0 allows just
    // one.
    Bytes format0_two = header(0, 2, 96);
    format0_two.insert(format0_two.end(), one.begin(), one.end());
    format0_two.insert(format0_two.end(), one.begin(), one.end());
    // The length and the numbers are those of a MIDI header, so the tag is what marks it as
    // something else.
    Bytes not_midi{'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96};
    Bytes format2 = header(2, 1, 96);
    format2.insert(format2.end(), one.begin(), one.end());
    Bytes no_tracks = header(1, 0, 96);
    Bytes no_division = header(0, 1, 0);
    // A good track follows, so that the zero division, which would leave ticks without a length,
    // is the fault being tested.
    no_division.insert(no_division.end(), one.begin(), one.end());
    // The lengths in the byte rows are the point of them: the text event claims 0x20 = 32 bytes
    // and has two, and the long delta sets the continue bit on four bytes, so it runs on into a
    // fifth. F8 is a real-time message for a live connection, with no place in a file.
    const Case cases[] = {
        {"empty", {}},
        {"another format", not_midi},
        {"format 2", format2},
        {"no tracks", no_tracks},
        {"division 0", no_division},
        {"fewer tracks than declared", two_tracks_declared},
        {"format 0 with two tracks", format0_two},
        {"data byte without status", file_of({0x00, 60, 100, 0x00, 0xFF, 0x2F, 0x00})},
        {"status where data belongs", file_of({0x00, 0x90, 60, 0x90, 0x00, 0xFF, 0x2F, 0x00})},
        {"meta longer than its track", file_of({0x00, 0xFF, 0x01, 0x20, 'a', 'b'})},
        {"sysex longer than its track", file_of({0x00, 0xF0, 0x10, 0x7E})},
        {"timing clock inside a track", file_of({0x00, 0xF8, 0x00, 0xFF, 0x2F, 0x00})},
        {"delta of five bytes", file_of({0x81, 0x81, 0x81, 0x81, 0x01, 0xFF, 0x2F, 0x00})},
        {"zero tempo", file_of({0x00, 0xFF, 0x51, 0x03, 0, 0, 0, 0x00, 0xFF, 0x2F, 0x00})},
        {"events after the end", file_of({0x00, 0xFF, 0x2F, 0x00, 0x00, 0x90, 60, 100})},
        {"event cut by its track", file_of({0x00, 0x90, 60})},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(sound::midi::inspect(c.bytes, &why)) << c.what;
        // A refusal must also give its reason, since callers put that text in their messages.
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

TEST(MidiWriter, PutsNoteOffsBeforeNoteOnsAtTheSameTick) {
    // A repeated key must be released before it is struck again, or the new note would be cut.
    smf::Track t;
    t.note(0, 0, 60, 100, 480);
    t.note(480, 0, 60, 100, 480);
    // The chunk starts with 8 bytes of tag and length, which the comparison skips. In the expected
    // bytes, 83 60 is the delta 3 * 128 + 96 = 480, and the 00 after the release puts the second
    // strike at that same tick.
    const Bytes chunk = t.chunk();
    // MTrk header, then: 00 90 3C 64 | 83 60 80 3C 00 | 00 90 3C 64 | ...
    const Bytes expected{0x00, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0, 0x00, 0x90, 60, 100};
    // The size is checked first because the iterators below would otherwise run past the end of a
    // short chunk.
    ASSERT_GE(chunk.size(), 8 + expected.size());
    EXPECT_EQ(Bytes(chunk.begin() + 8, chunk.begin() + 8 + static_cast<std::ptrdiff_t>(expected.size())), expected);
}

TEST(PhraseNotation, PitchNames) {
    // The octave goes with the letter, before the sharp or flat is applied: cb4 is 60 - 1 = 59,
    // not a key of octave 5 or 3, and e#4 is 64 + 1 = 65. Octave 0 starts at key 12.
    const std::pair<const char*, int> cases[] = {{"c4", 60}, {"a4", 69}, {"f#5", 78}, {"bb3", 58},
                                                 {"b4", 71}, {"cb4", 59}, {"e#4", 65}, {"c0", 12}};
    for (const auto& [name, key] : cases) EXPECT_EQ(score::pitch(name), key) << name;
    // The octave is required and is a single digit, so "c" and "c44" are both refused.
    for (const char* bad : {"h4", "c", "c#", "4", "c44", ""}) {
        EXPECT_THROW(score::pitch(bad), std::invalid_argument) << bad;
    }
}

TEST(PhraseNotation, PhraseLengthsAndBarChecks) {
    // A quarter is 480 ticks. A dot adds half (960 + 480 = 1440), three triplet notes of 160 fill
    // one quarter, e+s ties 240 to 120, and a chord moves the position on once, not once for each
    // key. In the last row the bar check falls at 480 + 1440 = 1920, a full bar of four quarters.
    const std::pair<const char*, std::uint32_t> lengths[] = {
        {"c4q", 480}, {"c4h.", 1440}, {"c4t c4t c4t", 480}, {"c4e+s", 360}, {"rw", 1920}, {"[c4 e4 g4]h", 960},
        {"c4q d4h. | e4q", 2400}};
    for (const auto& [phrase, ticks] : lengths) {
        // A new track and part for each phrase, so that positions and bar checks count from 0.
        smf::Track t;
        score::Part part(t, 0, 4);
        part.play(phrase);
        EXPECT_EQ(part.position(), ticks) << phrase;
    }
    // The first phrase fails because its bar check comes at 480, a quarter of the way through the
    // bar. The others are errors of spelling: an unknown length, a dot before another length, an
    // unclosed chord, an unknown letter.
    for (const char* bad : {"c4q |", "c4x", "c4q.q", "[c4 e4h", "zq"}) {
        smf::Track t;
        score::Part part(t, 0, 4);
        EXPECT_THROW(part.play(bad), std::invalid_argument) << bad;
    }
}

}  // namespace
