// SPDX-License-Identifier: GPL-3.0-or-later
// Where the window's files go: the folder chosen, the pictures folder as the desktop names it,
// the home folder, the temporary folder. The pictures folder is read as xdg-user-dir reads it,
// and checked against that tool where it is installed.
#include "hosts/files/save_folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/run.h"

namespace {

namespace fs = std::filesystem;
using hosts::saveFolders;
using hosts::userDirIn;

// An environment of the test's own.
struct FakeEnvironment {
    // A name missing from the map reads as an unset variable, which is not the same as one set to
    // an empty string.
    std::map<std::string, std::string> vars;
    // The function handed out holds a pointer to this object, and the text it returns belongs to
    // the map. So the FakeEnvironment must outlive the function, and a returned pointer is good
    // only until that entry is changed or removed.
    hosts::Environment get() const {
        return [this](const char* name) -> const char* {
            const auto it = vars.find(name);
            return it == vars.end() ? nullptr : it->second.c_str();
        };
    }
};

// Makes the missing parent folders first, since ofstream creates only the file itself. An earlier
// file is overwritten, which lets one path serve case after case, and the temporary stream is
// closed by the end of its statement, so the text can be read at once.
void writeText(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
}

// As xdg-user-dirs-update writes it in an Italian session.
const char* const kItalian =
    "# This file is written by xdg-user-dirs-update\n"
    "# If you want to change or add directories, just edit the line you're\n"
    "# interested in. All local changes will be retained on the next run.\n"
    "# Format is XDG_xxx_DIR=\"$HOME/yyy\", where yyy is a shell-escaped\n"
    "# homedir-relative path, or XDG_xxx_DIR=\"/yyy\", where /yyy is an\n"
    "# absolute path. No other format is supported.\n"
    "# \n"
    "XDG_DESKTOP_DIR=\"$HOME/Scrivania\"\n"
    "XDG_DOWNLOAD_DIR=\"$HOME/Scaricati\"\n"
    "XDG_TEMPLATES_DIR=\"$HOME/Modelli\"\n"
    "XDG_PUBLICSHARE_DIR=\"$HOME/Pubblici\"\n"
    "XDG_DOCUMENTS_DIR=\"$HOME/Documenti\"\n"
    "XDG_MUSIC_DIR=\"$HOME/Musica\"\n"
    "XDG_PICTURES_DIR=\"$HOME/Immagini\"\n"
    "XDG_VIDEOS_DIR=\"$HOME/Video\"\n";

// Works on text alone: the third argument of userDirIn stands for $HOME, so no file or variable is
// touched. The result carries no trailing slash, and "$HOME" counts only when a slash or the
// closing quote follows it, which is why "$HOMEWORK/no" gives none.
TEST(UserDirs, ThePicturesLineAsXdgUserDirReadsIt) {
    struct Case {
        const char* text;
        std::optional<std::string> folder;
    };
    const Case cases[] = {
        {kItalian, "/home/ada/Immagini"},
        {"XDG_PICTURES_DIR=\"/srv/foto di classe\"\n", "/srv/foto di classe"},
        {"XDG_PICTURES_DIR=\"$HOME\"\n", "/home/ada"},
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", "/home/ada"},
        {"XDG_PICTURES_DIR=\"/srv/foto/\"\n", "/srv/foto"},
        {"  XDG_PICTURES_DIR = \"$HOME/a\"  \n", "/home/ada/a"},
        {"XDG_PICTURES_DIR=\"$HOME/a\"\r\n", "/home/ada/a"},
        // The last line counts, as the shell's last assignment does.
        {"XDG_PICTURES_DIR=\"$HOME/prima\"\nXDG_PICTURES_DIR=\"$HOME/dopo\"\n", "/home/ada/dopo"},
        // A backslash escapes what it escapes in a double-quoted word, and stays before others.
        {"XDG_PICTURES_DIR=\"$HOME/a \\\"b\\\" \\\\ \\$c \\d\"\n", "/home/ada/a \"b\" \\ $c \\d"},
        // None: commented out, another folder, not the form of the file.
        {"# XDG_PICTURES_DIR=\"$HOME/no\"\n", std::nullopt},
        {"XDG_PICTURES_DIRS=\"$HOME/no\"\nXDG_DOCUMENTS_DIR=\"$HOME/no\"\n", std::nullopt},
        {"XDG_PICTURES_DIR=\"$HOMEWORK/no\"\n", std::nullopt},
        {"XDG_PICTURES_DIR=\"Immagini\"\n", std::nullopt},
        {"XDG_PICTURES_DIR=$HOME/Immagini\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(userDirIn(c.text, "PICTURES", "/home/ada"), c.folder) << c.text;
}

// The pictures folder of a home and a configuration made for each case: as the tool gives it,
// and so where it is installed.
TEST(UserDirs, ThePicturesFolderIsTheOneXdgUserDirNames) {
    const std::string tool = "/usr/bin/xdg-user-dir";
    const bool haveTool = ::access(tool.c_str(), X_OK) == 0;
    struct Case {
        const char* name;
        const char* text;    // user-dirs.dirs; null: none
        bool configHome;     // in $XDG_CONFIG_HOME (else in ~/.config, the variable unset)
        // Appended to the home folder to make the expected path, so an empty string expects the
        // home folder itself.
        const char* folder;  // under the home folder
    };
    // The pictures folders are not created on disk: the name is expected as configured, whether or
    // not the folder exists. With no usable line, or no file, the answer falls back to the home
    // folder.
    const Case cases[] = {
        {"an Italian desktop", kItalian, true, "/Immagini"},
        {"in ~/.config", kItalian, false, "/Immagini"},
        {"blanks in the name", "XDG_PICTURES_DIR=\"$HOME/Le mie immagini\"\n", true, "/Le mie immagini"},
        {"the last line", "XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", true, "/b"},
        {"escaped quotes", "XDG_PICTURES_DIR=\"$HOME/le \\\"foto\\\"\"\n", true, "/le \"foto\""},
        {"no pictures line", "XDG_DESKTOP_DIR=\"$HOME/Scrivania\"\n", true, ""},
        {"commented out", "#XDG_PICTURES_DIR=\"$HOME/Immagini\"\n", true, ""},
        {"no file", nullptr, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = testing_support::scratchDir();
        const std::string home = dir + "/home", config = dir + "/config";
        fs::create_directories(home);
        FakeEnvironment env;
        env.vars["HOME"] = home;
        if (c.configHome) env.vars["XDG_CONFIG_HOME"] = config;
        if (c.text) writeText((c.configHome ? config : home + "/.config") + "/user-dirs.dirs", c.text);
        EXPECT_EQ(hosts::picturesFolder(env.get()), home + c.folder);
        // The expected folder has been checked by now; only the comparison with the tool is left
        // out.
        if (!haveTool) continue;
        testing_support::RunOptions o;
        // The tool runs as a process of its own and cannot see the FakeEnvironment, so the same
        // values are passed to it as real variables.
        o.setEnv = {{"HOME", home}};
        // In the other case the variable is removed, or one inherited from the session would lead
        // the tool to a configuration outside the scratch folder.
        if (c.configHome) o.setEnv.emplace_back("XDG_CONFIG_HOME", config);
        else o.unsetEnv = {"XDG_CONFIG_HOME"};
        const auto r = testing_support::runProgram(tool, {"PICTURES"}, o);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, home + c.folder + "\n");
    }
    // Skips only after the loop, so the expectations above have run for all cases.
    if (!haveTool) GTEST_SKIP() << "xdg-user-dir is not installed: read only against the expected folders";
}

TEST(SaveFolders, ChosenThenPicturesThenHomeThenTemporaryEachOnceWhereTheyAre) {
    const std::string dir = testing_support::scratchDir();
    const std::string home = dir + "/home", pics = home + "/Immagini", tmp = dir + "/tmp";
    // Only these folders are made. "Foto" and "scelta" stay missing on purpose: a missing pictures
    // folder is dropped from the list, while a chosen one is kept.
    fs::create_directories(pics);
    fs::create_directories(tmp);
    // A plain file, so that a path below it fails as "not a directory" rather than as "not found".
    writeText(home + "/un file", "");
    // A relative choice is resolved against the current folder: in "scelta/./a/../" the dot goes,
    // "a" and ".." cancel out and the last slash is dropped, which leaves cwd + "/scelta".
    const std::string cwd = fs::current_path().string();
    struct Case {
        const char* name;
        // The value with its double quotes, since it is put straight after the equals sign.
        const char* picturesLine;  // in user-dirs.dirs
        std::optional<std::string> chosen;
        bool tmpdir;  // $TMPDIR set
        std::vector<std::string> folders;
    };
    const Case cases[] = {
        {"the pictures folder", "\"$HOME/Immagini\"", std::nullopt, true, {pics, home, tmp}},
        {"a pictures folder not there is not used", "\"$HOME/Foto\"", std::nullopt, true, {home, tmp}},
        {"nor one under a file", "\"$HOME/un file/Foto\"", std::nullopt, true, {home, tmp}},
        {"none named: the home folder, once", "\"$HOME\"", std::nullopt, true, {home, tmp}},
        {"chosen, first", "\"$HOME/Immagini\"", dir + "/scelta", true, {dir + "/scelta", pics, home, tmp}},
        {"chosen and named in full",
         "\"$HOME/Immagini\"",
         std::string("scelta/./a/../"),
         true,
         {cwd + "/scelta", pics, home, tmp}},
        {"chosen the pictures folder: once", "\"$HOME/Immagini\"", pics + "/", true, {pics, home, tmp}},
        {"no $TMPDIR", "\"$HOME/Immagini\"", std::nullopt, false, {pics, home, "/tmp"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(dir + "/config/user-dirs.dirs", std::string("XDG_PICTURES_DIR=") + c.picturesLine + "\n");
        FakeEnvironment env;
        env.vars = {{"HOME", home}, {"XDG_CONFIG_HOME", dir + "/config"}};
        if (c.tmpdir) env.vars["TMPDIR"] = tmp;
        // Comparing whole lists checks the order and that no folder comes twice, as when the
        // chosen one is the pictures folder written with a trailing slash.
        EXPECT_EQ(saveFolders(c.chosen, env.get()), c.folders);
    }
}

TEST(SaveFolders, AChosenFolderMustBeOneAndWritableIsTriedForSure) {
    const std::string dir = testing_support::scratchDir();
    writeText(dir + "/file", "");
    std::string why;
    EXPECT_TRUE(hosts::isFolder(dir, why));
    EXPECT_FALSE(hosts::isFolder(dir + "/missing", why));
    EXPECT_EQ(why, "No such file or directory");
    EXPECT_FALSE(hosts::isFolder(dir + "/file", why));
    EXPECT_EQ(why, "it is not a folder");
    // Here the path runs through a file, so the system's own error text is expected; for the file
    // itself, just above, the reason is in the program's own words.
    EXPECT_FALSE(hosts::isFolder(dir + "/file/sub", why));
    EXPECT_EQ(why, "Not a directory");

    EXPECT_TRUE(hosts::folderWritable(dir, why));
    // The one entry is the file written above. A second would be what folderWritable made to try
    // the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "the probe is left behind";
    // /proc takes no file, whoever asks.
    EXPECT_FALSE(hosts::folderWritable("/proc", why));
    EXPECT_EQ(why, "No such file or directory");
}

TEST(SaveFolders, AFolderTheUserMayNotWriteIsNotWritable) {
    // Root could write despite the mode set below, and the test would fail for no fault of the
    // code.
    if (::geteuid() == 0) GTEST_SKIP() << "run as root, whom a folder's permissions do not stop";
    const std::string locked = testing_support::scratchDir() + "/locked";
    fs::create_directory(locked);
    // The owner may still list and enter the folder, so creating a file is what gets refused.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    std::string why;
    EXPECT_FALSE(hosts::folderWritable(locked, why));
    EXPECT_EQ(why, "Permission denied");
    // Gives the owner full rights again. The checks above are EXPECTs, so this line is reached
    // even when they fail.
    fs::permissions(locked, fs::perms::owner_all);
}

}  // namespace
