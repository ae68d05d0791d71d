// SPDX-License-Identifier: GPL-3.0-or-later
// The entry point of MOTOGRAF and CINEGRAF in the browser: the same file, linked once with each
// program's bounce rule. The page's query gives the two options that the browser has, --speed
// and --keys (the keys of a link); without them the program runs as it always did.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "hosts/launch/command_line.h"
#include "hosts/web/link_keys.h"
#include "hosts/web/web_host.h"
#include "pc/machine.h"
#include "shell/main_sequence.h"

namespace {

// Where the page writes the `key` and then the `code` of a keydown, as UTF-8, each ended by a
// zero byte: names are short ("PageDown", "BracketLeft").
char gKeyBuffer[64];

// The keys typed in this run, when the page asks for them (to make a link); they outlive the
// run, since the page takes them once the program has ended.
bool gRecord = false;
hosts::web::KeyRecorder gRecorder;

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE char* motograf_key_buffer() { return gKeyBuffer; }

// Called by the page for each keydown, also while the program sleeps (it never sleeps itself).
EMSCRIPTEN_KEEPALIVE int motograf_key(unsigned modifiers) {
    gKeyBuffer[sizeof gKeyBuffer - 1] = '\0';
    const char* code = gKeyBuffer + std::strlen(gKeyBuffer);
    if (code < gKeyBuffer + sizeof gKeyBuffer - 1) ++code;
    hosts::WebHost* host = hosts::WebHost::current();
    return host != nullptr ? host->keyDown(gKeyBuffer, code, modifiers) : 0;
}

// The page's recording button: as Shift+F12.
EMSCRIPTEN_KEEPALIVE void motograf_gif_toggle() {
    if (hosts::WebHost* host = hosts::WebHost::current()) host->toggleGif();
}

// Seconds recorded so far, negative when no recording runs (for the page's title).
EMSCRIPTEN_KEEPALIVE double motograf_gif_seconds() {
    const hosts::WebHost* host = hosts::WebHost::current();
    return host != nullptr ? host->gifSeconds() : -1;
}

EMSCRIPTEN_KEEPALIVE void motograf_stop() {
    if (hosts::WebHost* host = hosts::WebHost::current()) host->requestStop();
}

// Before the program starts: record the user's keys.
EMSCRIPTEN_KEEPALIVE void motograf_record_keys() { gRecord = true; }
EMSCRIPTEN_KEEPALIVE const char* motograf_recorded() { return gRecorder.script().c_str(); }
EMSCRIPTEN_KEEPALIVE int motograf_recorded_keys() { return static_cast<int>(gRecorder.keys()); }

}  // extern "C"

int main(int argc, char** argv) {
    // The other hosts take --keys only headless, and this one never is: the link's keys are
    // taken out here, and the rest goes to the command line's parser.
    std::vector<const char*> rest;
    std::optional<std::string> keys;
    std::string message;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && i + 1 < argc && std::strcmp(argv[i], "--keys") == 0) {
            if (keys) message = "option --keys is given twice";
            keys = argv[++i];
        } else {
            rest.push_back(argv[i]);
        }
    }
    const auto parsed = hosts::parseCommandLine(static_cast<int>(rest.size()), rest.data());
    std::vector<hosts::web::LinkKey> linkKeys;
    if (const auto* e = std::get_if<hosts::UsageError>(&parsed); e != nullptr && message.empty()) {
        message = e->message;
    } else if (const auto* o = std::get_if<hosts::Options>(&parsed); o != nullptr && message.empty() &&
               (o->headless || o->keys || o->keysFile || o->shot || o->record || o->trace || o->linger || o->help || o->version)) {
        message = "only --speed and --keys are taken in the browser";
    } else if (keys && message.empty()) {
        // The whole script or nothing: the program does not start with half of it.
        auto link = hosts::web::parseLinkKeys(*keys);
        if (const auto* se = std::get_if<hosts::ScriptError>(&link)) message = se->message;
        else linkKeys = std::move(std::get<std::vector<hosts::web::LinkKey>>(link));
    }
    if (!message.empty()) {
        // Told as the command line tells it, before anything runs; the page shows it.
        std::fprintf(stderr, "%s\n", message.c_str());
        hosts::WebHost host;
        host.finish(2);
        return 2;
    }
    const auto& options = std::get<hosts::Options>(parsed);
    hosts::WebHost host(options.speed.value_or(1.0));
    if (keys) host.setLinkKeys(std::move(linkKeys));
    if (gRecord) host.startRecording(gRecorder);
    int code = 0;
    {
        pc::Machine machine(host);
        try {
            shell::mainSequence();
        } catch (const hosts::ProgramExit& e) {
            code = e.code & 0xFF;
        } catch (const pc::RuntimeError& e) {
            std::fprintf(stderr, "Runtime error %d\n", e.code);
            code = e.code;
        }
        host.finish(code);
    }
    return code;
}
