#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package as a school's administrator meets it: installed with apt, the programs run
# from any folder, the menu entries, the metadata and the manual pages where the desktop looks
# for them; then removed, leaving nothing of it behind.
#   package_test.sh DEB SOURCE_DIR
# It installs on this machine, so it needs root (CI runs it as root, from tools/setup test), and
# it leaves alone a machine where motograf is already installed: both end it with 77.
set -u
deb="$(realpath "$1")"
src="$(realpath "$2")"
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
if [ "$(id -u)" -ne 0 ]; then
  echo "the package test installs the package, which needs root: skipped"
  exit 77
fi
if dpkg-query -W -f='${Status}' motograf 2>/dev/null | grep -q "installed"; then
  echo "motograf is already installed on this machine, and the test would remove it: skipped"
  exit 77
fi
work="$(mktemp -d)"
export DEBIAN_FRONTEND=noninteractive
# Whatever happens, the machine is left without the package.
trap 'apt-get remove -y -qq motograf >/dev/null 2>&1; rm -rf "$work"' EXIT

apt-get install -y -qq --no-install-recommends "$deb" >"$work/apt" 2>&1 || { cat "$work/apt"; fail "apt-get install"; exit 1; }
dpkg -L motograf >"$work/files"
while IFS= read -r f; do
  [ "$f" = /. ] && continue
  if [ -d "$f" ]; then echo "$f" >>"$work/dirs"; else echo "$f" >>"$work/plain"; fi
done <"$work/files"

# The programs, from a folder that has nothing to do with the repository.
cd "$work"
for p in motograf cinegraf; do
  [ "$(command -v "$p")" = "/usr/bin/$p" ] || fail "$p is not /usr/bin/$p"
  [ "$("$p" --version)" = "$p $(dpkg-query -W -f='${Version}' motograf)" ] || fail "$p --version: $("$p" --version)"
  trace=()
  command -v strace >/dev/null && strace -o /dev/null true 2>/dev/null && trace=(strace -f -qq -s 4096 -e trace=%file,%process -o "$work/strace")
  "${trace[@]}" "$p" --headless --keys "tc{wait 400}{shot index.png}0" >"$work/out" 2>&1 || fail "$p --headless: $(cat "$work/out")"
  [ "$(head -c 8 index.png | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "$p wrote no PNG"
  rm -f index.png
  if [ ${#trace[@]} -gt 0 ] && grep -o '"/[^"]*"' "$work/strace" | tr -d '"' | grep -E "^$src(/|$)" >"$work/touched"; then
    fail "$p looked into the repository: $(sort -u "$work/touched")"
  fi
done

# docs/packaging.md names the package's dependencies as the package has them.
depends="$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/ *(.*//; s/^ *//' | sort | tr '\n' ' ')"
told="$(sed -n '/^- \*\*Dependencies\*\*/,/^- /p' "$src/docs/packaging.md" | tr -s ' \n' '  ' | sed 's/.*dpkg-shlibdeps)://; s/\. The font.*//' | tr ',' '\n' | sed 's/^ *//; s/ *$//' | sort | tr '\n' ' ')"
[ "$depends" = "$told" ] || fail "docs/packaging.md names the dependencies \"$told\", the package has \"$depends\""

# The menu entries, the metadata and the manual pages as installed.
for p in motograf cinegraf; do
  desktop-file-validate "/usr/share/applications/$p.desktop" >"$work/out" 2>&1 || fail "$p.desktop: $(cat "$work/out")"
  man -w "$p" >"$work/out" 2>&1 && [ "$(cat "$work/out")" = "/usr/share/man/man1/$p.1.gz" ] || fail "man -w $p: $(cat "$work/out")"
  MANPAGER=cat man "$p" 2>&1 | grep -q "^EXIT STATUS" || fail "man $p shows no exit status"
done
appstreamcli validate --no-net /usr/share/metainfo/*.metainfo.xml >"$work/out" 2>&1 || fail "appstreamcli: $(cat "$work/out")"
# The package's tree on its own: the metadata with the menu entries and icons it names.
mkdir "$work/tree" && dpkg-deb -x "$deb" "$work/tree"
appstreamcli validate-tree --no-net "$work/tree" >"$work/out" 2>&1 || fail "appstreamcli validate-tree: $(cat "$work/out")"
[ -f /usr/share/icons/hicolor/scalable/apps/motograf.svg ] || fail "no scalable icon"

# Removed: no file of the package, no folder that only it had, nothing in dpkg's database.
apt-get remove -y -qq motograf >"$work/apt" 2>&1 || { cat "$work/apt"; fail "apt-get remove"; }
dpkg-query -W -f='${Status}' motograf 2>/dev/null | grep -Eq "installed|config-files" && fail "dpkg still knows motograf"
while IFS= read -r f; do
  [ -e "$f" ] || [ -L "$f" ] && fail "left behind: $f"
done <"$work/plain"
while IFS= read -r d; do
  [ -d "$d" ] && ! dpkg-query -S "$d" >/dev/null 2>&1 && fail "left behind: the folder $d ($(ls -A "$d" | tr '\n' ' '))"
done <"$work/dirs"
ls /var/lib/dpkg/info/motograf.* >/dev/null 2>&1 && fail "left behind: $(ls /var/lib/dpkg/info/motograf.*)"
[ "$status" -eq 0 ] && echo "The package installed with apt, ran, validated, and left nothing behind: $(wc -l <"$work/plain") files."
exit "$status"
