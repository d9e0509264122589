stakblok_test(music_reader_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/music_reader_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/music_queue_test.cpp
  LIBRARIES stakblok_platform)
stakblok_test(music_platform_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/music_platform_test.cpp
  LIBRARIES stakblok_platform)
stakblok_test(synth_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/synth_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/sound_gate_test.cpp
  LIBRARIES stakblok_platform)
