#!/usr/bin/env bash
# The window's own keys under a virtual X display: F12 and Print Screen save the picture on view
# as a PNG in the current folder and are not delivered; Pause stops the program until the next
# key, which is not delivered either; the title says so. A screenshot that cannot be written is
# told, and the program goes on.
set -u
lib="$(dirname "$0")/window_lib.sh"
source "$lib"
skip_without_tools
exe="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat >"$work/inside.sh" <<'INSIDE'
set -u
exe="$1"; work="$2"; source "$3"
cd "$work"
start_program --trace "$work/trace"
sleep 0.5
xdotool key F12
sleep 0.5
xdotool key Print
sleep 0.5
shots=$(ls "$work"/motograf-*.png 2>/dev/null | wc -l)
[ "$shots" -eq 2 ] || fail "expected 2 screenshots, found $shots"
xdotool getwindowname "$win" | grep -q "immagine salvata" || fail "the title does not say where the picture went"
xdotool key Pause
sleep 0.3
xdotool getwindowname "$win" | grep -q "pausa" || fail "the title does not say the program is paused"
before=$(grep -c . "$work/trace")
sleep 1.5
after=$(grep -c . "$work/trace")
[ "$before" -eq "$after" ] || fail "the program went on while paused ($before, then $after calls)"
xdotool key x        # resumes, not delivered
sleep 0.3
xdotool getwindowname "$win" | grep -q "pausa" && fail "still paused after a key"
xdotool key a b      # leave the title page and the credits
sleep 1
xdotool key 0
end_program "0 at the index"
grep -q 'ReadKey' "$work/trace" || fail "no key was read"
# Neither F12, Print Screen, Pause nor the resuming x reached the program: the title page took "a".
grep -q '"x"' "$work/trace" && fail "the resuming key reached the program"
for f in "$work"/motograf-*.png; do
  # A PNG's signature, then its header chunk: width and height, big-endian, at bytes 16 to 23.
  head=$(od -An -tx1 -N24 "$f" | tr -d ' \n')
  [ "${head:0:16}" = "89504e470d0a1a0a" ] || fail "$f is not a PNG"
  [ "${head:32:16}" = "00000280000001e0" ] || fail "$f is not 640 x 480"
done

# A folder that cannot be written (not even by root): the failure is told and the program goes on.
cd /proc
start_program
sleep 0.5
xdotool key F12
sleep 0.5
xdotool getwindowname "$win" | grep -q "impossibile salvare" || fail "the title does not tell the failure"
grep -q "cannot save the screenshot" "$work/stderr" || fail "standard error does not tell the failure"
xdotool key a b
sleep 1
xdotool key 0
end_program "0 after a failed screenshot"
exit 0
INSIDE
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/inside.sh" "$exe" "$work" "$lib"
