/*
 * Carries out parsed commands on one sequencer, using a state that decides which calls are made.
 * Opening loads a piece and leads from Closed to Ready, and closing unloads it from any other
 * state. Reaching the end of a piece does not change the state: it stays Playing, and the status
 * query asks the sequencer whether the end has come.
 */
#include "sound/sequencer_device.h"

#include <cstring>

#include "sound/command.h"

namespace sound {

SequencerDevice::SequencerDevice(Sequencer& sequencer) : sequencer_(sequencer) {}

bool SequencerDevice::send(std::string_view text, char* reply, std::size_t reply_size) {
    const auto command = parse_command(text);
    if (!command || command->alias != kAlias) return false;

    if (command->verb == Command::Verb::Open) {
        if (state_ != State::Closed) return false;  // the alias is taken
        if (!sequencer_.load(command->file)) return false;
        state_ = State::Ready;
        return true;
    }
    if (state_ == State::Closed) return false;

    switch (command->verb) {
    case Command::Verb::Play:
        // Restarts from any open state, including Playing with the piece at its end, which is how
        // a loop begins again.
        if (command->from_start) {
            sequencer_.start();
            state_ = State::Playing;
        } else if (state_ == State::Ready) {
            sequencer_.start();
            state_ = State::Playing;
        } else if (state_ == State::Paused) {
            sequencer_.resume();
            state_ = State::Playing;
        }
        // Playing, or already at the end: "play" from where it is changes nothing.
        return true;
    case Command::Verb::Stop:
        // Stopping a piece that is not playing succeeds without touching the sequencer.
        if (state_ == State::Playing) {
            sequencer_.pause();
            state_ = State::Paused;
        }
        return true;
    case Command::Verb::Close:
        sequencer_.unload();
        state_ = State::Closed;
        return true;
    case Command::Verb::StatusMode: {
        const bool playing = state_ == State::Playing && !sequencer_.at_end();
        const char* answer = playing ? "playing" : "stopped";
        const std::size_t needed = std::strlen(answer) + 1;
        // The answer is never cut short: "stopped" needs 8 bytes, and a smaller buffer is left as
        // it was.
        if (reply == nullptr || reply_size < needed) return false;
        std::memcpy(reply, answer, needed);
        return true;
    }
    case Command::Verb::Open:
        break;
    }
    return false;
}

}  // namespace sound
