// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/files/png_encoder.h"

#include <cstddef>

#include "hosts/files/deflate.h"

namespace hosts {

namespace {

// Builds a PNG in memory: encodePng puts signature, header, palette, pixel data and end mark one
// after another into a single byte vector. The rows are gathered first, a filter byte before each,
// and zlib packs them into one deflate block. chunk then frames each body with its length and
// checksum, and put32 writes the 32-bit numbers high byte first, as PNG and zlib want them.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

// The checksum covers the type and the body but not the length, so `start` is taken after the
// length is out. `type` needs at least four characters.
void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& body) {
    put32(out, static_cast<std::uint32_t>(body.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    put32(out, crc32(out.data() + start, out.size() - start));
}

std::vector<std::uint8_t> zlib(const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> out = {0x78, 0x01};
    BitWriter w(out);
    w.bits(1, 1);  // the last block
    w.bits(1, 2);  // fixed codes
    // Five equal bytes become one literal and a copy of 4, and i moves on by 5. Shorter runs stay
    // literals, since a deflate copy is 3 to 258 bytes long.
    for (std::size_t i = 0; i < data.size();) {
        fixedLiteral(w, data[i]);
        std::size_t n = 0;
        while (i + 1 + n < data.size() && n < 258 && data[i + 1 + n] == data[i]) ++n;
        if (n >= 3) {
            fixedCopy(w, static_cast<int>(n), 1);  // a run: the byte again, from one back
        } else {
            n = 0;
        }
        i += 1 + n;
    }
    fixedLiteral(w, 256);
    w.flush();
    // Adler-32 of the bytes before packing. Both sums stay below 65521, so each fits its half of
    // the word: the single byte 5 gives 0x00060006.
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t v : data) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    put32(out, (b << 16) | a);
    return out;
}

}  // namespace

std::vector<std::uint8_t> encodePng(const Picture& picture) {
    const int w = picture.width, h = picture.height;
    std::vector<std::uint8_t> out = {137, 80, 78, 71, 13, 10, 26, 10};
    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(w));
    put32(header, static_cast<std::uint32_t>(h));
    header.insert(header.end(), {8, 3, 0, 0, 0});  // 8 bits, palette, deflate, no filter, no interlace
    chunk(out, "IHDR", header);
    std::vector<std::uint8_t> palette;
    for (int i = 0; i < 16; ++i) {
        const Rgb c = picture.graphics ? picture.palette[static_cast<std::size_t>(i)] : Rgb{};
        palette.insert(palette.end(), {c.r, c.g, c.b});
    }
    chunk(out, "PLTE", palette);
    std::vector<std::uint8_t> rows;
    rows.reserve(static_cast<std::size_t>(w + 1) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        rows.push_back(0);  // no filter
        for (int x = 0; x < w; ++x) {
            const bool shown = picture.graphics && picture.pixels;
            rows.push_back(
                shown ? picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)]
                      : 0);
        }
    }
    chunk(out, "IDAT", zlib(rows));
    chunk(out, "IEND", {});
    return out;
}

}  // namespace hosts
