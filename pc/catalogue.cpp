// SPDX-License-Identifier: GPL-3.0-or-later
#include "pc/catalogue.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace pc {

// Made at build time from po/*.po (cmake/catalogue.cmake).
namespace generated {
extern const Catalogue kCatalogues[];
extern const std::size_t kCatalogueCount;
}  // namespace generated

namespace {

// Context and id as gettext joins them: the context, EOT, the id.
std::string key(const char* context, const char* id) {
    std::string k;
    if (context && *context) {
        k = context;
        k.push_back('\x04');
    }
    k += id;
    return k;
}

// One index per catalogue, made once, on the first message asked for in any language but
// Italian (which never asks).
const std::unordered_map<std::string, const char*>& indexOf(const Catalogue* c) {
    static const std::vector<std::unordered_map<std::string, const char*>> indexes = [] {
        std::vector<std::unordered_map<std::string, const char*>> all;
        for (const Catalogue& cat : catalogues()) {
            auto& m = all.emplace_back();
            for (std::size_t i = 0; i < cat.count; ++i)
                m.emplace(key(cat.messages[i].context, cat.messages[i].id), cat.messages[i].text);
        }
        return all;
    }();
    return indexes[static_cast<std::size_t>(c - catalogues().data())];
}

// "en_GB.UTF-8@euro" -> "en_GB"
std::string_view localeName(std::string_view v) {
    if (const auto cut = v.find_first_of(".@"); cut != std::string_view::npos) v = v.substr(0, cut);
    return v;
}

// The catalogue's language for a locale name: the whole name ("pt_BR"), else its language ("en").
std::string knownFor(std::string_view v) {
    v = localeName(v);
    if (v.empty()) return {};
    if (knownLanguage(v)) return std::string(v);
    if (const auto cut = v.find('_'); cut != std::string_view::npos && knownLanguage(v.substr(0, cut)))
        return std::string(v.substr(0, cut));
    return {};
}

}  // namespace

std::span<const Catalogue> catalogues() { return {generated::kCatalogues, generated::kCatalogueCount}; }

const Catalogue* catalogueFor(std::string_view language) {
    for (const Catalogue& c : catalogues())
        if (language == c.language) return &c;
    return nullptr;
}

bool knownLanguage(std::string_view language) { return language == kSourceLanguage || catalogueFor(language) != nullptr; }

std::string languageList() {
    std::string s(kSourceLanguage);
    const auto all = catalogues();
    for (std::size_t i = 0; i < all.size(); ++i) s += (i + 1 == all.size() ? " or " : ", ") + std::string(all[i].language);
    return s;
}

const char* translate(const Catalogue* catalogue, const char* id) { return translate(catalogue, nullptr, id); }

const char* translate(const Catalogue* catalogue, const char* context, const char* id) {
    if (!catalogue) return id;
    const auto& index = indexOf(catalogue);
    const auto found = index.find(key(context, id));
    return found == index.end() ? id : found->second;
}

std::string desktopLanguage(const char* (*env)(const char*)) {
    auto get = [&](const char* name) -> std::string_view {
        const char* v = env(name);
        return v ? std::string_view(v) : std::string_view();
    };
    std::string_view locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (locale = get(name); !locale.empty()) break;
    // As gettext: LANGUAGE is a list of preferences, heeded only where a locale other than C is set.
    const std::string_view base = localeName(locale);
    const bool plain = base.empty() || base == "C" || base == "POSIX";
    if (const std::string_view list = get("LANGUAGE"); !list.empty() && !plain) {
        std::size_t from = 0;
        while (from <= list.size()) {
            const std::size_t to = std::min(list.find(':', from), list.size());
            if (const std::string l = knownFor(list.substr(from, to - from)); !l.empty()) return l;
            from = to + 1;
        }
        return std::string(kSourceLanguage);
    }
    const std::string l = knownFor(locale);
    return l.empty() ? std::string(kSourceLanguage) : l;
}

}  // namespace pc
