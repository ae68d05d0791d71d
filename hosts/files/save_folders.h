// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the window's screenshots, recordings and tables go: where a desktop user looks for
// pictures. The folder chosen on the command line, else the pictures folder of the user's
// desktop (as `xdg-user-dir PICTURES` names it), else the home folder; each next one is where a
// file goes when the one before cannot take it, and the temporary folder is the last resort.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hosts {

// An environment variable's value, null where it is not set. The process's own by default;
// tests give their own.
using Environment = std::function<const char*(const char*)>;
const char* processEnvironment(const char* name);

// The home folder: $HOME, else the user's entry in the password database; "" when neither.
std::string homeFolder(const Environment& env = processEnvironment);

// The folder that the text of a user-dirs.dirs file gives for XDG_<NAME>_DIR ("PICTURES"), read
// as xdg-user-dir reads it (the file is a shell script to it) in the one form the file takes:
// lines `XDG_PICTURES_DIR="$HOME/Immagini"` or with an absolute path, a backslash escaping $, `,
// " and itself as in a double-quoted word, the last such line counting. Without a trailing
// slash. None where the file names no such folder.
std::optional<std::string> userDirIn(const std::string& text, const std::string& name, const std::string& home);

// The pictures folder as `xdg-user-dir PICTURES` names it: from $XDG_CONFIG_HOME/user-dirs.dirs
// (~/.config/user-dirs.dirs where that is not set or not absolute), else the home folder.
std::string picturesFolder(const Environment& env = processEnvironment);

// The folders the window saves in, the preferred first, each absolute and once: `chosen` (made
// absolute against the current folder), the pictures folder, the home folder and the temporary
// folder ($TMPDIR, else /tmp), the last three only where they are folders (the current folder
// where none of them is).
std::vector<std::string> saveFolders(const std::optional<std::string>& chosen, const Environment& env = processEnvironment);

// Whether a folder chosen to save in is one: false, with the reason, where nothing of that name
// is there or it is not a folder (a mistake in the command, refused before the program starts).
bool isFolder(const std::string& path, std::string& why);

// Whether a new file can be made in `folder` now; false, with the system's reason, when not.
// Tries for sure (root, read-only file systems): a hidden file, gone at once.
bool folderWritable(const std::string& folder, std::string& why);

// `name` in `folder` ("" for none: the name alone).
inline std::string inFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace hosts
