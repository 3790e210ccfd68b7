#pragma once
// The command device of the music channel: one alias, "bgm", on one MIDI sequencer.

#include <string>

#include "sound/music_channel.h"

namespace sound {

// What the command device drives: something that plays one loaded MIDI piece.
class Sequencer {
public:
    virtual ~Sequencer() = default;
    // Reads and checks the piece; false when it is missing, unreadable or not a MIDI file, or
    // when there is nothing to play it on. A new load replaces the old piece.
    virtual bool load(const std::string& file) = 0;
    virtual void unload() = 0;
    virtual void start() = 0;   // from the beginning
    virtual void pause() = 0;   // keeps the position
    virtual void resume() = 0;
    // True once the piece started last has played to its end.
    virtual bool at_end() = 0;
};

// Answers the command strings like the platform's sequencer did: "bgm" is the only alias;
// a command on a closed alias fails, and so does an open while the alias is taken.
// "status bgm mode" answers "playing" while the piece sounds and "stopped" otherwise (opened
// and not yet played, stopped by "stop bgm", or played to its end).
class SequencerDevice : public CommandDevice {
public:
    static constexpr const char* kAlias = "bgm";

    explicit SequencerDevice(Sequencer& sequencer);
    bool send(std::string_view command, char* reply, std::size_t reply_size) override;

    bool is_open() const { return state_ != State::Closed; }

private:
    enum class State { Closed, Ready, Playing, Paused };
    Sequencer& sequencer_;
    State state_ = State::Closed;
};

}  // namespace sound
