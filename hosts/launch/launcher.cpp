// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/launch/launcher.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "hosts/launch/command_line.h"
#include "hosts/headless/headless_host.h"
#include "pc/machine.h"
#include "shell/main_sequence.h"

namespace hosts {

namespace {

// A shot is written at the end of a run or in its middle; a path that cannot be written is
// told before anything runs, not found out at the end. Opening the file (without emptying it)
// is the only sure test: permissions, read-only or special file systems, a full directory.
bool writable(const std::string& path, std::string& why) {
    namespace fs = std::filesystem;
    const fs::path p(path);
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
        why = path + " is a folder";
        return false;
    }
    const fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
    if (!fs::is_directory(dir, ec)) {
        why = "the folder " + dir.string() + " does not exist";
        return false;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = path + " cannot be written: " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    return true;
}

// A key script file, whole. A folder, or anything else that cannot be read to its end, is
// refused: read as empty, it would run the program with no keys at all.
bool readWhole(const std::string& path, std::string& text, std::string& why) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        why = "it is a folder";
        return false;
    }
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = errno != 0 ? std::strerror(errno) : "it cannot be opened";
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) {
        why = "it cannot be read";
        return false;
    }
    text = s.str();
    return true;
}

}  // namespace

int launch(int argc, const char* const* argv, const char* programName, const char* version, WindowHostMaker window) {
    const std::string name = programName;
    auto fail = [&](const std::string& message) {
        std::cerr << name << ": " << message << "\n";
        return 2;
    };
    const auto parsed = parseCommandLine(argc, argv);
    if (const auto* e = std::get_if<UsageError>(&parsed)) return fail(e->message);
    const Options& o = std::get<Options>(parsed);
    if (o.help) {
        std::cout << helpText(name);
        return 0;
    }
    if (o.version) {
        std::cout << name << " " << version << "\n";
        return 0;
    }
    if (!o.headless && !window) return fail("this build has no window: run it with --headless");

    std::ofstream traceFile;
    if (o.trace) {
        std::string why;
        if (!writable(*o.trace, why)) return fail("cannot write the trace: " + why);
        traceFile.open(*o.trace);
        if (!traceFile) return fail("cannot write the trace " + *o.trace);
        // In the window each call is written as it is made, so that the trace can be watched
        // while the program runs (the window's tests wait on it); headless, where a run takes
        // moments, it is written in blocks.
        if (!o.headless) traceFile << std::unitbuf;
    }

    std::unique_ptr<Host> host;
    HeadlessHost* headless = nullptr;
    if (o.headless) {
        std::string text = o.keys.value_or("");
        if (o.keysFile) {
            std::string why;
            if (!readWhole(*o.keysFile, text, why)) return fail("cannot read the key script " + *o.keysFile + ": " + why);
        }
        auto script = parseKeyScript(text);
        if (const auto* e = std::get_if<ScriptError>(&script)) return fail(e->message);
        HeadlessOptions ho;
        ho.script = std::get<KeyScript>(std::move(script));
        for (const auto& item : ho.script.items) {
            std::string why;
            if (item.kind == ScriptItem::Kind::shot && !writable(item.file, why)) return fail("cannot write the shot: " + why);
            if (item.kind == ScriptItem::Kind::record && !writable(item.file, why)) return fail("cannot write the recording: " + why);
        }
        if (o.shot) {
            std::string why;
            if (!writable(*o.shot, why)) return fail("cannot write the shot: " + why);
            ho.finalShot = *o.shot;
        }
        if (o.record) {
            std::string why;
            if (!writable(*o.record, why)) return fail("cannot write the recording: " + why);
            ho.record = *o.record;
        }
        if (o.linger) ho.linger = *o.linger;
        auto h = std::make_unique<HeadlessHost>(std::move(ho));
        headless = h.get();
        host = std::move(h);
    } else {
        std::string title = name;
        std::transform(title.begin(), title.end(), title.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        host = window(title, o.speed.value_or(1.0));
    }

    int code = 0;
    {
        pc::Machine machine(*host);
        if (traceFile.is_open()) machine.setTrace(&traceFile);
        try {
            shell::mainSequence();
        } catch (const ProgramExit& e) {
            code = e.code & 0xFF;
        } catch (const pc::RuntimeError& e) {
            std::cerr << "Runtime error " << e.code << "\n";
            code = e.code;
        }
        host->finish(code);
    }
    if (traceFile.is_open()) {
        traceFile.flush();
        if (!traceFile) {
            std::cerr << name << ": the trace " << *o.trace << " could not be written completely\n";
            if (code == 0) code = 4;
        }
    }
    if (headless && !headless->failures().empty() && code == 0) code = 4;
    return code;
}

}  // namespace hosts
