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
    COMMAND ${CMAKE_COMMAND} -DPO_DIR=${CMAKE_SOURCE_DIR}/po -DPOT=${MOTOGRAF_POT} -DGETTEXT_BIN=${MOTOGRAF_GETTEXT_BIN}
            -P ${CMAKE_SOURCE_DIR}/cmake/check_catalogues.cmake
    COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${CMAKE_BINARY_DIR} -L languages --output-on-failure
    DEPENDS motograf_pot
    USES_TERMINAL)
endif()
