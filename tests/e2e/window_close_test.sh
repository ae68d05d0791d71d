#!/usr/bin/env bash
# Closing the window ends the program with exit code 0, wherever it is: in the middle of an
# animation, in the middle of a typed line. And with no sound device it stays silent.
set -u
exe="$1"
closer="$2"
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat >"$work/inside.sh" <<'INSIDE'
set -u
exe="$1"; closer="$2"; work="$3"
fail() { echo "$1"; exit 1; }
# start KEYS...: starts the program, types the keys, leaves it running.
start() {
  "$exe" 2>"$work/stderr" &
  pid=$!
  win=""
  for _ in $(seq 1 100); do
    win="$(xdotool search --name '^MOTOGRAF$' 2>/dev/null | head -n 1)"
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || fail "no MOTOGRAF window appeared"
  xdotool mousemove --window "$win" 200 200
  sleep 0.3
  for k in "$@"; do xdotool key "$k"; sleep 0.15; done
}
closeAndCheck() {
  "$closer" "$win"
  for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && { kill "$pid"; fail "$1: the program did not end when its window was closed"; }
  wait "$pid"; code=$?
  [ "$code" -eq 0 ] || fail "$1: exit code $code"
  [ -s "$work/stderr" ] && { cat "$work/stderr"; fail "$1: something was written on standard error"; }
  return 0
}
# The helix turning (the animation runs for 10 s).
start a b 2; sleep 0.8; for k in 5 0 Return 1 Return 3 Return; do xdotool key "$k"; sleep 0.1; done
sleep 1
closeAndCheck "during an animation"
# Half a number typed in the coupled rotations' first field.
start a b 1; sleep 0.8; xdotool key 0 period 4
sleep 0.3
closeAndCheck "during a typed line"
# The title page, at once.
start
closeAndCheck "on the title page"
exit 0
INSIDE
# No sound card here, and none asked for by name: silence, and not a word on standard error.
AUDIODEV=/dev/nonexistent xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/inside.sh" "$exe" "$closer" "$work"
