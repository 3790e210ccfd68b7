#pragma once
// The numbers of the game's two data files, and how their readers word what is wrong with a
// field that is not one: both files hold 16-bit signed numbers in decimal, and both readers
// judge them, and show a field's bytes in a message, by the rules here.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace files {

// A number field is an optional sign and decimal digits, leading zeros allowed. The game
// writes at most six characters ("-32768"); a field longer than this is a mistake whatever
// follows, so a reader takes at most kLongestNumber + 1 bytes of a field and stops there.
inline constexpr std::size_t kLongestNumber = 32;

struct NumberField {
    std::optional<std::int16_t> value;  // a number from -32768 to 32767, or
    std::string problem;                // what is wrong with it: "\"12x\" is not a whole number"
};

// Judges `field`: the whole field, or its first kLongestNumber + 1 bytes when it is longer.
// The problems: "<field> is not a whole number", "<field> is outside the range -32768 to
// 32767", "<field> is longer than 32 characters".
NumberField read_number(std::string_view field);

// A field's bytes as a message shows them: between double quotes, printable ASCII as it is,
// any other byte (a double quote too) written as 0xE7, set off from its neighbours by a blank
// (the game's Japanese fonts draw a backslash as a yen sign, so no backslash escapes); past
// 20 bytes the rest is cut off with "...". A short field that comes between double quotes of
// its own is shown between those.
std::string shown_field(std::string_view field);

}  // namespace files
