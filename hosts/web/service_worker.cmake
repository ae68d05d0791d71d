# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the site's service worker: cmake -DSITE=folder -DTEMPLATE=sw.js.in -P service_worker.cmake
# The build is named by a SHA-256 digest of every file of the folder (but the worker, and the page
# as it stands before it is given the name): any change of any file, and only that, makes a new
# build. The page asks for its script and style with the build's name (?v=BUILD), so that a page
# goes on with its own build's files whatever build has come since; the worker keeps every file
# with its own digest, and installs a build only if every file the server gives matches it.
file(GLOB_RECURSE files RELATIVE "${SITE}" "${SITE}/*")
list(REMOVE_ITEM files sw.js)
list(SORT files)
file(READ "${SITE}/index.html" page)
string(REGEX REPLACE "\\?v=[0-9a-f]+\"" "\"" page "${page}")
set(listing "")
foreach(f ${files})
  if(f STREQUAL "index.html")
    string(SHA256 digest "${page}")
  else()
    file(SHA256 "${SITE}/${f}" digest)
  endif()
  string(APPEND listing "${f} ${digest}\n")
endforeach()
string(SHA256 build "${listing}")
string(SUBSTRING "${build}" 0 16 build)

foreach(asset site.css lingue.js site.js)
  string(REPLACE "\"${asset}\"" "\"${asset}?v=${build}\"" page "${page}")
endforeach()
file(WRITE "${SITE}/index.html" "${page}")

set(names "")
foreach(f ${files})
  file(SHA256 "${SITE}/${f}" digest)
  string(APPEND names "\n  '${f}': '${digest}',")
endforeach()
file(READ "${TEMPLATE}" text)
string(REPLACE "@FILES@" "${names}\n" text "${text}")
string(REPLACE "@BUILD@" "${build}" text "${text}")
file(WRITE "${SITE}/sw.js" "${text}")
