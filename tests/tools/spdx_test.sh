#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tools/spdx on a repository of its own, made here: each kind of file gets the line in its own
# comment syntax and where that kind allows it, data and licence texts get none, a file under
# another licence keeps its line, a second run changes nothing, --check then passes, and a kind
# without a rule is reported.
#   spdx_test.sh SOURCE_DIR            the script's rules
#   spdx_test.sh SOURCE_DIR --tree     the repository itself: every source file names its licence
set -u
src="$1"
fail() { echo "FAIL: $*" >&2; status=1; }
status=0

if [ "${2:-}" = --tree ]; then
  command -v git >/dev/null && git -C "$src" rev-parse --git-dir >/dev/null 2>&1 || { echo "not a git checkout"; exit 77; }
  bash "$src/tools/spdx" --check "$src"
  exit
fi

command -v git >/dev/null || { echo "git is missing"; exit 77; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
repo="$work/repo"
mkdir -p "$repo"
git -C "$repo" init -q

# path | content (\n between lines) | the first lines after the run ("=" for unchanged)
cases=(
  'pc/a.cpp|#include <x>|// SPDX-License-Identifier: GPL-3.0-or-later\n#include <x>'
  'pc/a.h|#pragma once|// SPDX-License-Identifier: GPL-3.0-or-later\n#pragma once'
  'hosts/web/site/a.js|let x;|// SPDX-License-Identifier: GPL-3.0-or-later\nlet x;'
  'tests/web/a.mjs|import x;|// SPDX-License-Identifier: GPL-3.0-or-later\nimport x;'
  'hosts/web/site/a.css|p {}|/* SPDX-License-Identifier: GPL-3.0-or-later */\np {}'
  'hosts/web/site/a.html|<!doctype html>\n<html>|<!doctype html>\n<!-- SPDX-License-Identifier: GPL-3.0-or-later -->\n<html>'
  'hosts/web/site/a.svg|<svg/>|<!-- SPDX-License-Identifier: GPL-3.0-or-later -->\n<svg/>'
  'hosts/desktop/a.metainfo.xml.in|<?xml version="1.0"?>\n<component/>|<?xml version="1.0"?>\n<!-- SPDX-License-Identifier: FSFAP -->\n<component/>'
  'hosts/desktop/a.desktop|[Desktop Entry]|# SPDX-License-Identifier: GPL-3.0-or-later\n[Desktop Entry]'
  'hosts/desktop/manpage.in|.TH A 1|.\\" SPDX-License-Identifier: GPL-3.0-or-later\n.TH A 1'
  'CMakeLists.txt|project(a)|# SPDX-License-Identifier: GPL-3.0-or-later\nproject(a)'
  'cmake/a.cmake|set(a)|# SPDX-License-Identifier: GPL-3.0-or-later\nset(a)'
  'tests/e2e/lib.sh|fail() { :; }|# SPDX-License-Identifier: GPL-3.0-or-later\nfail() { :; }'
  'tools/run|#!/usr/bin/env bash\necho|#!/usr/bin/env bash\n# SPDX-License-Identifier: GPL-3.0-or-later\necho'
  'tests/fuzz/seeds.py|#!/usr/bin/env python3\nx = 1|#!/usr/bin/env python3\n# SPDX-License-Identifier: GPL-3.0-or-later\nx = 1'
  'pc/font_tables.cpp|// SPDX-License-Identifier: CC-BY-SA-4.0\nint x;|='
  'pc/b.cpp|// says "SPDX-License-Identifier: MIT" in passing|// SPDX-License-Identifier: GPL-3.0-or-later\n// says "SPDX-License-Identifier: MIT" in passing'
  'tests/fuzz/corpus/args/x|--help|='
  'tests/fuzz/dict/a.dict|"--help"|='
  'tests/web/package.json|{}|='
  'docs/a.md|# A|='
  'LICENSE|GNU GENERAL PUBLIC LICENSE|='
  'NOTICE|Fonts|='
  'hosts/desktop/changelog|motograf (0.1.0) unstable; urgency=medium|='
  'hosts/desktop/copyright.in|Format: x|='
  'docs/a.png|PNG|='
)
for c in "${cases[@]}"; do
  IFS='|' read -r path content _ <<<"$c"
  mkdir -p "$repo/$(dirname "$path")"
  printf '%b\n' "$content" >"$repo/$path"
done
chmod +x "$repo/tools/run"
git -C "$repo" add -A

out="$(bash "$src/tools/spdx" "$repo" 2>&1)" || fail "the run failed: $out"
for c in "${cases[@]}"; do
  IFS='|' read -r path content expected <<<"$c"
  [ "$expected" = = ] && expected="$content"
  want="$(printf '%b' "$expected")"
  got="$(head -n "$(printf '%s\n' "$want" | wc -l)" "$repo/$path")"
  [ "$got" = "$want" ] || fail "$path begins with"$'\n'"$got"$'\n'"and not with"$'\n'"$want"
  [ "$(wc -l <"$repo/$path")" -eq "$(printf '%b\n' "$expected" | wc -l)" ] || fail "$path: lines lost or added"
done
[ -x "$repo/tools/run" ] || fail "tools/run is no longer executable"

git -C "$repo" add -A
bash "$src/tools/spdx" "$repo" >/dev/null 2>&1 || fail "the second run failed"
git -C "$repo" diff --quiet || fail "the second run changed $(git -C "$repo" diff --stat)"
bash "$src/tools/spdx" --check "$repo" >/dev/null 2>&1 || fail "--check fails after the run"

# A file of a kind without a rule is reported by both modes, and --check lists what lacks a line.
printf 'x\n' >"$repo/docs/a.yaml"
printf 'int y;\n' >"$repo/pc/c.cpp"
git -C "$repo" add -A
out="$(bash "$src/tools/spdx" --check "$repo" 2>&1)" && fail "--check passed with a file without its line"
grep -q "  pc/c.cpp" <<<"$out" || fail "--check did not name pc/c.cpp: $out"
grep -q "  docs/a.yaml" <<<"$out" || fail "--check did not name the kind without a rule: $out"
out="$(bash "$src/tools/spdx" "$repo" 2>&1)" && fail "the run passed over a kind without a rule"
grep -q "  docs/a.yaml" <<<"$out" || fail "the run did not name the kind without a rule: $out"
[ "$(head -n 1 "$repo/docs/a.yaml")" = x ] || fail "a kind without a rule was changed"
exit "$status"
