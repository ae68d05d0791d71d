// SPDX-License-Identifier: GPL-3.0-or-later
// Recordings: which frames a recording keeps and for how long, the 4:3 frame of each mode, and
// the GIF files read back with giflib.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "hosts/files/gif_encoder.h"
#include "hosts/files/gif_file.h"
#include "hosts/files/recorder.h"
#include "tests/support/gif_read.h"
#include "tests/support/run.h"

namespace {

using hosts::GifFrame;
using hosts::Micros;
using hosts::Picture;
using hosts::Rgb;

constexpr Rgb kBlack{0, 0, 0}, kBlue{0, 0, 170}, kWhite{255, 255, 255};

// What a recording handed on, each frame drawn over the screen as a viewer draws it: the
// screen's first pixel tells which picture it is.
struct Kept final : hosts::FrameSink {
    struct Frame {
        int mark;
        int delay;
        Rgb background;
    };
    std::vector<Frame>* out;
    std::vector<std::uint8_t> screen = std::vector<std::uint8_t>(640 * 480, 0);
    explicit Kept(std::vector<Frame>* o) : out(o) {}
    bool frame(GifFrame& f) override {
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                const auto v = f.pixels[static_cast<std::size_t>(y * f.width + x)];
                if (v != GifFrame::kTransparent) screen[static_cast<std::size_t>((f.top + y) * 640 + f.left + x)] = v;
            }
        out->push_back({screen[0], f.delay, f.palette[0]});
        return true;
    }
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
    for (int k = 0; k < 12; ++k) fast.push_back({k * 5'000, k + 1});                   // a change every 5 ms
    const Case cases[] = {
        {"slow changes keep their own times", 0, {{0, 1}, {30'000, 2}, {100'000, 3}}, 250'000, {{1, 3}, {2, 7}, {3, 15}}},
        {"times are rounded from the start, never step by step",
         3'000,
         {{3'000, 1}, {28'000, 2}, {53'000, 3}, {78'000, 4}},
         103'000,
         {{1, 3}, {2, 2}, {3, 3}, {4, 2}}},
        {"faster than 20 ms: the picture on view at each 20 ms step", 0, fast, 60'000, {{1, 2}, {5, 2}, {9, 2}}},
        {"a picture changed and changed back within 20 ms is no frame", 0, {{0, 1}, {5'000, 2}, {10'000, 1}}, 100'000, {{1, 10}}},
        {"an unchanged picture drawn again is no frame", 0, {{0, 1}, {40'000, 1}, {80'000, 1}}, 120'000, {{1, 12}}},
        {"a last picture on view for under 2 hundredths is left out",
         0,
         {{0, 1}, {50'000, 2}, {95'000, 3}},
         105'000,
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
    std::vector<std::uint8_t> f;
    std::array<Rgb, 16> palette{};
    hosts::stretch(p, f, palette);
    ASSERT_EQ(f.size(), 640u * 480u);
    std::vector<int> shown(350, 0);
    int previous = -1;
    for (int y = 0; y < 480; ++y) {
        const int row = (2 * y + 1) * 350 / 960;
        EXPECT_GE(row, previous);
        previous = row;
        ++shown[static_cast<std::size_t>(row)];
        for (int x = 0; x < 640; x += 97) EXPECT_EQ(f[static_cast<std::size_t>(y * 640 + x)], (row + x) % 16) << y;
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
    hosts::stretch(p, f, palette);
    EXPECT_EQ(f, vga);
    Picture text;
    text.palette[0] = kWhite;
    hosts::stretch(text, f, palette);
    EXPECT_EQ(std::count(f.begin(), f.end(), 0), 640 * 480);
    EXPECT_EQ(palette[0], kBlack);
}

// Pixels repeated, each a block of itself: a worked 3 x 2 picture at 2 and 3.
TEST(AsShown, EnlargedPixelsAreBlocksOfThemselves) {
    const std::vector<std::uint8_t> small = {1, 2, 3, 4, 5, 6};
    std::vector<std::uint8_t> out;
    hosts::enlarge(small.data(), 3, 2, 2, out);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{1, 1, 2, 2, 3, 3, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 4, 4, 5, 5, 6, 6}));
    hosts::enlarge(small.data(), 3, 2, 3, out);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{1, 1, 1, 2, 2, 2, 3, 3, 3, 1, 1, 1, 2, 2, 2, 3, 3, 3, 1, 1, 1, 2, 2, 2, 3, 3, 3,
                                              4, 4, 4, 5, 5, 5, 6, 6, 6, 4, 4, 4, 5, 5, 5, 6, 6, 6, 4, 4, 4, 5, 5, 5, 6, 6, 6}));
    hosts::enlarge(small.data(), 3, 2, 1, out);
    EXPECT_EQ(out, small);
}

// The 640 x 350 screen as the window shows it, at each scale: rows of the screen at 4:3 by the
// rule of the recordings (worked here for the first and last rows, where rows 1, 4 and 348 are
// shown twice), each pixel of that screen a scale x scale block. The 480-row screen stays as it
// is, the text screen is black.
TEST(AsShown, TheMonitorsRowsAtEveryScale) {
    std::vector<std::uint8_t> ega(640 * 350);
    const auto value = [](int row, int x) { return static_cast<std::uint8_t>((row * 5 + x) % 16); };
    for (int y = 0; y < 350; ++y)
        for (int x = 0; x < 640; ++x) ega[static_cast<std::size_t>(y * 640 + x)] = value(y, x);
    Picture p;
    p.width = 640;
    p.height = 350;
    p.graphics = true;
    p.pixels = ega.data();
    p.palette[3] = kBlue;
    // Row of the 640 x 480 screen, and the row of the 640 x 350 one it shows.
    const std::pair<int, int> rows[] = {{0, 0}, {1, 1},     {2, 1},     {3, 2},     {4, 3},     {5, 4},    {6, 4},
                                        {7, 5}, {475, 346}, {476, 347}, {477, 348}, {478, 348}, {479, 349}};
    for (const int s : {1, 2, 3}) {
        SCOPED_TRACE("scale " + std::to_string(s));
        hosts::ShownPicture shown;
        hosts::asShown(p, s, shown);
        ASSERT_EQ(shown.width, 640 * s);
        ASSERT_EQ(shown.height, 480 * s);
        ASSERT_EQ(shown.pixels.size(), static_cast<std::size_t>(640 * s * 480 * s));
        EXPECT_EQ(shown.palette, p.palette);
        const Picture saved = shown.picture();
        EXPECT_TRUE(saved.graphics);
        EXPECT_EQ(saved.width, 640 * s);
        for (const auto& [y, row] : rows)
            for (int x = 0; x < 640; x += 13)
                for (int dy = 0; dy < s; ++dy)
                    for (int dx = 0; dx < s; ++dx)
                        ASSERT_EQ(shown.pixels[static_cast<std::size_t>((y * s + dy) * 640 * s + x * s + dx)], value(row, x))
                            << "(" << x * s + dx << ", " << y * s + dy << ")";
    }
    std::vector<std::uint8_t> vga(640 * 480);
    for (std::size_t i = 0; i < vga.size(); ++i) vga[i] = static_cast<std::uint8_t>(i % 13);
    p.height = 480;
    p.pixels = vga.data();
    hosts::ShownPicture shown;
    hosts::asShown(p, 1, shown);
    EXPECT_EQ(shown.pixels, vga);
    Picture text;
    text.palette[0] = text.palette[7] = kWhite;
    hosts::asShown(text, 2, shown);
    EXPECT_EQ(shown.width, 1280);
    EXPECT_EQ(std::count(shown.pixels.begin(), shown.pixels.end(), 0), 1280 * 960);
    for (const Rgb& c : shown.palette) EXPECT_EQ(c, kBlack);
}

// A program that moves a bar on the 640 x 350 screen, changes its background colour, moves to
// 640 x 480 with the first colour again, draws a dotted screen and leaves it on view; a frame
// each 30 ms.
struct Scene {
    std::vector<std::uint8_t> ega = std::vector<std::uint8_t>(640 * 350, 1), vga = std::vector<std::uint8_t>(640 * 480, 0);
    Picture picture;
    std::uint64_t version = 1;
    static constexpr int kSteps = 9;
    static constexpr Micros kStep = 30'000;
    void show(int k) {
        ++version;
        picture.graphics = true;
        for (std::size_t i = 0; i < 16; ++i)
            picture.palette[i] = {static_cast<std::uint8_t>(i * 17), static_cast<std::uint8_t>(255 - i * 17), 85};
        if (k >= 3 && k < 6) picture.palette[0] = kBlue;
        if (k < 6) {
            for (int y = 100; y < 140; ++y)
                for (int x = 0; x < 640; ++x)
                    ega[static_cast<std::size_t>(y * 640 + x)] = x / 40 == k ? 14 : (x / 40 == 10 ? 0 : 1);
            picture.width = 640;
            picture.height = 350;
            picture.pixels = ega.data();
        } else {
            for (std::size_t i = 0; i < vga.size(); i += 7) vga[i] = 15;
            picture.width = 640;
            picture.height = 480;
            picture.pixels = vga.data();
        }
    }
};

// How the scene is written: giflib in the caller's thread or on its own, or the browser's encoder.
enum class Writer { giflib, giflibInBackground, ours };

// The browser's encoder, its bytes written to a file at the end.
struct OursToFile final : hosts::FrameSink {
    std::string path;
    hosts::GifEncoder encoder;
    explicit OursToFile(std::string p) : path(std::move(p)) {}
    bool frame(GifFrame& f) override { return encoder.frame(f); }
    bool close(std::string& why) override {
        encoder.close(why);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(encoder.bytes().data()), static_cast<std::streamsize>(encoder.bytes().size()));
        return static_cast<bool>(out);
    }
};

std::unique_ptr<hosts::FrameSink> writer(const std::string& path, Writer w, std::string& why, int scale = 1) {
    if (w == Writer::ours) return hosts::enlarged(std::make_unique<OursToFile>(path), scale);
    return hosts::openGifFile(path, w == Writer::giflibInBackground, why, hosts::Replace::existing, scale);
}

std::string recordScene(const std::string& path, Writer w, int scale = 1) {
    std::string why;
    auto sink = writer(path, w, why, scale);
    if (!sink) return why;
    hosts::Recorder r(std::move(sink), 0);
    Scene scene;
    for (int k = 0; k < Scene::kSteps; ++k) {
        scene.show(std::min(k, 6));  // from step 6 on the same picture
        r.observe(scene.picture, scene.version, (k + 1) * Scene::kStep);
    }
    if (!r.finish(scene.picture, scene.version, Scene::kSteps * Scene::kStep, why)) return why;
    return {};
}

// Read back from every writer, at the monitor's size and twice and three times as large: the
// same frames, each pixel of the 640 x 480 frame a block of its colour at the larger sizes, each
// rectangle where it was at that scale.
TEST(GifFile, ReadBackFrameByFrameWithThePaletteOnView) {
    const std::string dir = testing_support::scratchDir();
    for (const int s : {1, 2, 3})
        for (const Writer w : {Writer::giflib, Writer::ours}) {
            SCOPED_TRACE((w == Writer::ours ? "the browser's encoder" : "giflib") + std::string(", scale ") + std::to_string(s));
            const std::string file = dir + (w == Writer::ours ? "/ours-" : "/a-") + std::to_string(s) + ".gif";
            ASSERT_EQ(recordScene(file, w, s), "");
            const auto gif = testing_support::readGif(file);
            ASSERT_TRUE(gif);
            EXPECT_EQ(gif->width, 640 * s);
            EXPECT_EQ(gif->height, 480 * s);
            EXPECT_TRUE(gif->loopsForever);
            ASSERT_EQ(gif->frames.size(), 7u);  // the last picture stands from step 6 to the end
            Scene scene;
            for (int k = 0; k < 7; ++k) {
                scene.show(k);
                std::vector<std::uint8_t> screen;
                std::array<Rgb, 16> palette{};
                hosts::stretch(scene.picture, screen, palette);
                const auto& shown = gif->frames[static_cast<std::size_t>(k)];
                EXPECT_EQ(shown.delay, k < 6 ? 3 : 9) << k;
                std::size_t wrong = 0;
                for (int y = 0; y < 480 * s; ++y)
                    for (int x = 0; x < 640 * s; ++x)
                        wrong += !(shown.picture.at(x, y) == palette[screen[static_cast<std::size_t>((y / s) * 640 + x / s)]]);
                EXPECT_EQ(wrong, 0u) << "frame " << k;
                // Only what changed is stored: the bar moves within its rows, two cells of it.
                if (k == 1 || k == 2 || k == 4 || k == 5) {
                    EXPECT_EQ(shown.top, 137 * s) << k;  // row 100 of 350 is row 137 of 480
                    EXPECT_EQ(shown.height, 55 * s) << k;
                    EXPECT_EQ(shown.width, 80 * s) << k;
                }
                // A new background colour brings its own table; the index 0 it recolours is a change.
                EXPECT_EQ(shown.localPalette, k >= 3 && k < 6) << k;
            }
            EXPECT_EQ(gif->totalDelay(), 27);
        }
    // On its own thread the encoder writes the same file, at every size.
    for (const int s : {1, 3}) {
        const std::string b = dir + "/b-" + std::to_string(s) + ".gif";
        ASSERT_EQ(recordScene(b, Writer::giflibInBackground, s), "");
        std::ifstream one(dir + "/a-" + std::to_string(s) + ".gif", std::ios::binary), other(b, std::ios::binary);
        EXPECT_TRUE(std::equal(std::istreambuf_iterator<char>(one), {}, std::istreambuf_iterator<char>(other), {})) << s;
    }
    // At the monitor's size the sink is the writer itself: a recording is what it always was.
    std::string why;
    auto sink = hosts::openGifFile(dir + "/one.gif", false, why);
    hosts::FrameSink* const raw = sink.get();
    EXPECT_EQ(hosts::enlarged(std::move(sink), 1).get(), raw);
}

// Pictures of noise, which fill the dictionary again and again, and long runs of one colour:
// the browser's encoder and giflib both read back to the pictures.
TEST(GifFile, TheBrowsersEncoderWritesWhatGiflibReads) {
    const std::string dir = testing_support::scratchDir();
    std::vector<std::uint8_t> pixels(640 * 480, 0);
    Picture p;
    p.width = 640;
    p.height = 480;
    p.graphics = true;
    p.pixels = pixels.data();
    for (std::size_t i = 0; i < 16; ++i) p.palette[i] = {static_cast<std::uint8_t>(i * 16), static_cast<std::uint8_t>(i * 8), 3};
    std::vector<std::vector<std::uint8_t>> shown;
    std::uint32_t seed = 12345;
    for (const Writer w : {Writer::ours, Writer::giflib}) {
        std::string why;
        hosts::Recorder r(writer(dir + "/noise.gif", w, why), 0);
        std::fill(pixels.begin(), pixels.end(), 0);
        shown.clear();
        for (int k = 0; k < 6; ++k) {
            for (std::size_t i = 0; i < pixels.size(); ++i) {
                seed = seed * 1103515245u + 12345u;
                // Noise over a band that grows, solid colour beside it.
                if (i % 640 < static_cast<std::size_t>(100 * (k + 1)))
                    pixels[i] = static_cast<std::uint8_t>((seed >> 16) % (k < 3 ? 16 : 2));
                else if (k % 2 == 0) pixels[i] = static_cast<std::uint8_t>(k);
            }
            shown.push_back(pixels);
            r.observe(p, static_cast<std::uint64_t>(k + 1), (k + 1) * 40'000);
        }
        ASSERT_TRUE(r.finish(p, 6, 6 * 40'000, why)) << why;
        const auto gif = testing_support::readGif(dir + "/noise.gif");
        ASSERT_TRUE(gif);
        ASSERT_EQ(gif->frames.size(), shown.size());
        for (std::size_t k = 0; k < shown.size(); ++k) {
            std::size_t wrong = 0;
            for (std::size_t i = 0; i < shown[k].size(); ++i)
                wrong += !(gif->frames[k].picture.pixels[i] == p.palette[shown[k][i]]);
            EXPECT_EQ(wrong, 0u) << (w == Writer::ours ? "ours" : "giflib") << ", frame " << k;
        }
    }
}

TEST(GifFile, FailuresSayWhy) {
    struct Case {
        const char* path;
        const char* says;
    };
    // Only a new name or a regular file is written: a device is refused before anything is.
    for (const Case c :
         {Case{"/nonexistent-folder/a.gif", "the folder /nonexistent-folder does not exist"},
          Case{"/proc/a.gif", "/proc/a.gif cannot be written: "}, Case{"/dev/full", "/dev/full is not a regular file"}})
        for (const bool inBackground : {false, true}) {
            const std::string why = recordScene(c.path, inBackground ? Writer::giflibInBackground : Writer::giflib);
            EXPECT_NE(why.find(c.says), std::string::npos) << c.path << ": " << why;
        }
}

}  // namespace
