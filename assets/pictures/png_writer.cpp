// A small PNG writer for looking at the pictures: the image data goes into stored
// (uncompressed) deflate blocks, so no compression library is needed.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "drawings.h"

namespace art {

namespace {

// The CRC-32 remainder of each byte value, low bit first, built on first use so that chunk() can
// take a byte per step.
const std::array<std::uint32_t, 256>& crc_table() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// Most significant byte first, as PNG wants its lengths, sizes and checksums.
void put32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<unsigned char>(v >> s));
}

// Appends one chunk: length, four-letter type, data, checksum. The length counts the data alone,
// while the checksum covers type and data, hence start is taken after the length is written.
void chunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = start; i < out.size(); ++i) crc = crc_table()[(crc ^ out[i]) & 0xFF] ^ (crc >> 8);
    put32(out, crc ^ 0xFFFFFFFFu);
}

}  // namespace

bool write_png(const char* path, const toolkit::Image& img, bool alpha) {
    std::vector<unsigned char> raw;
    for (int y = 0; y < img.height(); ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < img.width(); ++x) {
            const std::uint32_t p = img.at(x, y);
            raw.push_back(static_cast<unsigned char>(p >> 16));
            raw.push_back(static_cast<unsigned char>(p >> 8));
            raw.push_back(static_cast<unsigned char>(p));
            if (alpha) raw.push_back(static_cast<unsigned char>(p >> 24));
        }
    }
    std::vector<unsigned char> z{0x78, 0x01};
    // A stored block holds at most 65535 bytes, so 100000 bytes become blocks of 65535 and 34465.
    // The test for pos == 0 lets empty data still produce the one final block the stream needs.
    for (std::size_t pos = 0; pos < raw.size() || pos == 0;) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
        const bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        // The length, low byte first, then its complement: 300 gives 2C 01 D3 FE.
        z.push_back(static_cast<unsigned char>(n));
        z.push_back(static_cast<unsigned char>(n >> 8));
        z.push_back(static_cast<unsigned char>(~n));
        z.push_back(static_cast<unsigned char>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos), raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
        if (last) break;
    }
    // Adler-32 of the uncompressed bytes, which closes the zlib stream. Reducing at every step
    // keeps both sums within 16 bits, so they pack into one word.
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);

    std::vector<unsigned char> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    put32(header, static_cast<std::uint32_t>(img.width()));
    put32(header, static_cast<std::uint32_t>(img.height()));
    // Eight bits per channel, colour type 6 with alpha or 2 without, matching the bytes pushed per
    // pixel above.
    header.insert(header.end(), {8, static_cast<unsigned char>(alpha ? 6 : 2), 0, 0, 0});
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});

    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose comes first so that the file is closed even after a short write; its result also
    // reports a failure to flush buffered bytes.
    return std::fclose(f) == 0 && ok;
}

}  // namespace art
