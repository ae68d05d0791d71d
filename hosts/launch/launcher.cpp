// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/launch/launcher.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "hosts/core/signals.h"
#include "hosts/files/output_file.h"
#include "hosts/files/save_folders.h"
#include "hosts/headless/headless_host.h"
#include "hosts/launch/command_line.h"
#include "pc/catalogue.h"
#include "pc/machine.h"
#include "shell/main_sequence.h"

namespace hosts {

namespace {

// The files of a run, each named once: an output that names an input, or another output, would
// write over what the run reads or writes. Two names are the same file where they lead to the
// same place, through links or not.
class RunFiles {
public:
    // False, with the reason, when `path` is the file of something named already.
    bool add(const std::string& path, const std::string& role, std::string& why) {
        namespace fs = std::filesystem;
        std::error_code ec;
        const std::string place = fs::weakly_canonical(fs::absolute(path, ec), ec).string();
        struct stat st {};
        const bool exists = ::stat(path.c_str(), &st) == 0;
        for (const auto& f : files_) {
            if (f.place == place || (exists && f.exists && f.device == st.st_dev && f.inode == st.st_ino)) {
                why = path + " is named twice in this run: as " + f.role + " and as " + role;
                return false;
            }
        }
        files_.push_back({place, role, exists, exists ? st.st_dev : 0, exists ? st.st_ino : 0});
        return true;
    }

private:
    struct File {
        std::string place, role;
        bool exists;
        dev_t device;
        ino_t inode;
    };
    std::vector<File> files_;
};

// A key script file, whole, and no longer than a script may be. A folder, or anything else that
// cannot be read to its end, is refused: read as empty, it would run the program with no keys at
// all. A pipe is read as a file is (--keys-file <(...)).
bool readWhole(const std::string& path, std::string& text, std::string& why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        why = "it is a folder";
        return false;
    }
    text.clear();
    if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) <= kLongestScript)
        text.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        text.append(chunk, static_cast<std::size_t>(n));
        if (text.size() > kLongestScript) {
            why = "a key script may be " + std::to_string(kLongestScript) + " bytes long at most";
            ::close(fd);
            return false;
        }
    }
    ::close(fd);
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
    // Before any thread is started (the window's, the recorder's).
    signals::watch();

    // Everything is checked before anything is written: a run refused creates and changes no file.
    RunFiles files;
    std::string why;
    std::string text = o.keys.value_or("");
    if (o.keysFile) {
        if (!readWhole(*o.keysFile, text, why)) return fail("cannot read the key script " + *o.keysFile + ": " + why);
        files.add(*o.keysFile, "the key script", why);
    }
    std::optional<KeyScript> script;
    if (o.headless) {
        auto read = parseKeyScript(text);
        if (const auto* e = std::get_if<ScriptError>(&read)) return fail(e->message);
        script = std::get<KeyScript>(std::move(read));
    }
    auto output = [&](const std::string& path, const char* what, const char* role) {
        if (!checkWritable(path, why)) {
            why = std::string("cannot write the ") + what + ": " + why;
            return false;
        }
        if (!files.add(path, role, why)) return false;
        return true;
    };
    if (o.trace && !output(*o.trace, "trace", "the trace")) return fail(why);
    if (o.shot && !output(*o.shot, "shot", "the shot")) return fail(why);
    if (o.record && !output(*o.record, "recording", "the recording")) return fail(why);
    if (o.data && !output(*o.data, "table", "the table")) return fail(why);
    if (script)
        for (const auto& item : script->items) {
            if (item.kind == ScriptItem::Kind::shot && !output(script->file(item), "shot", "a shot of the script"))
                return fail(why);
            if (item.kind == ScriptItem::Kind::record && !output(script->file(item), "recording", "a recording of the script"))
                return fail(why);
            if (item.kind == ScriptItem::Kind::data && !output(script->file(item), "table", "a table of the script"))
                return fail(why);
        }
    // A folder to save in that is not there is a mistake in the command, told at once; one that
    // cannot be written now may be later (a read-only share, a stick not yet writable), and
    // meanwhile the files go to the next folder that takes them, as the title says at each.
    if (o.saveDir) {
        if (!isFolder(*o.saveDir, why)) return fail("cannot save in " + *o.saveDir + ": " + why);
        if (!folderWritable(*o.saveDir, why))
            std::cerr << name << ": " << *o.saveDir << " cannot be written (" << why
                      << "): the files go to the next folder that takes them\n";
    }

    std::unique_ptr<OutputStream> trace;
    if (o.trace) {
        auto file = OutputFile::open(*o.trace, Replace::existing, why);
        if (!file) return fail("cannot write the trace: " + why);
        trace = std::make_unique<OutputStream>(std::move(file));
        // In the window each call is written as it is made, so that the trace can be watched
        // while the program runs (under its temporary name, beside it); headless, where a run
        // takes moments, it is written in blocks.
        if (!o.headless) *trace << std::unitbuf;
    }

    // The language, resolved once: the window's status and the screens speak the same one.
    Options chosen = o;
    chosen.lang = runLanguage(o, [](const char* v) -> const char* { return std::getenv(v); });
    pc::MachineOptions machineOptions;
    machineOptions.catalogue = pc::catalogueFor(*chosen.lang);

    std::unique_ptr<Host> host;
    HeadlessHost* headless = nullptr;
    if (o.headless) {
        HeadlessOptions ho;
        ho.script = std::move(*script);
        if (o.shot) ho.finalShot = *o.shot;
        if (o.record) ho.record = *o.record;
        if (o.data) ho.data = *o.data;
        if (o.linger) ho.linger = *o.linger;
        // A size for the shots is a size of the monitor's picture.
        ho.asShown = o.asShown || o.scale.has_value();
        ho.scale = o.scale.value_or(1);
        if (o.palette) ho.palette = *o.palette;
        auto h = std::make_unique<HeadlessHost>(std::move(ho));
        headless = h.get();
        host = std::move(h);
    } else {
        std::string title = name;
        std::transform(title.begin(), title.end(), title.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        host = window(title, chosen);
    }

    int code = 0;
    {
        pc::Machine machine(*host, machineOptions);
        if (trace) machine.setTrace(trace.get());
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
    // A file not written is the more serious news than a script that ran out.
    const auto lost = [&code] {
        if (code == 0 || code == 3) code = 4;
    };
    if (trace && !trace->commit()) {
        std::cerr << name << ": the trace " << *o.trace << " could not be written: " << trace->error() << "\n";
        lost();
    }
    if (headless && !headless->failures().empty()) lost();
    return code;
}

}  // namespace hosts
