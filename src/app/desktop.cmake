# The desktop game: the program in a window of its own, with sound, every game recorded.
add_library(stakblok_desktop ${CMAKE_CURRENT_LIST_DIR}/desktop_command_line.cpp
                             ${CMAKE_CURRENT_LIST_DIR}/window_state_file.cpp)
target_include_directories(stakblok_desktop PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(stakblok_desktop PUBLIC stakblok_files)
target_compile_definitions(stakblok_desktop PRIVATE STAKBLOK_VERSION="${PROJECT_VERSION}")

# The game NAME on the desktop backend BACKEND.
function(stakblok_desktop_program name backend)
  add_executable(${name} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/stakblok_main.cpp
                         ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/desktop_replay.cpp)
  target_link_libraries(${name} PRIVATE stakblok_desktop stakblok_replay_play ${backend})
endfunction()

stakblok_desktop_program(stakblok stakblok_sdl)
# On Windows: a program without a console, whose entry point SDL2main provides.
if(WIN32)
  find_package(SDL2 REQUIRED)
  set_target_properties(stakblok PROPERTIES WIN32_EXECUTABLE ON)
  target_link_libraries(stakblok PRIVATE SDL2::SDL2main)
endif()
# For the tests only, never installed: the same game without the backend's X11 path, as a build
# with STAKBLOK_X11 off makes it.
if(TARGET stakblok_sdl_only)
  stakblok_desktop_program(stakblok-sdl-only stakblok_sdl_only)
endif()
