/*
 * Checks that a reader gives the expected answer within a memory cap and a byte budget, usually on
 * a file from make_sparse_file. read_in_small_child lowers the limit of the calling process itself
 * and ends it, so it belongs in a process that can be given up. Exit code 0 means that both checks
 * held, 1 that one did not, and 2 that the setup failed.
 */
#include "small_child.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#if defined(__SANITIZE_ADDRESS__)
#define TEST_SUPPORT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TEST_SUPPORT_ASAN 1
#endif
#endif

namespace test_support {

namespace {

// The bytes this process has read so far through read(2) and its kin.
std::uint64_t bytes_read_so_far() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value) {
        // rchar counts bytes handed over by read calls even when they come from the page cache or
        // a file's hole.
        if (key == "rchar:") return value;
    }
    std::fprintf(stderr, "no rchar in /proc/self/io\n");
    std::exit(2);
}

}  // namespace

void make_sparse_file(const std::filesystem::path& path, std::string_view head, std::uintmax_t size) {
    // Whatever stood at the path goes first, so an old link is replaced and not written through.
    std::filesystem::remove(path);
    {
        std::ofstream out(path, std::ios::binary);
        out.write(head.data(), static_cast<std::streamsize>(head.size()));
    }
    std::filesystem::resize_file(path, size);
}

void read_in_small_child(std::size_t address_space, std::uint64_t most, const std::string& expected,
                         const std::function<std::string()>& read) {
#ifndef TEST_SUPPORT_ASAN
    const rlimit limit{address_space, address_space};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) {
        std::perror("setrlimit");
        std::exit(2);
    }
#else
    (void)address_space;
#endif
    const std::uint64_t before = bytes_read_so_far();
    const std::string said = read();
    const std::uint64_t bytes = bytes_read_so_far() - before;
    std::fprintf(stderr, "said [%s] after reading %llu bytes\n", said.c_str(), static_cast<unsigned long long>(bytes));
    // The count takes in the look at /proc/self/io before the read, a few hundred bytes.
    std::exit(said == expected && bytes <= most + 4096 ? 0 : 1);
}

}  // namespace test_support
