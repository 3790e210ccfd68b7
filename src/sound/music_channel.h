#pragma once
// The game's music channel and wave effects, as the rest of the game sees them.
// No SDL here: the real device lives in audio_system.cpp, and tests plug in their own.

#include <cstddef>
#include <string_view>

namespace sound {

// A device that takes the platform's multimedia command strings ("open \"x.mid\" alias bgm",
// "play bgm", "stop bgm", "close bgm", "status bgm mode", "play bgm from 0").
// Returns true on success. `reply` may be null (size 0). Failed commands leave reply untouched.
class CommandDevice {
public:
    virtual ~CommandDevice() = default;
    virtual bool send(std::string_view command, char* reply, std::size_t reply_size) = 0;
};

// The game's music channel: playmusic/stopmusic and the Timer2 loop tick, with the
// program-long reply buffer (256 bytes, starts empty, never cleared).
class MusicChannel {
public:
    static constexpr std::size_t kReplyBufferSize = 256;
    // The size the mode query tells the device.
    static constexpr std::size_t kReplySizeSent = 255;

    explicit MusicChannel(CommandDevice& device);
    void playmusic(std::string_view file);  // open "<file>" alias bgm ; play bgm
    void stopmusic();                        // stop bgm ; close bgm
    void loop_tick();                        // status bgm mode -> if first 7 chars "stopped": play bgm from 0
    const char* reply_buffer() const;

private:
    CommandDevice& device_;
    char reply_[kReplyBufferSize] = {};
};

// Wave effects.
class EffectPlayer {
public:
    virtual ~EffectPlayer() = default;
    virtual void playwave(std::string_view file) = 0;  // asynchronous, file name unchanged
};

}  // namespace sound
