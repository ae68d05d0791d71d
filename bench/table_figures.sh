#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What the tables cost: the rod struck with nothing (it bounces on and on), run headless for a
# quarter of an hour, half an hour and an hour of program time, without a table, with its CSV
# and with its workbook: the wall time (median of 3 runs), the rows and the file's size. The
# files go to a scratch folder.
#   bash bench/table_figures.sh [build/cinegraf]
set -euo pipefail
exe="$(realpath "${1:-build/cinegraf}")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
wall() {  # wall ARGS...: median wall time in ms of 3 runs
  for _ in 1 2 3; do
    local a b
    a=$(date +%s%N)
    "$exe" --headless --linger 0 "$@" >/dev/null 2>&1 || true
    b=$(date +%s%N)
    echo $(((b - a) / 1000000))
  done | median
}

printf '%-8s %8s %9s %9s %11s %9s %11s %9s\n' "minutes" "rows" "ms plain" "ms CSV" "CSV bytes" "ms xlsx" "xlsx bytes" "CSV/plain"
for minutes in 15 30 60; do
  keys="tc{wait 400}4n{Enter}{Enter}n{Enter}{Enter}x1{Enter}1e-999{Enter}0.06{Enter}nnnk{wait $((minutes * 60000))}x{wait 600}0"
  plain=$(wall --keys "$keys")
  csv=$(wall --keys "$keys" --data "$work/t.csv")
  xlsx=$(wall --keys "$keys" --data "$work/t.xlsx")
  rows=$(($(wc -l <"$work/t.csv") - 1))
  printf '%-8s %8s %9s %9s %11s %9s %11s %9s\n' "$minutes" "$rows" "$plain" "$csv" "$(stat -c %s "$work/t.csv")" "$xlsx" \
    "$(stat -c %s "$work/t.xlsx")" "$(awk -v a="$plain" -v b="$csv" 'BEGIN {printf "%.1f", (a > 0 ? (b - a) / a : 0)}')"
done
