#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` puts under a prefix, checked as a desktop and a user meet it.
#   install_test.sh CHECK BUILD_DIR SOURCE_DIR PREFIX
# CHECK is one of:
#   install   install into PREFIX (the fixture of the others) and nothing else
#   layout    exactly the expected files, with their modes, the icons at the size of their folder
#   menu      the menu entries valid, their programs and icon installed
#   metadata  the AppStream metadata valid, naming the installed menu entries and programs
#   manual    the manual pages without roff warnings and with every word of --help, in order
#   run       the installed programs run from an unrelated folder and touch nothing of the
#             source or build trees (followed with strace where it can trace)
set -u
check="$1"
build="$(realpath "$2")"
src="$(realpath "$3")"
prefix="$4"
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
need() { command -v "$1" >/dev/null || { echo "$1 is missing (package $2): skipped"; exit 77; }; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

programs=(motograf cinegraf)
metainfo=share/metainfo/example.motograf.motograf.metainfo.xml

case "$check" in
install)
  rm -rf "$prefix"
  cmake --install "$build" --prefix "$prefix" >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
  ;;

layout)
  expected=(
    "755 bin/cinegraf" "755 bin/motograf"
    "644 share/applications/cinegraf.desktop" "644 share/applications/motograf.desktop"
    "644 share/doc/motograf/README.md" "644 share/doc/motograf/changelog.gz" "644 share/doc/motograf/copyright"
    "644 share/icons/hicolor/128x128/apps/motograf.png" "644 share/icons/hicolor/16x16/apps/motograf.png"
    "644 share/icons/hicolor/256x256/apps/motograf.png" "644 share/icons/hicolor/32x32/apps/motograf.png"
    "644 share/icons/hicolor/48x48/apps/motograf.png" "644 share/icons/hicolor/64x64/apps/motograf.png"
    "644 share/icons/hicolor/scalable/apps/motograf.svg"
    "644 share/man/man1/cinegraf.1.gz" "644 share/man/man1/motograf.1.gz"
    "644 $metainfo"
  )
  (cd "$prefix" && find . -type f -printf '%m %P\n' | LC_ALL=C sort) >"$work/got"
  printf '%s\n' "${expected[@]}" | LC_ALL=C sort >"$work/want"
  diff "$work/want" "$work/got" >"$work/diff" || fail "installed files (< expected, > installed):"$'\n'"$(cat "$work/diff")"
  [ -z "$(cd "$prefix" && find . -type d ! -perm 755)" ] || fail "folders not 755: $(cd "$prefix" && find . -type d ! -perm 755)"
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  for png in "$prefix"/share/icons/hicolor/*x*/apps/motograf.png; do
    size="$(basename "$(dirname "$(dirname "$png")")")"
    read -r w h <<<"$(od -An -tu1 -j16 -N8 "$png" | awk '{print ($1*2^24+$2*2^16+$3*2^8+$4), ($5*2^24+$6*2^16+$7*2^8+$8)}')"
    [ "${w}x${h}" = "$size" ] || fail "$png is ${w}x${h}"
  done
  for gz in "$prefix"/share/man/man1/*.gz "$prefix"/share/doc/motograf/changelog.gz; do
    gzip -t "$gz" 2>/dev/null || fail "$gz is not gzip"
  done
  ;;

menu)
  need desktop-file-validate desktop-file-utils
  for p in "${programs[@]}"; do
    entry="$prefix/share/applications/$p.desktop"
    out="$(desktop-file-validate "$entry" 2>&1)" || fail "$entry: $out"
    grep -v ": hint: " <<<"$out" | grep . && fail "$entry: desktop-file-validate warns"
    grep -qx "Exec=$p" "$entry" || fail "$entry does not start $p"
    [ -x "$prefix/bin/$p" ] || fail "$entry: $p is not installed"
    icon="$(sed -n 's/^Icon=//p' "$entry")"
    [ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] && [ -f "$prefix/share/icons/hicolor/48x48/apps/$icon.png" ] ||
      fail "$entry: the icon $icon is not installed"
    for key in Name Comment GenericName Keywords; do
      grep -q "^$key=" "$entry" && grep -q "^$key\[it\]=" "$entry" || fail "$entry: no $key in English and Italian"
    done
    grep -qx "Categories=Education;Science;Physics;" "$entry" || fail "$entry: not in Education, Science and Physics"
  done
  ;;

metadata)
  need appstreamcli appstream
  file="$prefix/$metainfo"
  # The project's address is made up, so the screenshots and the homepage are not fetched.
  appstreamcli validate --no-net --pedantic "$file" >"$work/out" 2>&1 || fail "appstreamcli validate: $(cat "$work/out")"
  grep -E '^[EW]:' "$work/out" && fail "appstreamcli reports errors or warnings"
  grep -q "<id>$(basename "$file" .metainfo.xml)</id>" "$file" || fail "the file's name is not its component's id"
  for p in "${programs[@]}"; do
    grep -q "<launchable type=\"desktop-id\">$p.desktop</launchable>" "$file" || fail "no launchable $p.desktop"
    [ -f "$prefix/share/applications/$p.desktop" ] || fail "the launchable $p.desktop is not installed"
    grep -q "<binary>$p</binary>" "$file" || fail "$p is not among the binaries it provides"
  done
  version="$("$prefix/bin/motograf" --version | awk '{print $2}')"
  grep -q "<release version=\"$version\" date=\"[0-9-]*\">" "$file" || fail "no release of version $version"
  grep -q '<content_rating type="oars-1.1"/>' "$file" || fail "no content rating"
  ;;

manual)
  need groff groff-base
  for p in "${programs[@]}"; do
    page="$prefix/share/man/man1/$p.1.gz"
    zcat "$page" >"$work/$p.1"
    groff -man -Tutf8 -ww -z "$work/$p.1" 2>"$work/warnings"
    [ -s "$work/warnings" ] && fail "$page: $(cat "$work/warnings")"
    if command -v man >/dev/null; then  # as lintian looks at it
      LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>"$work/warnings" >/dev/null
      [ -s "$work/warnings" ] && fail "$page: man: $(cat "$work/warnings")"
    fi
    # The page's words, and those of --help but for its headings, which the page names in its
    # own way ("Usage:" is the synopsis, "Exit codes:" the exit status): each of the latter
    # must come in the same order in the former.
    words() { tr 'A-Z' 'a-z' | tr -c 'a-z0-9\n' ' ' | tr -s ' ' '\n' | grep .; }
    groff -man -Tascii -P-c -P-b -P-o -P-u -rLL=2000n "$work/$p.1" 2>/dev/null | words >"$work/page"
    "$prefix/bin/$p" --help | sed -E 's/^Usage: //; /^[^ ].*:$/d' | words >"$work/help"
    awk 'NR == FNR { page[++n] = $0; next }
         { while (i < n && page[++i] != $0) ; if (page[i] != $0) { print "missing from the page: " $0 " (help word " FNR ")"; exit 1 } }' \
      "$work/page" "$work/help" >"$work/missing" || fail "$page: $(cat "$work/missing")"
    grep -qx "$p" "$work/page" || fail "$page does not name $p"
  done
  ;;

run)
  cd "$work"
  trace=()
  if command -v strace >/dev/null && strace -o /dev/null true 2>/dev/null; then
    trace=(strace -f -qq -s 4096 -e trace=%file,%process -o "$work/strace")
  else
    echo "strace is missing or cannot trace here: the runs are not followed"
  fi
  for p in "${programs[@]}"; do
    exe="$prefix/bin/$p"
    readelf -d "$exe" 2>/dev/null | grep -E 'R(UN)?PATH' && fail "$exe has a library path of its own"
    "$exe" --headless --keys "tc{wait 400}{shot index.png}0" >"$work/out" 2>&1
    code=$?
    [ "$code" -eq 0 ] || fail "$p ended with $code: $(cat "$work/out")"
    [ "$(head -c 8 index.png | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "$p wrote no PNG"
    rm -f index.png
    if [ ${#trace[@]} -gt 0 ]; then
      # Once more, followed; LeakSanitizer cannot work under ptrace (the sanitizers' build).
      ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "${trace[@]}" "$exe" --headless --keys "tc{wait 400}{shot index.png}0" \
        >"$work/out" 2>&1 || fail "$p ended with $? under strace: $(cat "$work/out")"
      # Every path the run named, but the program's own in the prefix and the shot it wrote.
      grep -o '"/[^"]*"' "$work/strace" | tr -d '"' | grep -v "^$prefix/" | grep -E "^($src|$build)(/|$)" >"$work/touched" &&
        fail "$p looked into the source or build tree:"$'\n'"$(sort -u "$work/touched")"
    fi
  done
  ;;

*)
  echo "unknown check $check" >&2
  exit 2
  ;;
esac
exit "$status"
