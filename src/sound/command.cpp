/*
 * Turns a command string into a Command in two stages: the text is cut into tokens, then the
 * tokens are matched by verb, count and form. Each token remembers whether it was quoted, since a
 * quoted word may only serve as a file name. No state is kept between calls, so whether an alias
 * is really open is for the caller to decide.
 */
#include "sound/command.h"

#include <cctype>
#include <vector>

namespace sound {
namespace {

struct Token {
    std::string text;
    bool quoted = false;
};

// Splits on blanks; a double-quoted run is one token. An unterminated quote fails.
std::optional<std::vector<Token>> tokenize(std::string_view text) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (i < text.size()) {
        if (blank(text[i])) {
            ++i;
            continue;
        }
        Token token;
        if (text[i] == '"') {
            const std::size_t close = text.find('"', i + 1);
            if (close == std::string_view::npos) return std::nullopt;
            token.text = std::string(text.substr(i + 1, close - i - 1));
            token.quoted = true;
            i = close + 1;
            // A closing quote must be followed by a blank or the end, so "a.mid"alias fails
            // instead of splitting into two tokens.
            if (i < text.size() && !blank(text[i])) return std::nullopt;
        } else {
            const std::size_t start = i;
            while (i < text.size() && !blank(text[i])) {
                // A quote inside a bare word makes the whole string invalid.
                if (text[i] == '"') return std::nullopt;
                ++i;
            }
            token.text = std::string(text.substr(start, i - start));
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool is_word(const Token& t, std::string_view word) { return !t.quoted && lower(t.text) == word; }

bool is_alias(const Token& t) { return !t.quoted && !t.text.empty(); }

}  // namespace

std::optional<Command> parse_command(std::string_view text) {
    const auto parsed = tokenize(text);
    if (!parsed || parsed->empty()) return std::nullopt;
    const std::vector<Token>& t = *parsed;
    // A quoted verb becomes the empty string, which matches none of the verbs below.
    const std::string verb = t[0].quoted ? std::string() : lower(t[0].text);

    if (verb == "open") {
        // open <file> alias <name>
        if (t.size() != 4 || t[1].text.empty() || !is_word(t[2], "alias") || !is_alias(t[3])) {
            return std::nullopt;
        }
        return Command{Command::Verb::Open, lower(t[3].text), t[1].text, false};
    }
    // The remaining verbs share this shape: an unquoted alias comes second.
    if (t.size() < 2 || !is_alias(t[1])) return std::nullopt;
    const std::string alias = lower(t[1].text);
    if (verb == "play") {
        if (t.size() == 2) return Command{Command::Verb::Play, alias, {}, false};
        // Only zeros pass as a position: "0" and "000" are accepted, "10" is not. Unquoted tokens
        // hold at least one character, so an empty position cannot get through.
        if (t.size() == 4 && is_word(t[2], "from") && !t[3].quoted &&
            t[3].text.find_first_not_of('0') == std::string::npos) {
            return Command{Command::Verb::Play, alias, {}, true};
        }
        return std::nullopt;
    }
    if (verb == "stop" && t.size() == 2) return Command{Command::Verb::Stop, alias, {}, false};
    if (verb == "close" && t.size() == 2) return Command{Command::Verb::Close, alias, {}, false};
    if (verb == "status" && t.size() == 3 && is_word(t[2], "mode")) {
        return Command{Command::Verb::StatusMode, alias, {}, false};
    }
    return std::nullopt;
}

}  // namespace sound
