# The Windows release: each program gets the icon, its version and the manifest; the install
# tree (cmake --install BUILD --prefix DIR) is the zip's content, which tools/build-windows packs
# and wraps in the installer. Nothing here runs on other systems.
# Programs built here run under Wine through wine_run (tests, test discovery).
set(STAKBLOK_WINEPREFIX ${PROJECT_BINARY_DIR}/wine)
configure_file(${PROJECT_SOURCE_DIR}/tests/windows/wine_run.in ${PROJECT_BINARY_DIR}/wine_run
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_BINARY_DIR}/wine_run)
if(NOT TARGET stakblok)
  return()
endif()
enable_language(RC)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(windowsData ${PROJECT_SOURCE_DIR}/data/windows)
set(STAKBLOK_ICON ${PROJECT_BINARY_DIR}/windows/stakblok.ico)
file(GLOB iconPictures ${PROJECT_SOURCE_DIR}/data/icons/stakblok-*.png)
add_custom_command(
  OUTPUT ${STAKBLOK_ICON}
  COMMAND ${Python3_EXECUTABLE} ${windowsData}/make_icon.py ${STAKBLOK_ICON} ${iconPictures}
  DEPENDS ${windowsData}/make_icon.py ${iconPictures}
  VERBATIM)
add_custom_target(stakblok-windows-icon DEPENDS ${STAKBLOK_ICON})

string(REPLACE "." "," STAKBLOK_VERSION_COMMAS "${PROJECT_VERSION}.0")
set(STAKBLOK_VERSION_QUAD "${PROJECT_VERSION}.0")
set(STAKBLOK_MANIFEST ${PROJECT_BINARY_DIR}/windows/stakblok.manifest)
configure_file(${windowsData}/stakblok.manifest ${STAKBLOK_MANIFEST} @ONLY)

# Gives program `target` its resources, described as `description`.
function(stakblok_add_windows_resources target description)
  set(STAKBLOK_PROGRAM ${target})
  set(STAKBLOK_DESCRIPTION "${description}")
  set(rc ${PROJECT_BINARY_DIR}/windows/${target}.rc)
  configure_file(${windowsData}/stakblok.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} TARGET_DIRECTORY ${target}
                              PROPERTIES OBJECT_DEPENDS "${STAKBLOK_ICON};${STAKBLOK_MANIFEST}")
  add_dependencies(${target} stakblok-windows-icon)
endfunction()
stakblok_add_windows_resources(stakblok "Stakblok, a falling-block puzzle game")
stakblok_add_windows_resources(stakblok-headless "Stakblok on a virtual machine, for tests")

# The programs, SDL2's library, and the licences of what is linked into them.
install(TARGETS stakblok stakblok-headless RUNTIME DESTINATION .)
install(FILES ${STAKBLOK_WINDOWS_DEPS}/bin/SDL2.dll DESTINATION .)
install(FILES ${STAKBLOK_WINDOWS_DEPS}/licenses/SDL2.txt ${STAKBLOK_WINDOWS_DEPS}/licenses/libpng.txt
        DESTINATION licenses)
install(FILES /usr/share/doc/mingw-w64-x86-64-dev/copyright DESTINATION licenses
        RENAME mingw-w64-and-winpthreads.txt)
install(FILES /usr/share/doc/gcc-mingw-w64-base/copyright DESTINATION licenses
        RENAME gcc-runtime-libstdc++.txt)
install(FILES /usr/share/doc/libz-mingw-w64/copyright DESTINATION licenses RENAME zlib.txt)
install(FILES ${windowsData}/README.txt ${windowsData}/portable.txt DESTINATION .)
