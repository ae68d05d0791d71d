# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package of both programs, made by `cpack -G DEB` from what cmake/desktop.cmake
# installs: `bash tools/setup package` builds it and checks it with lintian (docs/packaging.md).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME motograf)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${MOTOGRAF_MAINTAINER}")
set(CPACK_PACKAGE_VENDOR MOTOGRAF)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MOTOGRAF_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${MOTOGRAF_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The first line is the synopsis; CPack indents the rest and writes its empty lines as " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[teaching program on the composition of rigid motions (Italian)
MOTOGRAF is a teaching program on the composition of rigid motions. It
talks Italian and draws its 16-colour EGA/VGA pictures on an emulated PC
screen, driven by the keyboard alone, in four demonstrations: coupled
rotations, a cylindrical helix, a damped double pendulum and a struck rod
that flies, turns and bounces.

The package holds two programs, motograf and cinegraf, which differ only
in how the struck rod bounces on the floor. Both also run headless, from a
script of keys, and write the pictures on view as PNG files.

MOTOGRAF mostra la composizione dei moti rigidi in quattro dimostrazioni:
rotazioni accoppiate, elica cilindrica, bipendolo smorzato e colpo
all'asta. Il pacchetto contiene due programmi, motograf e cinegraf, che
differiscono solo nel rimbalzo dell'asta.]=])

include(CPack)
