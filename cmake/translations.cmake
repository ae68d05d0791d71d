# SPDX-License-Identifier: GPL-3.0-or-later
# The template of the catalogues, po/motograf.pot in the build folder, made by xgettext from the
# texts the sources mark: tr("...") for a text, trc("what it does", "...") for a key's letter,
# translate(catalogue, "...") for the hosts' status (docs/translating.md). A translator starts
# a language from it; the tests compare every catalogue with it. Without xgettext (the package
# gettext) the program builds all the same.
set(MOTOGRAF_XGETTEXT_KEYWORDS --keyword --keyword=tr:1 --keyword=trc:1c,2 --keyword=translate:2,2t
    --keyword=translate:2c,3,3t)
file(GLOB MOTOGRAF_MESSAGE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/shell/*.cpp ${CMAKE_SOURCE_DIR}/demos/*.cpp ${CMAKE_SOURCE_DIR}/rod/*.cpp
  ${CMAKE_SOURCE_DIR}/common/*.cpp ${CMAKE_SOURCE_DIR}/common/*.h ${CMAKE_SOURCE_DIR}/hosts/core/*.cpp)
find_program(MOTOGRAF_XGETTEXT xgettext)
set(MOTOGRAF_POT ${CMAKE_BINARY_DIR}/po/motograf.pot)
if(MOTOGRAF_XGETTEXT)
  # File names relative to the top of the repository, in a stable order: the same template from
  # every build folder.
  set(relative "")
  foreach(f ${MOTOGRAF_MESSAGE_SOURCES})
    file(RELATIVE_PATH r ${CMAKE_SOURCE_DIR} ${f})
    list(APPEND relative ${r})
  endforeach()
  list(SORT relative)
  add_custom_command(OUTPUT ${MOTOGRAF_POT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/po
    COMMAND ${MOTOGRAF_XGETTEXT} --from-code=UTF-8 --language=C++ ${MOTOGRAF_XGETTEXT_KEYWORDS} --add-comments=TRANSLATORS:
            --package-name=motograf --package-version=${PROJECT_VERSION} --no-wrap --sort-by-file
            -o ${MOTOGRAF_POT} ${relative}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    DEPENDS ${MOTOGRAF_MESSAGE_SOURCES}
    COMMENT "Gathering the texts to translate into po/motograf.pot"
    VERBATIM)
  add_custom_target(motograf_pot ALL DEPENDS ${MOTOGRAF_POT})
else()
  message(STATUS "xgettext not found (package gettext): no po/motograf.pot, and no check of the catalogues")
endif()

# One command checks every catalogue (docs/translating.md): ctest -L languages, or this target.
get_filename_component(MOTOGRAF_GETTEXT_BIN "${MOTOGRAF_XGETTEXT}" DIRECTORY)
if(MOTOGRAF_XGETTEXT)
  add_custom_target(check-languages
    COMMAND ${CMAKE_COMMAND} -DPO_DIR=${CMAKE_SOURCE_DIR}/po -DPOT=${MOTOGRAF_POT} -DSITE_POT=${CMAKE_BINARY_DIR}/po/site.pot
            -DGETTEXT_BIN=${MOTOGRAF_GETTEXT_BIN} -P ${CMAKE_SOURCE_DIR}/cmake/check_catalogues.cmake
    COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${CMAKE_BINARY_DIR} -L languages --output-on-failure
    DEPENDS motograf_pot
    USES_TERMINAL)
endif()

# The page's template, po/site.pot in the build folder: the texts of hosts/web/site/index.html
# marked data-t and data-t-attrs (cmake/site_template.cmake), and those site.js gives to t("...")
# and tc("context", "..."). Each language has the page's catalogue po/site/LANG.po beside the
# program's, made into the page's lingue.js by the browser's build.
set(MOTOGRAF_SITE_POT ${CMAKE_BINARY_DIR}/po/site.pot)
find_program(MOTOGRAF_MSGCAT msgcat)
if(MOTOGRAF_XGETTEXT AND MOTOGRAF_MSGCAT)
  set(page ${CMAKE_SOURCE_DIR}/hosts/web/site)
  add_custom_command(OUTPUT ${MOTOGRAF_SITE_POT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/po
    COMMAND ${CMAKE_COMMAND} -DHTML=${page}/index.html -DNAME=hosts/web/site/index.html
            -DOUT=${CMAKE_BINARY_DIR}/po/site-html.pot -P ${CMAKE_SOURCE_DIR}/cmake/site_template.cmake
    COMMAND ${MOTOGRAF_XGETTEXT} --from-code=UTF-8 --language=JavaScript --keyword --keyword=t --keyword=tc:1c,2
            --add-comments=TRANSLATORS: --package-name=motograf-site --package-version=${PROJECT_VERSION} --no-wrap
            -o ${CMAKE_BINARY_DIR}/po/site-js.pot hosts/web/site/site.js
    COMMAND ${MOTOGRAF_MSGCAT} --use-first --no-wrap -o ${MOTOGRAF_SITE_POT}
            ${CMAKE_BINARY_DIR}/po/site-js.pot ${CMAKE_BINARY_DIR}/po/site-html.pot
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    DEPENDS ${page}/index.html ${page}/site.js ${CMAKE_SOURCE_DIR}/cmake/site_template.cmake
    COMMENT "Gathering the page's texts to translate into po/site.pot"
    VERBATIM)
  add_custom_target(motograf_site_pot ALL DEPENDS ${MOTOGRAF_SITE_POT})
  add_dependencies(check-languages motograf_site_pot)
endif()
