#!/usr/bin/env bash
# The window's recordings under a virtual X display: Shift+F12 starts and stops one, named like
# the screenshots, in the current folder; the title says "● REC" and the seconds recorded; a
# pause stops the recording's clock too; the key reaches neither the program nor the screenshots.
set -u
lib="$(dirname "$0")/window_lib.sh"
source "$lib"
skip_without_tools
exe="$1"
gif_info="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat >"$work/inside.sh" <<'INSIDE'
set -u
exe="$1"; work="$2"; source "$3"; gif_info="$4"
cd "$work"
start_program --trace "$work/trace"
xdotool key a b      # the index, which waits for a key
sleep 1
xdotool key shift+F12
sleep 1.6
name="$(xdotool getwindowname "$win")"
echo "$name" | grep -q "● REC 1 s" || fail "the title does not count the recording: $name"
xdotool key Pause
sleep 2
name="$(xdotool getwindowname "$win")"
echo "$name" | grep -q "● REC 1 s" || fail "the recording's clock ran on in the pause: $name"
xdotool key x        # resumes, not delivered
sleep 1
xdotool key 1        # the coupled rotations' form
sleep 1.5
xdotool key shift+F12
sleep 0.5
name="$(xdotool getwindowname "$win")"
echo "$name" | grep -q "registrazione salvata in motograf-" || fail "the title does not say where the recording went: $name"
echo "$name" | grep -q "REC" && fail "still recording: $name"

sleep 0.3
kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; pid=""  # the form waits for numbers; the recording is done
ls "$work"/motograf-*.png >/dev/null 2>&1 && fail "Shift+F12 also took a screenshot"
gifs=$(ls "$work"/motograf-*.gif 2>/dev/null | wc -l)
[ "$gifs" -eq 1 ] || fail "expected 1 recording, found $gifs"
info="$("$gif_info" "$work"/motograf-*.gif)" || fail "the recording cannot be read back"
echo "$info"
# About 1.6 + 1 + 1.5 s of program time, without the 2 s of the pause.
set -- $info
[ "$4" -ge 350 ] && [ "$4" -le 500 ] || fail "the recording holds $4 hundredths, not about 4.1 s: $info"
[ "$2" -ge 3 ] || fail "the recording has too few frames: $info"
[ "$6" = "640x480" ] || fail "the recording is not 640 x 480: $info"
[ "$8" = "yes" ] || fail "the recording does not loop: $info"
# The keys it took: a, b, then "1" at the index (the resuming x was the host's).
grep -q '"x"' "$work/trace" && fail "the resuming key reached the program"

# A folder that cannot be written: the title says why, and the program goes on.
cd /proc
start_program
xdotool key shift+F12
sleep 0.5
xdotool getwindowname "$win" | grep -q "impossibile salvare la registrazione" || fail "the title does not tell the failure"
grep -q "cannot record" "$work/stderr" || fail "standard error does not tell the failure"
xdotool key a b
sleep 1
xdotool key 0
end_program "0 after a failed recording"
exit 0
INSIDE
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/inside.sh" "$exe" "$work" "$lib" "$gif_info"
