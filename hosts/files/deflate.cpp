// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/files/deflate.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <queue>
#include <utility>

namespace hosts {

// Packs bytes into a raw deflate stream and wraps such streams as the entries of a ZIP archive.
// The bytes pass through a sliding window where a hash search turns them into literals and copies;
// when enough symbols are gathered, or at the end, they are counted, given Huffman codes and
// written as one block. The archive writer puts a header before each entry, lets the compressor
// append to the same output, then goes back to fill in the checksum and sizes. Its calls go begin,
// add as often as needed, end, and after the last entry finish, which writes the directory.
std::uint32_t crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        // Each entry is the effect of one byte's eight shift steps, so the loop below takes a
        // whole byte with one lookup.
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // Inverted here and again on return, so a result can be passed back in as `crc` and the sum
    // goes on as if the pieces were one run of bytes.
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
    return ~crc;
}

// Rounds the pending bits up to whole bytes: with 11 bits waiting, two bytes go out and `fill_`
// ends at -5, which is why it is set to 0 afterwards.
void BitWriter::flush() {
    for (; fill_ > 0; fill_ -= 8) {
        out_.push_back(static_cast<std::uint8_t>(acc_));
        acc_ >>= 8;
    }
    acc_ = 0;
    fill_ = 0;
}

namespace {

constexpr std::size_t kWindow = 32768;  // copies reach less far back than this
constexpr int kMinCopy = 3, kMaxCopy = 258;
constexpr int kChain = 32;               // earlier places of the same hash tried, at most
constexpr int kNice = 128;               // a copy this long is taken without looking further
constexpr std::size_t kBlock = 1 << 15;  // symbols in a block: its codes fit what it holds
constexpr int kHashBits = 15;

constexpr int kLiterals = 286, kDistances = 30, kLengthCodes = 19;
constexpr int kEndOfBlock = 256;

// The shortest length of each code; the extra bits count up from it. A length of 20 falls to code
// 12 (19..22, two extra bits) with the extra value 1, and is sent as symbol 257 + 12 = 269.
constexpr std::array<int, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// The same for distances: 300 falls to code 16, which starts at 257 and has seven extra bits, so
// the extra value is 43.
constexpr std::array<int, 30> kDistanceBase = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                               33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                               1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a block's header gives the lengths of the code of code lengths.
constexpr std::array<int, kLengthCodes> kLengthOrder = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// A code as it is written: its bits reversed (deflate sends Huffman codes from the top bit).
struct Code {
    std::uint16_t bits = 0;
    std::uint8_t length = 0;
};

// The canonical codes of these lengths (RFC 1951, 3.2.2).
template <std::size_t N>
std::array<Code, N> codesOf(const std::array<std::uint8_t, N>& lengths) {
    // Indexed by code length, so no length may be above 15.
    std::array<int, 16> count{}, next{};
    for (const std::uint8_t l : lengths) ++count[l];
    // Unused symbols have length 0 and must not take up codes, or the first code of every length
    // would be shifted.
    count[0] = 0;
    // The first code of each length follows the last of the length before, with a bit added.
    // Lengths {2, 1, 3, 3} give next[1] = 0, next[2] = 2, next[3] = 6, so the codes are 10, 0, 110
    // and 111.
    for (int bits = 1, code = 0; bits < 16; ++bits) {
        code = (code + count[bits - 1]) << 1;
        next[bits] = code;
    }
    std::array<Code, N> codes{};
    for (std::size_t i = 0; i < N; ++i) {
        const int l = lengths[i];
        if (l == 0) continue;
        const int c = next[l]++;
        int reversed = 0;
        for (int b = 0; b < l; ++b) reversed |= ((c >> b) & 1) << (l - 1 - b);
        codes[i] = {static_cast<std::uint16_t>(reversed), static_cast<std::uint8_t>(l)};
    }
    return codes;
}

// Lookups worked out once from the base and extra tables, together with the codes of the fixed
// blocks. Entries 0..2 of `lengthCode` mean nothing, since a copy has at least 3 bytes.
struct Tables {
    std::array<std::uint8_t, 259> lengthCode{};    // copy length -> length code (0..28)
    std::array<std::uint8_t, 512> distanceCode{};  // see distanceCodeOf
    std::array<std::uint8_t, 288> fixedLengths{};
    std::array<Code, 288> fixedLiterals{};
    std::array<Code, 32> fixedDistances{};
    Tables() {
        for (int c = 0; c < 29; ++c) {
            // Length 258 has code 28 to itself. Code 27 could reach it too (227 + 31), so its
            // range is stopped at 257.
            const int top = c == 28 ? 258 : kLengthBase[c + 1] - 1;
            for (int l = kLengthBase[c]; l <= top; ++l) lengthCode[l] = static_cast<std::uint8_t>(c);
        }
        for (int c = 0; c < 30; ++c) {
            const int from = kDistanceBase[c] - 1;
            const int to = from + (1 << kDistanceExtra[c]);
            for (int d = from; d < to; ++d) {
                // Distance 300 has d = 299 and goes to slot 256 + 2. The largest, 32768, has d >>
                // 7 = 255 and fills the last slot, 511.
                if (d < 256) distanceCode[d] = static_cast<std::uint8_t>(c);
                else distanceCode[256 + (d >> 7)] = static_cast<std::uint8_t>(c);
            }
        }
        // Symbols 286 and 287 have no meaning in a block but must be counted: without them the
        // 9-bit codes would start at 396 instead of 400.
        for (std::size_t i = 0; i < 288; ++i) fixedLengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
        fixedLiterals = codesOf(fixedLengths);
        std::array<std::uint8_t, 32> five{};
        // With all lengths equal, the canonical code of a distance is its own number in five bits,
        // reversed like the others.
        five.fill(5);
        fixedDistances = codesOf(five);
    }
    // The code of a distance, through two small tables: the short ones alone, the long ones by
    // their top bits (every code past 256 spans a multiple of 128).
    int distanceCodeOf(int distance) const {
        const int d = distance - 1;
        return distanceCode[d < 256 ? d : 256 + (d >> 7)];
    }
};

// Built on the first call and read-only from then on; the language runs the initialization once
// even if several threads arrive together.
const Tables& tables() {
    static const Tables t;
    return t;
}

void put(BitWriter& w, const Code& c) { w.bits(c.bits, c.length); }

// A symbol of the block: a literal (distance 0) or a copy, with its length.
constexpr std::uint32_t literalSymbol(int byte) { return static_cast<std::uint32_t>(byte); }
// The length takes the low 9 bits (258 < 512) and the distance the rest. A distance is at least 1,
// so `s >> 9` is zero for literals alone. Length 10 at distance 300 is 10 + 300 * 512 = 153610.
constexpr std::uint32_t copySymbol(int length, int distance) {
    return static_cast<std::uint32_t>(length) | (static_cast<std::uint32_t>(distance) << 9);
}

// Reads three bytes, so the caller makes sure they are there. The top 15 bits of the product are
// kept, which makes the result a valid index into `head_`.
std::uint32_t hashOf(const std::uint8_t* p) {
    const std::uint32_t v =
        static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 | static_cast<std::uint32_t>(p[2]) << 16;
    return (v * 2654435761u) >> (32 - kHashBits);
}

// How many bytes from a and b agree, at most `limit`.
int agreeing(const std::uint8_t* a, const std::uint8_t* b, int limit) {
    // Eight bytes are compared at a time, through memcpy as the addresses need not be aligned.
    // When a group differs, or fewer than eight are left, the byte loop finds the exact end. The
    // two ranges may overlap, as they do for a copy longer than its distance.
    int n = 0;
    while (n + 8 <= limit) {
        std::uint64_t x = 0, y = 0;
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        if (x != y) break;
        n += 8;
    }
    while (n < limit && a[n] == b[n]) ++n;
    return n;
}

// Code lengths of at most `limit` bits for symbols of these counts (0: unused, no code). Where
// the best tree is deeper than that, the counts are halved (the rare ones stay at 1) until it
// is not: a little longer codes, rarely, for a few lines.
template <std::size_t N>
std::array<std::uint8_t, N> lengthsOf(std::array<std::uint32_t, N> counts, int limit) {
    // Two symbols at least, so that every code is whole (inflaters refuse an incomplete one).
    int used = 0;
    for (const std::uint32_t c : counts) used += c > 0;
    // A block without copies has no distance counts at all: symbols 0 and 1 are then given a count
    // of 1 and get one bit each. `counts` is the function's own copy, so the caller's totals do
    // not change.
    for (std::size_t i = 0; i < N && used < 2; ++i)
        if (counts[i] == 0) {
            counts[i] = 1;
            ++used;
        }
    // Each turn builds a whole Huffman tree from the counts and measures it. The halving ends,
    // since at worst all used counts reach 1 and the tree is balanced: 286 symbols then need 9
    // bits at most, and 19 need 5.
    for (;;) {
        struct Node {
            std::uint64_t weight;
            int parent;
        };
        std::vector<Node> nodes;
        using Item = std::pair<std::uint64_t, int>;
        // The lightest comes first and equal weights go by node index, so the same counts give the
        // same lengths on every platform.
        std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
        std::array<int, N> leaf{};
        for (std::size_t i = 0; i < N; ++i) {
            leaf[i] = -1;
            if (counts[i] == 0) continue;
            leaf[i] = static_cast<int>(nodes.size());
            queue.emplace(counts[i], leaf[i]);
            nodes.push_back({counts[i], -1});
        }
        while (queue.size() > 1) {
            const Item a = queue.top();
            queue.pop();
            const Item b = queue.top();
            queue.pop();
            const int parent = static_cast<int>(nodes.size());
            nodes.push_back({a.first + b.first, -1});
            nodes[a.second].parent = parent;
            nodes[b.second].parent = parent;
            queue.emplace(a.first + b.first, parent);
        }
        std::array<std::uint8_t, N> lengths{};
        int deepest = 0;
        for (std::size_t i = 0; i < N; ++i) {
            if (leaf[i] < 0) continue;
            int depth = 0;
            // The depth of a leaf is its number of steps up to the root, the one node whose parent
            // stays -1. With two symbols or more, no used symbol can end up with depth 0.
            for (int n = leaf[i]; nodes[n].parent >= 0; n = nodes[n].parent) ++depth;
            lengths[i] = static_cast<std::uint8_t>(depth);
            deepest = std::max(deepest, depth);
        }
        if (deepest <= limit) return lengths;
        // Rounded up so that a used symbol never falls to 0 and loses its code: 5 becomes 3, and 1
        // stays 1.
        for (std::uint32_t& c : counts)
            if (c > 0) c = (c + 1) / 2;
    }
}

// The code lengths of a dynamic block, run-length coded as its header gives them: 0..15 a
// length, 16 the last one again 3..6 times, 17 and 18 zeros 3..10 and 11..138 times.
struct LengthRun {
    // `extra` is the value of the extra bits, already less the shortest run of its symbol;
    // `kRunExtra` gives their width.
    std::uint8_t symbol, extra;
};
// Takes each stretch of equal lengths and cuts it greedily into the longest runs. 150 zeros become
// 18 with extra 127 (138 of them) and 18 with extra 1 (the other 12).
std::vector<LengthRun> runsOf(const std::vector<std::uint8_t>& lengths) {
    std::vector<LengthRun> runs;
    for (std::size_t i = 0; i < lengths.size();) {
        const std::uint8_t v = lengths[i];
        std::size_t r = 1;
        while (i + r < lengths.size() && lengths[i + r] == v) ++r;
        i += r;
        if (v == 0) {
            for (; r >= 11; r -= std::min<std::size_t>(r, 138))
                runs.push_back({18, static_cast<std::uint8_t>(std::min<std::size_t>(r, 138) - 11)});
            for (; r >= 3; r -= std::min<std::size_t>(r, 10))
                runs.push_back({17, static_cast<std::uint8_t>(std::min<std::size_t>(r, 10) - 3)});
        } else {
            // Symbol 16 repeats the length before it, so the value itself must go first. Eight 7s
            // become 7, then 16 with extra 3 (six more), then a single 7.
            runs.push_back({v, 0});
            --r;
            for (; r >= 3; r -= std::min<std::size_t>(r, 6))
                runs.push_back({16, static_cast<std::uint8_t>(std::min<std::size_t>(r, 6) - 3)});
        }
        for (; r > 0; --r) runs.push_back({v, 0});
    }
    return runs;
}

constexpr std::array<int, 19> kRunExtra = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 7};

// A copy in these codes: its length's code and extra bits, then its distance's.
void putCopy(BitWriter& w, int length, int distance, const Code* literals, const Code* distances) {
    const Tables& t = tables();
    const int l = t.lengthCode[length];
    // Length codes share the alphabet of the literals and start just after the end-of-block
    // symbol, 256.
    put(w, literals[257 + l]);
    w.bits(static_cast<std::uint32_t>(length - kLengthBase[l]), kLengthExtra[l]);
    const int d = t.distanceCodeOf(distance);
    put(w, distances[d]);
    w.bits(static_cast<std::uint32_t>(distance - kDistanceBase[d]), kDistanceExtra[d]);
}

}  // namespace

// Writes the symbol alone: the block's header, and its end (symbol 256), are up to the caller.
void fixedLiteral(BitWriter& w, int symbol) { put(w, tables().fixedLiterals[symbol]); }

void fixedCopy(BitWriter& w, int length, int distance) {
    putCopy(w, length, distance, tables().fixedLiterals.data(), tables().fixedDistances.data());
}

// The window is twice the reach of a copy, so that it is moved only once per 32768 bytes. In
// `head_` and `prev_`, -1 means no earlier place.
Deflater::Deflater(std::vector<std::uint8_t>& out)
    : bits_(out), window_(2 * kWindow), head_(std::size_t{1} << kHashBits, -1), prev_(kWindow, -1) {
    symbols_.reserve(kBlock);
}

void Deflater::write(const std::uint8_t* data, std::size_t n) {
    while (n > 0) {
        if (fill_ == window_.size()) {
            // The older half goes: what the next copies may reach stays, as do the places of
            // its hashes, moved down with it.
            std::memmove(window_.data(), window_.data() + kWindow, kWindow);
            // `pos_` cannot go below zero here: the window was full at the last compress, which
            // left at most 258 bytes undone, so `pos_` is at least 65278.
            fill_ -= kWindow;
            pos_ -= kWindow;
            const auto slide = [](std::vector<std::int32_t>& v) {
                for (std::int32_t& p : v)
                    p = p >= static_cast<std::int32_t>(kWindow) ? p - static_cast<std::int32_t>(kWindow) : -1;
            };
            slide(head_);
            // The slots of `prev_` need no moving, only their values: a slot is the position
            // modulo 32768, which a shift by exactly 32768 leaves the same.
            slide(prev_);
        }
        const std::size_t take = std::min(n, window_.size() - fill_);
        std::memcpy(window_.data() + fill_, data, take);
        fill_ += take;
        data += take;
        n -= take;
        compress(false);
    }
}

// To be called once, after the last write: it takes in the bytes that were held back, marks the
// final block and fills up the last byte. The final block may hold nothing but its end symbol.
void Deflater::finish() {
    compress(true);
    endBlock(true);
    bits_.flush();
}

// Turns window bytes from `pos_` on into symbols, taking the longest copy found at each place
// without looking whether the next place has a better one.
void Deflater::compress(bool all) {
    // Without `all`, a copy's longest reach is kept ahead, for what is still to come.
    const std::size_t end = all ? fill_ : (fill_ > kMaxCopy ? fill_ - kMaxCopy : 0);
    const std::uint8_t* w = window_.data();
    // Puts a position at the head of its hash chain and returns the one that was there, so a
    // search started from the result cannot find the position itself.
    const auto insert = [&](std::size_t p) {
        const std::uint32_t h = hashOf(w + p);
        const std::int32_t before = head_[h];
        prev_[p & (kWindow - 1)] = before;
        head_[h] = static_cast<std::int32_t>(p);
        return before;
    };
    while (pos_ < end) {
        const std::size_t ahead = fill_ - pos_;
        int best = 0, bestDistance = 0;
        if (ahead >= kMinCopy) {
            const int limit = static_cast<int>(std::min<std::size_t>(ahead, kMaxCopy));
            std::int32_t at = insert(pos_);
            for (int chain = kChain; at >= 0 && chain > 0; --chain) {
                const std::size_t distance = pos_ - at;
                // Positions fall along the chain, so every later one would be too far as well.
                if (distance >= kWindow) break;
                const std::uint8_t* from = w + at;
                // Only a longer copy is of use, and that one must agree at index `best`. The index
                // stays inside the filled bytes, because the search stops once `best` reaches
                // `limit`.
                if (from[best] == w[pos_ + best]) {
                    const int n = agreeing(from, w + pos_, limit);
                    if (n > best) {
                        best = n;
                        bestDistance = static_cast<int>(distance);
                        if (n >= kNice || n == limit) break;
                    }
                }
                const std::int32_t next = prev_[at & (kWindow - 1)];
                // The walk must go strictly backwards; this ends it at any link that does not.
                if (next >= at) break;
                at = next;
            }
        }
        // Agreements of one or two bytes, which a shared hash can also give, are sent as literals.
        if (best >= kMinCopy) {
            symbols_.push_back(copySymbol(best, bestDistance));
            // The places inside the copy are entered too, so later copies can start there. The
            // last few are left out if their three bytes have not all arrived.
            for (std::size_t p = pos_ + 1; p < pos_ + best; ++p)
                if (p + kMinCopy <= fill_) insert(p);
            pos_ += best;
        } else {
            symbols_.push_back(literalSymbol(w[pos_]));
            ++pos_;
        }
        if (symbols_.size() == kBlock) endBlock(false);
    }
}

// Counts the symbols, builds codes for them, compares the size of the block with its own codes and
// with the fixed ones, and writes the smaller. Only the symbols are cleared at the end: window and
// hashes stay, so copies may reach back into earlier blocks.
void Deflater::endBlock(bool last) {
    const Tables& t = tables();
    std::array<std::uint32_t, kLiterals> literalCounts{};
    std::array<std::uint32_t, kDistances> distanceCounts{};
    literalCounts[kEndOfBlock] = 1;
    for (const std::uint32_t s : symbols_) {
        const int distance = static_cast<int>(s >> 9);
        if (distance == 0) {
            ++literalCounts[s];
        } else {
            ++literalCounts[257 + t.lengthCode[s & 511]];
            ++distanceCounts[t.distanceCodeOf(distance)];
        }
    }

    // The block's own codes, and what its header costs.
    const auto literalLengths = lengthsOf(literalCounts, 15);
    const auto distanceLengths = lengthsOf(distanceCounts, 15);
    // Trailing unused codes are left out of the header, but never below the 257 and 1 that its
    // count fields start from.
    int literalsGiven = kLiterals, distancesGiven = kDistances;
    while (literalsGiven > 257 && literalLengths[literalsGiven - 1] == 0) --literalsGiven;
    while (distancesGiven > 1 && distanceLengths[distancesGiven - 1] == 0) --distancesGiven;
    std::vector<std::uint8_t> lengths(literalLengths.begin(), literalLengths.begin() + literalsGiven);
    // Both lists are joined before the run coding, since a run may cross from the literal lengths
    // into the distance lengths.
    lengths.insert(lengths.end(), distanceLengths.begin(), distanceLengths.begin() + distancesGiven);
    const std::vector<LengthRun> runs = runsOf(lengths);
    std::array<std::uint32_t, kLengthCodes> runCounts{};
    for (const LengthRun& r : runs) ++runCounts[r.symbol];
    // At most 7 bits, as the header gives each of these lengths in a field of 3.
    const auto runLengths = lengthsOf(runCounts, 7);
    int runsGiven = kLengthCodes;
    while (runsGiven > 4 && runLengths[kLengthOrder[runsGiven - 1]] == 0) --runsGiven;

    // The extra bits are the same in either codes: the lengths of the codes decide.
    std::uint64_t dynamicCost = 5 + 5 + 4 + 3 * static_cast<std::uint64_t>(runsGiven), fixedCost = 0;
    for (const LengthRun& r : runs) dynamicCost += runLengths[r.symbol] + static_cast<std::uint64_t>(kRunExtra[r.symbol]);
    for (int i = 0; i < kLiterals; ++i) {
        dynamicCost += std::uint64_t{literalCounts[i]} * literalLengths[i];
        fixedCost += std::uint64_t{literalCounts[i]} * t.fixedLengths[i];
    }
    for (int i = 0; i < kDistances; ++i) {
        dynamicCost += std::uint64_t{distanceCounts[i]} * distanceLengths[i];
        fixedCost += std::uint64_t{distanceCounts[i]} * 5;
    }

    bits_.bits(last ? 1 : 0, 1);
    std::array<Code, kLiterals> literalCodes{};
    std::array<Code, kDistances> distanceCodes{};
    // The first 3 bits of the block are the same either way and are in neither sum. A tie goes to
    // the fixed codes.
    if (fixedCost <= dynamicCost) {
        bits_.bits(1, 2);
        std::copy_n(t.fixedLiterals.begin(), kLiterals, literalCodes.begin());
        std::copy_n(t.fixedDistances.begin(), kDistances, distanceCodes.begin());
    } else {
        bits_.bits(2, 2);
        bits_.bits(static_cast<std::uint32_t>(literalsGiven - 257), 5);
        bits_.bits(static_cast<std::uint32_t>(distancesGiven - 1), 5);
        bits_.bits(static_cast<std::uint32_t>(runsGiven - 4), 4);
        for (int i = 0; i < runsGiven; ++i) bits_.bits(runLengths[kLengthOrder[i]], 3);
        const auto runCodes = codesOf(runLengths);
        for (const LengthRun& r : runs) {
            put(bits_, runCodes[r.symbol]);
            bits_.bits(r.extra, kRunExtra[r.symbol]);
        }
        literalCodes = codesOf(literalLengths);
        distanceCodes = codesOf(distanceLengths);
    }
    for (const std::uint32_t s : symbols_) {
        const int distance = static_cast<int>(s >> 9);
        if (distance == 0) {
            put(bits_, literalCodes[s]);
            continue;
        }
        putCopy(bits_, static_cast<int>(s & 511), distance, literalCodes.data(), distanceCodes.data());
    }
    put(bits_, literalCodes[kEndOfBlock]);
    symbols_.clear();
}

// The result is the bare stream, without a zlib or gzip wrapper. Empty input gives one fixed block
// of ten bits, so two bytes.
std::vector<std::uint8_t> deflate(const std::uint8_t* data, std::size_t n) {
    std::vector<std::uint8_t> out;
    Deflater d(out);
    d.write(data, n);
    d.finish();
    return out;
}

// --- ZIP ----------------------------------------------------------------------------------------

namespace {

constexpr std::uint64_t kPlainLimit = 0xffffffffu;           // a field of 32 bits that holds its value
constexpr std::uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01, the earliest

// Little-endian fields; one wider than 8 bytes (two sizes of ZIP64 at once) ends in zeros, since
// a shift by 64 bits or more is undefined.
std::uint8_t byteOf(std::uint64_t v, int i) { return i < 8 ? static_cast<std::uint8_t>(v >> (8 * i)) : 0; }
void le(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(byteOf(v, i));
}
// Overwrites bytes that were appended earlier as placeholders; it does not lengthen `out`.
void patch(std::vector<std::uint8_t>& out, std::size_t at, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + static_cast<std::size_t>(i)] = byteOf(v, i);
}

}  // namespace

// `bound` must be known before the data: it decides whether the header gets room for 64-bit sizes,
// and the header cannot grow once compressed bytes follow it.
void ZipWriter::begin(const std::string& name, std::uint64_t bound) {
    Entry e;
    e.name = name;
    e.offset = out_.size();
    e.zip64 = bound >= kPlainLimit;
    le(out_, 0x04034b50, 4);
    le(out_, e.zip64 ? 45 : 20, 2);  // the version needed to read it
    le(out_, 0, 2);                  // flags
    le(out_, 8, 2);                  // deflated
    le(out_, 0, 2);                  // 00:00
    le(out_, kDosDate, 2);
    le(out_, 0, 4);  // its CRC and sizes, written at its end
    le(out_, e.zip64 ? kPlainLimit : 0, 4);
    le(out_, e.zip64 ? kPlainLimit : 0, 4);
    le(out_, name.size(), 2);
    // The extra field is 4 bytes of tag and length and two sizes of 8.
    le(out_, e.zip64 ? 20 : 0, 2);
    out_.insert(out_.end(), name.begin(), name.end());
    if (e.zip64) {
        le(out_, 0x0001, 2);
        le(out_, 16, 2);
        le(out_, 0, 16);  // the sizes, at its end
    }
    entries_.push_back(std::move(e));
    // Started only after the header is complete, as it appends to the same `out_`. Nothing else
    // may be appended there until end().
    deflater_.emplace(out_);
}

// Needs an entry opened by begin(). The checksum and size are of the bytes as given, not as
// packed.
void ZipWriter::add(std::string_view bytes) {
    Entry& e = entries_.back();
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    e.crc = crc32(p, bytes.size(), e.crc);
    e.size += bytes.size();
    deflater_->write(p, bytes.size());
}

bool ZipWriter::end() {
    Entry& e = entries_.back();
    // The fixed part of the local header is 30 bytes. For a name of 5 bytes at offset 0 the data
    // starts at 35, or at 55 with the 64-bit sizes.
    const std::size_t start = e.offset + 30 + e.name.size() + (e.zip64 ? 20 : 0);
    deflater_->finish();
    deflater_.reset();
    e.packed = out_.size() - start;
    const auto at = e.offset;
    // The checksum comes after the signature and five 2-byte fields: 4 + 10 = 14.
    patch(out_, at + 14, e.crc, 4);
    if (e.zip64) {
        // Past the extra field's 4 bytes of tag and length; the plain size comes first, then the
        // packed one.
        patch(out_, at + 30 + e.name.size() + 4, e.size, 8);
        patch(out_, at + 30 + e.name.size() + 12, e.packed, 8);
    } else {
        // A bound is only a bound: an entry that passed it would not read back.
        if (e.size >= kPlainLimit || e.packed >= kPlainLimit) return false;
        patch(out_, at + 18, e.packed, 4);
        patch(out_, at + 22, e.size, 4);
    }
    return true;
}

// Writes a directory record for each entry, then the end records, and hands the archive over by
// moving it out.
std::vector<std::uint8_t> ZipWriter::finish() {
    const std::uint64_t directory = out_.size();
    // 0xffff in the 16-bit count is itself the mark for ZIP64, so 65535 entries already need it.
    bool zip64 = entries_.size() >= 0xffff;
    for (const Entry& e : entries_) {
        const bool farOffset = e.offset >= kPlainLimit;
        const bool big = e.zip64;
        zip64 = zip64 || big || farOffset;
        std::vector<std::uint8_t> extra;
        if (big) {
            le(extra, e.size, 8);
            le(extra, e.packed, 8);
        }
        // Only the values whose 32-bit fields hold the mark are listed here, in this order: sizes,
        // then offset. An entry with both has 24 bytes of values and 28 with the tag and length.
        if (farOffset) le(extra, e.offset, 8);
        if (!extra.empty()) {
            const std::vector<std::uint8_t> body = std::move(extra);
            extra.clear();
            le(extra, 0x0001, 2);
            le(extra, body.size(), 2);
            extra.insert(extra.end(), body.begin(), body.end());
        }
        const int version = big || farOffset ? 45 : 20;
        le(out_, 0x02014b50, 4);
        le(out_, version, 2);  // made by (MS-DOS's attributes)
        le(out_, version, 2);  // needed
        le(out_, 0, 2);
        le(out_, 8, 2);
        le(out_, 0, 2);
        le(out_, kDosDate, 2);
        le(out_, e.crc, 4);
        le(out_, big ? kPlainLimit : e.packed, 4);
        le(out_, big ? kPlainLimit : e.size, 4);
        le(out_, e.name.size(), 2);
        le(out_, extra.size(), 2);
        le(out_, 0, 2);  // no comment
        le(out_, 0, 2);  // disk 0
        le(out_, 0, 2);  // internal attributes
        le(out_, 0, 4);  // external attributes
        le(out_, farOffset ? kPlainLimit : e.offset, 4);
        out_.insert(out_.end(), e.name.begin(), e.name.end());
        out_.insert(out_.end(), extra.begin(), extra.end());
    }
    // Taken before the end records are added, so it covers the directory records alone.
    const std::uint64_t size = out_.size() - directory;
    zip64 = zip64 || directory >= kPlainLimit || size >= kPlainLimit;
    if (zip64) {
        const std::uint64_t record = out_.size();
        le(out_, 0x06064b50, 4);
        // Two fields of 2 bytes, two of 4 and four of 8: 4 + 8 + 32 = 44.
        le(out_, 44, 8);  // what follows this field
        le(out_, 45, 2);
        le(out_, 45, 2);
        le(out_, 0, 4);
        le(out_, 0, 4);
        le(out_, entries_.size(), 8);
        le(out_, entries_.size(), 8);
        le(out_, size, 8);
        le(out_, directory, 8);
        // A locator of fixed size, just before the closing record, gives the offset of the 64-bit
        // record to a reader that starts from the end of the archive.
        le(out_, 0x07064b50, 4);
        le(out_, 0, 4);
        le(out_, record, 8);
        le(out_, 1, 4);
    }
    // Values too large for the closing record are held at the field's maximum, which sends the
    // reader to the 64-bit record; those that fit are written as they are.
    const std::uint64_t count = zip64 ? std::min<std::uint64_t>(entries_.size(), 0xffff) : entries_.size();
    le(out_, 0x06054b50, 4);
    le(out_, 0, 2);
    le(out_, 0, 2);
    le(out_, count, 2);
    le(out_, count, 2);
    le(out_, zip64 ? std::min(size, kPlainLimit) : size, 4);
    le(out_, zip64 ? std::min(directory, kPlainLimit) : directory, 4);
    le(out_, 0, 2);
    entries_.clear();
    return std::move(out_);
}

}  // namespace hosts
