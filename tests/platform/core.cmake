stakblok_test(platform_core_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/core_values_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/screen_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/text_output_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/drawing_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/poll_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/pause_test.cpp
  LIBRARIES stakblok_test_screen)
