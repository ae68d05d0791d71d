# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the catalogues of po/LINGUAS against the template the sources give (po/motograf.pot in
# the build folder), with gettext's own tools:
#   cmake -DPO_DIR=po -DPOT=build/po/motograf.pot -DGETTEXT_BIN=/usr/bin -P check_catalogues.cmake
# Each catalogue must read as msgfmt --check reads it (the header, and "%s" as the Italian has
# it), hold every message of the sources and none they have lost, none of them fuzzy or empty.
# What gettext does not know of (blanks, letters, room on the screen) the tests check beside.
cmake_minimum_required(VERSION 3.20)

include(${CMAKE_CURRENT_LIST_DIR}/linguas.cmake)
motograf_linguas("${PO_DIR}" languages)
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

foreach(lang IN LISTS languages)
  set(po "${PO_DIR}/${lang}.po")
  run("${po} is not a catalogue msgfmt takes" ${GETTEXT_BIN}/msgfmt --check --output-file=/dev/null "${po}")
  run("${po} lacks messages of the sources (msgmerge --update ${po} ${POT} adds them)"
      ${GETTEXT_BIN}/msgcmp "${po}" "${POT}")
  run("${po} has messages the sources no longer have" ${GETTEXT_BIN}/msgcmp --use-untranslated "${POT}" "${po}")
  none_of("fuzzy, to be looked at again" "${po}" --only-fuzzy)
  none_of("not translated" "${po}" --untranslated)
  message(STATUS "${po}: checked")
endforeach()
