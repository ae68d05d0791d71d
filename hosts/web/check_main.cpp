// SPDX-License-Identifier: GPL-3.0-or-later
// The page of choice checks the keys of a link before it hands the link out, with the reader the
// programs carry, so that it refuses what they would refuse, in the same words (link_keys.h).
// A small module of its own: the page loads it only when a link is made.
#include <emscripten/emscripten.h>

#include <string>
#include <variant>

#include "hosts/web/link_keys.h"

namespace {
std::string gMessage;
}  // namespace

// Empty when a link may carry the script; else why not.
extern "C" EMSCRIPTEN_KEEPALIVE const char* motograf_check_keys(const char* text) {
    const auto r = hosts::web::parseLinkKeys(text != nullptr ? text : "");
    const auto* e = std::get_if<hosts::ScriptError>(&r);
    gMessage = e != nullptr ? e->message : std::string();
    return gMessage.c_str();
}
