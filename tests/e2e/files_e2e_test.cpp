// SPDX-License-Identifier: GPL-3.0-or-later
// What the programs write, end to end: a run refused before it starts creates and changes no
// file, an output never names what the run reads or another of its outputs, and what is
// written takes its name only whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::runProgram;

// Each test runs the real program headless on a folder of its own under the scratch directory,
// then judges it by the exit code, the message on stderr and what the folder holds afterwards. A
// refusal must end with 2, a finished run with 0. The folders are filled with earlier files first,
// so that an unwanted write shows as a changed content.
const std::string kMotograf = MOTOGRAF_EXE;

std::string read(const std::string& path) { return testing_support::readFile(path); }

// Joins each name with its content, as in "run.keys=tc0", so one comparison of two sets catches a
// file created, removed or altered. It does not descend into subfolders.
std::set<std::string> listing(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string() + "=" + read(e.path().string()));
    return names;
}

TEST(RunFiles, ARefusedRunCreatesAndChangesNoFile) {
    const std::string dir = testing_support::scratchDir() + "/refused";
    fs::create_directories(dir);
    {
        // The inner block closes this stream, so all thousand lines are on disk before the first
        // listing is taken.
        std::ofstream important(dir + "/important.txt");
        for (int i = 1; i <= 1000; ++i) important << i << "\n";
        std::ofstream(dir + "/run.keys") << "tc0";
        std::ofstream(dir + "/shot.png") << "an earlier shot";
    }
    const std::string d = dir + "/";
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // Several cases name a good output before the bad one, such as new1.png, so a program that
    // opened files as it went would leave one behind. The a.png pair spells one path in two ways,
    // which a plain comparison of strings would miss.
    const Case cases[] = {
        {{"--headless", "--trace", d + "important.txt", "--keys", "tc{bogus}0"}, "{bogus}"},
        {{"--headless", "--keys-file", d + "run.keys", "--trace", d + "run.keys"},
         "is named twice in this run: as the key script and as the trace"},
        {{"--headless", "--keys-file", d + "run.keys", "--shot", d + "run.keys"}, "as the key script and as the shot"},
        {{"--headless", "--keys", "tc{shot " + d + "new1.png}{shot /nonexistent-folder/x.png}0"}, "/nonexistent-folder"},
        {{"--headless", "--trace", d + "t.txt", "--shot", d + "t.txt", "--keys", "tc0"}, "as the trace and as the shot"},
        {{"--headless", "--keys", "tc{shot " + d + "a.png}{shot " + d + "/./a.png}0"}, "a.png is named twice in this run"},
        {{"--headless", "--record", d + "shot.png", "--keys", "tc{shot " + d + "shot.png}0"},
         "as the recording and as a shot of the script"},
        {{"--headless", "--shot", d + "new2.png", "--speed", "fast"}, "--speed"},
        {{"--headless", "--trace", "/proc/t.txt", "--shot", d + "new3.png"}, "/proc/t.txt cannot be written"},
    };
    // Taken once, so a file left by one case also fails those after it.
    const auto before = listing(dir);
    for (const auto& c : cases) {
        const auto r = runProgram(kMotograf, c.args);
        EXPECT_EQ(r.exitCode, 2) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(listing(dir), before) << c.says;
    }
}

TEST(RunFiles, NoOutputGoesThroughALinkOrIntoADevice) {
    const std::string dir = testing_support::scratchDir() + "/links";
    fs::create_directories(dir);
    std::ofstream(dir + "/target") << "mine";
    fs::create_symlink(dir + "/target", dir + "/shot.png");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--shot", dir + "/shot.png"}, std::vector<std::string>{"--trace", dir + "/shot.png"},
          std::vector<std::string>{"--record", "/dev/null"}, std::vector<std::string>{"--keys", "tc{shot /dev/stdout}0"}}) {
        std::vector<std::string> all = {"--headless", "--keys", "tc0"};
        // The script case replaces the default keys, so that --keys is not given twice and the
        // device alone is the cause of the refusal.
        if (args[0] != "--keys") all.insert(all.end(), args.begin(), args.end());
        else all = {"--headless", args[0], args[1]};
        const auto r = runProgram(kMotograf, all);
        EXPECT_EQ(r.exitCode, 2) << args[1];
        EXPECT_TRUE(r.err.find("is a symbolic link") != std::string::npos ||
                    r.err.find("is not a regular file") != std::string::npos)
            << r.err;
    }
    // Writing through the link would have changed this content.
    EXPECT_EQ(read(dir + "/target"), "mine");
}

TEST(RunFiles, AFinishedRunReplacesAShotWholeAndLeavesNothingBeside) {
    const std::string dir = testing_support::scratchDir() + "/whole";
    fs::create_directories(dir);
    std::ofstream(dir + "/index.png") << "an earlier shot";
    std::ofstream(dir + "/trace.txt") << "an earlier trace";
    const auto r = runProgram(
        kMotograf, {"--headless", "--keys", "tc{wait 400}{shot " + dir + "/index.png}0", "--trace", dir + "/trace.txt"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // A PNG starts with one byte that is no letter, then "PNG"; the earlier text would give "n e"
    // here.
    EXPECT_EQ(read(dir + "/index.png").substr(1, 3), "PNG");
    EXPECT_NE(read(dir + "/trace.txt").find("InitGraph"), std::string::npos);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++files;
    // Both outputs reuse names already present, so a third entry can only be a leftover.
    EXPECT_EQ(files, 2u) << "a temporary file was left beside";
}

}  // namespace
