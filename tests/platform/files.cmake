if(NOT WIN32)
  stakblok_test(platform_files_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/posix/posix_file_store_test.cpp
    LIBRARIES stakblok_files stakblok_test_files)
endif()
