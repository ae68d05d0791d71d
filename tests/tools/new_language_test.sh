#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The recipe of docs/translating.md, followed in a copy of po/: a third language (German, "de")
# started from the templates of the program and of its web page, translated (here by msgen, which copies each Italian text as its
# own translation), listed in po/LINGUAS; then the one check, and the catalogue compiled as the
# build compiles it. A text left empty or marked fuzzy is refused by the check.
# Without the page's catalogue the language is refused, and named.
#   new_language_test.sh SOURCE_DIR POT GETTEXT_BIN CXX SITE_POT
set -euo pipefail
src="$1" pot="$2" bin="$3" cxx="$4" site_pot="$5"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$src/po" "$work/po"

# 1. The templates, copied as the new language's catalogues.
"$bin/msginit" --no-translator --locale=de --input="$pot" --output-file="$work/po/de.po" 2>/dev/null
# 2. Translated in the teacher's tool.
"$bin/msgen" --output-file="$work/po/de.po" "$work/po/de.po"
# 3. One line.
echo de >> "$work/po/LINGUAS"

check() { cmake -DPO_DIR="$work/po" -DPOT="$pot" -DSITE_POT="$site_pot" -DGETTEXT_BIN="$bin" -P "$src/cmake/check_catalogues.cmake" 2>&1; }
if out="$(check)" || ! grep -q 'po/site/de.po' <<<"$out"; then
  echo "a language without the page's texts was not refused:"; echo "$out"; exit 1
fi
"$bin/msginit" --no-translator --locale=de --input="$site_pot" --output-file="$work/po/site/de.po" 2>/dev/null
"$bin/msgen" --output-file="$work/po/site/de.po" "$work/po/site/de.po"
if ! out="$(check)"; then
  echo "the new language is refused:"; echo "$out"; exit 1
fi
cmake -DPO_DIR="$work/po" -DOUT="$work/catalogue.cpp" -P "$src/cmake/catalogue.cmake"
"$cxx" -std=c++20 -fsyntax-only -I "$src" "$work/catalogue.cpp"
# The page's table, as the browser's build makes it: German beside English, as many texts each.
cmake -DPO_DIR="$work/po" -DOUT="$work/lingue.js" -P "$src/cmake/site_catalogue.cmake"
node -e '
  global.window = {}; require(process.argv[1]);
  const l = window.MOTOGRAF_LINGUE, n = (c) => Object.keys(l[c].messages).length;
  if (!l.de || n("de") !== n("en") || l.de.letters.yes !== "s") { console.log("the page has", l.de ? n("de") : "no", "German texts, and", n("en"), "English"); process.exit(1); }
' "$work/lingue.js"
en="$(grep -o '{"en", k_en, [0-9]*}' "$work/catalogue.cpp" | grep -o '[0-9]*}$')"
de="$(grep -o '{"de", k_de, [0-9]*}' "$work/catalogue.cpp" | grep -o '[0-9]*}$' || true)"
if [ -z "$de" ] || [ "$de" != "$en" ]; then
  echo "the compiled catalogue holds ${de:-no} German messages, and ${en} English"; exit 1
fi

# A message left empty, and one marked fuzzy, are each refused and named.
cp "$work/po/de.po" "$work/de.po.done"
awk 'BEGIN{n=0} /^msgid "I N D I C E"$/{n=1} n==1 && /^msgstr /{print "msgstr \"\""; n=2; next} {print}' \
  "$work/de.po.done" > "$work/po/de.po"
if out="$(check)" || ! grep -q 'not translated' <<<"$out" || ! grep -q 'I N D I C E' <<<"$out"; then
  echo "an empty message was not refused:"; echo "$out"; exit 1
fi
awk '/^msgid "MOTI RIGIDI"$/{print "#, fuzzy"} {print}' "$work/de.po.done" > "$work/po/de.po"
if out="$(check)" || ! grep -q 'fuzzy' <<<"$out" || ! grep -q 'MOTI RIGIDI' <<<"$out"; then
  echo "a fuzzy message was not refused:"; echo "$out"; exit 1
fi
echo "a new language: a file for the program, one for the page and one line, checked and compiled"
