// The real sequencer behind the command device, driven by rendering its audio by hand: the
// audio clock is the number of samples rendered, so these checks do not depend on how fast
// the machine runs.
#include <gtest/gtest.h>

#include <optional>

#include "sound/fluid_engine.h"
#include "sound/music_channel.h"
#include "sound/recording.h"
#include "sound/sequencer_device.h"
#include "pipe_in_place.h"
#include "support.h"

namespace {

using sound_test::rms;

constexpr int kRate = 44100;
constexpr int kBlock = kRate / 100;  // 10 ms
constexpr std::size_t kBlockSamples = 2 * kBlock;

class FluidEngineTest : public ::testing::Test {
protected:
    sound_test::TempDir dir;
    sound::FluidEngine engine;
    sound::SequencerDevice device{engine};
    sound::RecordingDevice recorder{device};
    sound::MusicChannel channel{recorder};
    std::vector<std::int16_t> audio;  // everything rendered so far

    void SetUp() override {
        if (!sound_test::soundfont_installed()) GTEST_SKIP() << "no General MIDI soundfont installed";
        engine.begin_loading(sound::FluidEngine::kDefaultSoundfont, kRate);
    }

    std::string piece(double note_seconds, double length_seconds) {
        const std::string path = dir.file("piece.mid");
        sound_test::write_bytes(path, sound_test::test_piece(note_seconds, length_seconds));
        return path;
    }

    void render_blocks(int blocks) {
        std::vector<std::int16_t> block(kBlockSamples);
        for (int i = 0; i < blocks; ++i) {
            engine.render(block.data(), kBlock);
            audio.insert(audio.end(), block.begin(), block.end());
        }
    }
    double seconds_rendered() const { return static_cast<double>(audio.size()) / (2.0 * kRate); }
    // Loudness between two times, in seconds of audio.
    double loudness(double from, double to) const {
        const auto first = static_cast<std::size_t>(from * kRate) * 2;
        const auto last = static_cast<std::size_t>(to * kRate) * 2;
        return rms(audio, first, last - first);
    }
    std::string mode() {
        char reply[256] = {};
        return device.send("status bgm mode", reply, 255) ? reply : "(failed)";
    }
    // Renders `seconds` of audio and runs the music loop every 100 ms of it, as Timer2 would.
    // Gives the times at which the loop sent "play bgm from 0".
    std::vector<double> run_loop(double seconds) {
        std::vector<double> restarts;
        const int ticks = static_cast<int>(seconds * 10 + 0.5);
        for (int t = 0; t < ticks; ++t) {
            render_blocks(10);
            recorder.clear();
            channel.loop_tick();
            if (recorder.commands().size() == 2) restarts.push_back(seconds_rendered());
        }
        return restarts;
    }
};

TEST_F(FluidEngineTest, ThePieceStartsAgainFromItsBeginningWithinOneTickOfItsEnd) {
    // A 1 s piece whose only note sounds during its first 0.1 s.
    channel.playmusic(piece(0.1, 1.0));
    ASSERT_EQ(mode(), "playing");
    const auto restarts = run_loop(2.5);
    ASSERT_GE(restarts.size(), 2u);
    // Seen stopped at the first tick at or after the end, and so on each time round.
    EXPECT_GE(restarts[0], 1.0 - 1e-9);
    EXPECT_LE(restarts[0], 1.1 + 1e-9);
    EXPECT_GE(restarts[1] - restarts[0], 1.0 - 1e-9);
    EXPECT_LE(restarts[1] - restarts[0], 1.1 + 1e-9);

    // The note is heard again right after the restart: it played from the beginning.
    const double first = loudness(0.0, 0.1);
    const double before = loudness(restarts[0] - 0.1, restarts[0]);
    const double after = loudness(restarts[0], restarts[0] + 0.1);
    EXPECT_GT(first, 0.01);
    EXPECT_LT(before, first * 0.1);
    EXPECT_GT(after, first * 0.5);
}

TEST_F(FluidEngineTest, WithoutTheLoopThePieceStaysStoppedAndSilent) {
    channel.playmusic(piece(0.1, 1.0));
    render_blocks(250);  // 2.5 s, no ticks
    EXPECT_EQ(mode(), "stopped");
    EXPECT_GT(loudness(0.0, 0.1), 0.01);
    EXPECT_LT(loudness(2.0, 2.5), 0.001);
}

TEST_F(FluidEngineTest, PlayFromZeroInTheMiddleStartsOver) {
    channel.playmusic(piece(0.1, 1.0));
    render_blocks(60);
    ASSERT_TRUE(device.send("play bgm from 0", nullptr, 0));
    const double restarted = seconds_rendered();
    render_blocks(10);
    EXPECT_GT(loudness(restarted, restarted + 0.1), 0.01);
    // The end now comes a whole piece later, not 0.4 s later.
    while (mode() == "playing" && seconds_rendered() < 5.0) render_blocks(1);
    EXPECT_NEAR(seconds_rendered() - restarted, 1.0, 0.03);
}

TEST_F(FluidEngineTest, StopKeepsThePlaceAndPlayGoesOnFromIt) {
    channel.playmusic(piece(0.1, 1.0));
    render_blocks(30);
    ASSERT_TRUE(device.send("stop bgm", nullptr, 0));
    EXPECT_EQ(mode(), "stopped");
    render_blocks(100);  // a long pause changes nothing
    EXPECT_EQ(mode(), "stopped");
    ASSERT_TRUE(device.send("play bgm", nullptr, 0));
    const double resumed = seconds_rendered();
    while (mode() == "playing" && seconds_rendered() < 5.0) render_blocks(1);
    EXPECT_NEAR(seconds_rendered() - resumed, 0.7, 0.03);
}

TEST_F(FluidEngineTest, CloseSilencesTheMusic) {
    channel.playmusic(piece(2.0, 3.0));
    render_blocks(30);
    ASSERT_GT(loudness(0.1, 0.3), 0.01);
    channel.stopmusic();
    EXPECT_EQ(mode(), "(failed)");
    render_blocks(150);
    EXPECT_LT(loudness(seconds_rendered() - 0.5, seconds_rendered()), 0.001);
}

TEST_F(FluidEngineTest, AMissingOrBrokenFileFailsToOpenAndLeavesSilence) {
    const std::string good = piece(0.1, 1.0);
    const auto bytes = sound_test::read_bytes(good);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> content;
        enum { Missing, Written, Pipe } what;
    };
    const Case cases[] = {
        {"missing.mid", {}, Case::Missing},
        {"empty.mid", {}, Case::Written},
        {"text.mid", {'h', 'e', 'l', 'l', 'o', '\n'}, Case::Written},
        {"half.mid", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2)), Case::Written},
        {"pipe.mid", {}, Case::Pipe},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file(c.name);
        if (c.what == Case::Written) sound_test::write_bytes(path, c.content);
        std::optional<test_support::PipeInPlace> pipe;
        if (c.what == Case::Pipe) {
            ASSERT_TRUE(pipe.emplace(path).made());
        }
        recorder.clear();
        channel.playmusic(path);
        EXPECT_FALSE(pipe && pipe->had_to_unblock()) << c.name << ": the open waited on the pipe";
        ASSERT_EQ(recorder.sent().size(), 2u);
        EXPECT_FALSE(recorder.sent()[0].result) << c.name << ": open";
        EXPECT_FALSE(recorder.sent()[1].result) << c.name << ": play";
        EXPECT_EQ(mode(), "(failed)") << c.name;
    }
    render_blocks(20);
    EXPECT_LT(loudness(0.0, 0.2), 0.001);
    // The channel still works for a good file afterwards.
    channel.playmusic(good);
    EXPECT_EQ(mode(), "playing");
}

TEST(FluidEngineWithoutSoundfont, OpenFailsAndTheGameGoesOn) {
    sound_test::TempDir dir;
    const std::string path = dir.file("piece.mid");
    sound_test::write_bytes(path, sound_test::test_piece(0.1, 1.0));
    {
        sound::FluidEngine engine;
        engine.begin_loading(dir.file("no-such.sf2"), kRate);
        EXPECT_FALSE(engine.wait_ready());
        sound::SequencerDevice device(engine);
        EXPECT_FALSE(device.send("open \"" + path + "\" alias bgm", nullptr, 0));
        std::vector<std::int16_t> block(kBlockSamples, 1234);
        engine.render(block.data(), kBlock);
        EXPECT_EQ(rms(block), 0.0);
    }
    {
        // A pipe in the soundfont's place is no soundfont, and is not waited on.
        const test_support::PipeInPlace pipe(dir.path() / "pipe.sf2");
        ASSERT_TRUE(pipe.made());
        sound::FluidEngine engine;
        engine.begin_loading(dir.file("pipe.sf2"), kRate);
        EXPECT_FALSE(engine.wait_ready());
        EXPECT_FALSE(pipe.had_to_unblock()) << "the soundfont's loader waited on the pipe";
    }
    {
        // Never started (no audio output at all): nothing to wait for, nothing plays.
        sound::FluidEngine engine;
        sound::SequencerDevice device(engine);
        EXPECT_FALSE(device.send("open \"" + path + "\" alias bgm", nullptr, 0));
    }
}

}  // namespace
