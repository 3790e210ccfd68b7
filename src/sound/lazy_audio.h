#pragma once
// The audio opened on first need: the game sits at its idle board with no audio device open,
// no soundfont in memory and no audio thread running, and the window comes up without
// waiting for the sound system.

#include <memory>
#include <string_view>

#include "sound/audio_system.h"
#include "sound/music_channel.h"

namespace sound {

class LazyAudio : public CommandDevice, public EffectPlayer {
public:
    // Opening a piece or playing an effect opens the audio system; every other command
    // fails while nothing was ever opened, as it would on a closed alias.
    bool send(std::string_view command, char* reply, std::size_t reply_size) override;
    void playwave(std::string_view file) override;

    bool is_open() const { return audio_ != nullptr; }

private:
    AudioSystem& audio();
    std::unique_ptr<AudioSystem> audio_;
};

}  // namespace sound
