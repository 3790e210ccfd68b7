/*
 * Checks and indexes a block of pictures linked into the executable, then hands out copies of
 * single ones. The first load walks the whole block and keeps a table of sizes and pixel pointers,
 * which later loads reuse. Those pointers lead straight into the block, so they stay valid after
 * its pages are released.
 */
#include "pictures/pictures.h"

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "blob_format.h"

extern "C" const unsigned char sekuyado_pictures_blob[];
extern "C" const unsigned char sekuyado_pictures_blob_end[];

namespace pictures {

namespace {

struct Entry {
    std::uint32_t width = 0, height = 0;
    const unsigned char* pixels = nullptr;
};

// Copies the bytes because p need not be aligned for a 32-bit read; the value is in the machine's
// own byte order.
std::uint32_t word_at(const unsigned char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Walks the blob once and checks that it holds every picture whole.
std::array<Entry, kPictureCount> index_blob() {
    const unsigned char* p = sekuyado_pictures_blob;
    const unsigned char* end = sekuyado_pictures_blob_end;
    const auto damaged = [](const char* why) {
        return std::runtime_error(std::string("the built-in pictures are damaged (") + why + "); rebuild the game");
    };
    if (end - p < 12 || std::memcmp(p, blob::kTag, sizeof blob::kTag) != 0) throw damaged("no tag");
    if (word_at(p + 8) != kPictureCount) throw damaged("wrong count");
    p += 12;
    std::array<Entry, kPictureCount> entries{};
    for (Entry& e : entries) {
        if (end - p < 8) throw damaged("short header");
        e.width = word_at(p);
        e.height = word_at(p + 4);
        p += 8;
        if (e.width == 0 || e.height == 0 || e.width > blob::kMaxSide || e.height > blob::kMaxSide)
            throw damaged("bad size");
        // Widened before multiplying; a 608 x 373 picture takes 907136 bytes.
        const auto bytes = static_cast<std::ptrdiff_t>(e.width) * e.height * 4;
        if (end - p < bytes) throw damaged("short pixels");
        e.pixels = p;
        p += bytes;
    }
    return entries;
}

}  // namespace

toolkit::Image load(Picture picture) {
    // Built once, on the first call; if the check throws, nothing is kept and the next call checks
    // again.
    static const std::array<Entry, kPictureCount> entries = index_blob();
    const auto i = static_cast<std::size_t>(picture);
    if (i >= entries.size()) throw std::out_of_range("no such picture");
    const Entry& e = entries[i];
    toolkit::Image image(static_cast<int>(e.width), static_cast<int>(e.height));
    const std::size_t row_bytes = std::size_t{e.width} * 4;
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(image.row(y), e.pixels + row_bytes * static_cast<std::size_t>(y), row_bytes);
    return image;
}

void release_memory() {
    // The pictures are read-only data of the executable: the pages can be given back, and
    // are read in again from the file should a picture be loaded once more.
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    // Start rounds up and end rounds down, so that pages shared with neighbouring data are left
    // alone: with 4096-byte pages, 5000 to 20000 becomes 8192 to 16384.
    const auto begin = (reinterpret_cast<std::uintptr_t>(sekuyado_pictures_blob) + page - 1) / page * page;
    const auto end = reinterpret_cast<std::uintptr_t>(sekuyado_pictures_blob_end) / page * page;
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

}  // namespace pictures
