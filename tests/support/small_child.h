#pragma once
// For tests that a reader copes with a huge file: sparse files, which cost no disk, read in a
// child process held to a small address space, where a reader that kept the file in memory
// would run out of it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace test_support {

// Creates `path` with `head` and then zero bytes up to `size` bytes in all, writing only the head.
void make_sparse_file(const std::filesystem::path& path, std::string_view head, std::uintmax_t size);

// For the statement of EXPECT_EXIT, which runs it in a child: holds the child's address space
// to `address_space` bytes (not in a build with AddressSanitizer, whose shadow memory alone
// takes far more), runs `read`, which returns what the reader said, prints that and the bytes
// read meanwhile, and exits 0 when it said `expected` having read at most `most` bytes (and a
// page more), else 1.
// An allocation failure in the reader ends the child by a signal instead.
[[noreturn]] void read_in_small_child(std::size_t address_space, std::uint64_t most, const std::string& expected,
                                      const std::function<std::string()>& read);

}  // namespace test_support
