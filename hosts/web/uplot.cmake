# SPDX-License-Identifier: GPL-3.0-or-later
# The chart library of the site, as the npm package uplot gives it (hosts/web/package.json),
# with its licence in front, as the licence asks of every copy:
#   cmake -DPACKAGE=node_modules/uplot -DOUT=site -P uplot.cmake   (writes uplot.js, uplot.css)
file(READ "${PACKAGE}/package.json" manifest)
string(JSON version GET "${manifest}" version)
file(READ "${PACKAGE}/LICENSE" licence)
string(STRIP "${licence}" licence)
set(notice "/*! uPlot ${version}, from the npm package uplot; its licence:\n\n${licence}\n*/\n")
file(READ "${PACKAGE}/dist/uPlot.iife.min.js" code)
file(WRITE "${OUT}/uplot.js" "${notice}${code}")
file(READ "${PACKAGE}/dist/uPlot.min.css" style)
file(WRITE "${OUT}/uplot.css" "${notice}${style}\n")
