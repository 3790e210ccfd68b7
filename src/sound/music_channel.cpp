#include "sound/music_channel.h"

#include <cstring>
#include <string>

namespace sound {

MusicChannel::MusicChannel(CommandDevice& device) : device_(device) {}

void MusicChannel::playmusic(std::string_view file) {
    std::string open;
    open.reserve(file.size() + 20);
    open += "open \"";
    open += file;
    open += "\" alias bgm";
    // The results are ignored: a missing piece simply leaves the game silent.
    device_.send(open, nullptr, 0);
    device_.send("play bgm", nullptr, 0);
}

void MusicChannel::stopmusic() {
    device_.send("stop bgm", nullptr, 0);
    device_.send("close bgm", nullptr, 0);
}

void MusicChannel::loop_tick() {
    device_.send("status bgm mode", reply_, kReplySizeSent);
    // The buffer is never cleared, so a failed query leaves the last answer to compare.
    if (std::strncmp(reply_, "stopped", 7) == 0) {
        device_.send("play bgm from 0", nullptr, 0);
    }
}

const char* MusicChannel::reply_buffer() const { return reply_; }

}  // namespace sound
