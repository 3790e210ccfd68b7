// The audio output that is closed while nothing sounds, on a stand-in device and the test's
// own clock.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "sound/quiet_closer.h"

namespace {

using namespace std::chrono_literals;
using Clock = sound::QuietCloser::Clock;

// Records opens and closes in the order they come, and tests push their own "begin" entries into
// the same log, so one comparison proves that the output was open before the sound began. The flag
// and the counter are atomic because the watcher test reads and sets them while another thread is
// looking.
class FakeOutput : public sound::AudioOutput {
public:
    bool open() override {
        log.push_back(opens_ ? "open" : "open failed");
        return opens_;
    }
    void close() override { log.push_back("close"); }
    bool sounding() override {
        ++looks;
        return sound;
    }
    bool opens_ = true;
    std::atomic<bool> sound{false};
    std::atomic<int> looks{0};
    std::vector<std::string> log;
};

TEST(QuietCloser, ASoundStartsOnTheOpenOutputAndKeepsItOpenUntilQuietForTheWholeWait) {
    FakeOutput output;
    sound::QuietCloser closer(output, 2s);
    EXPECT_FALSE(closer.is_open());
    closer.start_sound([&] { output.log.push_back("begin"); });
    // The second sound finds the output open already, so no second "open" may appear in the log.
    closer.start_sound([&] { output.log.push_back("begin"); });
    EXPECT_EQ(output.log, (std::vector<std::string>{"open", "begin", "begin"}));

    const auto t = Clock::now();
    output.sound = true;  // a piece that plays for a minute
    closer.look(t);
    closer.look(t + 60s);
    EXPECT_TRUE(closer.is_open());
    output.sound = false;  // and ends
    // The wait counts from this first quiet look, not from the last sounding one at 60s: that
    // would have closed the output by 62s, yet it must still be open at 62.999s and closed at 61s
    // + 2s = 63s.
    closer.look(t + 61s);
    closer.look(t + 62s + 999ms);
    EXPECT_TRUE(closer.is_open());
    closer.look(t + 63s);
    EXPECT_FALSE(closer.is_open());
    EXPECT_EQ(output.log.back(), "close");

    closer.start_sound([&] { output.log.push_back("begin"); });
    EXPECT_TRUE(closer.is_open());
    EXPECT_EQ(output.log, (std::vector<std::string>{"open", "begin", "begin", "close", "open", "begin"}));
}

TEST(QuietCloser, ASoundWithinTheWaitStartsItAgain) {
    FakeOutput output;
    sound::QuietCloser closer(output, 2s);
    closer.start_sound([] {});
    const auto t = Clock::now();
    closer.look(t);
    closer.start_sound([] {});  // an effect, over before the next look
    // The first look after the effect starts the wait afresh. At 3s only 1.5s of it have passed,
    // though 3s have since the look at t; it is over at 1.5s + 2s = 3.5s.
    closer.look(t + 1500ms);
    closer.look(t + 3s);
    EXPECT_TRUE(closer.is_open());
    closer.look(t + 3500ms);
    EXPECT_FALSE(closer.is_open());
}

TEST(QuietCloser, WithoutADeviceTheSoundStillStartsAndTheNextOneTriesAgain) {
    FakeOutput output;
    output.opens_ = false;
    sound::QuietCloser closer(output, 2s);
    bool begun = false;
    closer.start_sound([&] { begun = true; });
    EXPECT_TRUE(begun);
    EXPECT_FALSE(closer.is_open());
    // A look while nothing is open must do nothing, however late: the log checked below holds no
    // "close".
    closer.look(Clock::now() + 1h);
    output.opens_ = true;
    closer.start_sound([] {});
    EXPECT_TRUE(closer.is_open());
    EXPECT_EQ(output.log, (std::vector<std::string>{"open failed", "open"}));
}

TEST(QuietCloser, TheWatcherClosesAQuietOutputAndThenLooksNoMore) {
    FakeOutput output;
    sound::QuietCloser closer(output, 40ms);
    closer.watch();
    closer.start_sound([] {});
    // Polls for up to five seconds instead of sleeping a fixed time, so a slow machine does not
    // fail the test.
    for (int i = 0; i < 500 && closer.is_open(); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_FALSE(closer.is_open());
    const int looks = output.looks;
    std::this_thread::sleep_for(200ms);  // five waits' worth
    EXPECT_EQ(output.looks, looks);
    // A new sound wakes it again.
    output.sound = true;
    // The output already counts as sounding here, so the watcher's next look cannot find it quiet
    // and close it before the checks below.
    closer.start_sound([] {});
    for (int i = 0; i < 500 && output.looks == looks; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_GT(output.looks, looks);
    EXPECT_TRUE(closer.is_open());
}

}  // namespace
