#pragma once
// Stand-ins for the sound devices that remember what the game asked of them, for tests of
// the game and of the music channel.

#include <functional>
#include <string>
#include <vector>

#include "sound/music_channel.h"

namespace sound {

// Records every command. It passes each one on to `inner` when given one, else answers with
// `answer`: a handler that may fill the reply and says whether the command succeeded (by
// default every command fails and leaves the reply alone).
class RecordingDevice : public CommandDevice {
public:
    struct Sent {
        std::string command;
        bool has_reply = false;
        std::size_t reply_size = 0;
        bool result = false;
    };
    using Answer = std::function<bool(std::string_view command, char* reply, std::size_t reply_size)>;

    RecordingDevice() = default;
    explicit RecordingDevice(CommandDevice& inner) : inner_(&inner) {}

    bool send(std::string_view command, char* reply, std::size_t reply_size) override;

    void set_answer(Answer answer) { answer_ = std::move(answer); }
    const std::vector<Sent>& sent() const { return sent_; }
    std::vector<std::string> commands() const;
    void clear() { sent_.clear(); }

private:
    CommandDevice* inner_ = nullptr;
    Answer answer_;
    std::vector<Sent> sent_;
};

class RecordingEffects : public EffectPlayer {
public:
    void playwave(std::string_view file) override { played_.emplace_back(file); }
    const std::vector<std::string>& played() const { return played_; }
    void clear() { played_.clear(); }

private:
    std::vector<std::string> played_;
};

}  // namespace sound
