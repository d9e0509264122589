stakblok_test(platform_font_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/font_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/palette_test.cpp
  LIBRARIES stakblok_platform)
