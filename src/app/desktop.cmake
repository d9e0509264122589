# The desktop game: the program in a window of its own, with sound.
add_executable(stakblok ${CMAKE_CURRENT_LIST_DIR}/stakblok_main.cpp)
target_link_libraries(stakblok PRIVATE stakblok_run stakblok_shell stakblok_sdl)
