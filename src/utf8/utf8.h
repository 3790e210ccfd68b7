#pragma once
// UTF-8 as the whole game reads it: strictly. A byte that does not start a well-formed
// sequence (a stray continuation byte, a cut-off sequence, an overlong form, a surrogate or a
// code point past U+10FFFF) decodes alone, as U+FFFD, so that no two byte strings decode to
// the same text and nothing malformed passes for a character.
#include <cstddef>
#include <string>
#include <string_view>

namespace utf8 {

inline constexpr char32_t kReplacement = U'\uFFFD';

// Whether `c` is a continuation byte, one that never starts a code point.
inline bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Decodes the code point at `pos` and moves past it; a malformed byte gives U+FFFD and
// moves past that byte alone.
char32_t next_code_point(std::string_view text, std::size_t& pos);

// The code point that ends at `pos`, moving `pos` back to its start: walking back from the
// end gives the code points of next_code_point's walk, in reverse.
char32_t previous_code_point(std::string_view text, std::size_t& pos);

// Appends the UTF-8 form of `cp` (a code point up to U+10FFFF).
void append(std::string& out, char32_t cp);

}  // namespace utf8
