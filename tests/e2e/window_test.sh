#!/usr/bin/env bash
# The real window under a virtual X display: the index is shown, waiting at it costs next to no
# CPU, the key 0 typed into the window ends the program with exit code 0.
set -u
exe="$1"
idle_seconds="${2:-10}"
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat >"$work/inside.sh" <<'INSIDE'
set -u
exe="$1"; work="$2"; idle="$3"
"$exe" --trace "$work/trace" 2>"$work/stderr" &
pid=$!
win=""
for _ in $(seq 1 100); do
  win="$(xdotool search --name '^MOTOGRAF$' 2>/dev/null | head -n 1)"
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "no MOTOGRAF window appeared"; kill "$pid"; exit 1; }
xdotool mousemove --window "$win" 200 200
xdotool key a b  # leave the title page and the credits
sleep 1          # the index is drawn and presented
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
before="$(ticks)"
sleep "$idle"
after="$(ticks)"
hz="$(getconf CLK_TCK)"
echo "CPU while idle at the index for ${idle} s: $(( (after - before) * 1000 / hz )) ms"
if [ $(( (after - before) * 10 )) -ge "$hz" ]; then
  echo "waiting at the index used 0.1 s of CPU or more"; kill "$pid"; exit 1
fi
xdotool key 0
for _ in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "the program did not end on 0"; kill "$pid"; exit 1
fi
wait "$pid"
code=$?
[ "$code" -eq 0 ] || { echo "exit code $code"; cat "$work/stderr"; exit 1; }
[ -s "$work/stderr" ] && { echo "the program wrote on standard error:"; cat "$work/stderr"; exit 1; }
grep -q ' InitGraph 9 2 ""' "$work/trace" || { echo "the index was not opened"; exit 1; }
grep -q 'OutTextXY 150 420 "Inserisci la scelta (0 = uscita) : "' "$work/trace" || { echo "the index was not drawn"; exit 1; }
grep -q 'OutTextXY 520 420 "0"' "$work/trace" || { echo "the key 0 was not read"; exit 1; }
exit 0
INSIDE
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/inside.sh" "$exe" "$work" "$idle_seconds"
