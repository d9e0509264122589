# The file operations of the system the tests are built for.
if(WIN32)
  stakblok_test(platform_files_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/windows/windows_file_store_test.cpp
    LIBRARIES stakblok_files stakblok_test_files)
else()
  stakblok_test(platform_files_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/posix/posix_file_store_test.cpp
    LIBRARIES stakblok_files stakblok_posix_test_files)
endif()
