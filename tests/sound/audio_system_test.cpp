// The real audio output, through SDL's disk driver: what the game would send to the
// speakers is written to a file and measured. No video is initialised here at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "sound/audio_system.h"
#include "sound/music_channel.h"
#include "file_output.h"
#include "pipe_in_place.h"
#include "support.h"
#include "wave_writer.h"

namespace {

using namespace std::chrono_literals;
using sound_test::game_file;
using sound_test::rms;

constexpr int kRate = 44100;

// Opens the audio with the disk driver writing into a temporary file; `finish()` closes it
// and gives the samples written.
class DiskAudio : public ::testing::Test {
protected:
    sound_test::TempDir dir;
    std::string raw = dir.file("out.raw");
    std::unique_ptr<sound::AudioSystem> audio;

    void open(sound::AudioSystem::Options options = {}) {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
        audio = sound::AudioSystem::open(options);
        ASSERT_EQ(audio->driver(), "disk");
    }
    std::vector<std::int16_t> finish() {
        audio.reset();
        return sound_test::read_samples(raw);
    }
    std::string mode() {
        char reply[256] = {};
        return audio->music_device().send("status bgm mode", reply, 255) ? reply : "(failed)";
    }
};

// Polls until `done` holds, for at most five seconds; whether it held.
template <typename F>
bool eventually(F done) {
    for (int i = 0; i < 500; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return done();
}

// The loudness of the last `seconds` of the samples.
double tail(const std::vector<std::int16_t>& s, double seconds) {
    const auto n = static_cast<std::size_t>(seconds * kRate) * 2;
    return rms(s, s.size() > n ? s.size() - n : 0, n);
}

TEST_F(DiskAudio, EveryPieceSounds) {
    if (!sound_test::soundfont_installed()) GTEST_SKIP() << "no General MIDI soundfont installed";
    for (const char* file : {"sekuyado.mid", "unhappy.mid", "clear.mid", "help.mid"}) {
        SCOPED_TRACE(file);
        open();
        sound::MusicChannel channel(audio->music_device());
        channel.playmusic(game_file(file));
        EXPECT_EQ(mode(), "playing");
        std::this_thread::sleep_for(1200ms);
        channel.stopmusic();
        const auto samples = finish();
        ASSERT_GT(samples.size(), static_cast<std::size_t>(kRate));
        EXPECT_GT(rms(samples), 0.02);
    }
}

TEST_F(DiskAudio, EveryEffectSoundsAndAMissingOneBeeps) {
    // A pipe in a wave's place is as good as a missing wave, and is not waited on.
    const test_support::PipeInPlace pipe(dir.path() / "pipe.wav");
    ASSERT_TRUE(pipe.made());
    for (const std::string& file : {game_file("ketei.wav"), game_file("kesi.wav"), game_file("can.wav"),
                                   dir.file("missing.wav"), dir.file("pipe.wav")}) {
        SCOPED_TRACE(file);
        open();
        audio->effects().playwave(file);
        EXPECT_FALSE(pipe.had_to_unblock()) << "the effect waited on the pipe";
        std::this_thread::sleep_for(400ms);
        const auto samples = finish();
        ASSERT_FALSE(samples.empty());
        // Find the loudest 20 ms: an effect is short, so the whole file's level says little.
        double loudest = 0.0;
        const std::size_t window = kRate / 50 * 2;
        for (std::size_t at = 0; at + window <= samples.size(); at += window / 2) {
            loudest = std::max(loudest, rms(samples, at, window));
        }
        EXPECT_GT(loudest, 0.05);
    }
}

TEST_F(DiskAudio, ANewEffectCutsOffTheOneStillSounding) {
    // A two-second tone, and a click played over it 150 ms in.
    std::vector<float> tone(2 * kRate);
    for (std::size_t i = 0; i < tone.size(); ++i) {
        tone[i] = 0.5f * static_cast<float>(std::sin(static_cast<double>(i) * 2.0 * std::numbers::pi * 440.0 / kRate));
    }
    const std::string long_one = dir.file("tone.wav");
    ASSERT_TRUE(assets::save_file(long_one, wave::encode(tone, kRate)));
    open();
    audio->effects().playwave(long_one);
    std::this_thread::sleep_for(150ms);
    audio->effects().playwave(game_file("ketei.wav"));
    std::this_thread::sleep_for(700ms);
    const auto samples = finish();
    EXPECT_GT(rms(samples, 0, kRate / 20 * 2), 0.1);  // the tone was playing
    EXPECT_LT(tail(samples, 0.3), 0.001);              // and stopped long before its end
}

TEST_F(DiskAudio, EffectsLeaveTheMusicPlaying) {
    if (!sound_test::soundfont_installed()) GTEST_SKIP() << "no General MIDI soundfont installed";
    open();
    sound::MusicChannel channel(audio->music_device());
    channel.playmusic(game_file("sekuyado.mid"));
    std::this_thread::sleep_for(300ms);
    for (const char* effect : {"ketei.wav", "kesi.wav", "can.wav"}) audio->effects().playwave(game_file(effect));
    std::this_thread::sleep_for(900ms);
    EXPECT_EQ(mode(), "playing");
    const auto samples = finish();
    EXPECT_GT(tail(samples, 0.3), 0.01);  // the effects are over; the music goes on
}

TEST_F(DiskAudio, WithoutTheSoundfontMusicFailsQuietlyAndEffectsStillPlay) {
    open({dir.file("no-such.sf2")});
    sound::MusicChannel channel(audio->music_device());
    channel.playmusic(game_file("sekuyado.mid"));
    EXPECT_EQ(mode(), "(failed)");
    channel.loop_tick();
    channel.stopmusic();
    audio->effects().playwave(game_file("kesi.wav"));
    std::this_thread::sleep_for(300ms);
    const auto samples = finish();
    EXPECT_GT(rms(samples), 0.01);
}

TEST_F(DiskAudio, AnEffectAfterTheDeviceClosedIsHeardFromItsFirstSample) {
    open({sound::AudioSystem::kDefaultSoundfont, 100ms});
    audio->effects().playwave(game_file("kesi.wav"));
    ASSERT_TRUE(eventually([&] { return !audio->device_open(); }));
    // Opening the device again starts its output file afresh: it holds only what follows.
    audio->effects().playwave(game_file("ketei.wav"));
    EXPECT_TRUE(audio->device_open());
    std::this_thread::sleep_for(400ms);
    const auto out = finish();

    // The effect as it is in its file (16-bit mono at the output's rate), on both channels.
    const auto bytes = sound_test::read_bytes(game_file("ketei.wav"));
    ASSERT_GT(bytes.size(), 44u);
    std::vector<std::int16_t> effect;
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
        const auto v = static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8));
        effect.insert(effect.end(), {v, v});
    }
    const auto first_sound = [](const std::vector<std::int16_t>& s) {
        return std::find_if(s.begin(), s.end(), [](std::int16_t v) { return std::abs(v) > 2; }) - s.begin();
    };
    const auto at = static_cast<std::size_t>(first_sound(out));
    const auto from = static_cast<std::size_t>(first_sound(effect));
    const std::size_t compared = std::min<std::size_t>(kRate / 10 * 2, effect.size() - from);
    ASSERT_GE(out.size(), at + compared);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < compared; ++i) differing += std::abs(out[at + i] - effect[from + i]) > 2;
    EXPECT_EQ(differing, 0u) << "the output does not begin where the effect begins";
}

TEST(AudioIdle, TheDeviceIsClosedWhileNothingSoundsAndAStoppedPieceStillSaysSo) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto audio = sound::AudioSystem::open({sound::AudioSystem::kDefaultSoundfont, 100ms});
    EXPECT_TRUE(audio->device_open());
    EXPECT_TRUE(eventually([&] { return !audio->device_open(); })) << "opened for nothing";
    audio->effects().playwave(game_file("ketei.wav"));
    EXPECT_TRUE(audio->device_open());
    EXPECT_TRUE(eventually([&] { return !audio->device_open(); })) << "after the effect's last sample";
    audio->effects().playwave("missing.wav");
    EXPECT_TRUE(audio->device_open());
    EXPECT_TRUE(eventually([&] { return !audio->device_open(); })) << "after the beep";

    if (!sound_test::soundfont_installed()) GTEST_SKIP() << "no General MIDI soundfont installed";
    sound_test::TempDir dir;
    const std::string piece = dir.file("short.mid");
    sound_test::write_bytes(piece, sound_test::test_piece(0.1, 0.3));
    const auto mode = [&] {
        char reply[256] = {};
        return std::string(audio->music_device().send("status bgm mode", reply, 255) ? reply : "(failed)");
    };
    sound::MusicChannel channel(audio->music_device());
    // Played once, with the loop off: open while it plays, closed after its end.
    channel.playmusic(piece);
    EXPECT_TRUE(audio->device_open());
    EXPECT_EQ(mode(), "playing");
    EXPECT_TRUE(eventually([&] { return !audio->device_open(); })) << "after the piece's end";
    EXPECT_EQ(mode(), "stopped");
    // The loop's tick finds it stopped and starts it again, on an open device.
    channel.loop_tick();
    EXPECT_TRUE(audio->device_open());
    EXPECT_EQ(mode(), "playing");
    channel.stopmusic();
    EXPECT_TRUE(eventually([&] { return !audio->device_open(); })) << "after stop bgm and close bgm";
    // "stop bgm" alone pauses the piece; "play bgm" goes on with it, on an open device.
    channel.playmusic(piece);
    audio->music_device().send("stop bgm", nullptr, 0);
    EXPECT_TRUE(eventually([&] { return !audio->device_open(); })) << "after stop bgm";
    EXPECT_EQ(mode(), "stopped");
    audio->music_device().send("play bgm", nullptr, 0);
    EXPECT_TRUE(audio->device_open());
    EXPECT_EQ(mode(), "playing");
}

TEST(AudioFallback, WithoutAnyDeviceTheDummyDriverKeepsTheMusicsClock) {
    if (!sound_test::soundfont_installed()) GTEST_SKIP() << "no General MIDI soundfont installed";
    sound_test::TempDir dir;
    const std::string piece = dir.file("short.mid");
    sound_test::write_bytes(piece, sound_test::test_piece(0.1, 0.3));
    // Two ways a machine can lack sound: no driver starts at all, or one starts and its
    // device cannot be opened (here: the disk driver with a file it cannot create).
    const std::pair<const char*, std::string> machines[] = {
        {"no-such-driver", ""},
        {"disk", dir.file("no-such-folder/out.raw")},
    };
    for (const auto& [driver, file] : machines) {
        SCOPED_TRACE(driver);
        setenv("SDL_AUDIODRIVER", driver, 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        auto audio = sound::AudioSystem::open();
        EXPECT_EQ(audio->driver(), "dummy");
        sound::MusicChannel channel(audio->music_device());
        channel.playmusic(piece);
        char reply[256] = {};
        ASSERT_TRUE(audio->music_device().send("status bgm mode", reply, 255));
        EXPECT_STREQ(reply, "playing");
        // The piece is 0.3 s long; the dummy driver's clock runs on, so it comes to its end.
        bool ended = false;
        for (int i = 0; i < 100 && !ended; ++i) {
            std::this_thread::sleep_for(50ms);
            ASSERT_TRUE(audio->music_device().send("status bgm mode", reply, 255));
            ended = std::string(reply) == "stopped";
        }
        EXPECT_TRUE(ended);
        audio->effects().playwave("missing.wav");  // plays into nothing, without harm
    }
}

TEST(AudioFallback, ADeviceThatWillNotOpenAgainAfterAQuietSpellGivesWayToTheDummyDriver) {
    if (!sound_test::soundfont_installed()) GTEST_SKIP() << "no General MIDI soundfont installed";
    sound_test::TempDir dir;
    const std::string piece = dir.file("short.mid");
    sound_test::write_bytes(piece, sound_test::test_piece(0.1, 0.3));
    const auto folder = dir.path() / "output";
    std::filesystem::create_directory(folder);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (folder / "out.raw").c_str(), 1);
    auto audio = sound::AudioSystem::open({sound::AudioSystem::kDefaultSoundfont, 100ms});
    ASSERT_EQ(audio->driver(), "disk");
    ASSERT_TRUE(eventually([&] { return !audio->device_open(); }));
    std::filesystem::remove_all(folder);  // as a sound server that went away meanwhile
    sound::MusicChannel channel(audio->music_device());
    channel.playmusic(piece);
    const auto mode = [&] {
        char reply[256] = {};
        return std::string(audio->music_device().send("status bgm mode", reply, 255) ? reply : "(failed)");
    };
    EXPECT_EQ(mode(), "playing");
    EXPECT_TRUE(eventually([&] { return mode() == "stopped"; })) << "the piece's clock stood still";
    EXPECT_EQ(audio->driver(), "dummy");
}

TEST(AudioFallback, ASecondSystemWhileOneIsOpenIsSilentAndHarmless) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto first = sound::AudioSystem::open();
    auto second = sound::AudioSystem::open();
    EXPECT_EQ(second->driver(), "");
    EXPECT_FALSE(second->music_device().send("open \"" + game_file("help.mid") + "\" alias bgm", nullptr, 0));
    second->effects().playwave(game_file("ketei.wav"));
    second.reset();
    EXPECT_EQ(first->driver(), "dummy");
}

}  // namespace
