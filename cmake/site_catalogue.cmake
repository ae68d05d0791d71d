# SPDX-License-Identifier: GPL-3.0-or-later
# Turns the page's catalogues into the script the page loads (lingue.js, docs/translating.md):
#   cmake -DPO_DIR=po -DOUT=lingue.js -P site_catalogue.cmake
# For each language of po/LINGUAS: the page's texts from po/site/LANG.po, and the letters the
# program's screens take in it from po/LANG.po (its messages with a context and one letter, such
# as "yes" or "lengthen the rod"), for the page's keys. A text with a context is found under the
# context, "\u0004" and the Italian, as gettext finds it. An entry fuzzy or not translated is left
# out: the page shows its Italian.
cmake_minimum_required(VERSION 3.20)

include(${CMAKE_CURRENT_LIST_DIR}/linguas.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/po_reader.cmake)
motograf_linguas("${PO_DIR}" languages)

# A string of a catalogue, C's escapes, as a JSON string.
function(json_string var quoted)
  motograf_unquote(s "${quoted}")
  string(REPLACE "\\073" "\\u003b" s "${s}")
  string(REPLACE "\\133" "\\u005b" s "${s}")
  string(REPLACE "\\135" "\\u005d" s "${s}")
  string(REGEX REPLACE "\\\\[\"\\\\ntu]" "" plain "${s}")
  if(plain MATCHES "\\\\")
    message(FATAL_ERROR "${po}: an escape the page cannot take (only \\\" \\\\ \\n \\t): ${quoted}")
  endif()
  set(${var} "\"${s}\"" PARENT_SCOPE)
endfunction()

set(body "")
foreach(lang IN LISTS languages)
  set(po "${PO_DIR}/site/${lang}.po")
  if(NOT EXISTS "${po}")
    message(FATAL_ERROR "po/LINGUAS lists ${lang}, but the page's catalogue ${po} is missing")
  endif()
  motograf_read_po("${po}" page)
  set(messages "")
  foreach(ctx has id str IN ZIP_LISTS page_contexts page_has_context page_ids page_strs)
    json_string(key "${id}")
    if(has)
      motograf_unquote(c "${ctx}")
      motograf_unquote(k "${key}")
      set(key "\"${c}\\u0004${k}\"")
    endif()
    json_string(value "${str}")
    string(APPEND messages "\n      ${key}: ${value},")
  endforeach()
  string(REGEX REPLACE ",$" "" messages "${messages}")

  set(po "${PO_DIR}/${lang}.po")
  motograf_read_po("${po}" program)
  set(letters "")
  foreach(ctx has id str IN ZIP_LISTS program_contexts program_has_context program_ids program_strs)
    if(has AND id MATCHES "^\"[A-Za-z]\"$")
      json_string(c "${ctx}")
      string(APPEND letters "\n      ${c}: ${str},")
    endif()
  endforeach()
  string(REGEX REPLACE ",$" "" letters "${letters}")
  string(APPEND body "\n  \"${lang}\": {\n    \"messages\": {${messages}\n    },\n    \"letters\": {${letters}\n    }\n  },")
endforeach()
string(REGEX REPLACE ",$" "" body "${body}")

set(out "// SPDX-License-Identifier: GPL-3.0-or-later\n// Made by cmake/site_catalogue.cmake from po/site/*.po and po/*.po: do not edit.\n")
string(APPEND out "window.MOTOGRAF_LINGUE = {${body}\n};\n")
file(WRITE "${OUT}.tmp" "${out}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
