#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# In full screen, where no title bar shows it, the window's status is drawn on the screen: on a
# 5:4 screen in the band above the picture, lasting; on a 4:3 screen, which leaves no margin, over
# the picture's corner for a few seconds on entering full screen and after it says something
# new, then gone. Read from the X screen
# itself (xwd), under a window manager that gives full screen as desktops do. A screenshot taken meanwhile is the program's picture alone, the same as one
# taken in the window before. --mute starts the window silent, and its title says so. On a
# desktop in English the screens and the status are English.
set -u
lib="$(dirname "$0")/window_lib.sh"
source "$lib"
skip_without_tools
for tool in xwd openbox; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
exe="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# screen.py XWD X0 Y0 X1 Y1: how many pixels of the rectangle are the status's ink (#FFFF55).
cat >"$work/screen.py" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
h = struct.unpack('>25I', data[:100])
size, width, height, order, bpp, line, ncolors = h[0], h[4], h[5], h[7], h[11], h[12], h[19]
step = bpp // 8  # 3 or 4 bytes a pixel, blue first where the order is the least significant first
pixels = data[size + 12 * ncolors:]
x0, y0, x1, y1 = map(int, sys.argv[2:6])
ink = 0
for y in range(y0, y1):
    row = pixels[y * line:(y + 1) * line]
    for x in range(x0, x1):
        b = row[step * x:step * x + step]
        rgb = (b[2], b[1], b[0]) if order == 0 else tuple(b[-3:])
        ink += rgb == (0xFF, 0xFF, 0x55)
print(ink)
PY

cat >"$work/inside.sh" <<'INSIDE'
set -u
exe="$1"; work="$2"; source "$3"; shape="$4"
ink() { xwd -root -silent >"$work/screen.xwd" && python3 "$work/screen.py" "$work/screen.xwd" "$@" 2>>"$work/errors" || echo -1; }
ink_in() { [ "$(ink "$@")" -gt 0 ]; }
no_ink_in() { [ "$(ink "$@")" -eq 0 ]; }
shots() { ls "$work"/motograf-*.png 2>/dev/null; }
shot_count() { [ "$(shots | wc -l)" -eq "$1" ]; }
title_has() { xdotool getwindowname "$win" | grep -qF -- "$1"; }
cd "$work"
# Full screen is the window manager's to give: a small one that does it as desktops do.
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null; [ -s "$work/errors" ] && head -n 20 "$work/errors"' EXIT
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"; }
wait_for "the window manager" wm_ready
if [ "$shape" = english ]; then
  # A desktop in English: the screens and the status are English, with no option.
  LANGUAGE= LC_ALL= LC_MESSAGES= LANG=en_GB.UTF-8 start_program "$work/trace-en"
  wait_for "the title page in English" in_trace "$work/trace-en" 'OutTextXY .*"press a key to go on'
  xdotool key Pause
  wait_for "the pause told in English" title_has "paused (a key resumes)"
  kill "$pid"; wait "$pid"; pid=""
  exit 0
fi
if [ "$shape" = wide ]; then start_program "$work/trace" --save-dir "$work"; else start_program "$work/trace" --save-dir "$work" --mute; fi
[ "$shape" = wide ] || wait_for "the title telling the silence from the start" title_has "audio spento"
xdotool key Pause
wait_for "the title telling the pause" title_has "pausa"
xdotool key F12
wait_for "the screenshot in the window" shot_count 1
windowed="$(shots)"
xdotool key alt+Return
# The status's first line: "immagine salvata in /tmp/.../motograf-....png", from 4 pixels in.
if [ "$shape" = wide ]; then
  # 1280 x 1024: the picture 1280 x 960 from row 32; the status in rows 4 to 17 above it.
  wait_for "the status above the picture" ink_in 4 4 400 18
  no_ink_in 0 18 1280 32 || fail "the status spills towards the picture"
  sleep 5
  ink_in 4 4 400 18 || fail "the status left the margin"
else
  # 1024 x 768: all picture; the status over its corner, then gone.
  wait_for "the status over the picture" ink_in 4 4 400 18
  sleep 5.5
  no_ink_in 0 0 400 24 || fail "the status stayed over the picture"
fi
xdotool key F12
wait_for "the screenshot in full screen" shot_count 2
full="$(shots | grep -vxF "$windowed")"
wait_for "the new notice on the screen" ink_in 4 4 400 18
cmp -s "$windowed" "$full" || fail "the screenshot in full screen is not the picture alone"
title_has "pausa" || fail "the pause ended"
kill "$pid"; wait "$pid"; pid=""
exit 0
INSIDE
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash "$work/inside.sh" "$exe" "$work" "$lib" wide || exit 1
rm -f "$work"/motograf-*.png
xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$work/inside.sh" "$exe" "$work" "$lib" square || exit 1
xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash "$work/inside.sh" "$exe" "$work" "$lib" english
