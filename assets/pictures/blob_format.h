#pragma once
// The layout of the pictures blob that make_pictures writes and the game embeds:
// an 8-byte tag, the number of pictures, then for each picture in the order of
// pictures::Picture its width and height and its pixels row by row, all as native
// 32-bit words (the blob is made and used on the same machine).

#include <cstdint>

namespace pictures::blob {

constexpr char kTag[8] = {'S', 'K', 'Y', 'P', 'I', 'C', 'S', '1'};
constexpr std::uint32_t kMaxSide = 4096;

}  // namespace pictures::blob
