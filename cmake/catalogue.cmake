# SPDX-License-Identifier: GPL-3.0-or-later
# Turns the gettext catalogues into C++ tables compiled into the program:
#   cmake -DPO_DIR=po -DOUT=catalogue.cpp -P catalogue.cmake
# The languages are those po/LINGUAS lists, one a line ('#' starts a comment), each in
# po/LANG.po. An entry that is fuzzy or has no translation is left out, as msgfmt leaves it out:
# the program shows its Italian. The strings are copied as they stand between their quotes,
# since the escapes of a .po file are those of C++ string literals (po_reader.cmake).
cmake_minimum_required(VERSION 3.20)

include(${CMAKE_CURRENT_LIST_DIR}/linguas.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/po_reader.cmake)
motograf_linguas("${PO_DIR}" languages)

set(body "")
set(table "")
set(count 0)
foreach(lang IN LISTS languages)
  if(NOT lang MATCHES "^[a-z][a-z][a-z]?(_[A-Z][A-Z])?$")
    message(FATAL_ERROR "po/LINGUAS: \"${lang}\" is not a language code such as en or pt_BR")
  endif()
  set(po "${PO_DIR}/${lang}.po")
  if(NOT EXISTS "${po}")
    message(FATAL_ERROR "po/LINGUAS lists ${lang}, but ${po} is missing")
  endif()
  motograf_read_po("${po}" po)
  set(entries "")
  set(n 0)
  foreach(ctx id str IN ZIP_LISTS po_contexts po_ids po_strs)
    string(APPEND entries "    {${ctx}, ${id},\n     ${str}},\n")
    math(EXPR n "${n} + 1")
  endforeach()
  if(n EQUAL 0)
    set(entries "    {\"\", \"\", \"\"},\n")
  endif()
  string(APPEND body "const Message k_${lang}[] = {\n${entries}};\n\n")
  string(APPEND table "    {\"${lang}\", k_${lang}, ${n}},\n")
  math(EXPR count "${count} + 1")
endforeach()

set(out "// SPDX-License-Identifier: GPL-3.0-or-later\n// Made by cmake/catalogue.cmake from po/*.po: do not edit.\n")
string(APPEND out "#include \"pc/catalogue.h\"\n\nnamespace pc::generated {\n\n${body}")
string(APPEND out "extern const Catalogue kCatalogues[];\nconst Catalogue kCatalogues[] = {\n${table}    {nullptr, nullptr, 0},\n};\n")
string(APPEND out "extern const std::size_t kCatalogueCount;\nconst std::size_t kCatalogueCount = ${count};\n\n}  // namespace pc::generated\n")
# Written only when it changes, so that a build after touching a comment compiles nothing again.
file(WRITE "${OUT}.tmp" "${out}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
