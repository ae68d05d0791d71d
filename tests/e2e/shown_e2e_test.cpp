// SPDX-License-Identifier: GPL-3.0-or-later
// Headless shots and recordings as the window shows them, through the real program: by default
// a shot holds the adapter's own pixels (what every other test reads); --as-shown gives the
// monitor's 640 x 480, and --scale 2 or 3 that picture twice or three times as large, for the
// shots of the command line and of the script alike, and for the recordings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "hosts/files/png_io.h"
#include "tests/support/gif_read.h"
#include "tests/support/run.h"
#include "tests/support/shown.h"

namespace {

using testing_support::runProgram;

const std::string kMotograf = MOTOGRAF_EXE;
// The coupled rotations' form, on the 640 x 350 screen, waiting for its first number; and the
// index, on the 640 x 480 one.
const std::string kForm = "tc{wait 400}1{wait 1000}";
const std::string kIndex = "tc{wait 400}";

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(AsShown, ShotsByDefaultAsTheAdapterHasThemElseAsTheMonitorShowsThem) {
    const std::string dir = testing_support::scratchDir();
    struct Case {
        const char* name;
        std::vector<std::string> options;
        int scale;  // 0: the adapter's own pixels
    };
    const Case cases[] = {{"default", {}, 0},
                          {"as-shown", {"--as-shown"}, 1},
                          {"scale1", {"--scale", "1"}, 1},
                          {"scale2", {"--scale", "2"}, 2},
                          {"scale3", {"--scale=3"}, 3},
                          {"both", {"--as-shown", "--scale", "2"}, 2}};
    for (const auto& [screen, keys, height] : {std::tuple{"form", kForm, 350}, std::tuple{"index", kIndex, 480}}) {
        std::optional<hosts::RgbImage> adapter;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(screen) + ", " + c.name);
            const std::string base = dir + "/" + screen + "-" + c.name;
            std::vector<std::string> args = {"--headless", "--keys", keys + "{shot " + base + "-script.png}", "--shot",
                                             base + ".png"};
            args.insert(args.end(), c.options.begin(), c.options.end());
            const auto r = runProgram(kMotograf, args);
            ASSERT_EQ(r.exitCode, 3) << r.err;  // the form and the index wait for a key
            for (const std::string& file : {base + ".png", base + "-script.png"}) {
                const auto shot = hosts::readPng(file);
                ASSERT_TRUE(shot) << file;
                if (c.scale == 0) {
                    EXPECT_EQ(shot->width, 640);
                    EXPECT_EQ(shot->height, height);
                    if (!adapter) adapter = shot;
                } else {
                    ASSERT_TRUE(adapter);
                    EXPECT_EQ(testing_support::shownDifference(*shot, *adapter, c.scale), "") << file;
                }
            }
        }
    }
    // The index is 640 x 480 already: as shown at the monitor's size, the same pixels.
    EXPECT_EQ(hosts::readPng(dir + "/index-as-shown.png")->pixels, hosts::readPng(dir + "/index-default.png")->pixels);
}

// A recording is 640 x 480 with or without --as-shown, byte for byte; --scale 2 makes it
// 1280 x 960 with the same frames, the last of them the shot at that scale.
TEST(AsShown, RecordingsAtEveryScale) {
    const std::string dir = testing_support::scratchDir();
    const std::string keys = "tc{wait 400}{record " + dir + "/%s.gif}1{wait 1500}{shot " + dir + "/%s.png}{endrecord}{Esc}";
    const auto run = [&](const std::string& name, std::vector<std::string> options) {
        std::string k = keys;
        for (std::size_t at; (at = k.find("%s")) != std::string::npos;) k.replace(at, 2, name);
        std::vector<std::string> args = {"--headless", "--keys", k};
        args.insert(args.end(), options.begin(), options.end());
        const auto r = runProgram(kMotograf, args);
        EXPECT_EQ(r.exitCode, 3) << r.err;
    };
    run("plain", {});
    run("shown", {"--as-shown"});
    run("double", {"--scale", "2"});
    EXPECT_EQ(bytesOf(dir + "/plain.gif"), bytesOf(dir + "/shown.gif"));
    const auto plain = testing_support::readGif(dir + "/plain.gif");
    const auto twice = testing_support::readGif(dir + "/double.gif");
    ASSERT_TRUE(plain && twice);
    EXPECT_EQ(plain->width, 640);
    EXPECT_EQ(twice->width, 1280);
    EXPECT_EQ(twice->height, 960);
    EXPECT_GE(plain->frames.size(), 2u);  // the index, then the form
    ASSERT_EQ(twice->frames.size(), plain->frames.size());
    EXPECT_EQ(twice->totalDelay(), plain->totalDelay());
    const auto adapter = hosts::readPng(dir + "/plain.png");
    ASSERT_TRUE(adapter);
    EXPECT_EQ(adapter->height, 350);
    EXPECT_EQ(testing_support::shownDifference(twice->frames.back().picture, *adapter, 2), "");
    EXPECT_EQ(testing_support::shownDifference(plain->frames.back().picture, *adapter, 1), "");
}

TEST(AsShown, BadSizesAndAsShownInTheWindowAreRefusedBeforeAnythingRuns) {
    const std::string dir = testing_support::scratchDir();
    const std::string shot = dir + "/never.png";
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{"--headless", "--scale", "4", "--shot", shot}, "motograf: option --scale needs 1, 2 or 3, not \"4\"\n"},
        {{"--headless", "--scale", "x", "--shot", shot}, "motograf: option --scale needs 1, 2 or 3, not \"x\"\n"},
        {{"--headless", "--scale", "2", "--scale", "3", "--shot", shot}, "motograf: option --scale is given twice\n"},
        {{"--as-shown"}, "motograf: option --as-shown needs --headless (the window shows every picture so)\n"},
    };
    for (const Case& c : cases) {
        const auto r = runProgram(kMotograf, c.args);
        EXPECT_EQ(r.exitCode, 2) << c.says;
        EXPECT_EQ(r.err, c.says);
        EXPECT_FALSE(std::filesystem::exists(shot));
    }
}

}  // namespace
