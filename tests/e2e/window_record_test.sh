#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window's recordings under a virtual X display: Shift+F12 starts and stops one, named like
# the screenshots, in the folder chosen with --save-dir; the title says "● REC" and the seconds recorded; a
# pause stops the recording's clock too; Shift+F12 takes no screenshot and reaches no program.
# A recording that cannot be written is told, and the program goes on.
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
title_has() { xdotool getwindowname "$win" | grep -qF -- "$1"; }
title_lacks() { ! title_has "$1"; }
recorded() { xdotool getwindowname "$win" | sed -n 's/.*● REC \([0-9]*\) s.*/\1/p'; }
ms() { echo $(($(date +%s%N) / 1000000)); }
gifs() { ls "$work"/motograf-*.gif 2>/dev/null; }
gif_count() { [ "$(gifs | wc -l)" -eq "$1" ]; }
form_drawn() { in_trace "$work/trace" 'OutTextXY 520 420 "1"' ' InitGraph ' 'Velocit'; }
cd "$work"
start_program "$work/trace" --save-dir "$work"
xdotool key a b
wait_for "the index waiting for its key" index_waits "$work/trace"
started=$(ms)
xdotool key shift+F12
wait_for "the title counting the recording" title_has "● REC 1 s"
xdotool key Pause
wait_for "the title telling the pause" title_has "pausa"
paused=$(ms)
before="$(recorded)"
sleep 2  # how long the recording's clock is watched standing still
[ "$(recorded)" = "$before" ] || fail "the recording's clock ran on in the pause ($before s, then $(recorded) s)"
xdotool key x        # resumes, not delivered
wait_for "the title without the pause" title_lacks "pausa"
resumed=$(ms)
xdotool key 1        # the coupled rotations' form, on its 640 x 350 screen
wait_for "the rotations' form" form_drawn
wait_for "the title counting on" title_has "● REC 3 s"
xdotool key shift+F12
wait_for "the title naming the recording" title_has "registrazione salvata in $work/motograf-"
stopped=$(ms)
title_lacks "REC" || fail "still recording: $(xdotool getwindowname "$win")"
wait_for "the recording" gif_count 1
kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; pid=""  # the form waits for its numbers
ls "$work"/motograf-*.png >/dev/null 2>&1 && fail "Shift+F12 also took a screenshot"
info="$("$gif_info" "$(gifs)")" || fail "the recording cannot be read back"
echo "$info"
set -- $info
[ "$6" = "640x480" ] || fail "the recording is not 640 x 480: $info"
[ "$8" = "yes" ] || fail "the recording does not loop: $info"
[ "$2" -ge 3 ] || fail "the recording has too few frames (the index, its echo, the form): $info"
# The program time recorded: the time between the two Shift+F12 less the pause, give or take
# what the keys took to arrive.
expected=$(((stopped - started) - (resumed - paused)))
[ $(($4 * 10)) -le $((expected + 500)) ] && [ $(($4 * 10)) -ge $((expected - 1500)) ] ||
  fail "the recording holds $4 hundredths, where about $expected ms were recorded: $info"
grep -q '"x"' "$(trace_file "$work/trace")" && fail "the resuming key reached the program"

# Ctrl+C in the terminal, the end of the session, a kill: the run ends as its end does, the
# recording finished and kept whole, with 128 + the signal's number.
for sig in INT TERM HUP; do
  rm -f "$work"/motograf-*.gif
  start_program "$work/trace-$sig" --save-dir "$work"
  xdotool key shift+F12
  wait_for "the title counting the recording" title_has "● REC 1 s"
  kill -s "$sig" "$pid"
  wait_for "the end on SIG$sig" has_ended
  wait "$pid"; code=$?
  pid=""
  case "$sig" in INT) want=130 ;; TERM) want=143 ;; HUP) want=129 ;; esac
  [ "$code" -eq "$want" ] || fail "SIG$sig: exit code $code, not $want"
  gif_count 1 || fail "SIG$sig: the recording was not kept"
  "$gif_info" --whole "$(gifs)" >/dev/null || fail "SIG$sig: the recording does not read to its end"
  [ -s "$work/trace-$sig" ] || fail "SIG$sig: the trace was not written"
done

# Nowhere to write (/proc takes no file, not even root's: the chosen, the home and the temporary
# folder): the failure is told and the program goes on.
HOME=/proc TMPDIR=/proc XDG_CONFIG_HOME=/proc start_program "$work/trace2" --save-dir /proc
xdotool key shift+F12
wait_for "the title telling the failure" title_has "impossibile salvare la registrazione"
grep -q "cannot record" "$work/stderr" || fail "standard error does not tell the failure"
xdotool key a b
wait_for "the index waiting for its key" index_waits "$work/trace2"
xdotool key 0
end_program "0 after a failed recording"
exit 0
INSIDE
in_virtual_display bash "$work/inside.sh" "$exe" "$work" "$lib" "$gif_info"
