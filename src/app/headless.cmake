# The headless runner: the program on the virtual backend, driven by a script.
find_package(PNG REQUIRED)

add_library(stakblok_screenshot ${CMAKE_CURRENT_LIST_DIR}/screenshot.cpp
                               ${CMAKE_CURRENT_LIST_DIR}/output_file.cpp)
target_link_libraries(stakblok_screenshot PUBLIC stakblok_platform PRIVATE stakblok_files PNG::PNG)

add_library(stakblok_headless
  ${CMAKE_CURRENT_LIST_DIR}/headless_script.cpp
  ${CMAKE_CURRENT_LIST_DIR}/headless_options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/headless_machine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/headless_outputs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/headless_run.cpp)
target_link_libraries(stakblok_headless PUBLIC stakblok_run stakblok_recorded stakblok_virtual
                                               stakblok_screenshot)
target_compile_definitions(stakblok_headless PRIVATE STAKBLOK_VERSION="${PROJECT_VERSION}")

# The real program: the main flow on the virtual backend.
add_executable(stakblok-headless ${CMAKE_CURRENT_LIST_DIR}/headless_main.cpp)
target_link_libraries(stakblok-headless PRIVATE stakblok_headless stakblok_shell)
