#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# CPU that MOTOGRAF's window spends on screens that wait for a key, under a virtual X display:
# the title page after its ellipse and the credits page (both poll the keyboard), the index and
# the end of a pendulum (both wait in ReadKey). Prints the process's CPU seconds over 10 s of each.
#   bash bench/idle_cpu.sh [build/motograf] [SECONDS]
set -euo pipefail
exe="$(realpath "${1:-build/motograf}")"
seconds="${2:-10}"
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat >"$work/inside.sh" <<'INSIDE'
set -euo pipefail
exe="$1" seconds="$2"
cd "$(mktemp -d)"
SDL_AUDIODRIVER=dummy "$exe" 2>/dev/null &
pid=$!
win=""
for _ in $(seq 1 300); do
  win="$(xdotool search --name '^MOTOGRAF$' 2>/dev/null | head -n 1 || true)"
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "no window" >&2; kill "$pid"; exit 1; }
xdotool mousemove --window "$win" 200 200
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
measure() {  # measure WHAT: CPU seconds over the next $seconds
  local a b
  a=$(ticks); sleep "$seconds"; b=$(ticks)
  printf '%-40s %6.3f s of CPU in %s s\n' "$1" "$(echo "($b - $a) / $(getconf CLK_TCK)" | bc -l)" "$seconds"
}
sleep 12  # the ellipse takes 11.2 s
measure "title page, after the ellipse (polls)"
xdotool key x; sleep 0.5
measure "credits page (polls)"
xdotool key x; sleep 1
measure "index (ReadKey)"
xdotool key 3; sleep 1; xdotool key 1; sleep 3; xdotool key x; sleep 0.5
measure "end of a pendulum (ReadKey)"
xdotool key n; sleep 1; xdotool key 0; sleep 1
wait "$pid"
INSIDE
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/inside.sh" "$exe" "$seconds"
