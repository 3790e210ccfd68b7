#pragma once
// The audio output is open only while something sounds. An open device wakes its audio thread
// about ninety times a second even when it is paused (it then writes silence), so an idle game
// would use CPU for as long as its window stays up; the output is closed instead once nothing
// has sounded for a while, and opened again when the next sound starts.
// No SDL here: the real output lives in audio_system.cpp, and tests plug in their own.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace sound {

// The device the closer opens and closes.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual bool open() = 0;      // the device plays; false when it cannot be opened
    virtual void close() = 0;
    virtual bool sounding() = 0;  // whether anything is still to be heard
};

class QuietCloser {
public:
    using Clock = std::chrono::steady_clock;
    // The game's wait: long enough that a piece's loop and the picks of a game keep the
    // device open, short enough that a game left idle soon costs nothing.
    static constexpr std::chrono::milliseconds kQuiet{2000};

    // Starts with the output closed; nothing watches it until watch() is called.
    QuietCloser(AudioOutput& output, Clock::duration quiet);
    ~QuietCloser();  // stops the watcher; the output is left as it is
    QuietCloser(const QuietCloser&) = delete;
    QuietCloser& operator=(const QuietCloser&) = delete;

    // Runs `begin`, which starts a sound, with the output open: opened first if it was
    // closed, so that the sound is heard from its first sample. Nothing can close the output
    // between the two. When the output cannot be opened, `begin` runs all the same.
    void start_sound(const std::function<void()>& begin);
    // Closes the output now if it is open (at the end of the program).
    void close_now();
    bool is_open() const;

    // One look at the output: closes it when it has been silent at every look for `quiet`
    // up to `now`. The watcher calls it every quarter of `quiet` while the output is open.
    void look(Clock::time_point now);
    // Starts the watcher thread. It sleeps without waking while the output is closed.
    void watch();

private:
    void watcher();

    AudioOutput& output_;
    const Clock::duration quiet_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    bool stopping_ = false;
    std::optional<Clock::time_point> silent_since_;
    std::thread thread_;
};

}  // namespace sound
