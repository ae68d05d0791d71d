# Shared by the window tests, sourced inside the virtual X display.
# start_program [ARGS...]: starts the program under test ($exe) with its standard error in
# $work/stderr, waits for its window and puts the pointer on it (keys go to the window under the
# pointer); sets $pid and $win.
# end_program WHAT: waits up to 5 s for the program to end, fails unless with exit code 0.
fail() { echo "$1"; [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; exit 1; }

start_program() {
  "$exe" "$@" 2>"$work/stderr" &
  pid=$!
  win=""
  for _ in $(seq 1 100); do
    win="$(xdotool search --name '^MOTOGRAF$' 2>/dev/null | head -n 1)"
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || fail "no MOTOGRAF window appeared"
  xdotool mousemove --window "$win" 200 200
}

end_program() {
  for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "$1: the program did not end"
  wait "$pid"; local code=$?
  pid=""
  [ "$code" -eq 0 ] || fail "$1: exit code $code"
}

# skip_without_tools: exit 77 (skipped) when the tools of a window test are missing.
skip_without_tools() {
  for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
}
