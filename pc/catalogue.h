// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The languages the program speaks besides the Italian it is written in: GNU gettext catalogues
// (po/LANG.po, listed in po/LINGUAS), compiled into the program at build time, so that no file
// has to be found at run time, natively or in the browser. A message's id is the Italian text as
// the code has it, and a language without an entry for it shows that text.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace pc {

struct Message {
    const char* context;  // "" for none: a key's letter carries what it does ("yes", "lengthen")
    const char* id;       // the Italian, UTF-8
    const char* text;     // the translation, UTF-8
};

struct Catalogue {
    const char* language;  // "en"
    const Message* messages;
    std::size_t count;
};

// The language the sources are written in: it needs no catalogue.
inline constexpr std::string_view kSourceLanguage = "it";

// The catalogues compiled in, in the order of po/LINGUAS.
std::span<const Catalogue> catalogues();

// The catalogue of a language, null for Italian and for a language the program does not know.
const Catalogue* catalogueFor(std::string_view language);
bool knownLanguage(std::string_view language);
// "it or en", "it, en or fr": the languages, for messages and --help.
std::string languageList();

// The text of message `id` in a catalogue: `id` itself, the very pointer, where the catalogue is
// null (Italian) or has no entry for it.
const char* translate(const Catalogue* catalogue, const char* id);
const char* translate(const Catalogue* catalogue, const char* context, const char* id);

// The language the desktop asks for, as gettext reads it: LANGUAGE (a list, the first language
// known; only where the locale is not C), else the first of LC_ALL, LC_MESSAGES, LANG that is
// set. Italian for any language the program does not know. `env` looks a variable up (getenv).
std::string desktopLanguage(const char* (*env)(const char*));

}  // namespace pc
