// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Code page 437: the character set of the PC's keyboard, ROM fonts and the program's texts.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc::cp437 {

// The Unicode character that code page 437 shows for a byte (0x01..0x1F and 0x7F as their glyphs).
char32_t toUnicode(std::uint8_t b);

// The byte for a Unicode character, if code page 437 has it. Control characters map to themselves.
std::optional<std::uint8_t> fromUnicode(char32_t c);

// Decodes UTF-8 text into code page 437 bytes; nullopt when the text is not valid UTF-8
// or holds a character that code page 437 lacks.
std::optional<std::string> fromUtf8(std::string_view utf8);

// Code page 437 bytes as UTF-8 (bytes below 0x20 stay control characters).
std::string toUtf8(std::string_view bytes);

// Reads one UTF-8 character from the front of text; returns it and advances text, or nullopt.
std::optional<char32_t> nextUtf8(std::string_view& text);

}  // namespace pc::cp437
