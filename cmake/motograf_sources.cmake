# SPDX-License-Identifier: GPL-3.0-or-later
# What the main build and the fuzz build (tests/fuzz) both make from the same sources: the
# emulated PC's files and its font tables. Include it with MOTOGRAF_ROOT set to the top of the
# repository.

set(MOTOGRAF_PC_SOURCES
  ${MOTOGRAF_ROOT}/pc/cp437.cpp
  ${MOTOGRAF_ROOT}/pc/real48.cpp
  ${MOTOGRAF_ROOT}/pc/x87_math.cpp
  ${MOTOGRAF_ROOT}/pc/number_parse.cpp
  ${MOTOGRAF_ROOT}/pc/raster.cpp
  ${MOTOGRAF_ROOT}/pc/bitmap_font.cpp
  ${MOTOGRAF_ROOT}/pc/stroked_font.cpp
  ${MOTOGRAF_ROOT}/pc/stroked_font_cache.cpp
  ${MOTOGRAF_ROOT}/pc/stroked_font_masks.cpp
  ${MOTOGRAF_ROOT}/pc/adapter.cpp
  ${MOTOGRAF_ROOT}/pc/console.cpp
  ${MOTOGRAF_ROOT}/pc/machine.cpp
  ${MOTOGRAF_ROOT}/pc/graphics.cpp
  ${MOTOGRAF_ROOT}/pc/catalogue.cpp
)

# motograf_catalogue(<var>): the rule that compiles the languages' catalogues (po/LINGUAS,
# po/LANG.po) into a C++ table at build time (cmake/catalogue.cmake); <var> is set to the
# generated file. A script of CMake's own, so that the browser's build runs it as it is.
function(motograf_catalogue var)
  set(po ${MOTOGRAF_ROOT}/po)
  include(${MOTOGRAF_ROOT}/cmake/linguas.cmake)
  motograf_linguas(${po} languages)
  set(inputs ${po}/LINGUAS ${MOTOGRAF_ROOT}/cmake/linguas.cmake)
  foreach(lang ${languages})
    list(APPEND inputs ${po}/${lang}.po)
  endforeach()
  set(out ${CMAKE_BINARY_DIR}/generated/catalogue.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
    COMMAND ${CMAKE_COMMAND} -DPO_DIR=${po} -DOUT=${out} -P ${MOTOGRAF_ROOT}/cmake/catalogue.cmake
    DEPENDS ${inputs} ${MOTOGRAF_ROOT}/cmake/catalogue.cmake
    COMMENT "Compiling the catalogues of po/"
    VERBATIM)
  # A language added to po/LINGUAS is seen without running CMake by hand.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${po}/LINGUAS)
  set(${var} ${out} PARENT_SCOPE)
endfunction()

# motograf_font_data(<var>): the target fontgen, which turns the installed Debian font packages
# into tables at build time, and the rule that runs it; <var> is set to the generated file.
function(motograf_font_data var)
  set(MOTOGRAF_FONT_CGA "/usr/share/fonts/pc/Px_IBM_CGA.ttf" CACHE FILEPATH "8x8 code page 437 pixel font")
  set(MOTOGRAF_FONT_EGA "/usr/share/fonts/pc/Px_IBM_EGA8.ttf" CACHE FILEPATH "8x14 code page 437 pixel font")
  set(MOTOGRAF_FONT_TRIPLEX "/usr/share/hershey-fonts/rowmant.jhf" CACHE FILEPATH "Hershey Roman Triplex")
  set(MOTOGRAF_FONT_GREEK "/usr/share/hershey-fonts/greekc.jhf" CACHE FILEPATH "Hershey complex Greek")
  set(fonts ${MOTOGRAF_FONT_CGA} ${MOTOGRAF_FONT_EGA} ${MOTOGRAF_FONT_TRIPLEX} ${MOTOGRAF_FONT_GREEK})
  foreach(f ${fonts})
    if(NOT EXISTS "${f}")
      message(FATAL_ERROR "${f} is missing: install the packages fonts-pc and hershey-fonts-data")
    endif()
  endforeach()

  add_executable(fontgen ${MOTOGRAF_ROOT}/tools/fontgen.cpp ${MOTOGRAF_ROOT}/pc/cp437.cpp)
  target_include_directories(fontgen PRIVATE ${MOTOGRAF_ROOT})
  target_link_libraries(fontgen PRIVATE PkgConfig::FREETYPE)

  set(out ${CMAKE_BINARY_DIR}/generated/font_data.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
    COMMAND fontgen ${fonts} ${out}
    DEPENDS fontgen ${fonts}
    COMMENT "Generating font tables"
    VERBATIM)
  set(${var} ${out} PARENT_SCOPE)
endfunction()
