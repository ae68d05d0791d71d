// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/files/png_encoder.h"

#include <array>
#include <cstddef>

namespace hosts {

namespace {

std::uint32_t crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
    return ~crc;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& body) {
    put32(out, static_cast<std::uint32_t>(body.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    put32(out, crc32(out.data() + start, out.size() - start));
}

// Deflate's bits, least significant first; Huffman codes go most significant bit first.
class BitWriter {
public:
    void bits(std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) bit((v >> i) & 1);
    }
    void code(std::uint32_t c, int n) {
        for (int i = n - 1; i >= 0; --i) bit((c >> i) & 1);
    }
    std::vector<std::uint8_t> done() {
        if (fill_) bytes_.push_back(acc_);
        return std::move(bytes_);
    }

private:
    void bit(std::uint32_t b) {
        acc_ = static_cast<std::uint8_t>(acc_ | (b << fill_));
        if (++fill_ == 8) {
            bytes_.push_back(acc_);
            acc_ = 0;
            fill_ = 0;
        }
    }
    std::vector<std::uint8_t> bytes_;
    std::uint8_t acc_ = 0;
    int fill_ = 0;
};

// The fixed literal/length code of deflate.
void literal(BitWriter& w, int v) {
    if (v < 144) w.code(static_cast<std::uint32_t>(0x30 + v), 8);
    else if (v < 256) w.code(static_cast<std::uint32_t>(0x190 + v - 144), 9);
    else if (v < 280) w.code(static_cast<std::uint32_t>(v - 256), 7);
    else w.code(static_cast<std::uint32_t>(0xc0 + v - 280), 8);
}

// A copy of `len` bytes (3..258) from one byte back.
void run(BitWriter& w, int len) {
    static const int base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const int extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    int i = 28;
    while (base[i] > len) --i;
    literal(w, 257 + i);
    w.bits(static_cast<std::uint32_t>(len - base[i]), extra[i]);
    w.code(0, 5);  // distance code 0: one byte back
}

std::vector<std::uint8_t> zlib(const std::vector<std::uint8_t>& data) {
    BitWriter w;
    w.bits(1, 1);  // the last block
    w.bits(1, 2);  // fixed codes
    for (std::size_t i = 0; i < data.size();) {
        literal(w, data[i]);
        std::size_t n = 0;
        while (i + 1 + n < data.size() && n < 258 && data[i + 1 + n] == data[i]) ++n;
        if (n >= 3) {
            run(w, static_cast<int>(n));
        } else {
            n = 0;
        }
        i += 1 + n;
    }
    literal(w, 256);
    std::vector<std::uint8_t> out = {0x78, 0x01};
    const std::vector<std::uint8_t> body = w.done();
    out.insert(out.end(), body.begin(), body.end());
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
