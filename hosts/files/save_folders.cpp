// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/files/save_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace hosts {

namespace {

// stat follows symbolic links, so a link to a folder counts as one. An empty path, or one that
// cannot be looked up, is simply false, with no reason given.
bool isDirectory(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Absolute, without "." and ".." steps or a trailing slash: the form the status shows.
std::string absoluteFolder(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    // Without a current folder to start from, the path is kept as given and may stay relative.
    if (ec) p = path;
    // Works on the text alone: "/home/u/x/../y/" becomes "/home/u/y", and links are not resolved,
    // so one folder reached by two links gives two different strings.
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

// `at` may equal the length of `s` (nothing is left to match, so false) but not exceed it, or
// compare throws.
bool startsWith(const std::string& s, std::size_t at, const char* prefix) {
    return s.compare(at, std::strlen(prefix), prefix) == 0;
}

}  // namespace

const char* processEnvironment(const char* name) { return std::getenv(name); }

std::string homeFolder(const Environment& env) {
    if (const char* home = env("HOME"); home != nullptr && *home != '\0') return home;
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    // `found` points into `entry` and `buffer`, both local, so the name is copied into the
    // returned string. An entry too long for the buffer makes the call fail, and the result is "".
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr && found->pw_dir != nullptr)
        return found->pw_dir;
    return "";
}

std::optional<std::string> userDirIn(const std::string& text, const std::string& name, const std::string& home) {
    const std::string key = "XDG_" + name + "_DIR";
    std::optional<std::string> found;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos || !startsWith(line, i, key.c_str())) continue;
        // The next character that is not blank must be "=", so a longer name such as
        // XDG_PICTURES_DIR_OLD is passed over.
        i = line.find_first_not_of(" \t", i + key.size());
        if (i == std::string::npos || line[i] != '=') continue;
        i = line.find_first_not_of(" \t", i + 1);
        if (i == std::string::npos || line[i] != '"') continue;
        ++i;
        bool relative = false;
        if (startsWith(line, i, "$HOME")) {
            // Past the five characters of "$HOME": with "$HOME/Immagini" the copy below starts at
            // the "I", with "$HOME" alone it starts at the closing quote and leaves `dir` empty.
            i += 5;
            if (i < line.size() && line[i] == '/') ++i;
            else if (i >= line.size() || line[i] != '"') continue;  // $HOMEWORK is not $HOME
            relative = true;
        } else if (i >= line.size() || line[i] != '/') {
            continue;  // neither under the home folder nor absolute
        }
        std::string dir;
        for (; i < line.size() && line[i] != '"'; ++i) {
            // As the shell reads a double-quoted word: only these four are escaped.
            if (line[i] == '\\' && i + 1 < line.size() && std::strchr("$`\"\\", line[i + 1]) != nullptr) ++i;
            dir += line[i];
        }
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        // With home "/home/u", "Immagini" gives "/home/u/Immagini", and an empty `dir` gives
        // "/home/u" itself.
        if (relative) dir = dir.empty() ? home : home + "/" + dir;
        found = dir;
    }
    return found;
}

std::string picturesFolder(const Environment& env) {
    const std::string home = homeFolder(env);
    const char* config = env("XDG_CONFIG_HOME");
    // A relative one is not to be used: it would depend on where the program was started.
    const std::string configFolder = config != nullptr && config[0] == '/' ? std::string(config) : home + "/.config";
    std::ifstream file(configFolder + "/user-dirs.dirs");
    if (file) {
        std::ostringstream text;
        text << file.rdbuf();
        // The folder named here may not exist; saveFolders checks that before listing it.
        if (auto dir = userDirIn(text.str(), "PICTURES", home)) return *dir;
    }
    return home;
}

std::vector<std::string> saveFolders(const std::optional<std::string>& chosen, const Environment& env) {
    std::vector<std::string> folders;
    // Compares folders after absoluteFolder, so "/home/u/" and "/home/u" are one entry, which
    // keeps its earlier, preferred place.
    auto add = [&folders](const std::string& folder, bool mustExist) {
        if (folder.empty() || (mustExist && !isDirectory(folder))) return;
        const std::string f = absoluteFolder(folder);
        for (const auto& g : folders)
            if (g == f) return;
        folders.push_back(f);
    };
    // Listed even if it does not exist, unlike the folders after it; isFolder is the separate
    // check that gives a reason.
    if (chosen) add(*chosen, false);
    add(picturesFolder(env), true);
    add(homeFolder(env), true);
    const char* tmp = env("TMPDIR");
    add(tmp != nullptr && tmp[0] == '/' && isDirectory(tmp) ? std::string(tmp) : "/tmp", true);
    if (folders.empty()) add(".", false);  // a system without even a temporary folder
    return folders;
}

bool isFolder(const std::string& path, std::string& why) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        why = std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        why = "it is not a folder";
        return false;
    }
    return true;
}

bool folderWritable(const std::string& folder, std::string& why) {
    std::string probe = inFolder(folder, ".motograf-XXXXXX");
    // mkstemp writes the name it picked over the X's in `probe`, which unlink then needs, and
    // creates the file only if that name is free, so no existing file is touched.
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

}  // namespace hosts
