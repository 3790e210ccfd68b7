#pragma once
// Parsing of the multimedia command strings the music channel sends.

#include <optional>
#include <string>
#include <string_view>

namespace sound {

struct Command {
    enum class Verb { Open, Play, Stop, Close, StatusMode };
    Verb verb;
    std::string alias;  // lower case
    std::string file;   // Open only: the file name as given, quotes removed
    bool from_start = false;  // Play: "from 0"
};

// Reads one command: keywords and the alias are case-insensitive, blanks may repeat, and a
// file name may be quoted (it must be, when it holds blanks). Anything this channel cannot
// carry out (another device type, a position other than 0, another status item, stray words)
// gives nothing.
std::optional<Command> parse_command(std::string_view text);

}  // namespace sound
