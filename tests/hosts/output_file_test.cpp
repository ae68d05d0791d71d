// SPDX-License-Identifier: GPL-3.0-or-later
// Files written whole or not at all, never through a link, a FIFO or a device.
#include "hosts/files/output_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/run.h"

namespace {

namespace fs = std::filesystem;
using hosts::OutputFile;
using hosts::Replace;

std::string read(const std::string& path) { return testing_support::readFile(path); }

// The stream is a temporary, destroyed at the end of the statement, so the text is flushed and
// closed before the next line looks at the file. An existing file is truncated first.
void put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Counts names directly in the folder, dangling links included, so a temporary file left behind
// shows up as one entry too many.
std::size_t entries(const std::string& dir) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
    return n;
}

// Each test works in a folder named after itself, which keeps the entry counts free of other
// tests' files.
class Files : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        dir = testing_support::scratchDir() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dir);
    }
};

TEST_F(Files, OnlyANewNameOrARegularFileMayBeWritten) {
    put(dir + "/regular", "x");
    fs::create_directory(dir + "/folder");
    fs::create_symlink(dir + "/regular", dir + "/link");
    // The target does not exist, so a check that followed links would take this for a new name.
    fs::create_symlink(dir + "/nowhere", dir + "/dangling");
    ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
    struct Case {
        std::string path;
        bool ok;
        std::string why;
    };
    // The reason is compared in full, and must be empty where writing is allowed. The relative
    // name has no folder part, so it is judged against the working directory.
    const Case cases[] = {
        {dir + "/new.png", true, ""},
        {dir + "/regular", true, ""},
        {"relative-new.png", true, ""},
        {dir + "/folder", false, dir + "/folder is a folder"},
        {dir + "/link", false, dir + "/link is a symbolic link"},
        {dir + "/dangling", false, dir + "/dangling is a symbolic link"},
        {dir + "/fifo", false, dir + "/fifo is not a regular file"},
        {"/dev/null", false, "/dev/null is not a regular file"},
        {dir + "/missing/a.png", false, "the folder " + dir + "/missing does not exist"},
        {dir + "/regular/a.png", false, "the folder " + dir + "/regular does not exist"},
        {"", false, "\"\" is not the name of a file"},
        {dir + "/", false, "\"" + dir + "/\" is not the name of a file"},
    };
    // Taken once the fixtures exist, so any difference afterwards comes from the checks
    // themselves.
    const std::size_t before = entries(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string why;
        EXPECT_EQ(hosts::checkWritable(c.path, why), c.ok);
        EXPECT_EQ(why, c.why);
    }
    EXPECT_EQ(entries(dir), before) << "the check made or left a file";
    EXPECT_EQ(read(dir + "/regular"), "x");
}

TEST_F(Files, AFileTakesItsNameOnlyWhole) {
    const std::string path = dir + "/a.txt";
    put(path, "old");
    {
        std::string why;
        auto f = OutputFile::open(path, Replace::existing, why);
        ASSERT_TRUE(f) << why;
        // 8 is the length of the text without its terminating zero.
        ASSERT_TRUE(f->write("new text", 8));
        EXPECT_EQ(read(path), "old") << "replaced before it was whole";
        EXPECT_EQ(entries(dir), 2u);  // the file, and its temporary beside it
        ASSERT_TRUE(f->commit()) << f->error();
    }
    EXPECT_EQ(read(path), "new text");
    EXPECT_EQ(entries(dir), 1u);
    {
        std::string why;
        auto f = OutputFile::open(path, Replace::existing, why);
        ASSERT_TRUE(f);
        f->write("half", 4);
        // Never committed: what was there stays, and the temporary file goes.
    }
    EXPECT_EQ(read(path), "new text");
    EXPECT_EQ(entries(dir), 1u);
}

TEST_F(Files, AFreshNameIsNeverTakenOverAnythingPlantedOnIt) {
    const std::string target = dir + "/target";
    put(target, "mine");
    const std::string name = dir + "/motograf-2026-12-22-093015.png";
    fs::create_symlink(target, name);
    EXPECT_TRUE(hosts::nameTaken(name));
    std::string why;
    EXPECT_FALSE(hosts::writeWhole(name, {'p', 'n', 'g'}, Replace::never, why));
    EXPECT_EQ(read(target), "mine");
    // Planted after the file was begun: the file does not take the name either.
    fs::remove(name);
    EXPECT_FALSE(hosts::nameTaken(name));
    // The name is free at this point, so opening succeeds; the link made before the commit can
    // only be noticed by the commit itself.
    auto f = OutputFile::open(name, Replace::never, why);
    ASSERT_TRUE(f) << why;
    f->write("png", 3);
    fs::create_symlink(target, name);
    EXPECT_FALSE(f->commit());
    EXPECT_EQ(f->error(), name + ": a file of that name is there already");
    EXPECT_EQ(read(target), "mine");
    // Both checks are needed: writing through the link would change the target, while renaming
    // over it would spare the target but destroy the link.
    EXPECT_TRUE(fs::is_symlink(name));
}

TEST_F(Files, AFileThatCannotBeWrittenLeavesNothing) {
    const std::string path = dir + "/big";
    put(path, "before");
    // The size limit holds for a whole process, so it is set in a child and the test runner keeps
    // its own.
    const pid_t child = fork();
    if (child == 0) {
        // A disk that fills up after 1000 bytes.
        const rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        // By default this signal kills the process at the limit; ignored, the write fails with an
        // error that can be reported.
        signal(SIGXFSZ, SIG_IGN);
        std::string why;
        const bool ok = hosts::writeWhole(path, std::vector<std::uint8_t>(5000, 'x'), Replace::existing, why);
        // _exit ends the child without running the test runner's exit handlers. The status is 0
        // only if the write failed and gave exactly this reason.
        _exit(!ok && why == path + ": File too large" ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // WEXITSTATUS means something only after a normal exit, so a child killed by a signal fails
    // here too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(read(path), "before");
    EXPECT_EQ(entries(dir), 1u);
}

}  // namespace
