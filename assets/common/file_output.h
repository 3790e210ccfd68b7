#pragma once
// Writing a generated file whole: through a temporary file and a rename, so a failed build
// step never leaves half a file in the game's folder.

#include <cstdint>
#include <string>
#include <vector>

namespace assets {

bool save_file(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace assets
