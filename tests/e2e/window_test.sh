#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real window under a virtual X display: the index is shown, waiting at it costs next to no
# CPU, the key 0 typed into the window ends the program with exit code 0.
set -u
lib="$(dirname "$0")/window_lib.sh"
source "$lib"
skip_without_tools
exe="$1"
idle_seconds="${2:-10}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat >"$work/inside.sh" <<'INSIDE'
set -u
exe="$1"; work="$2"; idle="$3"; source "$4"
start_program "$work/trace"
xdotool key a b  # leave the title page and the credits
wait_for "the index waiting for its key" index_waits "$work/trace"
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
# Once the index is presented the program only waits: its CPU time stands still for a moment.
last=""
rests() {
  local now; now="$(ticks)"
  [ "$now" = "$last" ] && return 0
  last="$now"; sleep 0.4; return 1
}
wait_for "the program resting at the index" rests
before="$(ticks)"
sleep "$idle"
after="$(ticks)"
hz="$(getconf CLK_TCK)"
echo "CPU while idle at the index for ${idle} s: $(( (after - before) * 1000 / hz )) ms"
[ $(( (after - before) * 10 )) -lt "$hz" ] || fail "waiting at the index used 0.1 s of CPU or more"
xdotool key 0
end_program "0 at the index"
[ -s "$work/stderr" ] && { cat "$work/stderr"; fail "the program wrote on standard error"; }
grep -q ' InitGraph 9 2 ""' "$(trace_file "$work/trace")" || fail "the index was not opened"
grep -q 'OutTextXY 520 420 "0"' "$(trace_file "$work/trace")" || fail "the key 0 was not read"
exit 0
INSIDE
in_virtual_display bash "$work/inside.sh" "$exe" "$work" "$idle_seconds" "$lib"
