#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the seed corpora of the fuzz targets into tests/fuzz/corpus/<target>/.

The seeds are committed; run this again only to change them (python3 tests/fuzz/seeds.py).
The console and field targets take binary inputs, laid out as their sources describe.
"""
import os
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")

ENTER, BACKSPACE, ESC = b"\r", b"\x08", b"\x1b"
F7, DELETE, UP = b"\x00\x41", b"\x00\x53", b"\x00\x48"

# --- the reading of a real -----------------------------------------------------------------
parse_real = {
    "negative_half": b"-0.5", "tenth": b"1e-1", "plus_three": b"+3", "trailing_point": b"12.",
    "leading_point": b".5", "comma": b"1,5", "letters": b"abc", "too_large": b"1e999",
    "nan": b"nan", "inf": b"inf", "hexadecimal": b"0x10", "two_points": b"1..2",
    "two_minus": b"--1", "minus_only": b"-", "exponent_only": b"1e", "point_nine": b"0.9",
    "largest": b"1.7014118346e38", "beyond_largest": b"1.8e38", "smallest": b"2.9387358771e-39",
    "below_smallest": b"1e-39", "far_below": b"1e-999", "negative_zero": b"-0", "zero": b"0",
    "upper_exponent": b"1E+5", "twelve_digits": b"123456789012", "pi": b"3.14159265358979323846",
    "blank_before": b" 7", "blank_after": b"7 ", "long_digits": b"1" * 200,
    "long_fraction": b"0." + b"3" * 198, "long_exponent": b"1e" + b"0" * 190 + b"38",
    "point_only": b".", "sign_point": b"-.e1", "exp_sign_only": b"5e-", "many_zeros": b"0" * 120 + b".5e-2",
}

# --- the console: [screen][N][program of N bytes][keys] --------------------------------------
READ_REAL, READ_CHAR, IO_RESULT, GOTO, ATTR = 0, 3, 5, 6, 7
TEXT, VGA_350, VGA_480, EGA_350 = 0, 1, 2, 3
WITH_PAUSE, PAUSE = 4, b"\xff"  # with bit 2 of byte 0, byte 255 among the keys is Pause


def console_input(screen, program, keys):
    return bytes([screen, len(program)]) + bytes(program) + keys


console = {
    "negative_half": console_input(VGA_350, [READ_REAL], b"-0.5" + ENTER),
    "two_on_a_line": console_input(TEXT, [READ_REAL], b"12 34" + ENTER),
    "bad_then_good": console_input(VGA_350, [READ_REAL, IO_RESULT], b"x 5" + ENTER),
    "characters": console_input(VGA_480, [READ_CHAR], b"ss" + ENTER + ENTER + b"n" + ENTER),
    "backspace": console_input(VGA_350, [READ_REAL], b"9x" + BACKSPACE + ENTER),
    "escape": console_input(VGA_350, [READ_REAL], b"55" + ESC + b"6" + ENTER),
    "function_key": console_input(EGA_350, [READ_REAL], F7 + b"8" + DELETE + ENTER),
    "long_line": console_input(VGA_350, [READ_CHAR], b"12" + BACKSPACE + b"3" * 200 + ENTER),
    "long_line_erased": console_input(VGA_480, [READ_REAL, READ_CHAR], b"7" * 150 + ESC + b"1e-1" + ENTER + b"8" * 140 + BACKSPACE * 20 + ENTER),
    "colours_and_pages": console_input(EGA_350, [GOTO, 46, 11, ATTR, 0x0A, ATTR, 0x41, ATTR, 0x81, ATTR, 0xC1, READ_REAL], b"7" + ENTER),
    "io_results": console_input(VGA_350, [IO_RESULT, READ_REAL, IO_RESULT, READ_REAL], b"abc" + ENTER + b"1e999" + ENTER + b"1,5 .5" + ENTER),
    "last_row": console_input(VGA_350, [GOTO, 70, 25, READ_CHAR], b"a" * 30 + BACKSPACE * 12 + ENTER),
    "mixed_reads": console_input(TEXT, [READ_REAL, READ_CHAR, READ_CHAR, READ_REAL], b"+3 x 12. nan" + ENTER + UP + b"inf 0x10" + ENTER),
    "high_codes": console_input(VGA_350, [READ_CHAR], bytes(range(1, 256)) + ENTER),
    "empty_lines": console_input(VGA_350, [READ_REAL], ENTER * 3 + b"42" + ENTER),
    "pause": console_input(WITH_PAUSE | VGA_350, [READ_REAL], b"1" + PAUSE + b"x2" + ENTER),
    "paused_at_the_end": console_input(WITH_PAUSE | TEXT, [READ_CHAR], b"ab" + ENTER + PAUSE),
    # Pause pressed while paused: the window ignores it, so "b" and Enter reach the program.
    "pause_while_paused": console_input(WITH_PAUSE | VGA_350, [READ_CHAR], PAUSE + PAUSE + b"ab" + ENTER),
    "char_255": console_input(VGA_350, [READ_CHAR], b"\xff\xfe" + ENTER),
}

# --- the numeric field: [flags][b1][b2][x][y][x hi][y hi][colour][keys] -----------------------
def field_input(flags, b1, b2, x, y, colour, keys, x_hi=0, y_hi=0):
    return bytes([flags, b1, b2, x, y, x_hi, y_hi, colour]) + keys


TABLE = 4
inserisci = {
    "bounds_inclusive": field_input(TABLE | VGA_350, 0, 0, 27, 3, 5, b"-0.91" + ENTER + b"-1" + ENTER + b"0.5" + ENTER),
    "malformed": field_input(TABLE | VGA_350, 1, 0, 54, 3, 5, b"1,5" + ENTER + b"parola" + ENTER + b"0.25" + ENTER),
    "two_on_a_line": field_input(VGA_480, 0, 40, 75, 3, 5, b"11 7" + ENTER),
    "empty_bounds": field_input(TABLE | EGA_350, 5, 0, 10, 10, 14, b"4" + ENTER + b"3.5" + ENTER),
    "edited": field_input(TABLE | TEXT, 2, 0, 1, 1, 1, b"500" + ESC + b"50" + BACKSPACE + ENTER),
    "anywhere": field_input(8 | TABLE | VGA_350, 3, 0, 0xFF, 0x10, 0x21, b"-1e38 1e39" + ENTER, 0x7F, 0x80),
    "whole_range": field_input(TABLE | VGA_350, 7, 0, 80, 25, 3, b"1.7e38" + ENTER + b"-1.7e38" + ENTER),
}

# --- key scripts: what the end-to-end tests type --------------------------------------------
key_script = [
    "1{Enter}", "0.01{Enter}1000{Enter}0.1{Enter}", "0.3{Enter}0{Enter}20{Enter}n{wait 200}xnk",
    "1{wait 600}0.1{Enter}0{Enter}50{Enter}0.2{Enter}0{Enter}30{Enter}",
    "2{wait 600}50{Enter}1{Enter}2{Enter}{wait 200}xlnk",
    "3{wait 590}{shot @t1.png}{wait 10}2{wait 3000}xqS{wait 590}{shot @t2.png}{wait 10}4{wait 1000}xN{wait 600}{shot @index.png}",
    "3{wait 600}{shot @title.png}90a3{wait 100}{shot @chosen.png}x",
    "4n{Enter}{Enter}n{Enter}{Enter}x2{Enter}20{Enter}0.05{Enter}nss{wait 100}k{wait 8000}x",
    "4{wait 4590}{shot @opening.png}{wait 10}s{Enter}AA{Enter}AAA{Enter}s{Enter}AAAAAA{Enter}AAAA{Enter}",
    "a{wait 100}{Pause}{wait 5000}x{wait 100}b{wait 100}{Pause}c",
    "aà{Enter}{f7}{wait 250}{{x}{DELETE}\n{Tab}{shot out.png}é{Pause}",
    "{F1}{F2}{F3}{F4}{F5}{F6}{F7}{F8}{F9}{F10}{F11}{Home}{End}{PgUp}{PgDn}{Up}{Down}{Left}{Right}{Insert}{Delete}",
    "{Esc}{Backspace}{TAB}\t{enter}\r\n{ESC}", "{Pause}", "{Pause}{wait 5000}x{wait 9000}{shot a.png}",
    "{wait 1000000000}{wait 1000000000}x", "{wait 0}y", "ñÇü°±²█α", "}x{wait 600}0",
    "ab{F13}", "{Bogus}", "{Enter", "{F12}", "{PrintScreen}", "{shot}", "{shot FILE", "{wait -5}",
    "{wait 5x}", "{wait}", "{wait 1000000001}", "{pause 3}", "{enter x}", "\x7f", "\x01", b"\xc3", b"a\xff\xfeb", b"{shot \xe9.png}",
    "€", "☺", "{shot  leading blank.png}", "{shot a{b.png}",
    "{record a.gif}tc{wait 400}1{wait 3000}{endrecord}{record b.gif}x", "{endrecord}", "{record}",
    "{record a.gif}{record b.gif}", "{Record A.GIF}{Pause}{wait 100}x{EndRecord}", "{endrecord now}",
]

# --- command lines: arguments separated by zero bytes ---------------------------------------
command_line = [
    ["--headless", "--keys", "0", "--shot", "x.png"], ["--headless", "--keys=1{Enter}"], ["--help"], ["-h"],
    ["--version"], ["--speed", "0.5"], ["--speed=10"], ["--speed", "0.1"], ["--speed", "1e0"],
    ["--headless", "--keys-file", "k.txt", "--linger", "100", "--trace", "t.txt"],
    ["--headless", "--linger=0", "--shot=", "a"], ["--keys", "x"], ["--bogus"], ["--speed", "abc"],
    ["--speed", "11"], ["--speed", "nan"], ["--speed", "+1"], ["--linger=-5"], ["--linger", "-0"],
    ["--headless=1"], ["--headless", "--keys", "a", "--keys-file", "b"], ["--headless", "--keys"],
    ["--headless", "--shot", "--headless"], ["--trace", "t", "--trace", "u"], ["--speed", "1", "--speed", "2"],
    ["--headless", "--linger", "1000000000"], ["--headless", "--linger", "1000000001"], [""], ["-"], ["--"],
    ["--=x"], ["--keys=a=b", "--headless"], ["--headless", "--keys", "", "--shot", "s.png"],
    ["--headless", "--record", "a.gif"], ["--record=a.gif"],
]


def write(target, items):
    folder = os.path.join(CORPUS, target)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for name, data in items:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


write("parse_real", parse_real.items())
write("console", console.items())
write("inserisci", inserisci.items())
write("key_script", ((f"script_{i:02d}", s.encode("utf-8", "surrogateescape") if isinstance(s, str) else s)
                     for i, s in enumerate(key_script)))
write("command_line", ((f"args_{i:02d}", b"\0".join(a.encode() for a in args)) for i, args in enumerate(command_line)))
