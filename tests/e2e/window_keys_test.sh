#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window's own keys under a virtual X display: F12 and Print Screen save the picture on view
# as a PNG in the user's pictures folder (as user-dirs.dirs names it, in a home folder made for
# the test) and are not delivered, and the title shows the file's whole path; Pause stops the
# program until the next key, which is not delivered either; the title says so. A folder chosen
# with --save-dir that cannot be written gives way to the pictures folder, and the title says
# so; a screenshot that can be written nowhere is told with the system's reason, and the program
# goes on. Alt with a letter gives 0 and its scan
# code, which the index reads as a character: Alt+X gives "-", Alt+B (48, "0") ends the program,
# Alt+N (49, "1") starts the coupled rotations; the letter itself is not typed as well. Ctrl+F12
# and Ctrl+Shift+F12 save the pendulum's table being traced as a workbook and as CSV; in a pause
# F12 saves and the pause stays, and → steps one picture; Alt+F12 silences the speaker. With
# --scale 2, F12 on the rotations' form (the 640 x 350 screen) saves it as the window shows it,
# 1280 x 960: checked pixel for pixel against the headless host's shot of the adapter's pixels.
set -u
lib="$(dirname "$0")/window_lib.sh"
source "$lib"
skip_without_tools
exe="$1"
shown_check="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat >"$work/inside.sh" <<'INSIDE'
set -u
exe="$1"; work="$2"; source "$3"; shown_check="$4"
# A desktop user's home of the test's own, its pictures folder named as the desktop names it.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
pics="$HOME/Le mie immagini"
mkdir -p "$pics" "$XDG_CONFIG_HOME"
printf '# written by xdg-user-dirs-update\nXDG_PICTURES_DIR="$HOME/Le mie immagini"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
save="$pics"  # where the screenshots are looked for
shots() { ls "$save"/motograf-*.png 2>/dev/null; }
shot_count() { [ "$(shots | wc -l)" -eq "$1" ]; }
title_has() { xdotool getwindowname "$win" | grep -qF -- "$1"; }
title_lacks() { ! title_has "$1"; }
cd "$work"
start_program "$work/trace"
# Each shot is named in the title, by its whole path, once it is written.
xdotool key F12
wait_for "the F12 screenshot" shot_count 1
first="$(shots)"
wait_for "the title naming $first" title_has "immagine salvata in $first"
xdotool key Print
wait_for "the Print Screen screenshot" shot_count 2
second="$(shots | grep -vxF "$first")"
wait_for "the title naming $second" title_has "immagine salvata in $second"
xdotool key Pause
wait_for "the title telling the pause" title_has "pausa"
before=$(grep -c . "$(trace_file "$work/trace")")
sleep 1.5  # how long the program is watched standing still
after=$(grep -c . "$(trace_file "$work/trace")")
[ "$before" -eq "$after" ] || fail "the program went on while paused ($before, then $after calls)"
xdotool key x        # resumes, not delivered
wait_for "the title without the pause" title_lacks "pausa"
xdotool key a b      # leave the title page and the credits
wait_for "the index waiting for its key" index_waits "$work/trace"
xdotool key 0
end_program "0 at the index"
grep -q 'ReadKey' "$(trace_file "$work/trace")" || fail "no key was read"
# Neither F12, Print Screen, Pause nor the resuming x reached the program: the title page took "a".
grep -q '"x"' "$(trace_file "$work/trace")" && fail "the resuming key reached the program"
shot_count 2 || fail "expected 2 screenshots, found $(shots | wc -l)"
ls "$work"/motograf-* "$HOME"/motograf-* >/dev/null 2>&1 && fail "a screenshot went to the current or the home folder"
for f in "$pics"/motograf-*.png; do
  # A PNG's signature, then its header chunk: width and height, big-endian, at bytes 16 to 23.
  head=$(od -An -tx1 -N24 "$f" | tr -d ' \n')
  [ "${head:0:16}" = "89504e470d0a1a0a" ] || fail "$f is not a PNG"
  [ "${head:32:16}" = "00000280000001e0" ] || fail "$f is not 640 x 480"
done

# Nowhere to write (/proc takes no file, not even root's): as the home, the temporary and the
# chosen folder, with no pictures folder named. The failure is told and the program goes on.
HOME=/proc TMPDIR=/proc XDG_CONFIG_HOME=/proc start_program "$work/trace2" --save-dir /proc
xdotool key F12
wait_for "the title telling the failure" title_has "impossibile salvare l'immagine /proc/motograf-"
title_has ".png: " || fail "the title does not say why: $(xdotool getwindowname "$win")"
grep -q "cannot save the screenshot /proc/motograf-" "$work/stderr" || fail "standard error does not tell the failure"
xdotool key a b
wait_for "the index waiting for its key" index_waits "$work/trace2"
# Alt+X is 0 and 45 ("-"), and the system's typing of the letter does not come after it.
xdotool key alt+x
wait_for "Alt+X echoed" in_trace "$work/trace2" 'OutTextXY 520 420 "\\x00"' 'OutTextXY 520 420 "-"' ' ReadKey$'
xdotool key alt+b
end_program "Alt+B at the index"
in_trace "$work/trace2" 'OutTextXY 520 420 "-"' 'OutTextXY 520 420 "\\x00"' ' Delay 500$' 'OutTextXY 520 420 "0"' ' CloseGraph$' ||
  fail "Alt+B did not arrive as 0 and then 48"
grep -q 'OutTextXY 520 420 "x"' "$work/trace2" && fail "the letter of Alt+X reached the program too"

# A chosen folder that cannot be written: the program says so at its start, and a screenshot
# goes to the pictures folder, the title telling where and why not in the chosen one.
start_program "$work/trace3" --save-dir /proc
grep -q "^motograf: /proc cannot be written" "$work/stderr" || fail "the start does not tell the folder unwritable: $(cat "$work/stderr")"
xdotool key F12
wait_for "the screenshot in the pictures folder" shot_count 3
third="$(shots | grep -vxF -e "$first" -e "$second")"
wait_for "the title naming $third and the folder passed" title_has "immagine salvata in $third, non in /proc: "
xdotool key a b
wait_for "the index waiting for its key" index_waits "$work/trace3"
xdotool key alt+n
wait_for "the coupled rotations after Alt+N" in_trace "$work/trace3" 'OutTextXY 520 420 "\\x00"' 'OutTextXY 520 420 "1"' ' InitGraph 9 1 '
kill "$pid"; wait "$pid"; pid=""

# The pendulum's table while it is traced: Ctrl+F12 a workbook, Ctrl+Shift+F12 its CSV, from the
# start point up to then, in the folder chosen with --save-dir (relative, named in full); the
# title names each, and the program sees neither key.
mkdir "$work/chosen"
save="$work/chosen"
start_program "$work/trace4" --save-dir chosen
xdotool key a b
wait_for "the index waiting for its key" index_waits "$work/trace4"
xdotool key 3
wait_for "the pendulum's models" in_trace "$work/trace4" ' InitGraph ' ' ReadKey$'
xdotool key 1
wait_for "the curve being traced" in_trace "$work/trace4" 'premere un tasto per interrompere' ' Line ' ' Line ' ' Line '
tables() { ls "$save"/motograf-*."$1" 2>/dev/null; }
has_table() { [ "$(tables "$1" | wc -l)" -eq 1 ]; }
xdotool key ctrl+F12
wait_for "the workbook" has_table xlsx
wait_for "the title naming $(tables xlsx)" title_has "tabella salvata in $(tables xlsx) ("
xdotool key ctrl+shift+F12
wait_for "the CSV" has_table csv
wait_for "the title naming $(tables csv)" title_has "tabella salvata in $(tables csv) ("
csv="$(tables csv)"
head -c 22 "$csv" | grep -q '^t_s,t_model,r1,r2,s1,' || fail "$csv does not begin with the pendulum's header"
# The start point first, then the steps: more rows in the CSV, taken later, than it began with.
sed -n 2p "$csv" | grep -q '^[0-9.]*,0,80,80,0,0,80,80,0,0,320,234,1,' || fail "$csv does not begin at the start point: $(sed -n 2p "$csv")"
[ "$(wc -l <"$csv")" -gt 3 ] || fail "$csv has too few rows"
[ "$(head -c 2 "$(tables xlsx)")" = "PK" ] || fail "the workbook is not a ZIP file"
# Any key of the program's would have stopped the curve.
grep -q 'vederne un altro' "$(trace_file "$work/trace4")" && fail "a table key reached the program and stopped the curve"
# In a pause F12 saves the picture and the pause stays; → draws one segment more and stands
# still again; another key only resumes. Alt+F12 silences the speaker, and the title says so.
segments() { grep -c ' Line ' "$(trace_file "$work/trace4")"; }
segments_are() { [ "$(segments)" -eq "$1" ]; }
segments_over() { [ "$(segments)" -gt "$1" ]; }
xdotool key Pause
wait_for "the title telling the pause" title_has "pausa"
sleep 0.3
paused_at=$(segments)
xdotool key F12
wait_for "the screenshot in the pause" shot_count 1
title_has "pausa" || fail "F12 ended the pause"
xdotool key Right
wait_for "one segment more" segments_are $((paused_at + 1))
sleep 0.5
[ "$(segments)" -eq $((paused_at + 1)) ] || fail "the step went on past one segment ($paused_at, then $(segments))"
title_has "pausa" || fail "the step did not stand still again"
xdotool key Right
wait_for "a second step" segments_are $((paused_at + 2))
xdotool key y
wait_for "the title without the pause" title_lacks "pausa"
wait_for "the curve going on" segments_over $((paused_at + 5))
xdotool key alt+F12
wait_for "the title telling the silence" title_has "audio spento"
grep -q 'vederne un altro' "$(trace_file "$work/trace4")" && fail "a key of the pause reached the program"
xdotool key x
wait_for "the question after the curve" in_trace "$work/trace4" 'vederne un altro'
kill "$pid"; wait "$pid"; pid=""

mkdir "$work/scaled"
save="$work/scaled"
start_program "$work/trace5" --scale 2 --save-dir "$save"
xdotool key a b
wait_for "the index waiting for its key" index_waits "$work/trace5"
xdotool key 1
wait_for "the rotations' form waiting for its first number" in_trace "$work/trace5" ' InitGraph 9 1 ' ' ReadReal$'
xdotool key F12
wait_for "the screenshot at twice the size" shot_count 1
kill "$pid"; wait "$pid"; pid=""
"$exe" --headless --keys 'tc{wait 400}1{wait 1000}' --shot "$work/form.png" 2>/dev/null
[ $? -eq 3 ] || fail "the headless run of the form did not end waiting for a key"
"$shown_check" "$(shots)" "$work/form.png" 2 || fail "the screenshot is not the form as the window shows it"
exit 0
INSIDE
in_virtual_display bash "$work/inside.sh" "$exe" "$work" "$lib" "$shown_check"
