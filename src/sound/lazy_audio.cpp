/*
 * Puts off opening the audio system until a well-formed open command or an effect needs it, then
 * forwards everything to it.
 */
#include "sound/lazy_audio.h"

#include "sound/command.h"

namespace sound {

AudioSystem& LazyAudio::audio() {
    if (!audio_) audio_ = AudioSystem::open();
    return *audio_;
}

bool LazyAudio::send(std::string_view command, char* reply, std::size_t reply_size) {
    // Parsing only decides whether to open; the device receives the original text.
    if (!audio_) {
        const auto parsed = parse_command(command);
        if (!parsed || parsed->verb != Command::Verb::Open) return false;
    }
    return audio().music_device().send(command, reply, reply_size);
}

void LazyAudio::playwave(std::string_view file) { audio().effects().playwave(file); }

}  // namespace sound
