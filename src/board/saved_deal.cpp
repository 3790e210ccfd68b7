/*
 * Turns the text of a saved deal into a board and back, reading byte by byte so that the text may
 * arrive in pieces of any size. feed drops a leading byte-order mark and passes the rest to take,
 * which gathers a token until a separator closes it; end_token then checks the number and stores
 * it as the next cell. A bad token or the last needed cell ends the parse. finish comes after the
 * last feed and gives either the board or a message led by the file name. Files are read in blocks
 * through the same parser.
 */
#include "board/saved_deal.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

#include "files/plain_file.h"
#include "files/replace_file.h"

namespace board {

namespace {

constexpr std::size_t kShownTokenLength = 20;
constexpr long kMagnitudeCap = 100000;  // anything above 32768 is out of range anyway
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

bool is_separator(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The start of a token as it may be shown in a message: printable ASCII kept, any other byte
// written in hex such as 0xE7 (the game's Japanese fonts draw a backslash as a yen sign), set
// off from its neighbours by a blank, which a token itself never holds.
std::string printable(std::string_view text, bool cut) {
    std::string shown;
    bool after_escape = false;
    for (const char c : text) {
        // Without the cast a signed char such as 0xE7 would be negative and print as 0xFFFFFFE7.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            if (after_escape) shown += ' ';
            shown += c;
            after_escape = false;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "0x%02X", byte);
            if (!shown.empty()) shown += ' ';
            shown += escaped;
            after_escape = true;
        }
    }
    if (cut) shown += "...";
    return shown;
}

// A token between double quotes, unless it comes with its own.
std::string quoted(const std::string& shown) {
    // The size test keeps a lone double quote, both front and back of its token, from passing as a
    // quoted pair.
    if (shown.size() >= 2 && shown.front() == '"' && shown.back() == '"') return shown;
    return "\"" + shown + "\"";
}

std::string system_error(int error_number) { return std::strerror(error_number); }

}  // namespace

// Setting done_ stops feed, so the first error is the one reported.
void SavedDealParser::fail(std::string message) {
    error_ = std::move(message);
    done_ = true;
}

void SavedDealParser::end_token() {
    in_token_ = false;
    const std::string where = "line " + std::to_string(token_line_) + ": ";
    // A lone "-" or "+" still has is_number_ set, so the digit count is what refuses it.
    if (!is_number_ || digits_ == 0) {
        fail(where + quoted(printable(token_start_, token_length_ > token_start_.size())) + " is not a number");
        return;
    }
    const long value = negative_ ? -magnitude_ : magnitude_;
    // The sign is applied first because the range is lopsided: -32768 is accepted, 32768 is not.
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max()) {
        fail(where + printable(token_start_, token_length_ > token_start_.size()) +
             " is outside the range -32768 to 32767");
        return;
    }
    cells_[count_++] = static_cast<std::int16_t>(value);
    if (count_ == kCells) done_ = true;  // whatever follows is ignored
}

void SavedDealParser::take(char c) {
    if (is_separator(c)) {
        if (in_token_) end_token();
        // CR, LF and CR LF each count as one line end: the LF of a pair is skipped because its CR
        // has already counted, even when the two arrive in separate pieces.
        if (c == '\r') ++line_;
        else if (c == '\n' && !after_cr_) ++line_;
        after_cr_ = c == '\r';
        return;
    }
    after_cr_ = false;
    if (!in_token_) {
        in_token_ = true;
        token_line_ = line_;
        token_length_ = 0;
        token_start_.clear();
        negative_ = false;
        is_number_ = true;
        digits_ = 0;
        magnitude_ = 0;
    }
    if (token_start_.size() < kShownTokenLength) token_start_ += c;
    const bool sign_allowed = token_length_ == 0;
    ++token_length_;
    if (c >= '0' && c <= '9') {
        ++digits_;
        // Tested before multiplying, so the magnitude never exceeds 100000 * 10 + 9 = 1000009 and
        // cannot overflow however many digits follow. Leading zeros do no harm.
        if (magnitude_ <= kMagnitudeCap) magnitude_ = magnitude_ * 10 + (c - '0');
    } else if (sign_allowed && (c == '-' || c == '+')) {
        negative_ = c == '-';
    } else {
        is_number_ = false;
    }
}

bool SavedDealParser::feed(std::string_view text) {
    for (const char c : text) {
        if (done_) break;
        if (mark_matched_ >= 0) {
            // A UTF-8 byte-order mark, as some editors put before the first line, is skipped.
            if (c == kByteOrderMark[mark_matched_]) {
                if (++mark_matched_ == 3) mark_matched_ = -1;
                continue;
            }
            // The bytes held back so far are replayed as ordinary text, then c itself follows: EF
            // BB 31 becomes one token of three bytes, refused as not a number.
            const int matched = mark_matched_;
            mark_matched_ = -1;
            for (int n = 0; n < matched; ++n) take(kByteOrderMark[n]);  // not a mark after all
        }
        take(c);
    }
    return done_;
}

SavedDeal SavedDealParser::finish(std::string_view file_name) {
    if (mark_matched_ > 0) {  // the text ended inside what looked like a byte-order mark
        const int matched = mark_matched_;
        mark_matched_ = -1;
        for (int n = 0; n < matched; ++n) take(kByteOrderMark[n]);
    }
    // The last number may end the text without a separator after it.
    if (!done_ && in_token_) end_token();
    const std::string name(file_name);
    // Tested before the count, since a bad token also leaves the board short and its message says
    // more.
    if (!error_.empty()) return {std::nullopt, name + ": " + error_};
    if (count_ < kCells) {
        return {std::nullopt, name + ": only " + std::to_string(count_) + " of " + std::to_string(kCells) + " numbers"};
    }
    return {cells_, {}};
}

SavedDeal parse_saved_deal(std::string_view text, std::string_view file_name) {
    SavedDealParser parser;
    parser.feed(text);
    return parser.finish(file_name);
}

SavedDeal read_saved_deal(const std::filesystem::path& path) {
    const std::string name = path.string();
    const files::OpenedFile opened = files::open_plain_file(path);
    if (opened.type != 0) return {std::nullopt, name + ": " + files::refusal(opened.type)};
    if (!opened.ok()) return {std::nullopt, name + ": cannot be opened (" + system_error(opened.error) + ")"};
    std::FILE* file = ::fdopen(opened.fd, "rb");
    if (file == nullptr) {
        // Saved before close, which may change errno; after a failed fdopen the descriptor is
        // still ours to close.
        const int error_number = errno;
        ::close(opened.fd);
        return {std::nullopt, name + ": cannot be opened (" + system_error(error_number) + ")"};
    }
    SavedDealParser parser;
    char buffer[4096];
    bool done = false;
    while (!done) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
        if (got == 0) break;
        done = parser.feed(std::string_view(buffer, got));
    }
    // A read error matters only while the parser still wants text; a finished board or an earlier
    // fault stands.
    if (!done && std::ferror(file)) {
        const int error_number = errno;
        std::fclose(file);
        return {std::nullopt, name + ": cannot be read (" + system_error(error_number) + ")"};
    }
    std::fclose(file);
    return parser.finish(name);
}

std::string format_saved_deal(const Board& board) {
    std::string text;
    // Two digits and CR LF make four bytes a cell; longer values just make the string grow.
    text.reserve(kCells * 4);
    for (const std::int16_t cell : board) {
        text += std::to_string(cell);
        text += "\r\n";
    }
    return text;
}

std::optional<std::string> write_saved_deal(const std::filesystem::path& path, const Board& board) {
    return files::replace_file(path, format_saved_deal(board));
}

void remove_stale_deal_temporaries(const std::filesystem::path& path) {
    // Earlier versions wrote through this one fixed name.
    files::remove_stale_temporaries(path, {path.filename().string() + ".tmp"});
}

}  // namespace board
