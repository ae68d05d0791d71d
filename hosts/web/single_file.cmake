# SPDX-License-Identifier: GPL-3.0-or-later
# Writes one program's page as a single file that runs from a disk (file://), with everything in
# it: the page, its style and script, the icon, and the program with its WebAssembly (built with
# -sSINGLE_FILE=1). The page of choice, the manifest and the offline copy are the site's alone.
#   cmake -DPROGRAM=motograf -DSITE_SOURCE=hosts/web/site -DPROGRAM_JS=... -DOUT=... -P single_file.cmake
function(replace_once what with)
  string(FIND "${html}" "${what}" at)
  if(at LESS 0)
    message(FATAL_ERROR "single_file.cmake: index.html has no ${what}")
  endif()
  string(REPLACE "${what}" "${with}" html "${html}")
  set(html "${html}" PARENT_SCOPE)
endfunction()

# A script's text must not end its element early.
function(inline_script var file)
  file(READ "${file}" text)
  string(REPLACE "</script" "<\\/script" text "${text}")
  string(REPLACE "<!--" "<\\!--" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

file(READ "${SITE_SOURCE}/index.html" html)
file(READ "${SITE_SOURCE}/site.css" css)
file(READ "${SITE_SOURCE}/icona.svg" icon)
string(STRIP "${icon}" icon)
foreach(c "%" "#" "<" ">" "\"")
  string(HEX "${c}" hex)
  string(TOUPPER "${hex}" hex)
  string(REPLACE "${c}" "%${hex}" icon "${icon}")
endforeach()
inline_script(site "${SITE_SOURCE}/site.js")
inline_script(program "${PROGRAM_JS}")
string(TOUPPER "${PROGRAM}" title)

replace_once("<title>MOTOGRAF</title>" "<title>${title}</title>")
replace_once("<link rel=\"icon\" href=\"icona.svg\" type=\"image/svg+xml\">"
             "<link rel=\"icon\" href=\"data:image/svg+xml,${icon}\" type=\"image/svg+xml\">")
replace_once("<link rel=\"apple-touch-icon\" href=\"icona-180.png\">\n" "")
replace_once("<link rel=\"manifest\" href=\"manifest.webmanifest\">\n" "")
replace_once("<link rel=\"stylesheet\" href=\"site.css\">" "<style>\n${css}</style>")
string(FIND "${html}" "<main id=\"scelta\">" from)
string(FIND "${html}" "<main id=\"schermo\"" to)
if(from LESS 0 OR to LESS from)
  message(FATAL_ERROR "single_file.cmake: index.html has no page of choice before the program's screen")
endif()
string(SUBSTRING "${html}" 0 ${from} head)
string(SUBSTRING "${html}" ${to} -1 tail)
set(html "${head}${tail}")
replace_once("<script src=\"site.js\"></script>"
             "<script>window.MOTOGRAF_SINGLE = '${PROGRAM}';</script>\n<script id=\"programma-js\" type=\"text/x-motograf\">${program}</script>\n<script>\n${site}</script>")
file(WRITE "${OUT}" "${html}")
