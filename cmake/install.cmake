# Installing the desktop game: `cmake --install BUILD --prefix PREFIX` lays out the files below
# under PREFIX (debian/ builds the Debian package from the same install, under /usr).
if(NOT TARGET stakblok)
  return()
endif()

include(GNUInstallDirs)

set(stakblokId io.github.stakblok.Stakblok)
set(stakblokData ${PROJECT_SOURCE_DIR}/data)
# Games go where Debian puts them: /usr/games, or PREFIX/games.
set(STAKBLOK_INSTALL_GAMESDIR games CACHE PATH "Where the programs go, under the prefix")

# The game, and the headless runner: a stable tool for tests, screenshots and bots.
install(TARGETS stakblok stakblok-headless RUNTIME DESTINATION ${STAKBLOK_INSTALL_GAMESDIR})

# The menu entry and the manual page name the programs' and the documents' folders under the
# prefix of the install (which `cmake --install --prefix` may change), so they are written then.
set(installedFolder ${PROJECT_BINARY_DIR}/installed)
install(CODE "
  set(games \"${STAKBLOK_INSTALL_GAMESDIR}\")
  set(docs \"${CMAKE_INSTALL_DOCDIR}\")
  foreach(folder games docs)
    if(NOT IS_ABSOLUTE \"\${\${folder}}\")
      set(\${folder} \"\${CMAKE_INSTALL_PREFIX}/\${\${folder}}\")
    endif()
  endforeach()
  set(STAKBLOK_GAMES \"\${games}\")
  set(STAKBLOK_DOCS \"\${docs}\")
  configure_file(${stakblokData}/${stakblokId}.desktop ${installedFolder}/${stakblokId}.desktop
                 @ONLY)
  configure_file(${stakblokData}/stakblok.6 ${installedFolder}/stakblok.6 @ONLY)
  # Compressed as Debian ships manual pages, with no name or time in the header.
  execute_process(COMMAND gzip -9nf ${installedFolder}/stakblok.6 COMMAND_ERROR_IS_FATAL ANY)
  # The page is the headless runner's too.
  file(CREATE_LINK stakblok.6.gz ${installedFolder}/stakblok-headless.6.gz SYMBOLIC)
")
install(FILES ${installedFolder}/${stakblokId}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${installedFolder}/stakblok.6.gz ${installedFolder}/stakblok-headless.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The software-centre description.
install(FILES ${stakblokData}/${stakblokId}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The README and the replay format, which the manual page names.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/replay-format.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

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
