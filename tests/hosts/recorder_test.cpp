// Recordings: which frames a recording keeps and for how long, the 4:3 frame of each mode, and
// the GIF files read back with giflib.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "hosts/gif_file.h"
#include "hosts/recorder.h"
#include "tests/support/gif_read.h"
#include "tests/support/run.h"

namespace {

using hosts::GifFrame;
using hosts::Micros;
using hosts::Picture;
using hosts::Rgb;

constexpr Rgb kBlack{0, 0, 0}, kBlue{0, 0, 170}, kWhite{255, 255, 255};

// What a recording handed on: each frame's first pixel tells which picture it is.
struct Kept final : hosts::FrameSink {
    struct Frame {
        int mark;
        int delay;
        Rgb background;
    };
    std::vector<Frame>* out;
    explicit Kept(std::vector<Frame>* o) : out(o) {}
    void frame(GifFrame f) override { out->push_back({f.pixels[0], f.delay, f.palette[0]}); }
    bool close(std::string&) override { return true; }
};

// A 640 x 480 picture whose pixels are all `mark`, on a background colour.
struct Screen {
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(640 * 480, 0);
    Picture picture;
    std::uint64_t version = 1;
    Screen() {
        picture.width = 640;
        picture.height = 480;
        picture.graphics = true;
        picture.pixels = pixels.data();
        for (std::size_t i = 0; i < 16; ++i) picture.palette[i] = {static_cast<std::uint8_t>(i * 16), 0, 0};
    }
    void show(int mark) {
        std::fill(pixels.begin(), pixels.end(), static_cast<std::uint8_t>(mark));
        ++version;
    }
};

// A program that shows picture `mark` from program time `at` on, until the next change.
struct Change {
    Micros at;
    int mark;
};

std::vector<Kept::Frame> record(Micros start, const std::vector<Change>& changes, Micros end) {
    std::vector<Kept::Frame> frames;
    Screen screen;
    screen.show(changes.empty() ? 0 : changes.front().mark);
    hosts::Recorder r(std::make_unique<Kept>(&frames), start);
    for (std::size_t i = 0; i < changes.size(); ++i) {
        screen.show(changes[i].mark);
        const Micros until = i + 1 < changes.size() ? changes[i + 1].at : end;
        r.observe(screen.picture, screen.version, until);
    }
    std::string why;
    EXPECT_TRUE(r.finish(screen.picture, screen.version, end, why)) << why;
    return frames;
}

TEST(Recorder, FramesAndDelaysComeFromProgramTime) {
    struct Case {
        const char* what;
        Micros start;
        std::vector<Change> changes;
        Micros end;
        std::vector<std::pair<int, int>> frames;  // mark, delay
    };
    std::vector<Change> sixty, fast;
    for (int k = 0; k < 60; ++k) sixty.push_back({(k * 1'000'000 + 59) / 60, k + 1});  // the frame ticks of one second
    for (int k = 0; k < 12; ++k) fast.push_back({k * 5'000, k + 1});                    // a change every 5 ms
    const Case cases[] = {
        {"slow changes keep their own times", 0, {{0, 1}, {30'000, 2}, {100'000, 3}}, 250'000, {{1, 3}, {2, 7}, {3, 15}}},
        {"times are rounded from the start, never step by step", 3'000,
         {{3'000, 1}, {28'000, 2}, {53'000, 3}, {78'000, 4}}, 103'000, {{1, 3}, {2, 2}, {3, 3}, {4, 2}}},
        {"faster than 20 ms: the picture on view at each 20 ms step", 0, fast, 60'000, {{1, 2}, {5, 2}, {9, 2}}},
        {"a picture changed and changed back within 20 ms is no frame", 0, {{0, 1}, {5'000, 2}, {10'000, 1}}, 100'000, {{1, 10}}},
        {"an unchanged picture drawn again is no frame", 0, {{0, 1}, {40'000, 1}, {80'000, 1}}, 120'000, {{1, 12}}},
        {"a last picture on view for under 2 hundredths is left out", 0, {{0, 1}, {50'000, 2}, {95'000, 3}}, 105'000,
         {{1, 5}, {2, 6}}},
        {"a recording of no time is one frame", 40'000, {{40'000, 7}}, 40'000, {{7, 2}}},
        {"a picture on view for twenty minutes", 0, {{0, 1}}, 1'200'000'000, {{1, 60'000}, {1, 60'000}}},
    };
    for (const Case& c : cases) {
        const auto frames = record(c.start, c.changes, c.end);
        std::vector<std::pair<int, int>> got;
        for (const auto& f : frames) got.emplace_back(f.mark, f.delay);
        EXPECT_EQ(got, c.frames) << c.what;
    }
    // Sixty pictures a second: fifty frames of 2 hundredths, one second in all.
    const auto frames = record(0, sixty, 1'000'000);
    int total = 0;
    for (const auto& f : frames) {
        EXPECT_EQ(f.delay, 2);
        total += f.delay;
    }
    EXPECT_EQ(frames.size(), 50u);
    EXPECT_EQ(total, 100);
}

TEST(Recorder, APaletteChangeIsAChangeOfPicture) {
    std::vector<Kept::Frame> frames;
    Screen screen;
    screen.show(3);
    hosts::Recorder r(std::make_unique<Kept>(&frames), 0);
    r.observe(screen.picture, screen.version, 100'000);
    screen.picture.palette[0] = kBlue;  // SetBkColor: the same pixels, another colour on view
    ++screen.version;
    r.observe(screen.picture, screen.version, 200'000);
    std::string why;
    ASSERT_TRUE(r.finish(screen.picture, screen.version, 200'000, why));
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].background, (Rgb{0, 0, 0}));
    EXPECT_EQ(frames[1].background, kBlue);
}

TEST(Recorder, EveryModeBecomesA4by3FrameOf640x480) {
    // 640 x 350: each row shows the row under its centre, so every row of the mode is shown once
    // or twice, in order, and the doubled ones are spread evenly (13 of every 35).
    std::vector<std::uint8_t> ega(640 * 350);
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x) ega[static_cast<std::size_t>(y * 640 + x)] = static_cast<std::uint8_t>((y + x) % 16);
    Picture p;
    p.width = 640;
    p.height = 350;
    p.graphics = true;
    p.pixels = ega.data();
    GifFrame f;
    hosts::frameOf(p, f);
    ASSERT_EQ(f.pixels.size(), 640u * 480u);
    std::vector<int> shown(350, 0);
    int previous = -1;
    for (int y = 0; y < 480; ++y) {
        const int row = (2 * y + 1) * 350 / 960;
        EXPECT_GE(row, previous);
        previous = row;
        ++shown[static_cast<std::size_t>(row)];
        for (int x = 0; x < 640; x += 97) EXPECT_EQ(f.pixels[static_cast<std::size_t>(y * 640 + x)], (row + x) % 16) << y;
    }
    for (int block = 0; block < 10; ++block) {
        int twice = 0;
        for (int r = block * 35; r < block * 35 + 35; ++r) {
            EXPECT_TRUE(shown[static_cast<std::size_t>(r)] == 1 || shown[static_cast<std::size_t>(r)] == 2) << r;
            twice += shown[static_cast<std::size_t>(r)] == 2;
        }
        EXPECT_EQ(twice, 13) << block;
    }
    // 640 x 480 as it is; the text screen black.
    std::vector<std::uint8_t> vga(640 * 480);
    for (std::size_t i = 0; i < vga.size(); ++i) vga[i] = static_cast<std::uint8_t>(i % 13);
    p.height = 480;
    p.pixels = vga.data();
    hosts::frameOf(p, f);
    EXPECT_EQ(f.pixels, vga);
    Picture text;
    text.palette[0] = kWhite;
    hosts::frameOf(text, f);
    EXPECT_EQ(std::count(f.pixels.begin(), f.pixels.end(), 0), 640 * 480);
    EXPECT_EQ(f.palette[0], kBlack);
}

// Frames with a moving bar, a change of background colour and a change of mode, written and read back.
std::vector<GifFrame> sampleFrames() {
    std::vector<GifFrame> frames;
    std::vector<std::uint8_t> ega(640 * 350, 1);
    Picture p;
    p.width = 640;
    p.height = 350;
    p.graphics = true;
    p.pixels = ega.data();
    for (std::size_t i = 0; i < 16; ++i) p.palette[i] = {static_cast<std::uint8_t>(i * 17), static_cast<std::uint8_t>(255 - i * 17), 85};
    for (int k = 0; k < 6; ++k) {
        for (int y = 100; y < 140; ++y)
            for (int x = 0; x < 640; ++x) ega[static_cast<std::size_t>(y * 640 + x)] = x / 40 == k ? 14 : 1;
        if (k == 3) p.palette[0] = kBlue;
        GifFrame f;
        hosts::frameOf(p, f);
        f.delay = 2 + k;
        frames.push_back(std::move(f));
    }
    std::vector<std::uint8_t> vga(640 * 480, 0);
    for (std::size_t i = 0; i < vga.size(); i += 7) vga[i] = 15;
    p.height = 480;
    p.pixels = vga.data();
    GifFrame f;
    hosts::frameOf(p, f);
    f.delay = 30;
    frames.push_back(f);
    frames.push_back(f);  // the same picture again: a frame of one pixel
    return frames;
}

std::string write(const std::string& path, bool inBackground, const std::vector<GifFrame>& frames) {
    std::string why;
    auto sink = hosts::openGifFile(path, inBackground, why);
    if (!sink) return why;
    for (const auto& f : frames) sink->frame(f);
    if (!sink->close(why)) return why;
    return {};
}

TEST(GifFile, ReadBackFrameByFrameWithThePaletteOnView) {
    const std::string dir = testing_support::scratchDir();
    const auto frames = sampleFrames();
    ASSERT_EQ(write(dir + "/a.gif", false, frames), "");
    const auto gif = testing_support::readGif(dir + "/a.gif");
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->width, 640);
    EXPECT_EQ(gif->height, 480);
    EXPECT_TRUE(gif->loopsForever);
    ASSERT_EQ(gif->frames.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const auto& shown = gif->frames[i];
        EXPECT_EQ(shown.delay, frames[i].delay) << i;
        std::size_t wrong = 0;
        for (std::size_t p = 0; p < frames[i].pixels.size(); ++p)
            wrong += !(shown.picture.pixels[p] == frames[i].palette[frames[i].pixels[p]]);
        EXPECT_EQ(wrong, 0u) << "frame " << i;
        // Only what changed is stored: the bar moves within its rows.
        if (i > 0 && i < 6 && i != 3) {
            EXPECT_EQ(shown.top, 137) << i;  // row 100 of 350 is row 137 of 480
            EXPECT_LE(shown.height, 56) << i;
        }
    }
    EXPECT_TRUE(gif->frames[3].localPalette);  // a new background colour brings its own table
    EXPECT_EQ(gif->frames.back().width * gif->frames.back().height, 1);
    // On its own thread the encoder writes the same file.
    ASSERT_EQ(write(dir + "/b.gif", true, frames), "");
    std::ifstream a(dir + "/a.gif", std::ios::binary), b(dir + "/b.gif", std::ios::binary);
    EXPECT_TRUE(std::equal(std::istreambuf_iterator<char>(a), {}, std::istreambuf_iterator<char>(b), {}));
}

TEST(GifFile, FailuresSayWhy) {
    struct Case {
        const char* path;
        const char* says;
    };
    const auto frames = sampleFrames();
    for (const Case c : {Case{"/nonexistent-folder/a.gif", "No such file or directory"}, Case{"/proc/a.gif", "/proc/a.gif: "},
                         Case{"/dev/full", "/dev/full: No space left on device"}})
        for (const bool inBackground : {false, true}) {
            const std::string why = write(c.path, inBackground, frames);
            EXPECT_NE(why.find(c.says), std::string::npos) << c.path << ": " << why;
        }
}

}  // namespace
