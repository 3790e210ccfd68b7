#pragma once
// The game's working folder for one test, as the build makes it.
#include <filesystem>

namespace test_support {

// Copies the program, its music and its effects from the build's game folder `from` to `to`,
// with a date folder that holds only the default score table: a saved deal, a table with
// records of someone who played from the build folder, or anything else left there is not
// taken along, so that every test starts from the same files.
void copy_game_folder(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace test_support
