# SPDX-License-Identifier: GPL-3.0-or-later
# MOTOGRAF and CINEGRAF as desktop applications: what `cmake --install` puts under its prefix
# besides the programs (menu entries, icons, AppStream metadata, manual pages, documentation)
# and the build steps that make it. docs/packaging.md tells why each piece is as it is.
include(GNUInstallDirs)

# The project's own address, a made-up one under a name reserved for that (RFC 2606), so that
# nothing points at a host of somebody else. The AppStream id is this domain reversed.
set(MOTOGRAF_HOMEPAGE "https://motograf.example/")
set(MOTOGRAF_MAINTAINER "MOTOGRAF <motograf@motograf.example>")
set(MOTOGRAF_APPSTREAM_ID "example.motograf.motograf")

find_program(MOTOGRAF_RSVG_CONVERT rsvg-convert)
find_program(MOTOGRAF_GZIP gzip)
if(NOT MOTOGRAF_RSVG_CONVERT OR NOT MOTOGRAF_GZIP)
  message(FATAL_ERROR "rsvg-convert or gzip is missing: install the packages librsvg2-bin and gzip")
endif()

set(desktop_src ${CMAKE_SOURCE_DIR}/hosts/desktop)
set(desktop_out ${CMAKE_BINARY_DIR}/desktop)
file(MAKE_DIRECTORY ${desktop_out}/man ${desktop_out}/doc ${desktop_out}/screenshots)
set(desktop_outputs)

function(motograf_xml_escape var text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# --- The changelog: the package's history, and the releases of the metadata. ------------------
# Each entry's version and date, and its items as the release notes. The newest entry must be
# the project's version, so that a new version cannot leave its release out.
set(changelog ${desktop_src}/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
file(READ ${changelog} text)
string(REPLACE "&" "&amp;" text "${text}")
string(REPLACE "<" "&lt;" text "${text}")
string(REPLACE ">" "&gt;" text "${text}")
string(ASCII 31 semicolon)  # a stand-in that CMake's lists leave alone
string(REPLACE ";" "${semicolon}" text "${text}")
string(REPLACE "\n" ";" lines "${text}")
set(MOTOGRAF_RELEASES "")
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(version "")
set(items "")
set(item "")
foreach(line IN LISTS lines)
  if(line MATCHES "^motograf \\(([^)]+)\\) ")
    set(version ${CMAKE_MATCH_1})
    if(NOT MOTOGRAF_NEWEST_RELEASE)
      set(MOTOGRAF_NEWEST_RELEASE ${version})
    endif()
  elseif(line MATCHES "^  \\* (.*)$")
    if(NOT item STREQUAL "")
      string(APPEND items "          <li>${item}</li>\n")
    endif()
    set(item "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^    +(.*)$")
    string(APPEND item " ${CMAKE_MATCH_1}")
  elseif(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    if(NOT item STREQUAL "")
      string(APPEND items "          <li>${item}</li>\n")
    endif()
    list(FIND months ${CMAKE_MATCH_2} month)
    math(EXPR month "${month} + 1")
    if(month LESS 10)
      set(month 0${month})
    endif()
    set(day ${CMAKE_MATCH_1})
    if(day LESS 10)
      set(day 0${day})
    endif()
    set(date "${CMAKE_MATCH_3}-${month}-${day}")
    if(NOT MOTOGRAF_RELEASE_DATE)
      set(MOTOGRAF_RELEASE_DATE ${date})
    endif()
    string(APPEND MOTOGRAF_RELEASES
      "    <release version=\"${version}\" date=\"${date}\">\n"
      "      <description>\n        <ul>\n${items}        </ul>\n      </description>\n    </release>\n")
    set(items "")
    set(item "")
  endif()
endforeach()
if(NOT MOTOGRAF_NEWEST_RELEASE STREQUAL PROJECT_VERSION OR NOT MOTOGRAF_RELEASE_DATE)
  message(FATAL_ERROR "${changelog}: its newest entry is for \"${MOTOGRAF_NEWEST_RELEASE}\", the project's "
                      "version is ${PROJECT_VERSION}: write the entry of the new version first")
endif()
string(REGEX REPLACE "\n$" "" MOTOGRAF_RELEASES "${MOTOGRAF_RELEASES}")
string(REPLACE "${semicolon}" ";" MOTOGRAF_RELEASES "${MOTOGRAF_RELEASES}")

add_custom_command(OUTPUT ${desktop_out}/doc/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${changelog} ${desktop_out}/doc/changelog
  COMMAND ${MOTOGRAF_GZIP} -n -9 -f ${desktop_out}/doc/changelog
  DEPENDS ${changelog}
  VERBATIM)
list(APPEND desktop_outputs ${desktop_out}/doc/changelog.gz)
configure_file(${desktop_src}/copyright.in ${desktop_out}/doc/copyright @ONLY)

# --- Icons: the program's own icon, drawn at each size of the icon theme. ----------------------
set(icon ${CMAKE_SOURCE_DIR}/hosts/web/site/icona.svg)
set(MOTOGRAF_ICON_SIZES 16 32 48 64 128 256)
foreach(size ${MOTOGRAF_ICON_SIZES})
  set(png ${desktop_out}/icons/${size}x${size}/motograf.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${desktop_out}/icons/${size}x${size}
    COMMAND ${MOTOGRAF_RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${icon}
    DEPENDS ${icon}
    VERBATIM)
  list(APPEND desktop_outputs ${png})
endforeach()

# --- Screenshots for the software centre, made by the headless host. --------------------------
# The metadata names them at the project's address, where they are published with the site
# (docs/packaging.md); each run ends at the index with 0, so that a failing run stops the build.
set(MOTOGRAF_SCREENSHOTS "")
function(motograf_screenshot name caption caption_it keys)
  set(png ${desktop_out}/screenshots/${name}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND motograf --headless --keys "${keys}"
    WORKING_DIRECTORY ${desktop_out}/screenshots
    DEPENDS motograf
    VERBATIM)
  set(desktop_outputs ${desktop_outputs} ${png} PARENT_SCOPE)
  set(type "")
  if(NOT MOTOGRAF_SCREENSHOTS)
    set(type " type=\"default\"")
  endif()
  motograf_xml_escape(caption "${caption}")
  motograf_xml_escape(caption_it "${caption_it}")
  string(APPEND MOTOGRAF_SCREENSHOTS
    "    <screenshot${type}>\n"
    "      <caption>${caption}</caption>\n"
    "      <caption xml:lang=\"it\">${caption_it}</caption>\n"
    "      <image type=\"source\">${MOTOGRAF_HOMEPAGE}screenshots/${name}.png</image>\n"
    "    </screenshot>\n")
  set(MOTOGRAF_SCREENSHOTS "${MOTOGRAF_SCREENSHOTS}" PARENT_SCOPE)
endfunction()
string(REPEAT "A" 20 a20)
string(REPEAT "A" 40 a40)
motograf_screenshot(index "The index of the four demonstrations" "L'indice delle quattro dimostrazioni"
  "tc{wait 400}{shot index.png}0")
motograf_screenshot(rotations "Coupled rotations: the path of the last arm's tip"
  "Rotazioni accoppiate: la traiettoria dell'estremo dell'ultima asta"
  "tc{wait 400}1{wait 600}0.9{Enter}0.3{Enter}100{Enter}-0.7{Enter}1{Enter}50{Enter}0.3{Enter}1.5{Enter}50{Enter}n{wait 30000}q{wait 500}{shot rotations.png}n{wait 10}k{wait 600}0")
motograf_screenshot(helix "The cylindrical helix and its equations" "L'elica cilindrica e le sue equazioni"
  "tc{wait 400}2{wait 600}60{Enter}7{Enter}3{Enter}{wait 80000}{shot helix.png}xn{wait 10}k{wait 600}0")
motograf_screenshot(pendulum "A damped double pendulum" "Un bipendolo smorzato"
  "tc{wait 400}3{wait 600}5{wait 20000}{shot pendulum.png}x{wait 10}n{wait 600}0")
motograf_screenshot(rod "The struck rod in flight, every frame kept" "L'asta colpita in volo, con tutti i frames"
  "tc{wait 400}4n{Enter}${a20}{Enter}s{Enter}${a20}{Enter}${a40}{Enter}x1{Enter}20{Enter}0.04{Enter}Snn{wait 100}k{wait 9000}{shot rod.png}x{wait 600}0")
string(REGEX REPLACE "\n$" "" MOTOGRAF_SCREENSHOTS "${MOTOGRAF_SCREENSHOTS}")

set(metainfo ${desktop_out}/${MOTOGRAF_APPSTREAM_ID}.metainfo.xml)
configure_file(${desktop_src}/motograf.metainfo.xml.in ${metainfo} @ONLY)

# --- Manual pages: a template around the text of --help (tools/manpage). ----------------------
add_executable(manpage ${CMAKE_SOURCE_DIR}/tools/manpage_main.cpp ${CMAKE_SOURCE_DIR}/tools/manpage.cpp
  ${CMAKE_SOURCE_DIR}/hosts/launch/command_line.cpp ${CMAKE_SOURCE_DIR}/hosts/output/palettes.cpp)
target_include_directories(manpage PRIVATE ${CMAKE_SOURCE_DIR})
# The languages --help names, from the catalogues (pc/catalogue.cpp and nothing else of the PC).
target_link_libraries(manpage PRIVATE motograf_pc motograf_warnings)
foreach(prog motograf cinegraf)
  if(prog STREQUAL motograf)
    set(other cinegraf)
  else()
    set(other motograf)
  endif()
  set(page ${desktop_out}/man/${prog}.1)
  add_custom_command(OUTPUT ${page} ${page}.gz
    COMMAND manpage ${prog} ${desktop_src}/manpage.in ${page} VERSION=${PROJECT_VERSION}
            DATE=${MOTOGRAF_RELEASE_DATE} OTHER=${other} DOCDIR=${CMAKE_INSTALL_FULL_DOCDIR}
    COMMAND ${MOTOGRAF_GZIP} -n -9 -k -f ${page}
    DEPENDS manpage ${desktop_src}/manpage.in
    VERBATIM)
  list(APPEND desktop_outputs ${page}.gz)
endforeach()

add_custom_target(desktop_files ALL DEPENDS ${desktop_outputs})

# --- What `cmake --install` installs. ----------------------------------------------------------
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS motograf cinegraf RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (the package's) also loses the compiler's notes, as Debian's own tools do.
foreach(prog motograf cinegraf)
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${prog}\" COMMAND_ERROR_IS_FATAL ANY)
  endif()")
endforeach()
install(FILES ${desktop_src}/motograf.desktop ${desktop_src}/cinegraf.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size ${MOTOGRAF_ICON_SIZES})
  install(FILES ${desktop_out}/icons/${size}x${size}/motograf.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME motograf.svg)
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${desktop_out}/man/motograf.1.gz ${desktop_out}/man/cinegraf.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${desktop_out}/doc/copyright ${desktop_out}/doc/changelog.gz ${CMAKE_SOURCE_DIR}/README.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
