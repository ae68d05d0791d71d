// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Recordings of what the program shows, as the frames of an animated GIF. Every host feeds one
// the same way: the picture on view and how far program time has gone with it on view, so that a
// recording is the same on a fast or a slow machine, in the window, headless or in the browser.
//
// The frames: a recording starts at program time s with the picture then on view. A new frame
// starts at the first moment t, no sooner than 20 ms after the frame before it started, at which
// the picture on view differs from that frame (its pixels or the colours of its palette); it
// shows the picture on view at t. Where the program changes its picture more often than every
// 20 ms, the recording so keeps the picture on view at each 20 ms step. Each frame lasts until the
// next one starts, in hundredths of a second taken from rounded times since s (so that rounding
// never adds up); the last lasts until the end, or is left out when it would last less than 2
// hundredths (the frame before it then lasts to the end). Browsers show a delay of less than 2
// hundredths as 10, so no frame has one. Every frame is 640 x 480, as the monitor shows each mode.
//
// A frame is stored as the rectangle where it differs from the frame before, with the pixels
// that did not change transparent, so that the work and the file grow with what changes.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pc/host.h"

namespace hosts {

inline constexpr int kGifWidth = 640;
inline constexpr int kGifHeight = 480;

// One frame as the file stores it. Colour tables have 32 entries: the 16 of the palette and room
// for the transparent index.
struct GifFrame {
    static constexpr std::uint8_t kTransparent = 16;
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<std::uint8_t> pixels;  // width * height, row after row: 0..15, or kTransparent
    bool transparency = false;         // some pixels are kTransparent: the frame before shows there
    std::array<Rgb, 16> palette{};     // the colours on view
    int delay = 0;                     // hundredths of a second on view
};

// Where the frames go, in order, each once its delay is known. The first frame covers the whole
// screen: its size is the size of the GIF.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    // Takes the frame; what it leaves in `frame` the caller may fill again. False once it can
    // take no more (its file could not be written): the recording stops there.
    virtual bool frame(GifFrame& frame) = 0;
    // After the last frame. False, with the reason, when something could not be written.
    virtual bool close(std::string& why) = 0;
    // After a close that failed: whether the frames written whole before the failure were kept
    // as a file that every reader reads to its end.
    virtual bool kept() const { return false; }
};

// The picture as the whole screen of a frame: 640 x 480 indices. A mode of another size is
// stretched to 640 x 480 as the monitor stretched it, each row and column of the frame showing the
// pixel under its centre (640 x 350: 130 of the 350 rows are shown twice, spread evenly). The
// text screen is black (index 0, and `palette` says index 0 is black).
void stretch(const Picture& picture, std::vector<std::uint8_t>& screen, std::array<Rgb, 16>& palette);

// How much larger than the monitor's 640 x 480 pictures and recordings may be saved: 3 makes
// 1920 x 1440, for a projector.
inline constexpr int kLargestScale = 3;

// Indices `width` x `height` made `scale` times as large, each one a scale x scale block of
// itself (nothing smoothed, no colour that was not there): `out` holds width*scale x height*scale.
void enlarge(const std::uint8_t* pixels, int width, int height, int scale, std::vector<std::uint8_t>& out);

// A picture as the monitor showed it (stretch) and `scale` times as large (enlarge): what the
// window saves, 640*scale x 480*scale.
struct ShownPicture {
    std::vector<std::uint8_t> pixels;
    std::array<Rgb, 16> palette{};
    int width = 0, height = 0;
    // The picture, for the PNG writers; valid while this lives.
    Picture picture() const { return Picture{width, height, pixels.data(), palette, true}; }
};
void asShown(const Picture& picture, int scale, ShownPicture& out);

// The frames `scale` times as large, each rectangle where it was and its pixels enlarged, into
// `sink`; at 1, `sink` itself, so that a recording of the monitor's size is what it always was.
std::unique_ptr<FrameSink> enlarged(std::unique_ptr<FrameSink> sink, int scale);

class Recorder {
public:
    static constexpr Micros kShortest = 20'000;  // the shortest a frame stays on view

    // A recording from program time `start`.
    Recorder(std::unique_ptr<FrameSink> sink, Micros start);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // `picture` (whose pictureVersion is `version`) has been on view from where the recording
    // stood up to program time `until`. Times before that are ignored.
    void observe(const Picture& picture, std::uint64_t version, Micros until);
    // The recording ends at `end`, with `picture` on view until then. False, with the reason,
    // when the file could not be written.
    bool finish(const Picture& picture, std::uint64_t version, Micros end, std::string& why);

    Micros start() const { return start_; }
    // Its file could not be written on: it records nothing more, and its finish says why.
    bool failed() const { return stopped_; }
    // After a finish that failed: whether what was written before the failure was kept.
    bool kept() const { return sink_ && sink_->kept(); }
    // Program time recorded so far.
    Micros length() const { return covered_ - start_; }

private:
    struct Held {
        GifFrame frame;
        Micros at = 0;  // program time at which it came on view
    };
    // Whether the picture differs from the current frame's; if so, the first and last rows of
    // the picture where it does (all of them after a change of mode or palette).
    bool differs(const Picture& picture, int& top, int& bottom) const;
    void begin(const Picture& picture, Micros at, int top, int bottom);
    // Hundredths of a second from the start to `t`, rounded half up.
    int hundredths(Micros t) const { return static_cast<int>((t - start_ + 5'000) / 10'000); }
    void emit(GifFrame& frame);

    std::unique_ptr<FrameSink> sink_;
    Micros start_;
    Micros covered_;
    bool hasCurrent_ = false;
    Held current_;
    bool hasPending_ = false;
    Held pending_;  // the frame before the current one, whose delay is known
    // The current frame: as the screen of the GIF, and as the picture was.
    std::vector<std::uint8_t> screen_;
    std::array<Rgb, 16> screenPalette_{};
    std::vector<std::uint8_t> shown_;
    int shownWidth_ = 0, shownHeight_ = 0;
    bool shownGraphics_ = false;
    std::array<Rgb, 16> shownPalette_{};
    std::vector<std::uint8_t> scratch_;
    // The last picture compared with the current frame, by its version.
    std::uint64_t seenVersion_ = 0;
    bool seenValid_ = false;
    bool seenDiffers_ = false;
    int seenTop_ = 0, seenBottom_ = 0;
    bool finished_ = false;
    bool stopped_ = false;
};

}  // namespace hosts
