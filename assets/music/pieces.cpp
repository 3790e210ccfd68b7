#include "pieces.h"

#include <string_view>

#include "score.h"
#include "smf_writer.h"

namespace pieces {
namespace {

using score::Part;
using score::pitches;

// General MIDI programs (numbered from 0) and percussion keys.
namespace gm {
constexpr int kPiano = 0;
constexpr int kGlockenspiel = 9;
constexpr int kMusicBox = 10;
constexpr int kCello = 42;
constexpr int kPizzicato = 45;
constexpr int kHarp = 46;
constexpr int kTimpani = 47;
constexpr int kStrings = 48;
constexpr int kSlowStrings = 49;
constexpr int kTrumpet = 56;
constexpr int kBrass = 61;
constexpr int kFlute = 73;
constexpr int kShakuhachi = 77;
constexpr int kKoto = 107;

constexpr int kKick = 36;
constexpr int kSnare = 38;
constexpr int kLowFloorTom = 41;
constexpr int kCrash = 49;
constexpr int kOpenTriangle = 81;
constexpr int kLowWoodBlock = 77;
constexpr int kShaker = 82;
}  // namespace gm

constexpr int kDrums = 9;

// A conductor track: name, tempo, metre, and the length of the whole piece.
smf::Track conductor(const char* name, double bpm, int beats_per_bar, int bars) {
    smf::Track t(name);
    t.tempo(0, bpm);
    t.time_signature(0, beats_per_bar, 2);
    t.end_at(static_cast<std::uint32_t>(bars * beats_per_bar * score::kTicksPerQuarter));
    return t;
}

std::vector<std::uint8_t> finish(std::vector<smf::Track>& tracks) {
    // Every track ends with the conductor, so the piece loops on its bar line.
    const std::uint32_t end = tracks.front().last_tick();
    for (smf::Track& t : tracks) t.end_at(end);
    return smf::write(tracks, score::kTicksPerQuarter);
}

// Broken chords in eighths over the notes of `arp` (low to high), one bar.
void arpeggio_bar(Part& part, const std::vector<int>& arp, const int (&shape)[8], int velocity, int transpose = 0) {
    for (int i = 0; i < 8; ++i) {
        const int v = velocity - (i % 2 == 0 ? 0 : 8);
        part.chord({arp[static_cast<std::size_t>(shape[i])] + transpose}, 0.5, v);
    }
}

}  // namespace

// Sekuyado: a calm D major pentatonic piece for koto, shakuhachi, harp, strings, piano and
// soft percussion; 20 bars at 80 beats a minute make one minute, and it flows back into
// its own start.
std::vector<std::uint8_t> game_music() {
    constexpr int kBars = 20;
    std::vector<smf::Track> tracks;
    tracks.push_back(conductor("Sekuyado", 80.0, 4, kBars));
    for (int i = 0; i < 6; ++i) tracks.emplace_back();
    smf::Track& koto_t = tracks[1];
    smf::Track& shaku_t = tracks[2];
    smf::Track& harp_t = tracks[3];
    smf::Track& pad_t = tracks[4];
    smf::Track& bass_t = tracks[5];
    smf::Track& drum_t = tracks[6];
    score::setup_channel(koto_t, 0, gm::kKoto, 127, 44, 72);
    score::setup_channel(shaku_t, 1, gm::kShakuhachi, 118, 70, 80, 20);
    score::setup_channel(harp_t, 2, gm::kHarp, 110, 86, 70);
    score::setup_channel(pad_t, 3, gm::kSlowStrings, 96, 64, 90, 30);
    score::setup_channel(bass_t, 4, gm::kPiano, 100, 58, 60);
    score::setup_channel(drum_t, kDrums, 0, 104, 70, 50);

    // One chord a bar: its string voicing and its notes for broken chords.
    struct Chord {
        const char* pad;
        const char* arp;
        const char* bass;  // root, fifth
    };
    const Chord D{"d3 a3 e4 f#4", "d3 a3 d4 e4 f#4 a4", "d2 a2"};
    const Chord Asus{"a2 e3 d4 e4", "a2 e3 a3 d4 e4 a4", "a2 e2"};
    const Chord A{"a2 e3 a3 c#4", "a2 e3 a3 c#4 e4 a4", "a2 e2"};
    const Chord Bm{"b2 f#3 b3 d4", "b2 f#3 b3 d4 f#4 b4", "b1 f#2"};
    const Chord G{"g2 d3 a3 b3", "g2 d3 g3 a3 b3 d4", "g1 d2"};
    const Chord Em7{"e3 b3 d4 g4", "e3 b3 d4 e4 g4 b4", "e2 b1"};
    const Chord Fsm{"f#2 c#3 a3 e4", "f#2 c#3 f#3 a3 c#4 e4", "f#2 c#2"};
    const Chord* bars[kBars] = {&D,  &Asus, &D, &Bm, &G, &A, &D, &Bm, &Em7, &Asus,
                                &G,  &A,    &Fsm, &Bm, &G, &A, &Bm, &A, &G, &Asus};

    Part pad(pad_t, 3, 4);
    Part harp(harp_t, 2, 4);
    Part koto(koto_t, 0, 4);
    Part bass(bass_t, 4, 4);
    const int rise[8] = {0, 1, 2, 3, 5, 3, 2, 1};
    const int wave[8] = {2, 3, 4, 5, 4, 3, 2, 1};
    for (int b = 0; b < kBars; ++b) {
        const Chord& c = *bars[b];
        pad.at_bar(b).chord(pitches(c.pad), 4.0, b < 2 || b >= 18 ? 38 : 46);
        const auto arp = pitches(c.arp);
        const bool b_section = b >= 10 && b < 18;
        if (b_section) {
            // The koto takes over the broken chords while the shakuhachi sings.
            koto.at_bar(b);
            arpeggio_bar(koto, arp, wave, 60, 12);
        } else {
            harp.at_bar(b);
            arpeggio_bar(harp, arp, rise, b < 2 ? 58 : 66);
        }
        const auto low = pitches(c.bass);
        if (b >= 2 && b < 18) {
            bass.at_bar(b).chord({low[0]}, 2.0, 48).chord({low[1] + (low[1] < low[0] ? 12 : 0)}, 2.0, 40);
        } else {
            bass.at_bar(b).chord({low[0]}, 4.0, 40);
        }
    }

    // The koto's tune: a short call in the introduction, the first strain, and the close.
    koto.legato(0.98).at_bar(0).play(
        "v80 rh f#5e e5e d5q | e5h. rq |"
        " v96 f#5h e5q d5q | b4h. a4q | d5q e5q f#5q a5q | b5h a5h |"
        " f#5q. e5e d5q e5q | f#5h b4h | e5q d5q b4q a4q | d5h. rq |");
    koto.at_bar(18).play("v88 b4q d5q e5h | d5h. rq |");

    // The shakuhachi's second strain.
    Part shaku(shaku_t, 1, 4);
    shaku.legato(0.96).at_bar(10).play(
        "v100 b5h a5q f#5q | e5h. f#5e e5e | f#5q a5q b5q a5q | f#5w |"
        " d6h b5q a5q | b5q. a5e e5h | f#5q e5q d5q b4q | a4h. rq |");
    for (int b = 10; b < 18; ++b) {
        // A gentle swell of breath through each bar.
        const std::uint32_t at = static_cast<std::uint32_t>(b) * pad.bar_ticks();
        shaku_t.control(at, 1, 11, 96);
        shaku_t.control(at + score::beats(1), 1, 11, 112);
        shaku_t.control(at + score::beats(2), 1, 11, 122);
        shaku_t.control(at + score::beats(3.5), 1, 11, 104);
    }

    // Soft percussion under the two strains: a low drum, a shaker and a wood block.
    Part drums(drum_t, kDrums, 4);
    drums.legato(0.5);
    const int shaker_v[8] = {34, 20, 28, 20, 32, 20, 28, 22};
    for (int b = 2; b < 18; ++b) {
        const std::uint32_t bar = static_cast<std::uint32_t>(b) * pad.bar_ticks();
        drum_t.note(bar, kDrums, gm::kLowFloorTom, b % 4 == 2 ? 52 : 40, 120);
        if (b % 2 == 1) drum_t.note(bar + score::beats(2.5), kDrums, gm::kLowFloorTom, 30, 120);
        for (int e = 0; e < 8; ++e) {
            drum_t.note(bar + score::beats(0.5 * e), kDrums, gm::kShaker, shaker_v[e], 60);
        }
        drum_t.note(bar + score::beats(3), kDrums, gm::kLowWoodBlock, 30, 60);
        if (b % 4 == 1) drum_t.note(bar + score::beats(3.5), kDrums, gm::kLowWoodBlock, 24, 60);
    }
    for (int b : {2, 10, 18}) {
        drum_t.note(static_cast<std::uint32_t>(b) * pad.bar_ticks(), kDrums, gm::kOpenTriangle, 40, 240);
    }
    return finish(tracks);
}

// Game over: four slow bars in A minor on piano, strings and cello, a falling line that
// settles on the tonic, then a bar of silence before it comes round again.
std::vector<std::uint8_t> game_over_music() {
    constexpr int kBars = 5;
    std::vector<smf::Track> tracks;
    tracks.push_back(conductor("Game over", 63.0, 4, kBars));
    // Holding back into the last chord.
    tracks[0].tempo(score::beats(14), 56.0);
    for (int i = 0; i < 3; ++i) tracks.emplace_back();
    score::setup_channel(tracks[1], 0, gm::kPiano, 127, 60, 70);
    score::setup_channel(tracks[2], 1, gm::kSlowStrings, 104, 70, 90);
    score::setup_channel(tracks[3], 2, gm::kCello, 108, 54, 70);

    Part right(tracks[1], 0, 4);
    right.legato(1.0).play("v88 e5h d5q c5q | c5q b4q a4h | f4q a4q g#4h | v78 a4w | rw |");
    Part left(tracks[1], 0, 4);
    left.legato(1.0).play(
        "v60 a2e e3e a3e c4e e4e c4e a3e e3e | f2e c3e f3e a3e c4e a3e f3e c3e |"
        " d3e a3e d4e f4e e2e b2e e3e g#3e | a2e e3e a3e c4e [a3 c4 e4]h | rw |");
    Part strings(tracks[2], 1, 4);
    strings.legato(1.0)
        .chord(pitches("a3 c4 e4"), 4, 44)
        .chord(pitches("f3 a3 c4"), 4, 46)
        .chord(pitches("d4 f4 a4"), 2, 50)
        .chord(pitches("e3 g#3 b3 d4"), 2, 50)
        .chord(pitches("a3 c4 e4"), 4, 40);
    Part cello(tracks[3], 2, 4);
    cello.legato(1.0).play("v68 a2w | f2w | d2h e2h | a1w | rw |");
    return finish(tracks);
}

// Board cleared: a fanfare in D major for trumpet and brass over timpani, strings and drums,
// eight bars and one to ring out, about seventeen seconds.
std::vector<std::uint8_t> clear_music() {
    constexpr int kBars = 9;
    std::vector<smf::Track> tracks;
    tracks.push_back(conductor("Cleared", 126.0, 4, kBars));
    for (int i = 0; i < 6; ++i) tracks.emplace_back();
    score::setup_channel(tracks[1], 0, gm::kTrumpet, 96, 64, 60);
    score::setup_channel(tracks[2], 1, gm::kBrass, 76, 50, 60);
    score::setup_channel(tracks[3], 2, gm::kStrings, 72, 80, 70);
    score::setup_channel(tracks[4], 3, gm::kTimpani, 80, 60, 50);
    score::setup_channel(tracks[5], 4, gm::kGlockenspiel, 64, 90, 70);
    score::setup_channel(tracks[6], kDrums, 0, 72, 64, 40);

    const char* tune =
        "v100 d5t d5t d5t a5h f#5e a5e | d6h. a5q | b5q a5q g5q f#5q | e5h. a5q |"
        " d5t d5t d5t a5h f#5e a5e | b5q c#6q d6h | e6q. d6e c#6q a5q | v110 d6w | rw |";
    Part trumpet(tracks[1], 0, 4);
    trumpet.legato(0.9).play(tune);
    Part glock(tracks[5], 4, 4);
    glock.at_bar(4).play(
        "v64 d6t d6t d6t a6h f#6e a6e | b6q c#7q d7h | e7q. d7e c#7q a6q | d7w | rw |");

    // Brass chords on the half bars.
    const char* halves[16] = {"d4 f#4 a4", "d4 f#4 a4",   "d4 f#4 a4",   "f#4 a4 d5",    // D
                              "d4 g4 b4",  "d4 f#4 a4",   "c#4 e4 a4",   "c#4 e4 a4",    // G D A
                              "d4 f#4 a4", "d4 f#4 a4",   "d4 g4 b4",    "d4 f#4 a4",    // D G D
                              "e4 g4 b4 d5", "c#4 e4 g4 a4", "d4 f#4 a4 d5", "d4 f#4 a4 d5"};  // Em7 A7 D
    Part brass(tracks[2], 1, 4);
    for (int h = 0; h < 16; ++h) brass.chord(pitches(halves[h]), 2.0, h % 2 == 0 ? 84 : 74);
    brass.chord(pitches("d4 f#4 a4 d5"), 2.0, 70);

    // Strings: held chords, and scales rising into bars 5 and 8.
    Part strings(tracks[3], 2, 4);
    strings.legato(1.0)
        .chord(pitches("d3 a3 d4"), 8, 64)
        .chord(pitches("g3 b3 d4"), 2, 64)
        .chord(pitches("f#3 a3 d4"), 2, 64)
        .play("v70 a3s b3s c#4s d4s e4s f#4s g#4s a4s b4s c#5s d5s e5s f#5s g#5s a5s b5s |")
        .chord(pitches("d4 f#4 a4"), 4, 66)
        .chord(pitches("g3 b3 d4"), 2, 66)
        .chord(pitches("f#3 a3 d4"), 2, 66)
        .play("v74 d4s e4s f#4s g4s a4s b4s c#5s d5s e5s f#5s g5s a5s b5s c#6s d6s e6s |")
        .chord(pitches("d3 a3 d4 f#4 a4 d5"), 6, 72);

    // Timpani on the downbeats, a roll into the last bar.
    Part timp(tracks[4], 3, 4);
    timp.legato(0.8).play(
        "v90 d3q rq a2q rq | d3q rq a2q rq | g2q rq d3q rq | a2q rq a2q a2q |"
        " d3q rq a2q rq | g2q rq d3q rq | e3q rq a2e a2e a2e a2e | v100 d3h d3h | rw |");

    const std::uint32_t bar = 4 * score::kTicksPerQuarter;
    smf::Track& drums = tracks[6];
    for (int b : {0, 4, 7}) drums.note(static_cast<std::uint32_t>(b) * bar, kDrums, gm::kCrash, 100, 480);
    for (int b = 0; b < 7; ++b) {
        const std::uint32_t at = static_cast<std::uint32_t>(b) * bar;
        drums.note(at, kDrums, gm::kKick, 96, 120);
        drums.note(at + score::beats(2), kDrums, gm::kKick, 84, 120);
        if (b > 0) {
            drums.note(at + score::beats(1), kDrums, gm::kSnare, 58, 120);
            if (b < 6) drums.note(at + score::beats(3), kDrums, gm::kSnare, 62, 120);  // bar 7: the roll
        }
    }
    // A snare roll through the last beat before the final chord.
    for (int s = 0; s < 8; ++s) {
        drums.note(6 * bar + score::beats(3.0 + s / 8.0), kDrums, gm::kSnare, 50 + 7 * s, 30);
    }
    drums.note(7 * bar, kDrums, gm::kKick, 110, 240);
    return finish(tracks);
}

// Help: a light waltz in F major, a music box over pizzicato strings with a flute joining in
// the second half; 16 bars at 100 beats a minute, about half a minute.
std::vector<std::uint8_t> help_music() {
    constexpr int kBars = 16;
    std::vector<smf::Track> tracks;
    tracks.push_back(conductor("Help", 100.0, 3, kBars));
    for (int i = 0; i < 3; ++i) tracks.emplace_back();
    score::setup_channel(tracks[1], 0, gm::kMusicBox, 127, 70, 70);
    score::setup_channel(tracks[2], 1, gm::kPizzicato, 116, 52, 60);
    score::setup_channel(tracks[3], 2, gm::kFlute, 100, 80, 80, 20);

    Part box(tracks[1], 0, 3);
    box.legato(0.95).play(
        "v96 c5q f5q a5q | g5h e5q | f5q d5q a4q | d5h. |"
        " c5q f5q a5q | bb5q a5q g5q | e5h g5q | f5h. |"
        " f5q d5q f5q | e5q g5q c6q | c6q a5q e5q | f5h. |"
        " d5q g5q bb5q | a5q g5q e5q | f5h. | g5q e5q bb4q |");

    // Oom-pah-pah: the root on the first beat, the chord on the other two.
    struct Bar {
        const char* root;
        const char* chord;
    };
    const Bar bars[kBars] = {{"f2", "a3 c4"},  {"c3", "g3 e4"},  {"d3", "a3 f4"},  {"bb2", "d4 f4"},
                             {"f2", "a3 c4"},  {"g2", "bb3 d4"}, {"c3", "g3 e4"},  {"f2", "a3 c4"},
                             {"bb2", "d4 f4"}, {"c3", "g3 e4"},  {"a2", "c4 e4"},  {"d3", "a3 f4"},
                             {"g2", "bb3 d4"}, {"c3", "g3 e4"},  {"f2", "a3 c4"},  {"c3", "bb3 e4"}};
    Part pizz(tracks[2], 1, 3);
    for (const Bar& b : bars) {
        pizz.chord({score::pitch(b.root)}, 1.0, 84);
        pizz.chord(pitches(b.chord), 1.0, 66);
        pizz.chord(pitches(b.chord), 1.0, 62);
    }

    Part flute(tracks[3], 2, 3);
    flute.legato(0.97).at_bar(8).play("v72 d5h. | e5h. | c5h. | d5h. | bb4h. | c5h. | a4h. | bb4h. |");
    return finish(tracks);
}

}  // namespace pieces
