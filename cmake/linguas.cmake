# SPDX-License-Identifier: GPL-3.0-or-later
# motograf_linguas(<dir> <var>): the languages po/LINGUAS lists, one or more a line, '#' starting
# a comment, as gettext's own tools read the file.
function(motograf_linguas dir var)
  file(STRINGS "${dir}/LINGUAS" lines)
  set(languages "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(REGEX MATCHALL "[^ \t]+" words "${line}")
    list(APPEND languages ${words})
  endforeach()
  set(${var} ${languages} PARENT_SCOPE)
endfunction()
