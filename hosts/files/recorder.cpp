// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/files/recorder.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace hosts {

namespace {

// Turns the pictures a host shows into GIF frames. Recorder::observe compares the picture with the
// current frame; on a change, begin stores the rectangle that differs from the screen so far and
// closes the delay of the frame before. Two frames are held back, the current one and the pending
// one, because finish may still add a very short last frame's time to the one before it; emit
// passes frames on to the sink. Times given to observe should grow, and finish ends the recording.
// stretch, enlarge and asShown make the screen-sized pictures, and a sink wrapped by enlarged
// receives larger frames.
constexpr std::size_t W = kGifWidth, H = kGifHeight;

// A GIF's delay is 16 bits wide: a picture that stands longer goes into several frames.
constexpr int kLongestDelay = 60'000;

// The row of a picture `height` rows high that row y of the frame shows: the one under its centre.
std::size_t sourceRow(std::size_t y, std::size_t height) { return ((2 * y + 1) * height) / (2 * H); }

// Where two rows first and last differ, eight pixels at a time.
std::size_t firstDifference(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
    std::size_t x = 0;
    for (; x + 8 <= n; x += 8) {
        std::uint64_t u, v;
        std::memcpy(&u, a + x, 8);
        std::memcpy(&v, b + x, 8);
        // The lowest byte of the word is the first pixel, so the zero bits below the first
        // difference, divided by 8, count the equal pixels: a first difference in the third pixel
        // gives 16 to 23 zero bits, hence 2.
        if (u != v) return x + static_cast<std::size_t>(std::countr_zero(u ^ v)) / 8;  // little-endian
    }
    while (x < n && a[x] == b[x]) ++x;
    // Equal rows give n. patchSamePalette relies on this: it passes its present `left` as n, and
    // gets it back when nothing further left differs.
    return x;
}

std::size_t lastDifference(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
    std::size_t x = n;
    // Single pixels are taken from the end until x is a multiple of 8; for a full row of 640 there
    // are none.
    while (x % 8 != 0) {
        --x;
        if (a[x] != b[x]) return x;
    }
    for (; x >= 8; x -= 8) {
        std::uint64_t u, v;
        std::memcpy(&u, a + x - 8, 8);
        std::memcpy(&v, b + x - 8, 8);
        // Here the highest byte is the last pixel. With x = 640 and pixel 637 the last to differ,
        // 16 to 23 leading zero bits give 2, and 639 - 2 = 637.
        if (u != v) return x - 1 - static_cast<std::size_t>(std::countl_zero(u ^ v)) / 8;
    }
    // Not a valid column. patchSamePalette asks only about rows that memcmp found different, so
    // this value never widens its rectangle.
    return n;  // none
}

// The frame's rectangle, from the first and last rows and columns that changed. False when
// nothing changed: a picture that stands longer than one delay holds is then one clear pixel.
bool placed(bool changed, std::size_t left, std::size_t top, std::size_t right, std::size_t bottom, GifFrame& out) {
    if (!changed) {
        out.left = out.top = 0;
        out.width = out.height = 1;
        out.pixels.assign(1, GifFrame::kTransparent);
        out.transparency = true;
        return false;
    }
    out.left = static_cast<int>(left);
    out.top = static_cast<int>(top);
    // `right` and `bottom` belong to the rectangle, hence the + 1: columns 10 to 12 are 3 wide.
    out.width = static_cast<int>(right - left + 1);
    out.height = static_cast<int>(bottom - top + 1);
    return true;
}

// The frame that turns the screen `before` into the rows `now(y)` for y in [from, to]; the rows
// outside are the same in both. Pixels are alike when they are the same index of one palette.
template <typename Rows>
void patchSamePalette(const std::uint8_t* before, Rows now, std::size_t from, std::size_t to, GifFrame& out) {
    // `left` starts past the last column and `right` at the first, so that the first changed row
    // sets both.
    std::size_t top = 0, bottom = 0, left = W, right = 0;
    bool changed = false;
    for (std::size_t y = from; y <= to && y < H; ++y) {
        const std::uint8_t* u = before + y * W;
        const std::uint8_t* v = now(y);
        if (std::memcmp(u, v, W) == 0) continue;
        if (!changed) top = y;
        changed = true;
        bottom = y;
        right = std::max(right, lastDifference(u, v, W));
        left = firstDifference(u, v, left);  // looks only left of what the rectangle holds
    }
    if (!placed(changed, left, top, right, bottom, out)) return;
    const auto width = static_cast<std::size_t>(out.width);
    out.pixels.resize(width * static_cast<std::size_t>(out.height));
    std::uint8_t* o = out.pixels.data();
    for (std::size_t y = top; y <= bottom; ++y, o += width) {
        const std::uint8_t* u = before + y * W + left;
        const std::uint8_t* v = now(y) + left;
        for (std::size_t x = 0; x < width; ++x) o[x] = u[x] == v[x] ? GifFrame::kTransparent : v[x];
    }
    // A rectangle in which every pixel changed has no clear pixel and needs no transparent index.
    out.transparency = std::memchr(out.pixels.data(), GifFrame::kTransparent, out.pixels.size()) != nullptr;
}

// The same, whole screens with palettes of their own: pixels are alike when they show the same
// colour.
void patchByColour(const std::uint8_t* before, const std::array<Rgb, 16>& was, const std::uint8_t* now,
                   const std::array<Rgb, 16>& is, GifFrame& out) {
    std::array<std::uint16_t, 16> alike{};  // bit j of alike[i]: index i before shows what j shows now
    for (std::size_t i = 0; i < 16; ++i)
        for (std::size_t j = 0; j < 16; ++j)
            if (was[i] == is[j]) alike[i] = static_cast<std::uint16_t>(alike[i] | 1u << j);
    // Several indices may share a colour. If old index 3 has the colour of new indices 5 and 7,
    // alike[3] is 32 + 128 = 160, and a 3 that became a 5 or a 7 counts as unchanged. The masks
    // keep index and shift below 16.
    const auto same = [&](std::size_t p) { return ((alike[before[p] & 15u] >> (now[p] & 15u)) & 1u) != 0; };
    std::size_t top = 0, bottom = 0, left = W, right = 0;
    bool changed = false;
    for (std::size_t y = 0; y < H; ++y)
        for (std::size_t x = 0; x < W; ++x) {
            if (same(y * W + x)) continue;
            if (!changed) top = y;
            changed = true;
            bottom = y;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    if (!placed(changed, left, top, right, bottom, out)) return;
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    std::uint8_t* o = out.pixels.data();
    out.transparency = false;
    for (std::size_t y = top; y <= bottom; ++y)
        for (std::size_t x = left; x <= right; ++x) {
            const bool keep = same(y * W + x);
            *o++ = keep ? GifFrame::kTransparent : now[y * W + x];
            out.transparency = out.transparency || keep;
        }
}

}  // namespace

void stretch(const Picture& picture, std::vector<std::uint8_t>& screen, std::array<Rgb, 16>& palette) {
    screen.resize(W * H);
    palette = picture.palette;
    // Only index 0 is made black, as it is the only one on the screen; asShown blackens the other
    // entries itself.
    if (!picture.graphics || picture.pixels == nullptr || picture.width <= 0 || picture.height <= 0) {
        std::fill(screen.begin(), screen.end(), std::uint8_t{0});
        palette[0] = Rgb{0, 0, 0};
        return;
    }
    const auto w = static_cast<std::size_t>(picture.width);
    const auto h = static_cast<std::size_t>(picture.height);
    std::array<std::size_t, W> column{};
    // Worked out once for all rows. A width of 320 gives columns 0, 0, 1, 1 and so on, each pixel
    // twice; at 640 the rows are copied whole and the table is not used.
    if (w != W)
        for (std::size_t x = 0; x < W; ++x) column[x] = ((2 * x + 1) * w) / (2 * W);
    std::uint8_t* to = screen.data();
    for (std::size_t y = 0; y < H; ++y, to += W) {
        // With 350 rows, frame rows 0, 1, 2 and 3 take picture rows 0, 1, 1 and 2, and frame row
        // 479 takes row 349, so the last row is never passed.
        const std::uint8_t* row = picture.pixels + sourceRow(y, h) * w;
        // The pages hold palette indices, 0 to 15 (pc/adapter.h).
        if (w == W) std::memcpy(to, row, W);
        else
            for (std::size_t x = 0; x < W; ++x) to[x] = row[column[x]];
    }
}

void enlarge(const std::uint8_t* pixels, int width, int height, int scale, std::vector<std::uint8_t>& out) {
    const auto w = static_cast<std::size_t>(std::max(width, 0)), h = static_cast<std::size_t>(std::max(height, 0));
    // The clamp to 1 to 3 is what lets the last branch below write three pixels without asking for
    // the scale.
    const auto s = static_cast<std::size_t>(std::clamp(scale, 1, kLargestScale));
    const std::size_t wide = w * s;
    // `pixels` must not point into `out`: resizing may move that storage, and the rows are written
    // while the source is still being read.
    out.resize(wide * h * s);
    std::uint8_t* to = out.data();
    for (std::size_t y = 0; y < h; ++y) {
        const std::uint8_t* from = pixels + y * w;
        std::uint8_t* row = to;
        // The constant factors let the compiler unroll each block.
        if (s == 1) std::memcpy(row, from, w);
        else if (s == 2)
            for (std::size_t x = 0; x < w; ++x) row[2 * x] = row[2 * x + 1] = from[x];
        else
            for (std::size_t x = 0; x < w; ++x) row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = from[x];
        to += wide;
        // The row just widened is copied whole for the s - 1 rows below it.
        for (std::size_t k = 1; k < s; ++k, to += wide) std::memcpy(to, row, wide);
    }
}

void asShown(const Picture& picture, int scale, ShownPicture& out) {
    std::vector<std::uint8_t> screen;
    stretch(picture, screen, out.palette);
    // The text screen is black, whatever its palette says.
    if (!picture.graphics || picture.pixels == nullptr) out.palette.fill(Rgb{0, 0, 0});
    const int s = std::clamp(scale, 1, kLargestScale);
    // At scale 1 the stretched screen is handed over without another copy.
    if (s == 1) out.pixels = std::move(screen);
    else enlarge(screen.data(), kGifWidth, kGifHeight, s, out.pixels);
    out.width = kGifWidth * s;
    out.height = kGifHeight * s;
}

namespace {

// Stands between the recorder and the real sink: rectangle and pixels are scaled, while delay,
// palette and transparency pass unchanged. At scale 3 a rectangle at column 10, 3 wide, becomes
// one at column 30, 9 wide. The larger frame is built in big_, so the recorder's own frame stays
// as it was and big_'s storage can serve again.
class Enlarged final : public FrameSink {
public:
    Enlarged(std::unique_ptr<FrameSink> sink, int scale) : sink_(std::move(sink)), scale_(scale) {}
    bool frame(GifFrame& f) override {
        big_.left = f.left * scale_;
        big_.top = f.top * scale_;
        big_.width = f.width * scale_;
        big_.height = f.height * scale_;
        big_.transparency = f.transparency;
        big_.palette = f.palette;
        big_.delay = f.delay;
        enlarge(f.pixels.data(), f.width, f.height, scale_, big_.pixels);
        return sink_->frame(big_);
    }
    bool close(std::string& why) override { return sink_->close(why); }
    bool kept() const override { return sink_->kept(); }

private:
    std::unique_ptr<FrameSink> sink_;
    int scale_;
    GifFrame big_;
};

}  // namespace

std::unique_ptr<FrameSink> enlarged(std::unique_ptr<FrameSink> sink, int scale) {
    scale = std::clamp(scale, 1, kLargestScale);
    // A null sink comes back null and is not wrapped, as Enlarged calls its sink without testing
    // it.
    if (scale == 1 || !sink) return sink;
    return std::make_unique<Enlarged>(std::move(sink), scale);
}

Recorder::Recorder(std::unique_ptr<FrameSink> sink, Micros start) : sink_(std::move(sink)), start_(start), covered_(start) {}

// Without a finish the sink is still closed, but the frames held back are not sent and the reason
// for a failure is dropped.
Recorder::~Recorder() {
    if (!finished_ && sink_) {
        std::string why;
        sink_->close(why);
    }
}

bool Recorder::differs(const Picture& p, int& top, int& bottom) const {
    const bool graphics = p.graphics && p.pixels != nullptr && p.width > 0 && p.height > 0;
    top = 0;
    // At least 0, so that a picture of no height still gives a usable row number.
    bottom = std::max(p.height, 1) - 1;
    if (graphics != shownGraphics_) return true;
    if (!graphics) return false;  // the text screen is black whatever its palette says
    // shown_ may be compared row by row only after this test, which makes sure it has the same
    // width and height as the picture.
    if (p.width != shownWidth_ || p.height != shownHeight_ || p.palette != shownPalette_) return true;
    const auto w = static_cast<std::size_t>(p.width);
    const auto h = static_cast<std::size_t>(p.height);
    std::size_t t = 0;
    while (t < h && std::memcmp(p.pixels + t * w, shown_.data() + t * w, w) == 0) ++t;
    if (t == h) return false;
    // Row t is known to differ, so the search from below ends there at the latest. Changes in rows
    // 5 and 9 alone give top 5 and bottom 9.
    std::size_t b = h - 1;
    while (b > t && std::memcmp(p.pixels + b * w, shown_.data() + b * w, w) == 0) --b;
    top = static_cast<int>(t);
    bottom = static_cast<int>(b);
    return true;
}

void Recorder::begin(const Picture& p, Micros at, int top, int bottom) {
    const bool first = !hasCurrent_;
    if (!first) {
        // Both times are rounded from the start of the recording before subtracting. Frames at 0,
        // 25,000 and 50,000 microseconds stand at 0, 3 and 5 hundredths, so the delays are 3 and 2
        // and their sum is right.
        current_.frame.delay = hundredths(at) - hundredths(current_.at);
        // The older frame must go out before the swap, which puts the frame just ended in its
        // place; this keeps the sink's frames in order.
        if (hasPending_) emit(pending_.frame);
        std::swap(pending_, current_);  // the new current frame takes what the sink left
        hasPending_ = true;
    }
    hasCurrent_ = true;
    current_.at = at;
    GifFrame& f = current_.frame;
    const bool graphics = p.graphics && p.pixels != nullptr && p.width > 0 && p.height > 0;
    // The short way needs a picture as wide as the frame, whose rows can be used unstretched, and
    // the mode and palette of the frame before, so that equal indices mean equal colours.
    const bool rowsOnly = !first && graphics && shownGraphics_ && p.width == kGifWidth && p.width == shownWidth_ &&
        p.height == shownHeight_ && p.palette == shownPalette_;
    if (rowsOnly) {
        // Only rows top to bottom of the picture changed: only the rows of the frame that show them.
        const auto h = static_cast<std::size_t>(p.height);
        // Picture rows become frame rows here. Of 350 rows, a change in row 1 alone gives frame
        // rows 1 to 2, as both show it.
        std::size_t from = 0;
        while (from < H && sourceRow(from, h) < static_cast<std::size_t>(top)) ++from;
        std::size_t to = from;
        while (to + 1 < H && sourceRow(to + 1, h) <= static_cast<std::size_t>(bottom)) ++to;
        const auto row = [&](std::size_t y) { return p.pixels + sourceRow(y, h) * W; };
        // The patch is made before the rows are copied into screen_, since it compares them with
        // what screen_ still holds.
        patchSamePalette(screen_.data(), row, from, to, f);
        for (std::size_t y = from; y <= to; ++y) std::memcpy(screen_.data() + y * W, row(y), W);
        const auto changed = static_cast<std::size_t>(bottom - top + 1) * W;
        // Outside top to bottom shown_ already equals the picture, as differs has found.
        std::memcpy(shown_.data() + static_cast<std::size_t>(top) * W, p.pixels + static_cast<std::size_t>(top) * W, changed);
    } else {
        std::array<Rgb, 16> palette{};
        stretch(p, scratch_, palette);
        // The first frame has nothing before it to show through, so it is stored whole, without
        // clear pixels.
        if (first) {
            f.left = f.top = 0;
            f.width = kGifWidth;
            f.height = kGifHeight;
            f.pixels = scratch_;
            f.transparency = false;
        } else if (palette == screenPalette_) {
            patchSamePalette(
                screen_.data(), [&](std::size_t y) { return scratch_.data() + y * W; }, 0, H - 1, f);
        } else {
            patchByColour(screen_.data(), screenPalette_, scratch_.data(), palette, f);
        }
        // screen_ takes the new indices even where patchByColour left a clear pixel. The colour
        // there is the same under the new palette, so later comparisons against screen_ and
        // screenPalette_ still hold.
        std::swap(screen_, scratch_);
        screenPalette_ = palette;
        shownGraphics_ = graphics;
        shownWidth_ = p.width;
        shownHeight_ = p.height;
        shownPalette_ = p.palette;
        // For the text screen nothing is kept: differs answers from shownGraphics_ before it would
        // read shown_.
        if (graphics) shown_.assign(p.pixels, p.pixels + static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
        else shown_.clear();
    }
    f.palette = screenPalette_;
}

void Recorder::emit(GifFrame& frame) {
    if (stopped_) return;
    // A delay of 150,000 goes out as 60,000, 60,000 and 30,000. The first part carries the
    // picture, the later ones a single clear pixel. The part is a copy because the sink may take
    // its pixels, while the frame keeps the palette for the rest.
    while (frame.delay > kLongestDelay) {
        // The rest of the time the same picture stands: a frame that changes nothing.
        GifFrame part = frame;
        part.delay = kLongestDelay;
        frame.delay -= kLongestDelay;
        if (!sink_->frame(part)) {
            stopped_ = true;
            return;
        }
        frame.left = frame.top = 0;
        frame.width = frame.height = 1;
        frame.pixels.assign(1, GifFrame::kTransparent);
        frame.transparency = true;
    }
    if (!sink_->frame(frame)) stopped_ = true;
}

void Recorder::observe(const Picture& picture, std::uint64_t version, Micros until) {
    // Time already covered adds nothing, so calling again with the same or an earlier `until` is
    // harmless.
    if (finished_ || stopped_ || until <= covered_) return;
    if (!hasCurrent_) {
        begin(picture, covered_, 0, 0);
        seenVersion_ = version;
        seenValid_ = true;
        // The frame was just made from this very picture, so until the version changes there is
        // nothing to compare.
        seenDiffers_ = false;
        covered_ = until;
        return;
    }
    // The version tells when the picture may have changed; only then is it compared.
    if (!seenValid_ || version != seenVersion_) {
        // The answer is kept over several calls, as a change may have to wait for its 20 ms. A
        // newer version is compared afresh with the current frame, so a picture that has changed
        // back by then starts no frame.
        seenDiffers_ = differs(picture, seenTop_, seenBottom_);
        seenVersion_ = version;
        seenValid_ = true;
    }
    if (seenDiffers_) {
        // With a frame begun at 100,000, a change seen from 105,000 on may start at 120,000. A
        // call up to 110,000 leaves it waiting; the next, up to 130,000, begins the frame with the
        // picture then given. Starts 20,000 microseconds apart are at least 2 hundredths apart
        // after rounding.
        const Micros at = std::max(covered_, current_.at + kShortest);
        if (at < until) {
            begin(picture, at, seenTop_, seenBottom_);
            seenDiffers_ = false;
        }
    }
    covered_ = until;
}

bool Recorder::finish(const Picture& picture, std::uint64_t version, Micros end, std::string& why) {
    if (finished_) return true;
    if (stopped_) {
        finished_ = true;
        return sink_->close(why);
    }
    // This must come before finished_ is set, as observe does nothing once it is.
    observe(picture, version, end);
    if (!hasCurrent_) begin(picture, start_, 0, 0);  // nothing stood on view for any time: one frame
    finished_ = true;
    // The max makes the last delay 0, not negative, when `end` lies before the current frame's
    // start.
    const int last = hundredths(std::max(end, current_.at)) - hundredths(current_.at);
    // A last frame begun at 1,000,000 and ended at 1,012,000, counted from the start, would last 1
    // hundredth: it is dropped and the pending frame gets that 1. A lone frame has none before it,
    // so it is kept and given 2.
    if (last < 2 && hasPending_) {
        pending_.frame.delay += last;
        emit(pending_.frame);
    } else {
        if (hasPending_) emit(pending_.frame);
        current_.frame.delay = std::max(last, 2);
        emit(current_.frame);
    }
    hasPending_ = hasCurrent_ = false;
    // The sink is closed even if emit has just failed, and its answer is the result of the whole
    // recording.
    return sink_->close(why);
}

}  // namespace hosts
