# Installing the desktop game and packaging it:
#   cmake --install BUILD --prefix PREFIX              the files below under PREFIX
#   cpack --config BUILD/CPackConfig.cmake -G DEB      a .deb of them under /usr
if(NOT TARGET stakblok)
  return()
endif()

include(GNUInstallDirs)

set(stakblokId io.github.stakblok.Stakblok)
set(stakblokData ${PROJECT_SOURCE_DIR}/data)
set(STAKBLOK_MAINTAINER "The Stakblok developers <maintainers@stakblok.invalid>"
    CACHE STRING "The Maintainer field of the .deb")

# The game, and the headless runner: a stable tool for tests, screenshots and bots.
install(TARGETS stakblok stakblok-headless RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The menu entry and the software-centre description.
install(FILES ${stakblokData}/${stakblokId}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${stakblokData}/${stakblokId}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon in every size. The PNGs are drawn by stakblok-draw-icons (run it with data/icons to
# draw them again); a test checks that they are what it draws.
find_package(PNG REQUIRED)
add_executable(stakblok-draw-icons ${stakblokData}/icons/draw_icons.cpp)
target_link_libraries(stakblok-draw-icons PRIVATE stakblok_platform PNG::PNG)
file(GLOB icons CONFIGURE_DEPENDS ${stakblokData}/icons/stakblok-*.png)
foreach(icon ${icons})
  string(REGEX REPLACE ".*stakblok-([0-9]+)\\.png$" "\\1" size ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${stakblokId}.png)
endforeach()

# The manual page, compressed as Debian ships them.
find_program(STAKBLOK_GZIP gzip REQUIRED)
set(manFolder ${PROJECT_BINARY_DIR}/man)
add_custom_command(
  OUTPUT ${manFolder}/stakblok.6.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${stakblokData}/stakblok.6 ${manFolder}/stakblok.6
  COMMAND ${STAKBLOK_GZIP} -9nf ${manFolder}/stakblok.6
  DEPENDS ${stakblokData}/stakblok.6
  VERBATIM)
add_custom_target(stakblok-man-page ALL DEPENDS ${manFolder}/stakblok.6.gz)
install(FILES ${manFolder}/stakblok.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The .deb: its dependencies come from the libraries the programs link (dpkg-shlibdeps).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME stakblok)
set(CPACK_PACKAGE_VENDOR "The Stakblok developers")
set(CPACK_PACKAGE_CONTACT "${STAKBLOK_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "falling-block puzzle game")
# The long description, in lines short enough for package tools.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Seven pieces of four cells fall into a board whose width you choose; move"
  "them sideways, turn them and drop them faster. Full rows are removed and"
  "scored, and the level and the falling speed rise with the lines you make."
  "Beat the stored record and the game asks for your name. The game shows a"
  "320 x 200, 256-colour picture at 4:3 with crisp scaling and plays its tunes"
  "on a square-wave synthesiser. The package also holds stakblok-headless, the"
  "same game on a deterministic virtual machine for tests, screenshots and bots.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${STAKBLOK_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
