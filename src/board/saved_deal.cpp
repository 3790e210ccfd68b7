/*
 * Reads a saved deal from text or from a file into a board, and writes a board back as text. Bytes
 * go through feed, which hands them one by one to take; take gathers a token, and end_token turns
 * it into the next cell. All progress lives in the parser's members, so a number, a CR LF or a
 * byte-order mark may be split between two feeds. finish comes last and gives either the board or
 * a message that starts with the file name.
 */
#include "board/saved_deal.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "files/number_field.h"
#include "files/plain_file.h"
#include "files/replace_file.h"

namespace board {

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

bool is_separator(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string system_error(int error_number) { return std::strerror(error_number); }

}  // namespace

// Setting done_ stops further input, so the first error is the one reported.
void SavedDealParser::fail(std::string message) {
    error_ = std::move(message);
    done_ = true;
}

// Clearing in_token_ first keeps finish from judging the same token a second time.
void SavedDealParser::end_token() {
    in_token_ = false;
    const files::NumberField number = files::read_number(token_);
    if (!number.value) {
        fail("line " + std::to_string(token_line_) + ": " + number.problem);
        return;
    }
    cells_[count_++] = *number.value;
    if (count_ == kCells) done_ = true;  // whatever follows is ignored
}

// Callers test done_ before each call: once kCells numbers are stored, another would be written
// past the end of cells_.
void SavedDealParser::take(char c) {
    if (is_separator(c)) {
        if (in_token_) end_token();
        if (c == '\r') ++line_;
        else if (c == '\n' && !after_cr_) ++line_;
        after_cr_ = c == '\r';
        return;
    }
    after_cr_ = false;
    if (!in_token_) {
        in_token_ = true;
        token_line_ = line_;
        token_.clear();
    }
    token_ += c;
    // Too long for a number whatever follows: judged now, and nothing more is read.
    if (token_.size() > files::kLongestNumber) end_token();
}

bool SavedDealParser::feed(std::string_view text) {
    for (const char c : text) {
        if (done_) break;
        // A text of exactly kLargestDeal bytes still passes. The count is reached only while
        // numbers are missing, so a long tail after a full board is no error.
        if (++fed_ > kLargestDeal) {
            fail("only " + std::to_string(count_) + " of " + std::to_string(kCells) + " numbers in its first " +
                 std::to_string(kLargestDeal / 1024) + " KiB");
            break;
        }
        if (mark_matched_ >= 0) {
            // A UTF-8 byte-order mark, as some editors put before the first line, is skipped.
            if (c == kByteOrderMark[mark_matched_]) {
                if (++mark_matched_ == 3) mark_matched_ = -1;
                continue;
            }
            // After EF BB and then "1", matched is 2: those two bytes are replayed as ordinary
            // text before the "1" is taken.
            const int matched = mark_matched_;
            mark_matched_ = -1;
            for (int n = 0; n < matched && !done_; ++n) take(kByteOrderMark[n]);  // not a mark after all
            if (done_) break;
        }
        take(c);
    }
    return done_;
}

SavedDeal SavedDealParser::finish(std::string_view file_name) {
    if (mark_matched_ > 0) {  // the text ended inside what looked like a byte-order mark
        const int matched = mark_matched_;
        mark_matched_ = -1;
        for (int n = 0; n < matched && !done_; ++n) take(kByteOrderMark[n]);
    }
    // The last number may end with the text, without a separator after it.
    if (!done_ && in_token_) end_token();
    const std::string name(file_name);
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
        // Saved before close, which may change errno. The descriptor is still ours here; after a
        // successful fdopen, fclose closes it.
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
    // A result reached before the read error stands.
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
