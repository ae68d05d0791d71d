// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/keyboard/text_keys.h"

#include "pc/cp437.h"

namespace hosts {

std::vector<Key> keysFromText(std::string_view utf8) {
    std::vector<Key> keys;
    while (!utf8.empty()) {
        const auto c = pc::cp437::nextUtf8(utf8);
        if (!c) {
            utf8.remove_prefix(1);  // a broken byte: skip it and read on
            continue;
        }
        if (*c < 0x20 || *c == 0x7F) continue;
        if (const auto b = pc::cp437::fromUnicode(*c)) keys.push_back(Key{*b, 0});
    }
    return keys;
}

}  // namespace hosts
