/*
 * Turns a picture observed over time into frames with delays and hands them to a sink. Each
 * observation covers the time from the last one to its own end, and a new frame begins only when
 * the picture differs from the one being shown. A frame's delay is known only when the next
 * begins, so the current frame and the one before it are held back. Finishing settles the last
 * delay, writes what is held and closes the sink; later observations are ignored.
 */
#include "hosts/recorder.h"

#include <algorithm>
#include <cstring>

namespace hosts {

namespace {

// A GIF's delay is 16 bits wide: a picture that stands longer goes into several frames.
constexpr int kLongestDelay = 60'000;

}  // namespace

void frameOf(const Picture& picture, GifFrame& out) {
    out.pixels.resize(static_cast<std::size_t>(kGifWidth) * kGifHeight);
    out.palette = picture.palette;
    if (!picture.graphics || picture.pixels == nullptr || picture.width <= 0 || picture.height <= 0) {
        std::fill(out.pixels.begin(), out.pixels.end(), std::uint8_t{0});
        out.palette[0] = Rgb{0, 0, 0};
        return;
    }
    const auto w = static_cast<std::size_t>(picture.width);
    const auto h = static_cast<std::size_t>(picture.height);
    std::array<std::size_t, kGifWidth> column{};
    // Samples at the middle of each target column. For a source half as wide as the GIF, columns
    // 0, 1, 2 give 1/4, 3/4, 5/4, so 0, 0, 1; the result stays below w.
    for (std::size_t x = 0; x < column.size(); ++x) column[x] = ((2 * x + 1) * w) / (2 * kGifWidth);
    const bool sameWidth = w == kGifWidth;
    std::uint8_t* to = out.pixels.data();
    for (std::size_t y = 0; y < kGifHeight; ++y, to += kGifWidth) {
        const std::uint8_t* row = picture.pixels + ((2 * y + 1) * h) / (2 * kGifHeight) * w;
        if (sameWidth) {
            for (std::size_t x = 0; x < kGifWidth; ++x) to[x] = row[x] & 15u;
        } else {
            for (std::size_t x = 0; x < kGifWidth; ++x) to[x] = row[column[x]] & 15u;
        }
    }
}

Recorder::Recorder(std::unique_ptr<FrameSink> sink, Micros start)
    : sink_(std::move(sink)), start_(start), covered_(start) {}

Recorder::~Recorder() {
    if (!finished_ && sink_) {
        std::string why;
        sink_->close(why);
    }
}

bool Recorder::sameAsCurrent(const Picture& p) const {
    if (p.graphics != shownGraphics_) return false;
    if (!p.graphics) return true;  // the text screen is black whatever its palette says
    if (p.width != shownWidth_ || p.height != shownHeight_ || p.palette != shownPalette_) return false;
    // The sizes are equal by now, so n is also the length of shown_ and the comparison stays
    // inside both buffers.
    const std::size_t n = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height);
    return p.pixels != nullptr && std::memcmp(p.pixels, shown_.data(), n) == 0;
}

void Recorder::begin(const Picture& p, Micros at) {
    if (hasCurrent_) {
        // Both ends are converted before subtracting, so the delays of successive frames add up to
        // the whole span and rounding errors do not pile up.
        current_.frame.delay = hundredths(at) - hundredths(current_.at);
        if (hasPending_) emit(std::move(pending_.frame));
        pending_ = std::move(current_);
        hasPending_ = true;
    }
    current_.at = at;
    frameOf(p, current_.frame);
    hasCurrent_ = true;
    shownGraphics_ = p.graphics && p.pixels != nullptr;
    shownWidth_ = p.width;
    shownHeight_ = p.height;
    shownPalette_ = p.palette;
    // A copy at the source's own size, because the frame's pixels are already resampled and masked
    // and could not be compared.
    if (shownGraphics_) shown_.assign(p.pixels, p.pixels + static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
    else shown_.clear();
}

void Recorder::emit(GifFrame frame) {
    // A delay of 130,000 goes out as 60,000, 60,000 and 10,000 with the same pixels.
    while (frame.delay > kLongestDelay) {
        GifFrame part = frame;
        part.delay = kLongestDelay;
        frame.delay -= kLongestDelay;
        sink_->frame(std::move(part));
    }
    sink_->frame(std::move(frame));
}

void Recorder::observe(const Picture& picture, std::uint64_t version, Micros until) {
    if (finished_ || until <= covered_) return;
    if (!hasCurrent_) {
        begin(picture, covered_);
        seenVersion_ = version;
        seenValid_ = true;
        seenSame_ = true;
        covered_ = until;
        return;
    }
    // The version tells when the picture may have changed; only then is it compared.
    if (!seenValid_ || version != seenVersion_) {
        seenSame_ = sameAsCurrent(picture);
        seenVersion_ = version;
        seenValid_ = true;
    }
    if (!seenSame_) {
        // A change too soon after the current frame's start is put off. If that moment is not
        // before `until`, seenSame_ stays false and the next call tries again, even with the same
        // version; a picture that has changed back by then leaves no frame.
        const Micros at = std::max(covered_, current_.at + kShortest);
        if (at < until) {
            begin(picture, at);
            seenSame_ = true;
        }
    }
    covered_ = until;
}

bool Recorder::finish(const Picture& picture, std::uint64_t version, Micros end, std::string& why) {
    if (finished_) return true;
    observe(picture, version, end);
    if (!hasCurrent_) begin(picture, start_);  // nothing stood on view for any time: one frame
    finished_ = true;
    const int last = hundredths(std::max(end, current_.at)) - hundredths(current_.at);
    // A last picture that stood under 2 hundredths is dropped and its time goes to the frame
    // before: 10 and 1 become one frame of 11. With no earlier frame it is kept and given 2.
    if (last < 2 && hasPending_) {
        pending_.frame.delay += last;
        emit(std::move(pending_.frame));
    } else {
        if (hasPending_) emit(std::move(pending_.frame));
        current_.frame.delay = std::max(last, 2);
        emit(std::move(current_.frame));
    }
    hasPending_ = hasCurrent_ = false;
    return sink_->close(why);
}

}  // namespace hosts
