/*
 * Logs each command together with the result given by the inner device or, without one, by the
 * answer handler.
 */
#include "sound/recording.h"

namespace sound {

bool RecordingDevice::send(std::string_view command, char* reply, std::size_t reply_size) {
    bool result = false;
    if (inner_) {
        result = inner_->send(command, reply, reply_size);
    } else if (answer_) {
        result = answer_(command, reply, reply_size);
    }
    // Logged after the call so that the result is known; the text is copied because the view may
    // not outlive it.
    sent_.push_back({std::string(command), reply != nullptr, reply_size, result});
    return result;
}

std::vector<std::string> RecordingDevice::commands() const {
    std::vector<std::string> out;
    out.reserve(sent_.size());
    for (const Sent& s : sent_) out.push_back(s.command);
    return out;
}

}  // namespace sound
