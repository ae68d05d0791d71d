#!/usr/bin/env bash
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
type_keys() { for k in "$@"; do xdotool key "$k"; sleep 0.15; done; }
close_and_check() {
  "$closer" "$win"
  end_program "$1"
  [ -s "$work/stderr" ] && { cat "$work/stderr"; fail "$1: something was written on standard error"; }
  return 0
}
start_program
type_keys a b 2; sleep 0.8; type_keys 5 0 Return 1 Return 3 Return
sleep 1
close_and_check "during an animation"
start_program
type_keys a b 1; sleep 0.8; type_keys 0 period 4
sleep 0.3
close_and_check "during a typed line"
start_program
close_and_check "on the title page"
exit 0
INSIDE
# No sound card here, and none asked for by name.
AUDIODEV=/dev/nonexistent xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/inside.sh" "$exe" "$closer" "$work" "$lib"
