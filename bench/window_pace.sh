#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window's frame pace with and without a recording (bench/window_pace.cpp), under a virtual
# X display, in a scratch folder; prints the figures and what the recording holds.
#   bash bench/window_pace.sh [build] [SECONDS]
set -euo pipefail
build="$(realpath "${1:-build}")"
seconds="${2:-5}"
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/window_pace" "$seconds"
for f in motograf-*.gif; do
  echo "$f: $(stat -c %s "$f") bytes, $("$build/tests/gif_info" "$f")"
done
