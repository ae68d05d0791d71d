#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What headless recordings weigh and cost: each demonstration recorded for a stretch of program
# time, the file's size, and the wall time of the same run with and without the recording
# (median of 5 runs each), at the monitor's size or SCALE times it (--scale). The files go to a
# scratch folder.
#   bash bench/record_figures.sh [build/motograf [SCALE]]
set -euo pipefail
exe="$(realpath "${1:-build/motograf}")"
scale="${2:-1}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

past_title='tc{wait 400}'
rotations='1{wait 1000}0.02{Enter}0{Enter}90{Enter}0.07{Enter}0.5{Enter}45{Enter}-0.13{Enter}1{Enter}30{Enter}n'
rod='4n{Enter}{Enter}n{Enter}{Enter}x2{Enter}20{Enter}0.1{Enter}'  # then the three answers
# name | seconds | the script before the recording | after it
cases=(
  "the whole title animation|11.5||tc{wait 400}0"
  "coupled rotations|10|${past_title}${rotations}|x"
  "helix, one turn|10|${past_title}2{wait 600}50{Enter}1{Enter}3{Enter}|x"
  "double pendulum, model 2|10|${past_title}3{wait 600}2|x"
  "the rod's flight with trails, the newest rod|20|${past_title}${rod}Nss{wait 100}k{wait 4500}|x"
  "the rod's flight with trails, every rod kept|20|${past_title}${rod}Sss{wait 100}k{wait 4500}|x"
)

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
wall() {  # wall ARGS...: median wall time in ms of 5 runs
  for _ in 1 2 3 4 5; do
    local a b
    a=$(date +%s%N)
    "$exe" --headless --linger 0 --scale "$scale" "$@" >/dev/null 2>&1 || true
    b=$(date +%s%N)
    echo $(((b - a) / 1000000))
  done | median
}

printf '%-48s %8s %10s %9s %9s %6s\n' "recording" "seconds" "bytes" "ms plain" "ms rec" "ratio"
for c in "${cases[@]}"; do
  IFS='|' read -r name seconds before after <<<"$c"
  ms=$(awk -v s="$seconds" 'BEGIN {printf "%d", s * 1000}')
  plain="${before}{wait ${ms}}${after}"
  recorded="${before}{record $work/r.gif}{wait ${ms}}{endrecord}${after}"
  a=$(wall --keys "$plain")
  b=$(wall --keys "$recorded")
  size=$(stat -c %s "$work/r.gif")
  printf '%-48s %8s %10s %9s %9s %6s\n' "$name" "$seconds" "$size" "$a" "$b" "$(awk -v a="$a" -v b="$b" 'BEGIN {printf "%.1f", (a > 0 ? b / a : 0)}')"
done
