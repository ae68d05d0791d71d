# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the site's service worker: cmake -DSITE=folder -DTEMPLATE=sw.js.in -P service_worker.cmake
# It keeps every file of the folder (but itself) in a cache named after a SHA-256 digest of their
# names and contents: any change of any file, and only that, makes a new cache.
file(GLOB_RECURSE files RELATIVE "${SITE}" "${SITE}/*")
list(REMOVE_ITEM files sw.js)
list(SORT files)
set(listing "")
set(names "")
foreach(f ${files})
  file(SHA256 "${SITE}/${f}" digest)
  string(APPEND listing "${f} ${digest}\n")
  string(APPEND names "\n  '${f}',")
endforeach()
string(SHA256 digest "${listing}")
string(SUBSTRING "${digest}" 0 16 digest)
file(READ "${TEMPLATE}" text)
string(REPLACE "@FILES@" "${names}\n" text "${text}")
string(REPLACE "@DIGEST@" "${digest}" text "${text}")
file(WRITE "${SITE}/sw.js" "${text}")
