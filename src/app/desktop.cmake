# The desktop game: the program in a window of its own, with sound, every game recorded.
add_library(stakblok_desktop ${CMAKE_CURRENT_LIST_DIR}/desktop_command_line.cpp
                             ${CMAKE_CURRENT_LIST_DIR}/window_state_file.cpp)
target_include_directories(stakblok_desktop PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(stakblok_desktop PRIVATE STAKBLOK_VERSION="${PROJECT_VERSION}")

add_executable(stakblok ${CMAKE_CURRENT_LIST_DIR}/stakblok_main.cpp
                        ${CMAKE_CURRENT_LIST_DIR}/desktop_replay.cpp)
target_link_libraries(stakblok PRIVATE stakblok_desktop stakblok_recorded stakblok_shell
                                       stakblok_sdl)
