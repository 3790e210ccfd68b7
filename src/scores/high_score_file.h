// The high-score table and its file date/high.jan.
//
// The file is CP932 text with CR LF line ends, one entry a line: "name",value
// (the name between double quotes, the value in decimal without leading zeros).
// Lines 1-5 are the beginner entries, 6-10 advanced, 11-15 intermediate, each
// level best first.
//
// What the reader accepts beyond what the writer writes:
//   - fields are separated by a comma or a line end; a line end is CR LF, LF or CR;
//   - blank lines and blanks (spaces, tabs) before an entry, and blanks around a
//     field, are skipped;
//   - a name that begins with a double quote ends at the next double quote (commas
//     inside are part of it); only blanks may follow before the separator;
//   - a name without quotes runs to the next comma or line end, blanks around it
//     dropped;
//   - a value is an optional sign and decimal digits (leading zeros allowed) within
//     -32768..32767 (files/number_field.h); anything else, or no value at all, is an error;
//   - whatever follows the 15th entry's value is not read.
// Every field has a bound far above what the game writes (kLongestName, kLongestGap, and
// files::kLongestNumber for a value); past one the reader stops reading and refuses the file,
// as it does as soon as a field is known to be wrong.
// Only a plain file is read: a folder, pipe or device in its place is refused,
// without waiting. Any failure gives a message that names the file; a table is
// never half-read.
//
// What the writer does with names the line form cannot hold: see storable_name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace scores {

// Level codes as the game uses them (not in the order of difficulty).
inline constexpr int kBeginner = 0;      // seconds, lower is better
inline constexpr int kAdvanced = 1;      // tiles taken, higher is better
inline constexpr int kIntermediate = 2;  // points, higher is better

// The longest name the reader takes, in the file's bytes: far beyond what a label shows or a
// player types, with room for names of tens of megabytes edited into the file by hand.
inline constexpr std::size_t kLongestName = 64 * 1024 * 1024;
// The longest run of blanks (and, between entries, line ends) read in one place; the game
// writes none.
inline constexpr std::size_t kLongestGap = 64 * 1024;

inline constexpr int kEntriesPerLevel = 5;
inline constexpr int kEntries = 15;

struct Entry {
    std::string name;  // UTF-8
    std::int16_t value = 0;
    bool operator==(const Entry&) const = default;
};

// Entries 0-4 beginner, 5-9 advanced, 10-14 intermediate, each level best first.
using Table = std::array<Entry, kEntries>;

struct ReadResult {
    std::optional<Table> table;  // set on success
    std::string error;           // set on failure: "<file>: <what went wrong>"
    bool ok() const { return table.has_value(); }
};

// Reads the table from the file at `path`.
ReadResult read_table(const std::filesystem::path& path);

// Reads the table from the bytes of a file; `file_name` starts the error messages.
ReadResult parse_table(std::string_view bytes, std::string_view file_name);

// The exact bytes of the file that holds `table` (names through storable_name).
std::string format_table(const Table& table);

// Writes the table to `path` through a temporary file of its own in the same
// folder and a rename (files::replace_file), so a failed write leaves the previous
// file whole. Returns an error message that names the file, or nothing on success.
std::optional<std::string> write_table(const std::filesystem::path& path, const Table& table);

// The name exactly as it reads back after being written. The file cannot hold
// everything a player may type, so the writer:
//   - drops control characters (C0, DEL, C1) and the line and paragraph separators;
//   - writes a double quote as the full-width closing quote ” (U+201D);
//   - writes a character that CP932 cannot hold (or invalid UTF-8) as ？ (U+FF1F);
//   - and a character that CP932 holds only by folding it into another one (such
//     as 〜 U+301C, which CP932 stores as ～ U+FF5E, or ¥, stored as \) reads back
//     as that other one.
// storable_name(storable_name(n)) == storable_name(n).
std::string storable_name(std::string_view utf8);

// Whether `result` beats an entry holding `value` at `level`: beginner lower,
// advanced and intermediate higher. An equal result never beats. An unknown
// level beats nothing.
bool beats(int level, int result, int value);

// Whether `result` enters the level's table: it beats the level's fifth entry.
// Looks at that entry alone, whatever the order of the others.
bool qualifies(const Table& table, int level, int result);

}  // namespace scores
