#pragma once
// The saved deal, date/kari.jan: the 136 cells in index order, one decimal number per line,
// CR LF line ends.
//
// Reading takes the first 136 numbers and ignores what follows. Numbers are separated by any
// run of blanks, tabs and line ends (CR LF, LF or CR alone), so blank lines and stray spaces
// do no harm; a UTF-8 byte-order mark at the start is skipped. A number is an optional sign
// and decimal digits (files/number_field.h); any value from -32768 to 32767 is kept as read,
// also outside 0..33.
// The game writes at most 136 x 4 bytes. The 136 numbers must lie within the first
// kLargestDeal bytes, room enough for any blank lines and blanks an editor may add: the
// reader reads no further, and stops as soon as a number is known to be wrong.
// Only a plain file is read: a folder, pipe or device in its place is refused, without waiting.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "board/types.h"

namespace board {

// How far into the file the 136 numbers must end.
inline constexpr std::size_t kLargestDeal = 64 * 1024;

struct SavedDeal {
    std::optional<Board> board;  // the cells, when all 136 numbers were read
    std::string error;           // otherwise what went wrong, naming the file
};

// Reads the text of a saved deal piece by piece and stops caring once it has 136 numbers.
class SavedDealParser {
public:
    // Feed the next piece of text; returns true once 136 numbers are read or an error found.
    bool feed(std::string_view text);
    // The result at the end of the text; `file_name` starts every error message.
    SavedDeal finish(std::string_view file_name);

private:
    void take(char c);
    void end_token();
    void fail(std::string message);

    Board cells_{};
    int count_ = 0;
    std::size_t fed_ = 0;   // bytes fed so far
    int mark_matched_ = 0;  // bytes of a leading byte-order mark seen so far; -1 once past it
    bool done_ = false;
    std::string error_;
    int line_ = 1;
    bool after_cr_ = false;
    // The number being read: its line and its first bytes, at most kLongestNumber + 1.
    bool in_token_ = false;
    int token_line_ = 0;
    std::string token_;
};

SavedDeal parse_saved_deal(std::string_view text, std::string_view file_name);
SavedDeal read_saved_deal(const std::filesystem::path& path);

// The file's text for a board: each cell in decimal and CR LF.
std::string format_saved_deal(const Board& board);

// Writes through a temporary file of its own in the same folder and a rename (files::replace_file),
// so a failed write leaves any old file whole. Returns an error message naming the file, or
// nothing on success.
std::optional<std::string> write_saved_deal(const std::filesystem::path& path, const Board& board);

// At start-up: removes the temporary files that killed writes of the saved deal left behind.
void remove_stale_deal_temporaries(const std::filesystem::path& path);

}  // namespace board
