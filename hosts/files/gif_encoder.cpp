// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/files/gif_encoder.h"

#include <algorithm>
#include <cstring>

namespace hosts {

namespace {

constexpr int kMinCodeSize = 5;  // colour tables of 32 entries
constexpr int kClear = 1 << kMinCodeSize;
constexpr int kEnd = kClear + 1;
constexpr int kLongestCode = 12;
constexpr int kCodes = 1 << kLongestCode;
constexpr std::size_t kSymbols = 32;  // a row of the dictionary for each prefix

}  // namespace

void GifEncoder::word(int v) {
    out_.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out_.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void GifEncoder::table(const std::array<Rgb, 16>& palette) {
    for (std::size_t i = 0; i < 32; ++i) {
        const Rgb c = i < palette.size() ? palette[i] : Rgb{};
        out_.insert(out_.end(), {c.r, c.g, c.b});
    }
}

void GifEncoder::begin(const GifFrame& first) {
    const std::array<Rgb, 16>& palette = first.palette;
    static constexpr char kHeader[] = "GIF89a";
    out_.insert(out_.end(), kHeader, kHeader + 6);
    word(first.width);  // the first frame is the whole screen
    word(first.height);
    out_.push_back(0xF4);  // a global table of 32 entries, 8 bits a primary
    out_.push_back(0);     // background index
    out_.push_back(0);     // square pixels
    table(palette);
    static constexpr char kLoop[] = "NETSCAPE2.0";
    out_.insert(out_.end(), {0x21, 0xFF, 11});
    out_.insert(out_.end(), kLoop, kLoop + 11);
    out_.insert(out_.end(), {3, 1, 0, 0, 0});  // play again and again, as a slide wants
    global_ = palette;
    started_ = true;
}

bool GifEncoder::frame(GifFrame& f) {
    if (closed_) return false;
    if (!started_) begin(f);
    out_.insert(out_.end(), {0x21, 0xF9, 4});
    out_.push_back(static_cast<std::uint8_t>(1 << 2 | (f.transparency ? 1 : 0)));  // leave in place
    word(f.delay);
    out_.push_back(f.transparency ? GifFrame::kTransparent : 0);
    out_.push_back(0);
    out_.push_back(0x2C);
    word(f.left);
    word(f.top);
    word(f.width);
    word(f.height);
    const bool local = f.palette != global_;
    out_.push_back(local ? 0x84 : 0);
    if (local) table(f.palette);
    pixels(f);
    return true;
}

// LZW as the GIF format has it: codes from kMinCodeSize + 1 bits up to 12, written least
// significant bit first in blocks of at most 255 bytes; a clear code first and whenever the
// dictionary is full.
void GifEncoder::pixels(const GifFrame& f) {
    out_.push_back(kMinCodeSize);
    if (codes_.empty()) codes_.assign(kCodes * kSymbols, 0);
    std::uint8_t block[255];
    std::size_t blockLength = 0;
    std::uint32_t bitsHeld = 0;
    int bitCount = 0;
    int width = kMinCodeSize + 1;
    int next = kEnd + 1;
    bool cleared = false;
    const auto put = [&](std::uint8_t b) {
        block[blockLength++] = b;
        if (blockLength == sizeof block) {
            out_.push_back(static_cast<std::uint8_t>(blockLength));
            out_.insert(out_.end(), block, block + blockLength);
            blockLength = 0;
        }
    };
    const auto emit = [&](int code) {
        bitsHeld |= static_cast<std::uint32_t>(code) << bitCount;
        bitCount += width;
        while (bitCount >= 8) {
            put(static_cast<std::uint8_t>(bitsHeld & 0xFF));
            bitsHeld >>= 8;
            bitCount -= 8;
        }
        // The decoder widens its codes once its dictionary outgrows them, one code later than
        // the encoder fills it.
        if (cleared) {
            width = kMinCodeSize + 1;
            cleared = false;
        } else if (next > (1 << width) - 1 && width < kLongestCode) {
            ++width;
        }
    };
    const auto forget = [&] { std::fill(codes_.begin(), codes_.begin() + static_cast<std::ptrdiff_t>(next) * kSymbols, 0); };
    emit(kClear);
    const std::uint8_t* p = f.pixels.data();
    const std::size_t n = f.pixels.size();
    if (n > 0) {
        int prefix = p[0];
        for (std::size_t i = 1; i < n; ++i) {
            const int k = p[i];
            std::uint16_t& slot = codes_[static_cast<std::size_t>(prefix) * kSymbols + static_cast<std::size_t>(k)];
            if (slot != 0) {
                prefix = slot;
                continue;
            }
            emit(prefix);
            if (next < kCodes) {
                slot = static_cast<std::uint16_t>(next++);
            } else {
                forget();
                cleared = true;
                emit(kClear);
                next = kEnd + 1;
            }
            prefix = k;
        }
        emit(prefix);
    }
    emit(kEnd);
    if (bitCount > 0) put(static_cast<std::uint8_t>(bitsHeld & 0xFF));
    if (blockLength > 0) {
        out_.push_back(static_cast<std::uint8_t>(blockLength));
        out_.insert(out_.end(), block, block + blockLength);
    }
    out_.push_back(0);
    forget();
}

bool GifEncoder::close(std::string& why) {
    why.clear();
    if (!closed_ && started_) out_.push_back(0x3B);
    closed_ = true;
    return true;
}

}  // namespace hosts
