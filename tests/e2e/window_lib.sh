# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the window tests, sourced by each test and again inside its virtual X display.
#
# Nothing waits a fixed time for the program: each step waits for what it needs to see (the
# window, a line of the trace, a file, the window's title) and fails only when that has not come
# within $deadline seconds, which leaves room for a small machine with every core busy and the
# sanitizers on. In the window the trace is written as each call is made, under a hidden
# temporary name beside its own until the program ends.
#
# start_program TRACE [ARGS...]: starts the program under test ($exe) with its trace in TRACE
#   and its standard error in $work/stderr, waits for its window to be on view and puts the
#   pointer on it (keys go to the window under the pointer); sets $pid, $win and $trace.
# wait_for WHAT COMMAND [ARGS...]: runs COMMAND every tenth of a second until it succeeds.
# in_trace FILE PATTERN...: true when the trace FILE has lines matching the patterns (extended
#   regular expressions), each one after the one before.
# trace_file FILE: where the trace FILE is to be read, while the program runs and after.
# end_program WHAT: waits for the program to end, fails unless with exit code 0.
deadline="${MOTOGRAF_WINDOW_DEADLINE:-60}"

fail() { echo "$1"; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; exit 1; }

wait_for() {
  local what="$1"
  shift
  local until=$((SECONDS + deadline))
  until "$@"; do
    [ "$SECONDS" -lt "$until" ] || fail "$what: not within $deadline s"
    sleep 0.1
  done
}

# The trace as far as it has got: the file itself once the program has ended.
trace_file() {
  if [ -f "$1" ]; then echo "$1"; return; fi
  local growing=("$(dirname "$1")/.$(basename "$1")"-??????)
  echo "${growing[0]}"
}

in_trace() {
  local file
  file="$(trace_file "$1")"
  shift
  [ -f "$file" ] || return 1
  awk -v n="$#" 'BEGIN { for (i = 1; i < ARGC; i++) p[i] = ARGV[i]; ARGC = 1; k = 1 }
                 k <= n && $0 ~ p[k] { k++ }
                 END { exit k <= n }' "$@" <"$file"
}

# The program's window, once the program has gone past its first InitGraph (the window may be
# made more than once while its renderer is chosen), with the pointer on it.
window_ready() {
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"; local code=$?
    pid=""
    cat "$work/stderr"
    fail "the program ended with exit code $code before its window appeared"
  fi
  in_trace "$trace" ' InitGraph ' '.' || return 1
  win="$(xdotool search --onlyvisible --pid "$pid" --name '^MOTOGRAF$' 2>/dev/null | head -n 1)"
  [ -n "$win" ] && xdotool mousemove --sync --window "$win" 200 200 2>/dev/null
}

start_program() {
  trace="$1"
  shift
  "$exe" --trace "$trace" "$@" 2>"$work/stderr" &
  pid=$!
  win=""
  wait_for "the MOTOGRAF window" window_ready
}

has_ended() { ! kill -0 "$pid" 2>/dev/null; }

end_program() {
  wait_for "$1: the end of the program" has_ended
  wait "$pid"; local code=$?
  pid=""
  [ "$code" -eq 0 ] || fail "$1: exit code $code"
}

# The lines of the trace that show the index drawn and waiting for its key.
index_waits() { in_trace "$1" 'OutTextXY 150 420 "Inserisci la scelta' ' ReadKey$'; }

# in_virtual_display COMMAND...: runs COMMAND on a virtual X display of its own. The server is
# not to reset when its last client leaves, as an X server does by default: every xdotool call
# is a client, and a program connecting while the server resets finds no display and ends with
# exit code 1 (one start in twenty did so with every core busy).
in_virtual_display() { xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$@"; }

# skip_without_tools: exit 77 (skipped) when the tools of a window test are missing.
skip_without_tools() {
  for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
}
