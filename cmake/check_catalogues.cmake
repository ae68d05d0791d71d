# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the catalogues of po/LINGUAS against the template the sources give (po/motograf.pot in
# the build folder), and the page's catalogues po/site/LANG.po against the page's (po/site.pot),
# with gettext's own tools:
#   cmake -DPO_DIR=po -DPOT=build/po/motograf.pot [-DSITE_POT=build/po/site.pot] -DGETTEXT_BIN=/usr/bin
#         -P check_catalogues.cmake
# Each catalogue must read as msgfmt --check reads it (the header, and "%s" as the Italian has
# it), hold every message of the sources and none they have lost, none of them fuzzy or empty.
# What gettext does not know of (blanks, letters, room on the screen) the tests check beside.
cmake_minimum_required(VERSION 3.20)

include(${CMAKE_CURRENT_LIST_DIR}/linguas.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/po_reader.cmake)
motograf_linguas("${PO_DIR}" languages)
if(SITE_POT AND NOT EXISTS "${SITE_POT}")
  message(FATAL_ERROR "${SITE_POT} is missing: build first")
endif()
if(NOT EXISTS "${POT}")
  message(FATAL_ERROR "${POT} is missing: build first")
endif()

set(failed OFF)
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(SEND_ERROR "${what}:\n${out}${err}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()
# The messages of a catalogue that msgattrib picks out, as "file:line: id".
function(none_of what po)
  execute_process(COMMAND ${GETTEXT_BIN}/msgattrib ${ARGN} --no-obsolete "${po}" RESULT_VARIABLE rc OUTPUT_VARIABLE out)
  string(REGEX MATCHALL "\nmsgid \"[^\n]*" ids "${out}")
  list(FILTER ids EXCLUDE REGEX "^\nmsgid \"\"$")
  if(ids)
    string(REPLACE "\nmsgid " "\n  " ids "${ids}")
    message(SEND_ERROR "${po}: ${what}:${ids}")
  endif()
endfunction()

function(check po pot)
  run("${po} is not a catalogue msgfmt takes" ${GETTEXT_BIN}/msgfmt --check --output-file=/dev/null "${po}")
  run("${po} lacks messages of the sources (msgmerge --update ${po} ${pot} adds them)"
      ${GETTEXT_BIN}/msgcmp "${po}" "${pot}")
  run("${po} has messages the sources no longer have" ${GETTEXT_BIN}/msgcmp --use-untranslated "${pot}" "${po}")
  none_of("fuzzy, to be looked at again" "${po}" --only-fuzzy)
  none_of("not translated" "${po}" --untranslated)
endfunction()

# What the page puts in place of its Italian must keep what the page fills in or shows as it is:
# the same {1}, {2}... (in any order), the same markup (<kbd>, <code>) in the same order, and the
# blanks at the start and the end.
function(check_page_texts po)
  motograf_read_po("${po}" page)
  foreach(id str IN ZIP_LISTS page_ids page_strs)
    foreach(what IN ITEMS "{[0-9]+}" "<[^>]*>" "^\" +" " +\"$")
      string(REGEX MATCHALL "${what}" a "${id}")
      string(REGEX MATCHALL "${what}" b "${str}")
      if(what STREQUAL "{[0-9]+}")
        list(SORT a)
        list(SORT b)
      endif()
      if(NOT "${a}" STREQUAL "${b}")
        string(REPLACE ";" " " a "${a}")
        string(REPLACE ";" " " b "${b}")
        string(REPLACE "\\073" ";" shown "${id}")
        message(SEND_ERROR "${po}: the translation of ${shown} has [${b}] where the Italian has [${a}]")
      endif()
    endforeach()
  endforeach()
endfunction()

foreach(lang IN LISTS languages)
  check("${PO_DIR}/${lang}.po" "${POT}")
  message(STATUS "${PO_DIR}/${lang}.po: checked")
  if(SITE_POT)
    set(po "${PO_DIR}/site/${lang}.po")
    if(NOT EXISTS "${po}")
      message(SEND_ERROR "po/LINGUAS lists ${lang}: the page's texts need ${po} too (msginit --input=${SITE_POT})")
    else()
      check("${po}" "${SITE_POT}")
      check_page_texts("${po}")
      message(STATUS "${po}: checked")
    endif()
  endif()
endforeach()
