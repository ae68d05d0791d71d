// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Deflate (RFC 1951), the CRC-32 that PNG and ZIP share, and a ZIP archive of deflated entries,
// without a library: the browser's build has no zlib. The PNG encoder writes its own runs with
// the fixed codes; the workbook's parts are deflated whole, in pieces as they are made, so that
// no part is ever held whole before it is compressed.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hosts {

// The CRC-32 of ISO 3309 (ZIP, PNG): `crc` is the CRC of what came before, 0 at the start.
std::uint32_t crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0);

// Deflate's bits, appended to a vector of bytes least significant bit first.
class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    // The n (at most 32) low bits of v, as deflate's extra bits and headers go.
    void bits(std::uint32_t v, int n) {
        acc_ |= static_cast<std::uint64_t>(v) << fill_;
        fill_ += n;
        if (fill_ >= 32) {
            for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(acc_ >> (8 * i)));
            acc_ >>= 32;
            fill_ -= 32;
        }
    }
    // The bits still held, the last byte filled up with zeros.
    void flush();

private:
    std::vector<std::uint8_t>& out_;
    std::uint64_t acc_ = 0;
    int fill_ = 0;
};

// Deflate's fixed codes: a literal byte or the end of a block (256), and a copy of `length`
// (3..258) bytes from `distance` (1..32768) back.
void fixedLiteral(BitWriter& w, int symbol);
void fixedCopy(BitWriter& w, int length, int distance);

// Raw deflate of a stream given in pieces: copies found through a hash of three bytes over the
// last 32 KiB, in blocks of their own Huffman codes (or the fixed ones, where shorter). Time
// linear in the input, memory a few hundred KiB beside the output.
class Deflater {
public:
    explicit Deflater(std::vector<std::uint8_t>& out);
    void write(const std::uint8_t* data, std::size_t n);
    // The last block: the output then ends, on a byte boundary.
    void finish();

private:
    void compress(bool all);
    void endBlock(bool last);

    BitWriter bits_;
    std::vector<std::uint8_t> window_;    // what came last (up to 32 KiB) and what is to come
    std::size_t fill_ = 0;                // bytes in the window
    std::size_t pos_ = 0;                 // the next byte to compress
    std::vector<std::int32_t> head_;      // the last position of each hash, -1 for none
    std::vector<std::int32_t> prev_;      // the position before, of the same hash
    std::vector<std::uint32_t> symbols_;  // the block's literals and copies
};

// The whole of some bytes, deflated.
std::vector<std::uint8_t> deflate(const std::uint8_t* data, std::size_t n);

// A ZIP archive made in memory, entry after entry, each deflated as its bytes are given. Its
// times are all 1980-01-01 00:00, so that the same entries make the same bytes. An entry that
// may pass 4 GiB (its bound), or an archive whose directory lies beyond, takes ZIP64's form;
// every other is plain.
class ZipWriter {
public:
    ZipWriter() = default;
    ZipWriter(const ZipWriter&) = delete;  // its deflater writes into its bytes
    ZipWriter& operator=(const ZipWriter&) = delete;
    void begin(const std::string& name, std::uint64_t bound);
    void add(std::string_view bytes);
    // False if the entry passed 4 GiB when its bound said it would not.
    bool end();
    // The central directory; the archive's bytes, handed over.
    std::vector<std::uint8_t> finish();

private:
    struct Entry {
        std::string name;
        std::uint64_t offset = 0, size = 0, packed = 0;
        std::uint32_t crc = 0;
        bool zip64 = false;
    };
    std::vector<std::uint8_t> out_;
    std::vector<Entry> entries_;
    std::optional<Deflater> deflater_;
};

}  // namespace hosts
