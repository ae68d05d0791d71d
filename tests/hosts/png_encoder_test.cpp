// SPDX-License-Identifier: GPL-3.0-or-later
// The PNG encoder of the build without libpng (the headless host for Node): its files, read
// back by libpng, hold the picture's pixels in the palette's colours.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "hosts/files/png_encoder.h"
#include "hosts/files/png_io.h"

namespace {

struct Case {
    const char* name;
    int width, height;
    bool graphics;
    int runs;  // how long the runs of one index are, 1 for noise
};

// Holds no state of its own; it only ties the tests to the list of cases at the end.
class PngEncoder : public ::testing::TestWithParam<Case> {};

TEST_P(PngEncoder, LibpngReadsThePicturesPixels) {
    const Case& c = GetParam();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height));
    // The fixed seed gives the same picture on every run, so a failure can be repeated.
    std::mt19937 g(7);
    std::uint8_t v = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Runs are counted through the whole picture and go on across row ends. With runs of
        // 100000, the 640 x 350 picture of 224000 pixels changes index only at 0, 100000 and
        // 200000.
        if (i % static_cast<std::size_t>(c.runs) == 0) v = static_cast<std::uint8_t>(g() % 16);
        pixels[i] = v;
    }
    hosts::Picture p;
    p.width = c.width;
    p.height = c.height;
    p.pixels = pixels.data();
    p.graphics = c.graphics;
    // The red values i * 17 go from 0 to 255 without repeating, so a pixel read back with the
    // wrong index cannot match by chance.
    for (int i = 0; i < 16; ++i)
        p.palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i * 17), static_cast<std::uint8_t>(255 - i * 13),
                                                  static_cast<std::uint8_t>(i * 5)};

    const std::vector<std::uint8_t> bytes = hosts::encodePng(p);
    const std::string file = (std::filesystem::path(::testing::TempDir()) / (std::string(c.name) + ".png")).string();
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    // Closing writes out what is still buffered; read before this, the file could be cut short.
    std::fclose(f);

    const auto image = hosts::readPng(file);
    ASSERT_TRUE(image.has_value()) << file;
    ASSERT_EQ(image->width, c.width);
    ASSERT_EQ(image->height, c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            // Outside graphics mode the noise in the pixels must not show: every pixel is expected
            // in the default colour.
            const hosts::Rgb want = c.graphics ? p.palette[pixels[static_cast<std::size_t>(y * c.width + x)]] : hosts::Rgb{};
            ASSERT_EQ(image->at(x, y), want) << c.name << " at " << x << ", " << y;
        }
    // Reached only when all the pixels match, since a failed assertion returns earlier and leaves
    // the file in place.
    std::filesystem::remove(file);
}

// The case names also become test names and file names, so they must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Pictures, PngEncoder,
                         ::testing::Values(Case{"noise", 640, 480, true, 1}, Case{"runs", 640, 350, true, 300},
                                           Case{"longRuns", 640, 350, true, 100000}, Case{"textScreen", 640, 400, false, 1},
                                           Case{"oddSize", 3, 1, true, 2}),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
