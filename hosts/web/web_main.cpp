// The entry point of MOTOGRAF and CINEGRAF in the browser: the same file, linked once with each
// program's bounce rule. The page's query gives the one option that the browser has, --speed;
// without it the program runs as it always did.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <variant>

#include "hosts/command_line.h"
#include "hosts/web/web_host.h"
#include "pc/machine.h"
#include "shell/main_sequence.h"

namespace {

// Where the page writes the `key` and then the `code` of a keydown, as UTF-8, each ended by a
// zero byte: names are short ("PageDown", "BracketLeft").
char gKeyBuffer[64];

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

EMSCRIPTEN_KEEPALIVE void motograf_stop() {
    if (hosts::WebHost* host = hosts::WebHost::current()) host->requestStop();
}

}  // extern "C"

int main(int argc, char** argv) {
    const auto parsed = hosts::parseCommandLine(argc, argv);
    std::string message;
    if (const auto* e = std::get_if<hosts::UsageError>(&parsed)) {
        message = e->message;
    } else if (const auto& o = std::get<hosts::Options>(parsed);
               o.headless || o.keys || o.keysFile || o.shot || o.trace || o.linger || o.help || o.version) {
        message = "only --speed is taken in the browser";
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
