if(TARGET stakblok_sdl)
  # The desktop backend's own logic: keys, game-controller buttons, the controllers' watch and
  # the picture's scaling, no display needed.
  stakblok_test(platform_sdl_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/sdl_keys_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/device_period_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/gamepad_keys_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/picture_scaler_test.cpp
    LIBRARIES stakblok_sdl)
  # The keys that the X11 window reads itself.
  if(STAKBLOK_X11)
    target_sources(platform_sdl_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/x11_keys_test.cpp)
  endif()
  # The controllers' and the quit signals' watches are Linux's, and so is the window test's X
  # server.
  if(WIN32)
    return()
  endif()
  target_sources(platform_sdl_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/input_watch_test.cpp
                                           ${CMAKE_CURRENT_LIST_DIR}/quit_signals_test.cpp)
  # The backend itself in a real window, on an X server of its own (Xvfb), keys sent by xdotool
  # and the keyboard map changed through Xlib.
  find_package(X11)
  if(X11_FOUND)
    stakblok_test(platform_sdl_window_tests
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/sdl_backend_test.cpp
              ${CMAKE_CURRENT_LIST_DIR}/virtual_display.cpp
      LIBRARIES stakblok_sdl X11::X11 LABEL e2e)
    # The X11 path's writes and reads of the connection.
    if(STAKBLOK_X11)
      target_sources(platform_sdl_window_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/x11_connection_test.cpp)
    endif()
  endif()
endif()
