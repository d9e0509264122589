# The file operations of the system the tests are built for: the contract every system's store
# keeps, and what only that system has.
if(WIN32)
  stakblok_test(platform_files_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/contract/file_store_contract_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/windows/windows_store_under_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/windows/windows_file_store_test.cpp
    LIBRARIES stakblok_files stakblok_test_files)
else()
  stakblok_test(platform_files_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/contract/file_store_contract_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/posix/posix_store_under_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/posix/posix_file_store_test.cpp
    LIBRARIES stakblok_files stakblok_posix_test_files)
endif()
target_include_directories(platform_files_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
