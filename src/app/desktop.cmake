# The desktop game: the program in a window of its own, with sound, every game recorded.
add_executable(stakblok ${CMAKE_CURRENT_LIST_DIR}/stakblok_main.cpp
                        ${CMAKE_CURRENT_LIST_DIR}/desktop_replay.cpp)
target_link_libraries(stakblok PRIVATE stakblok_recorded stakblok_shell stakblok_sdl)
