#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Closing the window ends the program with exit code 0, wherever it is: in the middle of an
# animation, in the middle of a typed line, on the title page. With no sound device it stays
# silent, on the screen and on standard error.
set -u
lib="$(dirname "$0")/window_lib.sh"
source "$lib"
skip_without_tools
exe="$1"
closer="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat >"$work/inside.sh" <<'INSIDE'
set -u
exe="$1"; closer="$2"; work="$3"; source "$4"
close_and_check() {
  "$closer" "$win"
  end_program "$1"
  [ -s "$work/stderr" ] && { cat "$work/stderr"; fail "$1: something was written on standard error"; }
  return 0
}
# The helix, its form filled in: closed once its frames are being drawn.
start_program "$work/helix"
xdotool key a b 2 5 0 Return 1 Return 3 Return
wait_for "the helix animation" in_trace "$work/helix" ' PaceFrame$' ' PaceFrame$'
close_and_check "during an animation"
# The coupled rotations, part of their first number typed.
start_program "$work/rotations"
xdotool key a b 1
wait_for "the rotations form" in_trace "$work/rotations" 'Velocit' ' ReadReal$'
xdotool key 0 period 4
close_and_check "during a typed line"
start_program "$work/title"
close_and_check "on the title page"
exit 0
INSIDE
# No sound card here, and none asked for by name.
in_virtual_display env AUDIODEV=/dev/nonexistent bash "$work/inside.sh" "$exe" "$closer" "$work" "$lib"
